// The line options as a table, for front ends and tests that present, parse
// or fill them field by field: each option's name, whether it is on, and its
// fields with their kind and where each value lives in LineOptions. An option
// added to LineOptions and here reaches every walk of the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "quillet/line_options.h"

namespace quillet {

enum class FieldKind { Text, Words, Count, Switch };

struct OptionField {
  const char* name;  // "head", "tail", "from", "to", "words", "ignore-case", "chars", "regex", ...
  FieldKind kind;
  std::string* (*text)(LineOptions&);                // for Text fields
  std::vector<std::string>* (*words)(LineOptions&);  // for Words fields
  int32_t* (*count)(LineOptions&);                   // for Count fields
  bool* (*flag)(LineOptions&);                       // for Switch fields
};

constexpr OptionField TextField(const char* name, std::string* (*text)(LineOptions&)) {
  return {name, FieldKind::Text, text, nullptr, nullptr, nullptr};
}
constexpr OptionField WordsField(const char* name,
                                 std::vector<std::string>* (*words)(LineOptions&)) {
  return {name, FieldKind::Words, nullptr, words, nullptr, nullptr};
}
constexpr OptionField CountField(const char* name, int32_t* (*count)(LineOptions&)) {
  return {name, FieldKind::Count, nullptr, nullptr, count, nullptr};
}
constexpr OptionField SwitchField(const char* name, bool* (*flag)(LineOptions&)) {
  return {name, FieldKind::Switch, nullptr, nullptr, nullptr, flag};
}

struct OptionEntry {
  const char* name;  // "filter", "replace", "delete", "keep", "add"
  bool* (*on)(LineOptions&);
  const OptionField* fields;
  size_t fieldCount;
};

inline constexpr OptionField FILTER_FIELDS[] = {
    WordsField("words", [](LineOptions& o) { return &o.filter.words; }),
    SwitchField("ignore-case", [](LineOptions& o) { return &o.filter.ignoreCase; }),
    SwitchField("regex", [](LineOptions& o) { return &o.filter.regex; }),
    SwitchField("invert", [](LineOptions& o) { return &o.filter.invert; }),
};
inline constexpr OptionField REPLACE_FIELDS[] = {
    TextField("from", [](LineOptions& o) { return &o.replace.from; }),
    TextField("to", [](LineOptions& o) { return &o.replace.to; }),
    SwitchField("ignore-case", [](LineOptions& o) { return &o.replace.ignoreCase; }),
    SwitchField("regex", [](LineOptions& o) { return &o.replace.regex; }),
};
inline constexpr OptionField DELETE_FIELDS[] = {
    CountField("head", [](LineOptions& o) { return &o.deletion.headCount; }),
    CountField("tail", [](LineOptions& o) { return &o.deletion.tailCount; }),
    SwitchField("chars", [](LineOptions& o) { return &o.deletion.countCharacters; }),
};
inline constexpr OptionField KEEP_FIELDS[] = {
    CountField("head", [](LineOptions& o) { return &o.keep.headCount; }),
    CountField("tail", [](LineOptions& o) { return &o.keep.tailCount; }),
    SwitchField("chars", [](LineOptions& o) { return &o.keep.countCharacters; }),
};
inline constexpr OptionField ADD_FIELDS[] = {
    TextField("head", [](LineOptions& o) { return &o.add.head; }),
    TextField("tail", [](LineOptions& o) { return &o.add.tail; }),
};

// The options in the order the run applies them when the filter is off (the
// filter first, as it decides which lines are edited at all).
inline constexpr OptionEntry LINE_OPTION_TABLE[] = {
    {"filter", [](LineOptions& o) { return &o.filter.on; }, FILTER_FIELDS, std::size(FILTER_FIELDS)},
    {"replace", [](LineOptions& o) { return &o.replace.on; }, REPLACE_FIELDS,
     std::size(REPLACE_FIELDS)},
    {"delete", [](LineOptions& o) { return &o.deletion.on; }, DELETE_FIELDS,
     std::size(DELETE_FIELDS)},
    {"keep", [](LineOptions& o) { return &o.keep.on; }, KEEP_FIELDS, std::size(KEEP_FIELDS)},
    {"add", [](LineOptions& o) { return &o.add.on; }, ADD_FIELDS, std::size(ADD_FIELDS)},
};

inline constexpr size_t LINE_OPTION_COUNT = std::size(LINE_OPTION_TABLE);

}  // namespace quillet
