/*
 * Maps each of the five line options to its name, a lambda that finds its on flag in a given
 * LineOptions, and its named fields. A Text field carries only a string accessor and a Count field
 * only an int32_t accessor, with the other slot null. The closing number is how many fields the
 * entry fills: 1 for filter and 2 for each other option.
 */
#include "option_table.h"

namespace quillet {

const OptionEntry LINE_OPTION_TABLE[5] = {
    {"filter",
     [](LineOptions& o) { return &o.filter.on; },
     {{"words", FieldKind::Text, [](LineOptions& o) { return &o.filter.words; }, nullptr}},
     1},
    {"replace",
     [](LineOptions& o) { return &o.replace.on; },
     {{"from", FieldKind::Text, [](LineOptions& o) { return &o.replace.from; }, nullptr},
      {"to", FieldKind::Text, [](LineOptions& o) { return &o.replace.to; }, nullptr}},
     2},
    {"delete",
     [](LineOptions& o) { return &o.deletion.on; },
     {{"head", FieldKind::Count, nullptr, [](LineOptions& o) { return &o.deletion.headCount; }},
      {"tail", FieldKind::Count, nullptr, [](LineOptions& o) { return &o.deletion.tailCount; }}},
     2},
    {"keep",
     [](LineOptions& o) { return &o.keep.on; },
     {{"head", FieldKind::Count, nullptr, [](LineOptions& o) { return &o.keep.headCount; }},
      {"tail", FieldKind::Count, nullptr, [](LineOptions& o) { return &o.keep.tailCount; }}},
     2},
    {"add",
     [](LineOptions& o) { return &o.add.on; },
     {{"head", FieldKind::Text, [](LineOptions& o) { return &o.add.head; }, nullptr},
      {"tail", FieldKind::Text, [](LineOptions& o) { return &o.add.tail; }, nullptr}},
     2},
};

}  // namespace quillet
