// The line options as a table, for front ends that present or parse them
// field by field: each option's name, whether it is on, and its fields with
// their kind and where each value lives in LineOptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "quillet/line_options.h"

namespace quillet {

enum class FieldKind { Text, Count, Switch };

struct OptionField {
  const char* name;  // "head", "tail", "from", "to", "words", "ignore-case", "chars"
  FieldKind kind;
  std::string* (*text)(LineOptions&);  // for Text fields
  int32_t* (*count)(LineOptions&);     // for Count fields
  bool* (*flag)(LineOptions&);         // for Switch fields
};

struct OptionEntry {
  const char* name;  // "filter", "replace", "delete", "keep", "add"
  bool* (*on)(LineOptions&);
  OptionField fields[3];
  size_t fieldCount;
};

// The five options in the order the run applies them when the filter is off
// (the filter first, as it decides which lines are edited at all).
extern const OptionEntry LINE_OPTION_TABLE[5];

}  // namespace quillet
