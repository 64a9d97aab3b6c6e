// Parses the arguments of the quillet command into what it is to run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillet/line_options.h"
#include "messages.h"

namespace quillet::cli {

struct CommandLine {
  // The edits as given, their texts as typed. The filter is on when -f or
  // --filter-file is given; its words stay empty until ComposeFilterWords
  // gathers them in the files' encoding.
  LineOptions options;
  std::string sourcePath;  // SOURCE and SAVE ("-" for standard input or output;
  std::string savePath;    // a SOURCE alone saves to "-"); empty with --out-dir or --in-place
  std::vector<std::string> filterTexts;    // each -f, in order
  std::optional<std::string> filterFile;   // --filter-file
  std::optional<std::string> encoding;  // as given with --encoding
  std::optional<std::string> toEncoding;  // as given with --to-encoding
  bool listEncodings = false;             // --list-encodings
  MatchRules rules;                     // --ignore-case, --chars
  std::vector<std::string> sources;  // every path, with --out-dir or --in-place
  std::optional<std::string> outDir;      // --out-dir
  bool inPlace = false;                   // --in-place
  std::string backupSuffix;               // --in-place=SUFFIX
  bool recursive = false;                 // -R
  bool hidden = false;                    // --hidden
  std::vector<std::string> includes;      // --include GLOB, each
  std::vector<std::string> excludes;      // --exclude GLOB, each
  std::vector<std::string> excludeDirs;   // --exclude-dir GLOB, each
  // The argument after a bare --in-place, when it is a path: a suffix given
  // apart from the option ("--in-place .bak") would be taken for a SOURCE.
  std::optional<std::string> pathAfterInPlace;
  unsigned jobs = 0;                      // --jobs; 0: one per processor
  bool dryRun = false;                    // --dry-run
  LineEnd lineEnd = LineEnd::Keep;        // --eol
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// What is wrong with the arguments; the front end words it for the user.
enum class UsageProblem {
  UnknownOption,    // subject: the option as given; hint: the nearest option, if any
  AmbiguousOption,  // subject: the option's name as given; hint: the options it begins
  MissingValue,     // subject: the option's long name
  UnexpectedValue,  // subject: the option's long name
  NotAnInteger,     // subject: the option's long name; value: the text given
  ExtraArgument,    // subject: the first argument too many
  UnknownChoice,    // subject: the option's long name; value: the text given;
                    // hint: the values it takes
  NotPositive,      // subject: the option's long name; value: the text given
  Conflict,         // subject and value: what cannot go together
  MissingSource,
  RecursiveAlone,   // -R without --out-dir or --in-place
  SuffixApart,      // subject: the argument after --in-place that looks like a suffix
};

struct UsageError {
  UsageProblem problem;
  std::string subject;
  std::string value;
  std::string hint = {};
};

struct ParseResult {
  CommandLine command;
  std::optional<UsageError> error;
};

// The paths an argument in SOURCE position stands for; the Windows console
// program expands its wildcards there (Windows shells leave them to it).
using SourceExpander = std::function<std::vector<std::string>(size_t argumentIndex)>;

// `expand`, when given, is asked for every argument that is a path.
ParseResult ParseCommandLine(const std::vector<std::string>& args,
                             const SourceExpander& expand = nullptr);

// Whether a path given after a bare --in-place looks like a backup suffix
// typed apart from it (".bak", "~"); the caller checks that it names no file.
bool LooksLikeSuffix(const std::string& path);

// The line options the command asks for: its settings with its switches.
LineOptions LineOptionsOf(const CommandLine& command);

// The --help text, options grouped by what they do, each text as `localize`
// gives it.
std::string HelpText(const std::function<std::string(const MessageText&)>& localize);

}  // namespace quillet::cli
