/*
 * Tests ParseCommandLine. The checks cover where each option, bundled short option, value (joined
 * by "=", joined to a short letter or given as the next word) and operand lands in a CommandLine,
 * the usage errors it reports, and the order of replace steps. Table tests check that every value
 * field of LINE_OPTION_TABLE has an option that turns only its own edit on. Further tests compare
 * the option names in the help text, the manual pages and the shell completion.
 */
#include "command_line.h"

#include "edit_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace quillet::cli {
namespace {

using Args = std::vector<std::string>;

// Each case parses its words and must succeed before its check runs on the resulting command.
TEST(ParseCommandLine, EachOptionTurnsItsEditOn) {
  const struct {
    const char* name;
    Args args;
    std::function<void(const CommandLine&)> check;
  } cases[] = {
      {"no options", {"in.txt", "out.txt"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.sourcePath, "in.txt");
         EXPECT_EQ(c.savePath, "out.txt");
         EXPECT_TRUE(c.filterTexts.empty());
         EXPECT_FALSE(c.options.filter.on || c.options.replace.on || c.options.add.on ||
                      c.options.deletion.on || c.options.keep.on);
         EXPECT_FALSE(c.quiet);
         EXPECT_FALSE(c.encoding.has_value());
       }},
      {"filter", {"-f", "a;;b", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.options.filter.on);
         // The filter text is kept whole: "a;;b" stays one text here.
         EXPECT_EQ(c.filterTexts, Args{"a;;b"});
         EXPECT_FALSE(c.filterFile.has_value());
       }},
      {"filter with empty words", {"--filter=", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.options.filter.on);
         // "--filter=" gives the filter one empty text and still turns it on.
         EXPECT_EQ(c.filterTexts, Args{""});
       }},
      {"each filter adds its text", {"-f", "a", "in", "--filter=b", "out", "-fc"},
       [](const CommandLine& c) {
         // "-fc" takes "c" as the value joined to its letter. Texts pile up in the order given,
         // and operands between the options still fill the source and then the save path.
         EXPECT_EQ(c.filterTexts, (Args{"a", "b", "c"}));
         EXPECT_EQ(c.sourcePath, "in");
         EXPECT_EQ(c.savePath, "out");
       }},
      {"filter file alone", {"--filter-file", "words.txt", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.options.filter.on);
         // A filter file alone turns the filter on without any text.
         EXPECT_TRUE(c.filterTexts.empty());
         EXPECT_EQ(c.filterFile, "words.txt");
       }},
      {"replace without to", {"--replace", "ab", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.options.replace.on);
         EXPECT_EQ(c.options.replace.from, "ab");
         // A replace with no -t after it replaces with nothing.
         EXPECT_EQ(c.options.replace.to, "");
       }},
      {"replace-to belongs to the replace before it", {"-rA", "-tX", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.options.replace.on);
         EXPECT_EQ(c.options.replace.from, "A");
         EXPECT_EQ(c.options.replace.to, "X");
         // Only one pair was given, so no further steps follow.
         EXPECT_TRUE(c.options.replace.then.empty());
       }},
      {"add tail only", {"--add-tail", "]", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.options.add.on);
         EXPECT_EQ(c.options.add.head, "");
         EXPECT_EQ(c.options.add.tail, "]");
       }},
      {"delete counts", {"--delete-head", " 12 ", "--delete-tail=-3", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.options.deletion.on);
         // Spaces around a count are accepted, and a negative value can follow "=".
         EXPECT_EQ(c.options.deletion.headCount, 12);
         EXPECT_EQ(c.options.deletion.tailCount, -3);
       }},
      {"keep tail only", {"--keep-tail", "99999999999", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.options.keep.on);
         EXPECT_EQ(c.options.keep.headCount, 0);
         // A count too large for an int is clamped to 2147483647, not rejected.
         EXPECT_EQ(c.options.keep.tailCount, 2147483647);
       }},
      {"encoding and bundled quiet", {"-qe", "GBK", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.quiet);
         // In "-qe", q is a switch and e takes the next word as its value.
         EXPECT_EQ(c.encoding, "GBK");
       }},
      {"options after operands", {"in", "out", "-q"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.quiet);
         EXPECT_EQ(c.savePath, "out");
       }},
      {"double dash ends options", {"--", "-in", "-out"},
       [](const CommandLine& c) {
         // After "--", words starting with a dash are paths.
         EXPECT_EQ(c.sourcePath, "-in");
         EXPECT_EQ(c.savePath, "-out");
       }},
      {"help needs no paths", {"--help"}, [](const CommandLine& c) { EXPECT_TRUE(c.help); }},
      {"version", {"--version"}, [](const CommandLine& c) { EXPECT_TRUE(c.version); }},
      {"short version", {"-V"}, [](const CommandLine& c) { EXPECT_TRUE(c.version); }},
      {"the last of a repeated option counts", {"--add-head", "a", "--add-head=b", "in", "out"},
       [](const CommandLine& c) { EXPECT_EQ(c.options.add.head, "b"); }},
      {"a value may start with a dash", {"--add-head", "-q", "-f", "--x", "in", "out"},
       [](const CommandLine& c) {
         // A value word is taken as it stands even when it looks like an option, so "-q" here is
         // the head text and quiet stays off.
         EXPECT_EQ(c.options.add.head, "-q");
         EXPECT_EQ(c.filterTexts, Args{"--x"});
         EXPECT_FALSE(c.quiet);
       }},
      {"a value may look like a flag given a value", {"-f", "--quiet=x", "--add-tail", "--help=1", "in", "out"},
       [](const CommandLine& c) {
         // "--quiet=x" and "--help=1" are consumed as values, so neither flag is set.
         EXPECT_EQ(c.filterTexts, Args{"--quiet=x"});
         EXPECT_EQ(c.options.add.tail, "--help=1");
         EXPECT_FALSE(c.quiet);
         EXPECT_FALSE(c.help);
       }},
      {"a value may hold an equals sign", {"-r", "a", "--replace-to==x=", "in", "out"},
       [](const CommandLine& c) { EXPECT_EQ(c.options.replace.to, "=x="); }},
      {"an empty value after the option", {"--add-tail", "", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.options.add.on);
         // An empty next word is still a value, and it turns the edit on.
         EXPECT_EQ(c.options.add.tail, "");
       }},
      {"a lone dash is a path", {"-", "out"},
       [](const CommandLine& c) { EXPECT_EQ(c.sourcePath, "-"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult result = ParseCommandLine(c.args);
    // The subject is printed only when the assertion fails, that is, only when an error is
    // present.
    ASSERT_FALSE(result.error.has_value()) << result.error->subject;
    c.check(result.command);
  }
}

// Every value of every edit in the option table has its option, which turns
// that edit alone on and lands the value where the edit reads it.
TEST(ParseCommandLine, EveryEditValueOfTheOptionTableHasItsOption) {
  const std::vector<EditOption> editOptions = EditOptions();
  size_t values = 0;
  // For each table entry, every value field is tested once through the option EditOptions built
  // for it.
  for (const OptionEntry& edit : LINE_OPTION_TABLE) {
    if (std::string(edit.name) == "filter") continue;  // -f and --filter-file
    for (size_t k = 0; k < edit.fieldCount; ++k) {
      const OptionField& field = edit.fields[k];
      if (field.kind == FieldKind::Switch) continue;  // -i and --chars
      SCOPED_TRACE(std::string(edit.name) + "." + field.name);
      ++values;
      const auto option = std::find_if(editOptions.begin(), editOptions.end(),
                                       [&field](const EditOption& o) { return o.field == &field; });
      ASSERT_NE(option, editOptions.end());
      const bool count = field.kind == FieldKind::Count;
      // A TO belongs to the -r before it.
      Args args = {option->longName, count ? "-7" : "v=1", "in", "out"};
      // "--replace-to" needs a replace before it; the added "-r x" turns on no other edit.
      if (option->longName == "--replace-to") args.insert(args.begin(), {"-r", "x"});
      const ParseResult result = ParseCommandLine(args);
      ASSERT_FALSE(result.error.has_value()) << result.error->subject;
      LineOptions options = result.command.options;
      for (const OptionEntry& entry : LINE_OPTION_TABLE) {
        // Only the edit under test may be on, and the value must land in the field's own member.
        EXPECT_EQ(*entry.on(options), &entry == &edit) << entry.name;
      }
      if (count) {
        EXPECT_EQ(*field.count(options), -7);
      } else {
        EXPECT_EQ(*field.text(options), "v=1");
      }
    }
  }
  // Every option was matched to a value above, so a count that differs means an option without a
  // table field.
  EXPECT_EQ(editOptions.size(), values) << "an option for a value the table does not have";
}

// An edit the command has no words for gets an option from its table names,
// and the help says what it sets.
TEST(EditOptions, AnEditWithoutItsOwnSpellingIsNamedFromTheTable) {
  // A made-up entry named wrap points its fields at members that already exist, to show how an
  // edit with no spelling of its own is named.
  static constexpr OptionField WRAP_FIELDS[] = {
      CountField("width", [](LineOptions& o) { return &o.keep.headCount; }),
      TextField("mark", [](LineOptions& o) { return &o.add.head; }),
      SwitchField("chars", [](LineOptions& o) { return &o.keep.countCharacters; }),
  };
  const OptionEntry table[] = {
      {"wrap", [](LineOptions& o) { return &o.add.on; }, WRAP_FIELDS, std::size(WRAP_FIELDS)},
      LINE_OPTION_TABLE[1],
  };
  const std::vector<EditOption> options = EditOptionsOf(table, std::size(table));
  // The switch field gets no option here, so wrap yields two options; the replace entry yields
  // --replace and --replace-to, four in all.
  ASSERT_EQ(options.size(), 4u);
  // With no short letter, names is just the long name built from the edit name and the field name;
  // counts are typed N and texts TEXT.
  EXPECT_EQ(options[0].names, "--wrap-width");
  EXPECT_EQ(options[0].typeName, "N");
  EXPECT_FALSE(options[0].help.has_value());
  EXPECT_EQ(options[1].longName, "--wrap-mark");
  EXPECT_EQ(options[1].typeName, "TEXT");
  EXPECT_EQ(options[2].names, "-r,--replace");
  EXPECT_EQ(options[2].longName, "--replace");
  EXPECT_EQ(options[3].longName, "--replace-to");
  EXPECT_EQ(FormatMessage(TextOf(Message::HelpEditValue).english, {"wrap", "width"}),
            "wrap on; its width");
}

// For each bad case the test expects the problem, the word at fault and the bad value. In "-qz"
// the subject is only the letter at fault. A missing value after "-qe" names "--encoding".
// "--delete-tail=1 2" splits into the option and the value "1 2". A switch rejects any "=" value.
// A TO before any -r, or after a --replace-file, names the TO text. -v with no filter, even beside
// -E and a replace, is InvertAlone. Zero, a bad suffix and overflowing sizes are NotASize.
TEST(ParseCommandLine, BadUsageNamesTheProblemAndTheArgument) {
  const struct {
    Args args;
    UsageProblem problem;
    const char* subject;
    const char* value;
  } cases[] = {
      {{}, UsageProblem::MissingSource, "", ""},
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
      {{"-t", "X", "a", "b"}, UsageProblem::ReplaceToFirst, "X", ""},
      {{"--replace-to=X", "-r", "a", "a", "b"}, UsageProblem::ReplaceToFirst, "X", ""},
      {{"--replace-file", "g.tsv", "-tX", "a", "b"}, UsageProblem::ReplaceToFirst, "X", ""},
      {{"-v", "a", "b"}, UsageProblem::InvertAlone, "", ""},
      {{"-E", "--invert", "-r", "x", "a", "b"}, UsageProblem::InvertAlone, "", ""},
      {{"--line-limit", "0", "a", "b"}, UsageProblem::NotASize, "--line-limit", "0"},
      {{"--line-limit=8X", "a", "b"}, UsageProblem::NotASize, "--line-limit", "8X"},
      {{"--line-limit=99999999999G", "a", "b"}, UsageProblem::NotASize, "--line-limit",
       "99999999999G"},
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

// The -r/-t pairs and --replace-file keep the order they were given in:
// the first pair is the replace option's own, the rest its steps.
TEST(ParseCommandLine, ReplacePairsAndTheGlossaryKeepTheirOrder) {
  using Step = std::tuple<ReplaceKind, std::string, std::string>;
  // The second case shows that -rc then -td then -tD keeps the last TO, "D", for c, and that "a"
  // before it got no TO. -E makes the later --replace a regex step. A --replace-file given first
  // leaves the replace's own pair empty and becomes its first step. In the last case, -f consumes
  // "-r", -r consumes "-t" and -t consumes "-r".
  const struct {
    Args args;
    std::string from, to;
    bool regex;
    std::vector<Step> then;
  } cases[] = {
      {{"-r", "a", "-t", "b", "-r", "c", "-t", "d"}, "a", "b", false,
       {{ReplaceKind::Text, "c", "d"}}},
      {{"-ra", "-rc", "-td", "-tD"}, "a", "", false, {{ReplaceKind::Text, "c", "D"}}},
      {{"-Er", "(x)", "--replace-to=$1", "--replace", "y"}, "(x)", "$1", true,
       {{ReplaceKind::Regex, "y", ""}}},
      {{"--replace-file", "g.tsv", "-r", "a", "-t", "b"}, "", "", false,
       {{ReplaceKind::Glossary, "", ""}, {ReplaceKind::Text, "a", "b"}}},
      {{"-r", "a", "--replace-file=g1", "-r", "c", "--replace-file", "g2"}, "a", "", false,
       {{ReplaceKind::Text, "c", ""}, {ReplaceKind::Glossary, "", ""}}},
      // A value that looks like an option is the option's value.
      {{"-f", "-r", "-r", "-t", "-t", "-r"}, "-t", "-r", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Args args = c.args;
    // Each case gets both paths, so the only thing under test is the replace words.
    args.insert(args.end(), {"in", "out"});
    const ParseResult result = ParseCommandLine(args);
    ASSERT_FALSE(result.error.has_value()) << result.error->subject;
    const ReplaceOption& replace = result.command.options.replace;
    EXPECT_TRUE(replace.on);
    EXPECT_EQ(replace.from, c.from);
    EXPECT_EQ(replace.to, c.to);
    EXPECT_EQ(replace.regex, c.regex);
    std::vector<Step> then;
    for (const ReplaceStep& step : replace.then) then.emplace_back(step.kind, step.from, step.to);
    EXPECT_EQ(then, c.then);
  }
  // The path of --replace-file is kept as given on the command line.
  const ParseResult glossary = ParseCommandLine({"--replace-file", "g.tsv", "-i", "in"});
  EXPECT_EQ(glossary.command.replaceFile, "g.tsv");
  CommandLine command = glossary.command;
  ASSERT_NE(GlossaryStep(command.options), nullptr);
  // GlossaryStep points into the options it is given, here the first step of the command's own
  // copy.
  EXPECT_EQ(GlossaryStep(command.options), &command.options.replace.then[0]);
}

TEST(ParseCommandLine, RegexInvertAndTheLineLimit) {
  const ParseResult plain = ParseCommandLine({"-f", "x", "in"});
  EXPECT_FALSE(plain.command.options.filter.regex || plain.command.options.filter.invert);
  // Without --line-limit the default limit stays in place.
  EXPECT_EQ(plain.command.options.wholeLineLimit, LineOptions::DEFAULT_WHOLE_LINE_LIMIT);
  // "-Evf" bundles regex, invert and filter, and the filter takes the next word "^x".
  const ParseResult both = ParseCommandLine({"-Evf", "^x", "--line-limit", "3k", "in"});
  ASSERT_FALSE(both.error.has_value());
  EXPECT_TRUE(both.command.options.filter.regex);
  EXPECT_TRUE(both.command.options.filter.invert);
  EXPECT_EQ(both.command.filterTexts, Args{"^x"});
  // Sizes take a K, M or G suffix in either case: "3k" is 3 << 10 = 3072.
  EXPECT_EQ(both.command.options.wholeLineLimit, 3u << 10);
  EXPECT_EQ(ParseSizeText("12"), 12u);
  EXPECT_EQ(ParseSizeText("2M"), 2u << 20);
  EXPECT_EQ(ParseSizeText("1g"), uint64_t{1} << 30);
  // Empty text, a bare suffix, signs, fractions, a two-letter suffix, zero and inner spaces are
  // all rejected.
  for (const char* bad : {"", "M", "-1", "1.5M", "1MB", "0K", "1 K"}) {
    EXPECT_FALSE(ParseSizeText(bad).has_value()) << bad;
  }
}

TEST(HelpText, GroupsTheOptionsByPurpose) {
  const std::string help = HelpText([](const MessageText& text) { return text.english; });
  std::vector<size_t> places;
  for (const char* heading : {"Run:", "Filter:", "Edits:", "Encoding:", "Output:"}) {
    places.push_back(help.find(heading));
    EXPECT_NE(places.back(), std::string::npos) << heading;
  }
  // The headings must appear in this order, and each option must sit under its own heading.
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
         EXPECT_EQ(c.sourcePath, "-");
         EXPECT_EQ(c.savePath, "-");
         EXPECT_TRUE(c.sources.empty());
         EXPECT_EQ(c.lineEnd, LineEnd::Keep);
         // Two dashes are the streams; line ends are kept by default and jobs stay 0 unless -j is
         // given.
         EXPECT_EQ(c.jobs, 0u);
       }},
      {"output folder", {"a", "-o", "out", "b", "c", "-R", "-j", "3"},
       [](const CommandLine& c) {
         // With -o, every operand becomes a source, even when options come between them, and
         // sourcePath stays empty.
         EXPECT_EQ(c.sources, (Args{"a", "b", "c"}));
         EXPECT_EQ(c.outDir, "out");
         EXPECT_TRUE(c.recursive);
         EXPECT_EQ(c.jobs, 3u);
         EXPECT_TRUE(c.sourcePath.empty());
       }},
      {"in place takes no separate suffix", {"--in-place", "a.txt", "b.txt"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.inPlace);
         // Without "=", --in-place takes no suffix, so "a.txt" is a source.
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
         // After "--" the word is a source even though it spells an option.
         EXPECT_EQ(c.sources, Args{"--in-place=x"});
       }},
      {"line ends and dry run", {"--eol", "keep", "-n", "a", "b"},
       [](const CommandLine& c) {
         // "keep" is taken as the next word's value of --eol.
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

// Only the arguments in SOURCE position reach the expander (Windows'
// wildcards): option values, also those of joined short options, stay.
TEST(ParseCommandLine, OnlyPathsAreExpanded) {
  const Args args = {"-f", "*.a", "-qe", "GBK", "--out-dir", "o*", "*.txt", "--eol=lf", "--", "-x*"};
  std::vector<size_t> asked;
  // The expander gets the index of each word in SOURCE position and returns what should replace
  // it.
  const ParseResult parsed = ParseCommandLine(args, [&](size_t index) {
    asked.push_back(index);
    return Args{args[index] + "1", args[index] + "2"};
  });
  ASSERT_FALSE(parsed.error.has_value()) << parsed.error->subject;
  // Only "*.txt" and "-x*", the one after "--", are in source position; the values of -f, the
  // joined -qe and --out-dir are not offered to the expander.
  EXPECT_EQ(asked, (std::vector<size_t>{6, 9}));
  EXPECT_EQ(parsed.command.sources, (Args{"*.txt1", "*.txt2", "-x*1", "-x*2"}));
  EXPECT_EQ(parsed.command.filterTexts, Args{"*.a"});
  EXPECT_EQ(parsed.command.outDir, "o*");
}

std::set<std::string> OptionNames(std::string text, bool manPage) {
  if (manPage) {
    // The manual page writes "\-" for a dash; removing the backslash turns "\-\-quiet" into
    // "--quiet".
    for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  }
  std::set<std::string> names;
  // A name needs a dash right after the start, whitespace or a comma, so the dash in the middle of
  // "line-limit" starts nothing. "-r,--replace" gives both names.
  const std::regex option("(^|[\\s,])(--?[A-Za-z][A-Za-z-]*)");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    names.insert((*it)[2]);
  }
  return names;
}

TEST(ManualPage, NamesTheOptionsOfTheHelp) {
  const std::set<std::string> help =
      OptionNames(HelpText([](const MessageText& text) { return text.english; }), false);
  // A lower bound guards against a help text that yields almost no names.
  EXPECT_GT(help.size(), 20u);
  for (const char* path : {QUILLET_MAN_PAGE, QUILLET_MAN_PAGE_ZH}) {
    SCOPED_TRACE(path);
    std::ifstream file(path);
    ASSERT_TRUE(file);
    const std::string manPage{std::istreambuf_iterator<char>(file), {}};
    // Each manual page must name exactly the options of the help, no more and no fewer.
    EXPECT_EQ(OptionNames(manPage, true), help);
  }
  std::ifstream completionFile(QUILLET_COMPLETION);
  ASSERT_TRUE(completionFile) << QUILLET_COMPLETION;
  std::string completion{std::istreambuf_iterator<char>(completionFile), {}};
  // Quotes and bars become spaces, so names inside a quoted alternation such as '-q|--quiet'
  // follow whitespace and are found.
  std::replace_if(completion.begin(), completion.end(), [](char c) { return c == '\'' || c == '|'; }, ' ');
  std::set<std::string> completed = OptionNames(completion, false);
  // The completion may hold more names than the help, but it must hold each one the help shows.
  for (const std::string& name : help) EXPECT_EQ(completed.count(name), 1u) << name << " not completed";
}

// The parse knows each option that --help shows: alone, joined to a value
// and after another short option (whatever else is wrong with the words).
TEST(ParseCommandLine, KnowsEveryOptionOfTheHelp) {
  const std::set<std::string> names =
      OptionNames(HelpText([](const MessageText& text) { return text.english; }), false);
  for (const std::string& name : names) {
    // Each option is tried with the value "1" as the next word, then with "=1" if it is long, or
    // bundled after "-q" if it is short ("-qf").
    std::vector<Args> uses = {{name, "1", "in"}};
    if (name.compare(0, 2, "--") == 0) {
      uses.push_back({name + "=1", "in"});
    } else {
      uses.push_back({"-q" + name.substr(1), "1", "in"});
    }
    for (const Args& args : uses) {
      SCOPED_TRACE(args.front());
      const ParseResult result = ParseCommandLine(args);
      // Other errors are allowed here, since the value "1" may not suit the option; only an
      // unknown or ambiguous name fails the test.
      if (!result.error) continue;
      EXPECT_NE(result.error->problem, UsageProblem::UnknownOption) << result.error->subject;
      EXPECT_NE(result.error->problem, UsageProblem::AmbiguousOption) << result.error->subject;
    }
  }
}

}  // namespace
}  // namespace quillet::cli
