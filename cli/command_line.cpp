#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string_view>

#include "edit_options.h"
#include "option_spelling.h"
#include "quillet/integer_text.h"

namespace quillet::cli {
namespace {

// The option values as typed; ParseCommandLine turns them into a CommandLine.
struct TypedValues {
  std::vector<std::string> filter;
  std::string filterFile, encoding, toEncoding;
  std::map<std::string, std::string> edits;  // by the option's long name
  std::string outDir, jobs, eol;
  std::vector<std::string> includes, excludes, excludeDirs;
  bool inPlace = false, recursive = false, hidden = false, dryRun = false;
  bool quiet = false, help = false, version = false, ignoreCase = false, chars = false;
  bool listEncodings = false;
  std::vector<std::string> paths;
};

using Localize = std::function<std::string(const MessageText&)>;

class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(const Localize& localize) : localize_(localize) {}

  // The usage, then the option groups in the order of their first option,
  // then the rules of the edits and the footer.
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    std::string out = FormatMessage(localize_(TextOf(Message::HelpUsage)),
                                     {PROGRAM_NAME, PROGRAM_NAME, PROGRAM_NAME}) + "\n" +
                      localize_(TextOf(Message::HelpIntro)) + "\n";
    for (const std::string& group : app->get_groups()) {
      if (group.empty()) continue;
      out += make_group(group, false, app->get_options([&group](const CLI::Option* option) {
        return option->get_group() == group && option->nonpositional();
      }));
    }
    return out + "\n" + localize_(TextOf(Message::HelpEditRules)) + "\n\n" + app->get_footer() +
           "\n";
  }

 private:
  Localize localize_;
};

// Declares every option of the program on `app`, bound to `values`, with the
// help texts as `localize` gives them.
void DefineOptions(CLI::App& app, TypedValues& values, const Localize& localize) {
  app.set_help_flag();  // -h is an ordinary flag below, so that help needs no paths
  app.allow_extras();   // unknown options are reported by ParseCommandLine in its own words
  app.formatter(std::make_shared<HelpFormatter>(localize));
  app.get_formatter()->column_width(26);
  app.footer(localize(TextOf(Message::HelpExitStatus)));
  const auto describe = [&localize](Message message) { return localize(TextOf(message)); };
  const std::string run = describe(Message::HelpGroupRun);
  const std::string filter = describe(Message::HelpGroupFilter);
  const std::string edits = describe(Message::HelpGroupEdits);
  const std::string encoding = describe(Message::HelpGroupEncoding);
  const std::string output = describe(Message::HelpGroupOutput);
  const std::string files = describe(Message::HelpGroupFiles);
  const auto text = [&](const char* names, std::string& value, const char* typeName,
                        Message description, const std::string& group) {
    app.add_option(names, value, describe(description))
        ->type_name(typeName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group(group);
  };
  const auto flag = [&](const char* names, bool& value, Message description,
                        const std::string& group) {
    app.add_flag(names, value, describe(description))->disable_flag_override()->group(group);
  };
  flag("-h,--help", values.help, Message::HelpHelp, run);
  flag("-V,--version", values.version, Message::HelpVersion, run);
  app.add_option("-f,--filter", values.filter, describe(Message::HelpFilter))
      ->type_name("WORDS")
      ->allow_extra_args(false)
      ->group(filter);
  text("--filter-file", values.filterFile, "FILE", Message::HelpFilterFile, filter);
  flag("-i,--ignore-case", values.ignoreCase, Message::HelpIgnoreCase, filter);
  for (const EditOption& option : EditOptions()) {
    const std::string help =
        option.help ? describe(*option.help)
                    : FormatMessage(describe(Message::HelpEditValue),
                                    {option.edit->name, option.field->name});
    app.add_option(option.names, values.edits[option.longName], help)
        ->type_name(option.typeName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group(edits);
  }
  flag("--chars", values.chars, Message::HelpChars, edits);
  text("-e,--encoding", values.encoding, "NAME", Message::HelpEncoding, encoding);
  text("--to-encoding", values.toEncoding, "NAME", Message::HelpToEncoding, encoding);
  flag("--list-encodings", values.listEncodings, Message::HelpListEncodings, encoding);
  text("--eol", values.eol, "keep|crlf|lf", Message::HelpEol, output);
  flag("-q,--quiet", values.quiet, Message::HelpQuiet, output);
  flag("-n,--dry-run", values.dryRun, Message::HelpDryRun, output);
  text("-o,--out-dir", values.outDir, "DIR", Message::HelpOutDir, files);
  flag("--in-place", values.inPlace, Message::HelpInPlace, files);
  flag("-R,--recursive", values.recursive, Message::HelpRecursive, files);
  flag("--hidden", values.hidden, Message::HelpHidden, files);
  const auto globs = [&](const char* name, std::vector<std::string>& value, Message description) {
    app.add_option(name, value, describe(description))
        ->type_name("GLOB")
        ->allow_extra_args(false)
        ->group(files);
  };
  globs("--include", values.includes, Message::HelpInclude);
  globs("--exclude", values.excludes, Message::HelpExclude);
  globs("--exclude-dir", values.excludeDirs, Message::HelpExcludeDir);
  text("-j,--jobs", values.jobs, "N", Message::HelpJobs, files);
  app.add_option("paths", values.paths)->group("");
}

std::string InEnglish(const MessageText& text) { return text.english; }

// CLI11 takes "--name=" as the option without a value; an empty value must be
// given as its own argument.
std::vector<std::string> WithEmptyValuesSeparated(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (arg == "--") optionsEnded = true;
    if (!optionsEnded && arg.size() > 3 && arg.compare(0, 2, "--") == 0 && arg.back() == '=' &&
        arg.find('=') == arg.size() - 1) {
      out.push_back(arg.substr(0, arg.size() - 1));
      out.emplace_back();
    } else {
      out.push_back(arg);
    }
  }
  return out;
}

// CLI11's ArgumentMismatch texts begin with the option's name ("--filter: 1
// required TEXT missing", "quiet was given a disallowed flag override").
const CLI::Option* OptionNamedAtStart(const CLI::App& app, std::string_view message) {
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) {
      for (const std::string& spelling : {"--" + name, name}) {
        if (message.substr(0, spelling.size()) == spelling &&
            (message.size() == spelling.size() || message[spelling.size()] == ':' ||
             message[spelling.size()] == ' ')) {
          return option;
        }
      }
    }
  }
  return nullptr;
}

