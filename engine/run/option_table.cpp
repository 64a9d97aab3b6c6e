/*
 * Maps each line option's name to accessors into a LineOptions, so a front end can set a switch,
 * text or count by name. Each entry holds the option name, a getter for its on flag, its fields,
 * and the number of fields used. Each field has a kind and one non-null accessor: a Text field
 * fills the first accessor slot, a Count field the second, and a Switch field the third.
 */
#include "quillet/option_table.h"

namespace quillet {

// Each entry's last number must equal the number of fields listed: 2 for filter and add, 3 for the
// others. The bound of 5 must also match the number of entries.
const OptionEntry LINE_OPTION_TABLE[5] = {
    {"filter",
     [](LineOptions& o) { return &o.filter.on; },
     {{"words", FieldKind::Text, [](LineOptions& o) { return &o.filter.words; }, nullptr, nullptr},
      {"ignore-case", FieldKind::Switch, nullptr, nullptr,
       [](LineOptions& o) { return &o.filter.ignoreCase; }}},
     2},
    {"replace",
     [](LineOptions& o) { return &o.replace.on; },
     {{"from", FieldKind::Text, [](LineOptions& o) { return &o.replace.from; }, nullptr, nullptr},
      {"to", FieldKind::Text, [](LineOptions& o) { return &o.replace.to; }, nullptr, nullptr},
      {"ignore-case", FieldKind::Switch, nullptr, nullptr,
       [](LineOptions& o) { return &o.replace.ignoreCase; }}},
     3},
    {"delete",
     [](LineOptions& o) { return &o.deletion.on; },
     {{"head", FieldKind::Count, nullptr, [](LineOptions& o) { return &o.deletion.headCount; }, nullptr},
      {"tail", FieldKind::Count, nullptr, [](LineOptions& o) { return &o.deletion.tailCount; }, nullptr},
      {"chars", FieldKind::Switch, nullptr, nullptr,
       [](LineOptions& o) { return &o.deletion.countCharacters; }}},
     3},
    {"keep",
     [](LineOptions& o) { return &o.keep.on; },
     {{"head", FieldKind::Count, nullptr, [](LineOptions& o) { return &o.keep.headCount; }, nullptr},
      {"tail", FieldKind::Count, nullptr, [](LineOptions& o) { return &o.keep.tailCount; }, nullptr},
      {"chars", FieldKind::Switch, nullptr, nullptr,
       [](LineOptions& o) { return &o.keep.countCharacters; }}},
     3},
    {"add",
     [](LineOptions& o) { return &o.add.on; },
     {{"head", FieldKind::Text, [](LineOptions& o) { return &o.add.head; }, nullptr, nullptr},
      {"tail", FieldKind::Text, [](LineOptions& o) { return &o.add.tail; }, nullptr, nullptr}},
     2},
};

}  // namespace quillet
