// Long options as people type them: a unique beginning stands for the whole
// name, as GNU tools take it, and a misspelt name finds its nearest option.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet::cli {

struct LongOptionMatch {
  std::string name;                     // the option meant; empty when none or many
  std::vector<std::string> candidates;  // the options it begins, when more than one
};

// The long option that `typed` names among `names` (all without "--"): the
// one spelt so, else the only one that begins with it.
LongOptionMatch MatchLongOption(std::string_view typed, const std::vector<std::string>& names);

// The name among `names` nearest to `typed` (letter case, a letter left out,
// added, changed or two swapped count as slips); empty when none is near
// enough to be what was meant.
std::string NearestOption(std::string_view typed, const std::vector<std::string>& names);

}  // namespace quillet::cli