std::string LongName(const CLI::Option& option) { return "--" + option.get_lnames().front(); }

// The options that say which files a run takes and how it writes them.
std::optional<UsageError> ReadFileOptions(const CLI::App& app, const TypedValues& values,
                                          CommandLine& command) {
  const auto given = [&app](const char* name) { return app.count(name) > 0; };
  command.inPlace = values.inPlace;
  command.recursive = values.recursive;
  command.dryRun = values.dryRun;
  if (given("--out-dir")) command.outDir = values.outDir;
  // An empty folder name would put the results in the current folder.
  if (command.outDir && command.outDir->empty()) {
    return UsageError{UsageProblem::MissingValue, "--out-dir", ""};
  }
  if (command.inPlace && command.outDir) {
    return UsageError{UsageProblem::Conflict, "--in-place", "--out-dir"};
  }
  if (given("--jobs")) {
    const std::optional<int32_t> jobs = ParseCountText(values.jobs);
    if (!jobs) return UsageError{UsageProblem::NotAnInteger, "--jobs", values.jobs};
    if (*jobs < 1) return UsageError{UsageProblem::NotPositive, "--jobs", values.jobs};
    command.jobs = static_cast<unsigned>(*jobs);
  }
  if (given("--eol")) {
    const struct {
      const char* name;
      LineEnd lineEnd;
    } choices[] = {{"keep", LineEnd::Keep}, {"crlf", LineEnd::CrLf}, {"lf", LineEnd::Lf}};
    std::string typed = values.eol;
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto* choice = std::find_if(std::begin(choices), std::end(choices),
                                      [&typed](const auto& c) { return typed == c.name; });
    if (choice == std::end(choices)) {
      std::string names;
      for (const auto& c : choices) names += std::string(names.empty() ? "" : ", ") + c.name;
      return UsageError{UsageProblem::UnknownChoice, "--eol", values.eol, names};
    }
    command.lineEnd = choice->lineEnd;
  }
  command.hidden = values.hidden;
  command.includes = values.includes;
  command.excludes = values.excludes;
  command.excludeDirs = values.excludeDirs;
  return std::nullopt;
}

