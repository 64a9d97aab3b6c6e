/*
 * Checks the message table against the Chinese catalogue and checks how messages are formatted.
 * ReadCatalogue parses a .po file line by line into a map from id to translation. The first test
 * matches that map against AllMessageTexts in both directions. The other tests require each
 * Message and RunOutcome to have its own English text, and FormatMessage to fill placeholders from
 * its arguments in order.
 */
#include "messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace quillet::cli {
namespace {

// msgid -> msgstr of a .po file (strings joined, escapes undone; the header left out);
// an entry with plural forms gives both its ids the first form.
std::map<std::string, std::string> ReadCatalogue(const std::string& path) {
  std::ifstream file(path);
  std::map<std::string, std::string> entries;
  // current points at the string that a following quoted continuation line extends; it stays null
  // until a msgid is seen.
  std::string line, id, plural, str, * current = nullptr;
  const auto unquote = [](const std::string& text) {
    std::string out;
    // Takes the text between the first and the last quote on the line. A backslash escape gives a
    // newline for n, a tab for t, and the next character itself otherwise, as for \" and \\.
    const size_t open = text.find('"'), close = text.rfind('"');
    for (size_t i = open + 1; i < close; ++i) {
      if (text[i] != '\\') {
        out += text[i];
        continue;
      }
      const char next = text[++i];
      out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
  };
  const auto flush = [&] {
    // The header's msgid is empty, so it is never stored.
    if (!id.empty()) entries[id] = str;
    if (!plural.empty()) entries[plural] = str;
    id.clear();
    plural.clear();
    str.clear();
    current = nullptr;
  };
  while (std::getline(file, line)) {
    // rfind from position 0 can only match at the start, so this is a prefix test.
    if (line.rfind("msgid ", 0) == 0) {
      flush();
      current = &id;
      id = unquote(line);
    } else if (line.rfind("msgid_plural ", 0) == 0) {
      current = &plural;
      plural = unquote(line);
    } else if (line.rfind("msgstr ", 0) == 0 || line.rfind("msgstr[0] ", 0) == 0) {
      current = &str;
      str = unquote(line);
    } else if (!line.empty() && line[0] == '"' && current != nullptr) {
      *current += unquote(line);
    }
  }
  // The last entry has no msgid after it to flush it, so it is flushed here.
  flush();
  return entries;
}

TEST(Messages, TheChineseCatalogueHoldsTheTableTexts) {
  const std::map<std::string, std::string> catalogue = ReadCatalogue(QUILLET_PO_DIR "/zh.po");
  ASSERT_FALSE(catalogue.empty());
  std::set<std::string> inTable;
  for (const MessageText& text : AllMessageTexts()) {
    SCOPED_TRACE(text.english);
    inTable.insert(text.english);
    const auto found = catalogue.find(text.english);
    ASSERT_NE(found, catalogue.end());
    EXPECT_EQ(found->second, text.chinese);
  }
  // This is the reverse check: any catalogue id missing from the table is reported as stale,
  // plural ids included.
  for (const auto& [id, str] : catalogue) EXPECT_EQ(inTable.count(id), 1u) << "stale: " << id;
}

TEST(Messages, EveryMessageHasItsOwnText) {
  std::set<std::string> seen;
  // Message values are walked by number from 0 to HelpExitStatus. Each English text must be new to
  // the set, and the outcomes' texts are then added to the same set.
  for (int m = 0; m <= static_cast<int>(Message::HelpExitStatus); ++m) {
    EXPECT_TRUE(seen.insert(TextOf(static_cast<Message>(m)).english).second) << m;
  }
  for (RunOutcome outcome : {RunOutcome::Success, RunOutcome::SourcePathInvalid,
                             RunOutcome::SavePathInvalid, RunOutcome::SameFile,
                             RunOutcome::SourceMissing, RunOutcome::SourceReadError,
                             RunOutcome::SaveWriteError}) {
    EXPECT_TRUE(seen.insert(TextOf(outcome).english).second) << static_cast<int>(outcome);
  }
}

TEST(Messages, FormatPutsTheArgumentsInOrder) {
  const struct {
    const char* pattern;
    std::initializer_list<std::string_view> args;
    const char* text;
  } cases[] = {
      {"no arguments", {}, "no arguments"},
      {"%s \"%s\": x", {"--keep-head", "1 2"}, "--keep-head \"1 2\": x"},
      {"共发现%d条", {"12"}, "共发现12条"},
      {"%s takes %s", {"%d", "%s"}, "%d takes %s"},
      {"100% %s", {"a"}, "100% a"},
      {"%s and %s", {"one"}, "one and %s"},
  };
  // %s and %d are both filled in order. An inserted argument is not scanned again. A '%' that is
  // not before s or d stays as written, and a placeholder left without an argument also stays.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatMessage(c.pattern, c.args), c.text) << c.pattern;
  }
}

}  // namespace
}  // namespace quillet::cli
