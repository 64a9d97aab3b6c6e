/*
 * Builds the command-line options of the edits from an option table: each Text or Count field of
 * each entry becomes one EditOption, in table order. For the pairs of edit and field that
 * KNOWN_OPTIONS lists, the spelling, value name and help come from that list. Any other pair gets
 * a long name made of the two names and no help text.
 */
#include "edit_options.h"

#include <cstring>
#include <iterator>

namespace quillet::cli {
namespace {

// Where the command's spelling or help differs from the table's names.
struct KnownOption {
  const char* edit;
  const char* field;
  const char* names;
  const char* typeName;
  Message help;
};

// Rows are found by the pair of edit name and field name, compared as C strings. A pair missing
// here still gets an option, but with the spelling that OptionFor makes up.
constexpr KnownOption KNOWN_OPTIONS[] = {
    {"replace", "from", "-r,--replace", "FROM", Message::HelpReplace},
    {"replace", "to", "-t,--replace-to", "TO", Message::HelpReplaceTo},
    {"add", "head", "--add-head", "TEXT", Message::HelpAddHead},
    {"add", "tail", "--add-tail", "TEXT", Message::HelpAddTail},
    {"delete", "head", "--delete-head", "N", Message::HelpDeleteHead},
    {"delete", "tail", "--delete-tail", "N", Message::HelpDeleteTail},
    {"keep", "head", "--keep-head", "N", Message::HelpKeepHead},
    {"keep", "tail", "--keep-tail", "N", Message::HelpKeepTail},
};

EditOption OptionFor(const OptionEntry& edit, const OptionField& field) {
  for (const KnownOption& known : KNOWN_OPTIONS) {
    if (std::strcmp(known.edit, edit.name) != 0 || std::strcmp(known.field, field.name) != 0) {
      continue;
    }
    const std::string names = known.names;
    // The long name is the part of `names` from its first "--". "-r,--replace" gives "--replace",
    // and "--add-head", which has no short name, stays whole.
    return {&edit, &field, names, names.substr(names.find("--")), known.typeName, known.help};
  }
  // Example: an edit "keep" with a field "head" missing from the list would get "--keep-head" as
  // both its names, N as its value name since the field is a Count, and no help.
  const std::string longName = std::string("--") + edit.name + "-" + field.name;
  return {&edit, &field, longName, longName, field.kind == FieldKind::Count ? "N" : "TEXT",
          std::nullopt};
}

}  // namespace

std::vector<EditOption> EditOptionsOf(const OptionEntry* table, size_t size) {
  std::vector<EditOption> options;
  for (const OptionEntry* edit = table; edit != table + size; ++edit) {
    for (size_t k = 0; k < edit->fieldCount; ++k) {
      // The switches and the filter's words have options of their own
      // (-i, --chars; -f, --filter-file).
      const FieldKind kind = edit->fields[k].kind;
      if (kind == FieldKind::Text || kind == FieldKind::Count) {
        options.push_back(OptionFor(*edit, edit->fields[k]));
      }
    }
  }
  return options;
}

std::vector<EditOption> EditOptions() {
  return EditOptionsOf(LINE_OPTION_TABLE, std::size(LINE_OPTION_TABLE));
}

}  // namespace quillet::cli
