// The end-to-end scenarios of the dialog program.
#pragma once

#include <string>
#include <vector>

#include "steps.h"

struct Scenario {
  std::string name;
  // Empty: run the program as built. Otherwise run a copy of it under this file name.
  std::wstring copyAs;
  std::vector<Step> steps;
  // Run after the steps, also when one failed: puts back what the scenario changed beyond
  // its folder (the prefix's registry).
  std::vector<Step> cleanup = {};
};

std::vector<Scenario> AllScenarios();
