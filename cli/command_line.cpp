#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <cctype>
#include <cstdint>
#include <cstring>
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
  std::string filterFile, encoding, toEncoding, replaceFile, lineLimit;
  std::map<std::string, std::string> edits;  // by the option's long name
  std::string outDir, jobs, eol;
  std::vector<std::string> includes, excludes, excludeDirs;
  bool inPlace = false, recursive = false, hidden = false, dryRun = false;
  bool quiet = false, help = false, version = false, ignoreCase = false, chars = false;
  bool regex = false, invert = false, listEncodings = false;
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

std::string InEnglish(const MessageText& text) { return text.english; }

// Says of each option (its names as CLI11 takes them, "-f,--filter", and
// whether it takes a value) whether DefineOptions is to add it to the app.
using Declare = std::function<bool(const std::string& names, bool takesValue)>;

// Declares the options of the program on `app`, bound to `values`, with the
// help texts as `localize` gives them: each that `declare` asks for. The
// app itself is set up by DefineApp.
void DefineOptions(CLI::App& app, TypedValues& values, const Localize& localize,
                   const Declare& declare) {
  const auto describe = [&localize](Message message) { return localize(TextOf(message)); };
  const std::string run = describe(Message::HelpGroupRun);
  const std::string filter = describe(Message::HelpGroupFilter);
  const std::string edits = describe(Message::HelpGroupEdits);
  const std::string encoding = describe(Message::HelpGroupEncoding);
  const std::string output = describe(Message::HelpGroupOutput);
  const std::string files = describe(Message::HelpGroupFiles);
  const auto text = [&](const char* names, std::string& value, const char* typeName,
                        Message description, const std::string& group) {
    if (!declare(names, true)) return;
    app.add_option(names, value, describe(description))
        ->type_name(typeName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group(group);
  };
  // Each use adds one value.
  const auto texts = [&](const char* names, std::vector<std::string>& value,
                         const char* typeName, Message description, const std::string& group) {
    if (!declare(names, true)) return;
    app.add_option(names, value, describe(description))
        ->type_name(typeName)
        ->allow_extra_args(false)
        ->group(group);
  };
  const auto flag = [&](const char* names, bool& value, Message description,
                        const std::string& group) {
    if (!declare(names, false)) return;
    app.add_flag(names, value, describe(description))->disable_flag_override()->group(group);
  };
  flag("-h,--help", values.help, Message::HelpHelp, run);
  flag("-V,--version", values.version, Message::HelpVersion, run);
  texts("-f,--filter", values.filter, "WORDS", Message::HelpFilter, filter);
  text("--filter-file", values.filterFile, "FILE", Message::HelpFilterFile, filter);
  flag("-i,--ignore-case", values.ignoreCase, Message::HelpIgnoreCase, filter);
  flag("-E,--regex", values.regex, Message::HelpRegex, filter);
  flag("-v,--invert", values.invert, Message::HelpInvert, filter);
  for (const EditOption& option : EditOptions()) {
    if (!declare(option.names, true)) continue;
    const std::string help =
        option.help ? describe(*option.help)
                    : FormatMessage(describe(Message::HelpEditValue),
                                    {option.edit->name, option.field->name});
    app.add_option(option.names, values.edits[option.longName], help)
        ->type_name(option.typeName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group(edits);
  }
  text("--replace-file", values.replaceFile, "FILE", Message::HelpReplaceFile, edits);
  flag("--chars", values.chars, Message::HelpChars, edits);
  text("--line-limit", values.lineLimit, "SIZE", Message::HelpLineLimit, edits);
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
  texts("--include", values.includes, "GLOB", Message::HelpInclude, files);
  texts("--exclude", values.excludes, "GLOB", Message::HelpExclude, files);
  texts("--exclude-dir", values.excludeDirs, "GLOB", Message::HelpExcludeDir, files);
  text("-j,--jobs", values.jobs, "N", Message::HelpJobs, files);
}

// The app with the options `declare` asks for and the paths.
void DefineApp(CLI::App& app, TypedValues& values, const Localize& localize,
               const Declare& declare) {
  app.set_help_flag();  // -h is an ordinary flag below, so that help needs no paths
  app.allow_extras();   // unknown options are reported by ParseCommandLine in its own words
  app.formatter(std::make_shared<HelpFormatter>(localize));
  app.get_formatter()->column_width(26);
  app.footer(localize(TextOf(Message::HelpExitStatus)));
  DefineOptions(app, values, localize, declare);
  app.add_option("paths", values.paths)->group("");
}

// The names in an option's `names` ("-f,--filter" gives "-f" and "--filter").
std::vector<std::string_view> SplitNames(const std::string& names) {
  std::vector<std::string_view> split;
  for (size_t start = 0; start < names.size();) {
    const size_t comma = std::min(names.find(',', start), names.size());
    split.emplace_back(names.data() + start, comma - start);
    start = comma + 1;
  }
  return split;
}

// The names of every option ("-f", "--filter") and whether each takes a
// value: what the arguments are read by before the app has its options.
// (CLI11 compares each option it is given with every one before it: an app
// with only the options named in the arguments starts a run with 0.8 M
// fewer instructions than one with all of them.)
class OptionTable {
 public:
  // Nothing is added to `app`.
  explicit OptionTable(CLI::App& app) {
    TypedValues values;
    DefineOptions(app, values, InEnglish, [this](const std::string& names, bool takesValue) {
      for (const std::string_view name : SplitNames(names)) {
        if (name.compare(0, 2, "--") == 0) longNames_.emplace_back(name.substr(2));
        if (takesValue) takeValues_.emplace_back(name);
      }
      return false;
    });
  }

  // Without the leading "--".
  const std::vector<std::string>& LongNames() const { return longNames_; }
  // Of a name spelt with its dashes.
  bool TakesValue(const std::string& name) const {
    return std::find(takeValues_.begin(), takeValues_.end(), name) != takeValues_.end();
  }

 private:
  std::vector<std::string> longNames_;
  std::vector<std::string> takeValues_;
};

// Whether an option of `names` ("-f,--filter") may be named in `args` (as
// spelt out by SpellOut): a long name as an argument or before its "=", a
// short one's letter in an argument of short options. Options that a value
// seems to name too are harmless.
bool NamedIn(const std::string& names, const std::vector<std::string>& args) {
  for (const std::string_view name : SplitNames(names)) {
    for (const std::string& arg : args) {
      if (arg == "--") break;
      if (name.size() > 2 && name[1] == '-') {
        if (arg.compare(0, name.size(), name) == 0 &&
            (arg.size() == name.size() || arg[name.size()] == '=')) {
          return true;
        }
      } else if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-' &&
                 arg.find(name[1], 1) != std::string::npos) {
        return true;
      }
    }
  }
  return false;
}

// Whether the option named `name` ("--eol") was given; an option the app
// was not given is not.
bool Given(const CLI::App& app, const std::string& name) {
  const CLI::Option* option = app.get_option_no_throw(name);
  return option != nullptr && option->count() > 0;
}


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
  const auto given = [&app](const char* name) { return Given(app, name); };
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

SpeltArguments SpellOut(const OptionTable& table, const std::vector<std::string>& typed,
                        const SourceExpander& expand) {
  const std::vector<std::string>& longNames = table.LongNames();
  const auto takesValue = [&table](const std::string& name) { return table.TakesValue(name); };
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

// The -r, -t and --replace-file options in the order given, each with its
// value: CLI11 keeps each option's values apart, and the pairs need the order.
struct ReplaceArgument {
  char kind;  // 'r', 't' or 'f'
  std::string value;
};

std::vector<ReplaceArgument> ReplaceArguments(const OptionTable& table,
                                              const std::vector<std::string>& args) {
  const auto takesValue = [&table](const std::string& name) { return table.TakesValue(name); };
  std::vector<ReplaceArgument> out;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (arg == "--") break;
    if (arg.size() < 2 || arg[0] != '-') continue;
    if (arg[1] == '-') {
      const size_t equals = arg.find('=');
      const std::string name = arg.substr(0, equals);
      if (!takesValue(name)) continue;
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (k + 1 < args.size()) {
        value = args[++k];
      }
      if (name == "--replace") out.push_back({'r', value});
      if (name == "--replace-to") out.push_back({'t', value});
      if (name == "--replace-file") out.push_back({'f', value});
      continue;
    }
    for (size_t c = 1; c < arg.size(); ++c) {
      if (!takesValue(std::string{'-', arg[c]})) continue;
      std::string value;
      if (c + 1 < arg.size()) {
        value = arg.substr(c + 1);
      } else if (k + 1 < args.size()) {
        value = args[++k];
      }
      if (arg[c] == 'r' || arg[c] == 't') out.push_back({arg[c], value});
      break;
    }
  }
  return out;
}

// The replace option from the -r/-t pairs and --replace-file in their order:
// the first pair is the option's own from/to, the rest its steps. A -t sets
// the TO of the -r before it.
std::optional<UsageError> ReadReplaceSteps(const std::vector<ReplaceArgument>& arguments,
                                           bool regex, ReplaceOption& replace) {
  std::vector<ReplaceStep> steps;
  bool pairOpen = false;  // the last step is a -r pair
  for (const ReplaceArgument& argument : arguments) {
    if (argument.kind == 't') {
      if (!pairOpen) return UsageError{UsageProblem::ReplaceToFirst, argument.value, {}};
      steps.back().to = argument.value;
      continue;
    }
    if (argument.kind == 'f') {  // the last --replace-file counts, in its place
      steps.erase(std::remove_if(steps.begin(), steps.end(),
                                 [](const ReplaceStep& s) { return s.kind == ReplaceKind::Glossary; }),
                  steps.end());
    }
    ReplaceStep step;
    pairOpen = argument.kind == 'r';
    if (pairOpen) {
      step.kind = regex ? ReplaceKind::Regex : ReplaceKind::Text;
      step.from = argument.value;
    } else {
      step.kind = ReplaceKind::Glossary;
    }
    steps.push_back(std::move(step));
  }
  replace.on = !steps.empty();
  auto rest = steps.begin();
  if (rest != steps.end() && rest->kind != ReplaceKind::Glossary) {
    replace.from = rest->from;
    replace.to = rest->to;
    replace.regex = regex;
    ++rest;
  }
  replace.then.assign(std::make_move_iterator(rest), std::make_move_iterator(steps.end()));
  return std::nullopt;
}

}  // namespace