// --in-place takes its suffix only joined to it ("--in-place=.bak"), as sed's
// -i does, so that the next argument stays a SOURCE: the suffix is taken out
// here and the flag left.
std::vector<std::string> WithBackupSuffixTaken(const std::vector<std::string>& args,
                                               std::string& suffix) {
  static const std::string IN_PLACE = "--in-place=";
  std::vector<std::string> out;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (arg == "--") optionsEnded = true;
    if (!optionsEnded && arg.compare(0, IN_PLACE.size(), IN_PLACE) == 0) {
      suffix = arg.substr(IN_PLACE.size());
      out.push_back("--in-place");
    } else {
      out.push_back(arg);
    }
  }
  return out;
}

// The arguments with each long option spelt out whole and each path as
// `expand` gives it; or what is wrong with an option.
struct SpeltArguments {
  std::vector<std::string> args;
  std::optional<UsageError> error;
  std::optional<std::string> pathAfterInPlace;
};

SpeltArguments SpellOut(const CLI::App& app, const std::vector<std::string>& typed,
                        const SourceExpander& expand) {
  std::vector<std::string> longNames;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) longNames.push_back(name);
  }
  const auto takesValue = [&app](const std::string& name) {
    const CLI::Option* option = app.get_option_no_throw(name);
    return option != nullptr && option->get_expected_min() > 0;
  };
  SpeltArguments out;
  const auto addPath = [&](size_t k) {
    if (!expand) {
      out.args.push_back(typed[k]);
      return;
    }
    for (std::string& path : expand(k)) out.args.push_back(std::move(path));
  };
  bool optionsEnded = false;
  for (size_t k = 0; k < typed.size(); ++k) {
    const std::string& arg = typed[k];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      addPath(k);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      out.args.push_back(arg);
      continue;
    }
    if (arg[1] != '-') {
      // Short options, maybe several in one argument; the first that takes a
      // value takes the rest, or the next argument.
      out.args.push_back(arg);
      for (size_t c = 1; c < arg.size(); ++c) {
        if (!takesValue(std::string{'-', arg[c]})) continue;
        if (c + 1 == arg.size() && k + 1 < typed.size()) out.args.push_back(typed[++k]);
        break;
      }
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string typedName = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
    const LongOptionMatch match = MatchLongOption(typedName, longNames);
    if (match.name.empty()) {
      std::string hint;
      for (const std::string& name : match.candidates) {
        hint += (hint.empty() ? "--" : ", --") + name;
      }
      if (!match.candidates.empty()) {
        out.error = UsageError{UsageProblem::AmbiguousOption, "--" + typedName, {}, hint};
      } else {
        const std::string nearest = NearestOption(typedName, longNames);
        out.error = UsageError{UsageProblem::UnknownOption, arg, {},
                               nearest.empty() ? "" : "--" + nearest};
      }
      return out;
    }
    const std::string name = "--" + match.name;
    out.args.push_back(equals == std::string::npos ? name : name + arg.substr(equals));
    if (equals != std::string::npos || k + 1 == typed.size()) continue;
    if (takesValue(name)) {
      out.args.push_back(typed[++k]);
    } else if (name == "--in-place" && (typed[k + 1].empty() || typed[k + 1][0] != '-')) {
      out.pathAfterInPlace = typed[k + 1];
    }
  }
  return out;
}

}  // namespace

bool LooksLikeSuffix(const std::string& path) {
  return path.size() >= 1 && (path[0] == '.' || path[0] == '~') && path != "." && path != ".." &&
         path.find_first_of("/\\") == std::string::npos;
}

