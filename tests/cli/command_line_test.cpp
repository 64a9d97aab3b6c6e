#include "command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace quillet::cli {
namespace {

using Args = std::vector<std::string>;

TEST(ParseCommandLine, EachOptionTurnsItsEditOn) {
  const struct {
    const char* name;
    Args args;
    std::function<void(const CommandLine&)> check;
  } cases[] = {
      {"no options", {"in.txt", "out.txt"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.sourcePath, "in.txt");
         EXPECT_EQ(c.settings.savePath, "out.txt");
         EXPECT_TRUE(c.filterTexts.empty());
         EXPECT_EQ(c.settings.filterEnabled + c.settings.replaceEnabled + c.settings.addEnabled +
                       c.settings.deleteEnabled + c.settings.keepEnabled,
                   0);
         EXPECT_FALSE(c.quiet);
         EXPECT_FALSE(c.encoding.has_value());
       }},
      {"filter", {"-f", "a;;b", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.filterEnabled, 1);
         EXPECT_EQ(c.filterTexts, Args{"a;;b"});
         EXPECT_FALSE(c.filterFile.has_value());
       }},
      {"filter with empty words", {"--filter=", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.filterEnabled, 1);
         EXPECT_EQ(c.filterTexts, Args{""});
       }},
      {"each filter adds its text", {"-f", "a", "in", "--filter=b", "out", "-fc"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.filterTexts, (Args{"a", "b", "c"}));
         EXPECT_EQ(c.settings.sourcePath, "in");
         EXPECT_EQ(c.settings.savePath, "out");
       }},
      {"filter file alone", {"--filter-file", "words.txt", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.filterEnabled, 1);
         EXPECT_TRUE(c.filterTexts.empty());
         EXPECT_EQ(c.filterFile, "words.txt");
       }},
      {"replace without to", {"--replace", "ab", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.replaceEnabled, 1);
         EXPECT_EQ(c.settings.replaceFrom, "ab");
         EXPECT_EQ(c.settings.replaceTo, "");
       }},
      {"replace-to alone turns replace on", {"-tX", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.replaceEnabled, 1);
         EXPECT_EQ(c.settings.replaceFrom, "");
         EXPECT_EQ(c.settings.replaceTo, "X");
       }},
      {"add tail only", {"--add-tail", "]", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.addEnabled, 1);
         EXPECT_EQ(c.settings.addHead, "");
         EXPECT_EQ(c.settings.addTail, "]");
       }},
      {"delete counts", {"--delete-head", " 12 ", "--delete-tail=-3", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.deleteEnabled, 1);
         EXPECT_EQ(c.settings.deleteHeadCount, 12);
         EXPECT_EQ(c.settings.deleteTailCount, -3);
       }},
      {"keep tail only", {"--keep-tail", "99999999999", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.keepEnabled, 1);
         EXPECT_EQ(c.settings.keepHeadCount, 0);
         EXPECT_EQ(c.settings.keepTailCount, 2147483647);
       }},
      {"encoding and bundled quiet", {"-qe", "GBK", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.quiet);
         EXPECT_EQ(c.encoding, "GBK");
       }},
      {"options after operands", {"in", "out", "-q"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.quiet);
         EXPECT_EQ(c.settings.savePath, "out");
       }},
      {"double dash ends options", {"--", "-in", "-out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.sourcePath, "-in");
         EXPECT_EQ(c.settings.savePath, "-out");
       }},
      {"help needs no paths", {"--help"}, [](const CommandLine& c) { EXPECT_TRUE(c.help); }},
      {"version", {"--version"}, [](const CommandLine& c) { EXPECT_TRUE(c.version); }},
      {"short version", {"-V"}, [](const CommandLine& c) { EXPECT_TRUE(c.version); }},
      {"the last of a repeated option counts", {"-r", "a", "--replace=b", "in", "out"},
       [](const CommandLine& c) { EXPECT_EQ(c.settings.replaceFrom, "b"); }},
      {"a value may start with a dash", {"--add-head", "-q", "-f", "--x", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.addHead, "-q");
         EXPECT_EQ(c.filterTexts, Args{"--x"});
         EXPECT_FALSE(c.quiet);
       }},
      {"a value may look like a flag given a value", {"-f", "--quiet=x", "--add-tail", "--help=1", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.filterTexts, Args{"--quiet=x"});
         EXPECT_EQ(c.settings.addTail, "--help=1");
         EXPECT_FALSE(c.quiet);
         EXPECT_FALSE(c.help);
       }},
      {"a value may hold an equals sign", {"--replace-to==x=", "in", "out"},
       [](const CommandLine& c) { EXPECT_EQ(c.settings.replaceTo, "=x="); }},
      {"an empty value after the option", {"--add-tail", "", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.addEnabled, 1);
         EXPECT_EQ(c.settings.addTail, "");
       }},
      {"a lone dash is a path", {"-", "out"},
       [](const CommandLine& c) { EXPECT_EQ(c.settings.sourcePath, "-"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult result = ParseCommandLine(c.args);
    ASSERT_FALSE(result.error.has_value()) << result.error->subject;
    c.check(result.command);
  }
}

TEST(ParseCommandLine, BadUsageNamesTheProblemAndTheArgument) {
  const struct {
    Args args;
    UsageProblem problem;
    const char* subject;
    const char* value;
  } cases[] = {
      {{}, UsageProblem::MissingPaths, "", ""},
      {{"only-one"}, UsageProblem::MissingPaths, "", ""},
      {{"a", "b", "c"}, UsageProblem::ExtraArgument, "c", ""},
      {{"--bogus", "a", "b"}, UsageProblem::UnknownOption, "--bogus", ""},
      {{"--bogus=1", "a", "b"}, UsageProblem::UnknownOption, "--bogus=1", ""},
      {{"-z", "a", "b"}, UsageProblem::UnknownOption, "-z", ""},
      {{"-qz", "a", "b"}, UsageProblem::UnknownOption, "-z", ""},
      {{"a", "b", "--filter"}, UsageProblem::MissingValue, "--filter", ""},
      {{"a", "b", "-qe"}, UsageProblem::MissingValue, "--encoding", ""},
      {{"a", "b", "--filter-file"}, UsageProblem::MissingValue, "--filter-file", ""},
      {{"--delete-head", "12a", "a", "b"}, UsageProblem::NotAnInteger, "--delete-head", "12a"},
      {{"--keep-tail", "", "a", "b"}, UsageProblem::NotAnInteger, "--keep-tail", ""},
      {{"--keep-head", "+0", "a", "b"}, UsageProblem::NotAnInteger, "--keep-head", "+0"},
      {{"--delete-tail=1 2", "a", "b"}, UsageProblem::NotAnInteger, "--delete-tail", "1 2"},
      {{"--quiet=yes", "a", "b"}, UsageProblem::UnexpectedValue, "--quiet", ""},
      {{"--help=no"}, UsageProblem::UnexpectedValue, "--help", ""},
      {{"--quiet=true", "a", "b"}, UsageProblem::UnexpectedValue, "--quiet", ""},
      {{"a", "b", "--version="}, UsageProblem::UnexpectedValue, "--version", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ParseResult result = ParseCommandLine(c.args);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->problem, c.problem);
    EXPECT_EQ(result.error->subject, c.subject);
    EXPECT_EQ(result.error->value, c.value);
  }
}

TEST(HelpText, GroupsTheOptionsByPurpose) {
  const std::string help = HelpText([](const MessageText& text) { return text.english; });
  std::vector<size_t> places;
  for (const char* heading : {"Run:", "Filter:", "Edits:", "Encoding:", "Output:"}) {
    places.push_back(help.find(heading));
    EXPECT_NE(places.back(), std::string::npos) << heading;
  }
  EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
  EXPECT_LT(help.find("--replace-to"), help.find("Encoding:"));
  EXPECT_GT(help.find("--encoding"), help.find("Encoding:"));
  EXPECT_GT(help.find("--quiet"), help.find("Output:"));
}

// Option names as --help shows them and as the manual page writes them ("\-\-name").
TEST(ParseCommandLine, FileOptionsSayWhichFilesAndHow) {
  const struct {
    const char* name;
    Args args;
    std::function<void(const CommandLine&)> check;
  } cases[] = {
      {"streams", {"-", "-"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.sourcePath, "-");
         EXPECT_EQ(c.settings.savePath, "-");
         EXPECT_TRUE(c.sources.empty());
         EXPECT_EQ(c.lineEnd, LineEnd::CrLf);
         EXPECT_EQ(c.jobs, 0u);
       }},
      {"output folder", {"a", "-o", "out", "b", "c", "-R", "-j", "3"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.sources, (Args{"a", "b", "c"}));
         EXPECT_EQ(c.outDir, "out");
         EXPECT_TRUE(c.recursive);
         EXPECT_EQ(c.jobs, 3u);
         EXPECT_TRUE(c.settings.sourcePath.empty());
       }},
      {"in place takes no separate suffix", {"--in-place", "a.txt", "b.txt"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.inPlace);
         EXPECT_EQ(c.backupSuffix, "");
         EXPECT_EQ(c.sources, (Args{"a.txt", "b.txt"}));
       }},
      {"in place with a suffix", {"--in-place=.bak", "a.txt"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.inPlace);
         EXPECT_EQ(c.backupSuffix, ".bak");
         EXPECT_EQ(c.sources, Args{"a.txt"});
       }},
      {"after --, a path like the option", {"-o", "d", "--", "--in-place=x"},
       [](const CommandLine& c) {
         EXPECT_FALSE(c.inPlace);
         EXPECT_EQ(c.sources, Args{"--in-place=x"});
       }},
      {"line ends and dry run", {"--eol", "keep", "-n", "a", "b"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.lineEnd, LineEnd::Keep);
         EXPECT_TRUE(c.dryRun);
       }},
      {"LF line ends", {"--eol=lf", "a", "b"},
       [](const CommandLine& c) { EXPECT_EQ(c.lineEnd, LineEnd::Lf); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult parsed = ParseCommandLine(c.args);
    ASSERT_FALSE(parsed.error.has_value()) << parsed.error->subject;
    c.check(parsed.command);
  }
}