std::optional<uint64_t> ParseSizeText(const std::string& text) {
  if (text.empty()) return std::nullopt;
  size_t digits = 0;
  uint64_t value = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
    if (value > (UINT64_MAX - 9) / 10) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(text[digits] - '0');
    ++digits;
  }
  if (digits == 0 || value == 0) return std::nullopt;
  if (digits == text.size()) return value;
  if (digits + 1 != text.size()) return std::nullopt;
  int shift = 0;
  switch (std::toupper(static_cast<unsigned char>(text[digits]))) {
    case 'K': shift = 10; break;
    case 'M': shift = 20; break;
    case 'G': shift = 30; break;
    default: return std::nullopt;
  }
  if (value > (UINT64_MAX >> shift)) return std::nullopt;
  return value << shift;
}

ReplaceStep* GlossaryStep(LineOptions& options) {
  for (ReplaceStep& step : options.replace.then) {
    if (step.kind == ReplaceKind::Glossary) return &step;
  }
  return nullptr;
}

bool LooksLikeSuffix(const std::string& path) {
  return path.size() >= 1 && (path[0] == '.' || path[0] == '~') && path != "." && path != ".." &&
         path.find_first_of("/\\") == std::string::npos;
}

ParseResult ParseCommandLine(const std::vector<std::string>& typedArgs,
                             const SourceExpander& expand) {
  ParseResult result;
  TypedValues values;
  CLI::App app("", "quillet");
  const OptionTable table(app);
  SpeltArguments spelt = SpellOut(table, typedArgs, expand);
  if (spelt.error) {
    result.error = spelt.error;
    return result;
  }
  result.command.pathAfterInPlace = spelt.pathAfterInPlace;
  std::string backupSuffix;
  const std::vector<std::string> args = WithBackupSuffixTaken(spelt.args, backupSuffix);
  DefineApp(app, values, InEnglish,
            [&args](const std::string& names, bool) { return NamedIn(names, args); });

  // CLI11 lets a flag take "true" ("--quiet=true"); a flag takes no value at
  // all. The value of an option given as the next argument is not looked at.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    if (table.TakesValue(arg)) {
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
  if (Given(app, "--encoding")) command.encoding = values.encoding;
  if (Given(app, "--to-encoding")) command.toEncoding = values.toEncoding;

  LineOptions& options = command.options;
  const auto given = [&app](const std::string& name) { return Given(app, name); };
  command.filterTexts = values.filter;
  if (given("--filter-file")) command.filterFile = values.filterFile;
  options.filter.on = given("--filter") || given("--filter-file");
  // An edit is on when any of its values is given; the others keep their
  // defaults. The replace pairs are read in their order apart.
  for (const EditOption& option : EditOptions()) {
    if (!given(option.longName) || std::strcmp(option.edit->name, "replace") == 0) continue;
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

  command.regex = values.regex;
  command.invert = values.invert;
  options.filter.regex = values.regex;
  options.filter.invert = values.invert;
  if (given("--replace-file")) command.replaceFile = values.replaceFile;
  if (const std::optional<UsageError> error =
          ReadReplaceSteps(ReplaceArguments(table, args), values.regex, options.replace)) {
    result.error = error;
    return result;
  }
  if (given("--line-limit")) {
    const std::optional<uint64_t> limit = ParseSizeText(values.lineLimit);
    if (!limit) {
      result.error = UsageError{UsageProblem::NotASize, "--line-limit", values.lineLimit};
      return result;
    }
    options.wholeLineLimit = *limit;
  }

  if (command.help || command.version || command.listEncodings) return result;
  if (command.invert && !options.filter.on) {
    result.error = UsageError{UsageProblem::InvertAlone, {}, {}};
    return result;
  }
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
  DefineApp(app, values, localize, [](const std::string&, bool) { return true; });
  return app.help();
}

}  // namespace quillet::cli
