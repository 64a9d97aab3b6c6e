// The command-line options of the edits, one for each value the option table
// gives an edit (the filter and the run-wide switches have options of their
// own). An edit added to the table gets its options here without a change.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "messages.h"
#include "quillet/option_table.h"

namespace quillet::cli {

struct EditOption {
  const OptionEntry* edit;
  const OptionField* field;
  std::string names;     // as CLI11 takes them: "-r,--replace", "--add-head"
  std::string longName;  // "--replace", "--add-head"
  std::string typeName;  // "FROM", "TEXT", "N"
  std::optional<Message> help;  // nothing: the help says which edit and value it sets
};

// In the order of the table, and within an edit in the order of its fields.
std::vector<EditOption> EditOptionsOf(const OptionEntry* table, size_t size);

// The options of LINE_OPTION_TABLE's edits.
std::vector<EditOption> EditOptions();

}  // namespace quillet::cli