ParseResult ParseCommandLine(const std::vector<std::string>& typedArgs,
                             const SourceExpander& expand) {
  ParseResult result;
  TypedValues values;
  CLI::App app("", "quillet");
  DefineOptions(app, values, InEnglish);
  SpeltArguments spelt = SpellOut(app, typedArgs, expand);
  if (spelt.error) {
    result.error = spelt.error;
    return result;
  }
  result.command.pathAfterInPlace = spelt.pathAfterInPlace;
  std::string backupSuffix;
  const std::vector<std::string> args = WithBackupSuffixTaken(spelt.args, backupSuffix);

  // CLI11 lets a flag take "true" ("--quiet=true"); a flag takes no value at
  // all. The value of an option given as the next argument is not looked at.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    const CLI::Option* named = app.get_option_no_throw(arg);
    if (named != nullptr && named->get_expected_min() > 0) {
      ++i;
      continue;
    }
    const size_t equals = arg.find('=');
    if (arg.compare(0, 2, "--") != 0 || equals == std::string::npos) continue;
    const CLI::Option* option = app.get_option_no_throw(arg.substr(0, equals));
    if (option != nullptr && option->get_expected_min() == 0) {
      result.error = UsageError{UsageProblem::UnexpectedValue, LongName(*option), {}};
      return result;
    }
  }

  std::vector<std::string> reversed = WithEmptyValuesSeparated(args);
  std::reverse(reversed.begin(), reversed.end());
  try {
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch& mismatch) {
    const std::string what = mismatch.what();
    const CLI::Option* option = OptionNamedAtStart(app, what);
    const std::string name = option != nullptr ? LongName(*option) : what;
    const bool flagGivenAValue = what.find("flag override") != std::string::npos;
    result.error = UsageError{
        flagGivenAValue ? UsageProblem::UnexpectedValue : UsageProblem::MissingValue, name, {}};
    return result;
  } catch (const CLI::ParseError& error) {
    result.error = UsageError{UsageProblem::UnknownOption, error.what(), {}};
    return result;
  }
  // With extras allowed, CLI11 also keeps the "--" that ended the options.
  for (const std::string& unknown : app.remaining()) {
    if (unknown == "--") continue;
    result.error = UsageError{UsageProblem::UnknownOption, unknown, {}};
    return result;
  }

  CommandLine& command = result.command;
  command.help = values.help;
  command.version = values.version;
  command.listEncodings = values.listEncodings;
  command.quiet = values.quiet;
  command.rules = {values.ignoreCase, values.chars};
  if (app.count("--encoding") > 0) command.encoding = values.encoding;
  if (app.count("--to-encoding") > 0) command.toEncoding = values.toEncoding;

  LineOptions& options = command.options;
  const auto given = [&app](const std::string& name) { return app.count(name) > 0; };
  command.filterTexts = values.filter;
  if (given("--filter-file")) command.filterFile = values.filterFile;
  options.filter.on = given("--filter") || given("--filter-file");
  // An edit is on when any of its values is given; the others keep their defaults.
  for (const EditOption& option : EditOptions()) {
    if (!given(option.longName)) continue;
    const std::string& text = values.edits[option.longName];
    *option.edit->on(options) = true;
    if (option.field->kind == FieldKind::Text) {
      *option.field->text(options) = text;
      continue;
    }
    const std::optional<int32_t> parsed = ParseCountText(text);
    if (!parsed) {
      result.error = UsageError{UsageProblem::NotAnInteger, option.longName, text};
      return result;
    }
    *option.field->count(options) = *parsed;
  }

  if (command.help || command.version || command.listEncodings) return result;
  if (const std::optional<UsageError> error = ReadFileOptions(app, values, command)) {
    result.error = error;
    return result;
  }
  if (given("--in-place")) command.backupSuffix = backupSuffix;
  if (command.outDir || command.inPlace) {
    if (values.paths.empty()) {
      result.error = UsageError{UsageProblem::MissingSource, {}, {}};
    } else if (std::find(values.paths.begin(), values.paths.end(), "-") != values.paths.end()) {
      result.error = UsageError{UsageProblem::Conflict, "-",
                                command.inPlace ? "--in-place" : "--out-dir"};
    }
    command.sources = values.paths;
    return result;
  }
  if (command.recursive) {
    result.error = UsageError{UsageProblem::RecursiveAlone, {}, {}};
    return result;
  }
  if (values.paths.empty() || values.paths.size() > 2) {
    result.error = values.paths.empty()
                       ? UsageError{UsageProblem::MissingSource, {}, {}}
                       : UsageError{UsageProblem::ExtraArgument, values.paths[2], {}};
    return result;
  }
  command.sourcePath = values.paths[0];
  command.savePath = values.paths.size() == 2 ? values.paths[1] : "-";
  return result;
}

LineOptions LineOptionsOf(const CommandLine& command) {
  return WithMatchRules(command.options, command.rules);
}

std::string HelpText(const Localize& localize) {
  TypedValues values;
  CLI::App app("", "quillet");
  DefineOptions(app, values, localize);
  return app.help();
}

}  // namespace quillet::cli