std::set<std::string> OptionNames(std::string text, bool manPage) {
  if (manPage) {
    for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  }
  std::set<std::string> names;
  const std::regex option("(^|[\\s,])(--?[A-Za-z][A-Za-z-]*)");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    names.insert((*it)[2]);
  }
  return names;
}

TEST(ManualPage, NamesTheOptionsOfTheHelp) {
  std::ifstream file(QUILLET_MAN_PAGE);
  ASSERT_TRUE(file) << QUILLET_MAN_PAGE;
  const std::string manPage{std::istreambuf_iterator<char>(file), {}};
  const std::set<std::string> help =
      OptionNames(HelpText([](const MessageText& text) { return text.english; }), false);
  EXPECT_GT(help.size(), 20u);
  EXPECT_EQ(OptionNames(manPage, true), help);
  std::ifstream completionFile(QUILLET_COMPLETION);
  ASSERT_TRUE(completionFile) << QUILLET_COMPLETION;
  std::string completion{std::istreambuf_iterator<char>(completionFile), {}};
  std::replace_if(completion.begin(), completion.end(), [](char c) { return c == '\'' || c == '|'; }, ' ');
  std::set<std::string> completed = OptionNames(completion, false);
  for (const std::string& name : help) EXPECT_EQ(completed.count(name), 1u) << name << " not completed";
}

}  // namespace
}  // namespace quillet::cli
