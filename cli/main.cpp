// quillet: the command-line front end of the line modification engine.
#include <string>
#include <vector>

#include "command_line.h"
#include "command_run.h"
#include "edit_options.h"
#include "filter_words.h"
#include "quillet/pattern_check.h"
#include "replace_file.h"
#include "messages.h"
#include "terminal.h"

namespace {

using quillet::cli::CommandLine;
using quillet::cli::Message;
using quillet::cli::Stream;
using quillet::cli::Terminal;

using quillet::cli::EXIT_SUCCESS_RUN;
using quillet::cli::EXIT_USAGE;

// Passes the message's texts to terminal.Text, which picks the pattern, then fills each %s or %d
// in it, in order, from args.
std::string Say(const Terminal& terminal, Message message,
                std::initializer_list<std::string_view> args = {}) {
  return quillet::cli::FormatMessage(terminal.Text(quillet::cli::TextOf(message)), args);
}

// Writes the program name and the text as one line, then the usage hint, whose two places both
// take the program name. Returns 2 (EXIT_USAGE).
int UsageError(const Terminal& terminal, const std::string& text) {
  terminal.Write(Stream::Err, std::string(quillet::cli::PROGRAM_NAME) + ": " + text + "\n" +
                                  Say(terminal, Message::UsageHint,
                                      {quillet::cli::PROGRAM_NAME, quillet::cli::PROGRAM_NAME}) +
                                  "\n");
  return EXIT_USAGE;
}

// Turns each usage problem into its message. The error's subject, value and hint fill the
// message's places in the order given here. The empty text at the end is reached only for a
// problem value that no case names.
std::string Describe(const Terminal& terminal, const quillet::cli::UsageError& error) {
  using quillet::cli::UsageProblem;
  switch (error.problem) {
    case UsageProblem::UnknownOption:
      if (!error.hint.empty()) {
        return Say(terminal, Message::UnknownOptionNear, {error.subject, error.hint});
      }
      return Say(terminal, Message::UnknownOption, {error.subject});
    case UsageProblem::AmbiguousOption:
      return Say(terminal, Message::AmbiguousOption, {error.subject, error.hint});
    case UsageProblem::MissingValue: return Say(terminal, Message::MissingValue, {error.subject});
    case UsageProblem::UnexpectedValue:
      return Say(terminal, Message::UnexpectedValue, {error.subject});
    case UsageProblem::NotAnInteger:
      return Say(terminal, Message::NotAnInteger, {error.subject, error.value});
    case UsageProblem::ExtraArgument: return Say(terminal, Message::ExtraArgument, {error.subject});
    case UsageProblem::UnknownChoice:
      return Say(terminal, Message::UnknownChoice, {error.subject, error.value, error.hint});
    case UsageProblem::NotPositive:
      return Say(terminal, Message::NotPositive, {error.subject, error.value});
    case UsageProblem::Conflict: return Say(terminal, Message::Conflict, {error.subject, error.value});
    case UsageProblem::MissingSource: return Say(terminal, Message::MissingSource);
    case UsageProblem::RecursiveAlone: return Say(terminal, Message::RecursiveAlone);
    case UsageProblem::ReplaceToFirst: return Say(terminal, Message::ReplaceToFirst, {error.subject});
    case UsageProblem::InvertAlone: return Say(terminal, Message::InvertAlone);
    case UsageProblem::NotASize:
      return Say(terminal, Message::NotASize, {error.subject, error.value});
    case UsageProblem::SuffixApart:
      // The suffix fills both places, so the message names it once as the missing file and once
      // joined to --in-place=.
      return Say(terminal, Message::SuffixApart, {error.subject, error.subject});
  }
  return {};
}

// Writes `text` to standard output; a failure there (a full disk, a closed
// pipe) is the program's failure.
int WriteOut(const Terminal& terminal, const std::string& text) {
  // Only when the write to standard output fails is a second message written, to standard error,
  // and 1 returned instead of 0.
  const std::error_code error = terminal.Write(Stream::Out, text);
  if (!error) return EXIT_SUCCESS_RUN;
  terminal.Write(Stream::Err, std::string(quillet::cli::PROGRAM_NAME) + ": " +
                                  Say(terminal, Message::StandardOutputFailed,
                                      {terminal.ErrorText(error)}) +
                                  "\n");
  return quillet::cli::EXIT_RUN_FAILED;
}

// Puts the texts typed for the edits and the filter into the files' encoding;
// returns the option whose text has no place there, or nothing.
std::string ConvertTexts(const Terminal& terminal, CommandLine& command) {
  // Each entry points into `command`, so a conversion overwrites the typed text in place. `option`
  // is the name reported if that text cannot be converted.
  struct Text {
    std::string* value;
    std::string option;
  };
  std::vector<Text> texts;
  for (std::string& filterText : command.filterTexts) texts.push_back({&filterText, "--filter"});
  // Only Text fields are converted, because Count fields hold numbers, not text.
  for (const quillet::cli::EditOption& option : quillet::cli::EditOptions()) {
    if (option.field->kind == quillet::FieldKind::Text) {
      texts.push_back({option.field->text(command.options), option.longName});
    }
  }
  // The -r/-t pairs after the first are kept in replace.then and have no table field, so they are
  // added here by hand.
  for (quillet::ReplaceStep& step : command.options.replace.then) {
    texts.push_back({&step.from, "--replace"});
    texts.push_back({&step.to, "--replace-to"});
  }
  // Stops at the first text that cannot be converted. Texts before it are already converted by
  // then, but the caller stops the run in that case.
  for (const Text& text : texts) {
    std::optional<std::string> converted = terminal.ToFileText(*text.value, command.encoding);
    if (!converted) return text.option;
    *text.value = std::move(*converted);
  }
  return {};
}

// The filter's word list from -f and --filter-file; an error text when the
// file cannot be read or its words cannot be used.
std::string ComposeFilter(const Terminal& terminal, CommandLine& command,
                          const quillet::CodePage& codePage) {
  std::optional<std::vector<std::string>> fileWords;
  if (command.filterFile) {
    // The path is converted for the system before the file is opened. Its typed form is the one
    // shown in every message.
    const std::optional<std::string> path = terminal.ToPath(*command.filterFile);
    if (!path) return Say(terminal, Message::PathNotConvertible, {*command.filterFile});
    quillet::cli::FilterFileReading reading = quillet::cli::ReadFilterFile(*path);
    if (reading.errorNumber != 0) {
      return Say(terminal, Message::FilterFileUnreadable,
                 {*command.filterFile,
                  terminal.ErrorText({reading.errorNumber, std::generic_category()})});
    }
    const quillet::cli::FilterFileText text =
        quillet::cli::FilterFileInFilesEncoding(reading.content, codePage);
    if (text.failedLine != 0) {
      return Say(terminal, Message::FilterFileNotConvertible,
                 {*command.filterFile, std::to_string(text.failedLine), codePage.Name()});
    }
    // The lines are cut only after conversion, so that a file whose line ends are not single bytes
    // in its own encoding is split at its real line ends.
    fileWords = quillet::cli::FilterFileWords(text.text);
  }
  quillet::cli::ComposedFilter filter =
      quillet::cli::ComposeFilterWords(command.filterTexts, fileWords, codePage);
  if (filter.noWords) return Say(terminal, Message::FilterFileWithoutWords, {*command.filterFile});
  // The file's words follow the -f words, and this list replaces any words the filter held before.
  command.options.filter.words = std::move(filter.words);
  return {};
}

// The glossary's pairs from --replace-file; an error text when the file
// cannot be read or a line of it is no pair.
std::string ReadGlossary(const Terminal& terminal, CommandLine& command,
                         const quillet::CodePage& codePage) {
  const std::string& typed = *command.replaceFile;
  const std::optional<std::string> path = terminal.ToPath(typed);
  if (!path) return Say(terminal, Message::PathNotConvertible, {typed});
  quillet::cli::ReplaceFileReading reading = quillet::cli::ReadReplaceFile(*path, codePage);
  // Formatted up front for the cases whose message names a line, since the reading gives the line
  // as a number.
  const std::string line = std::to_string(reading.line);
  using quillet::cli::ReplaceFileProblem;
  switch (reading.problem) {
    case ReplaceFileProblem::Unreadable:
      return Say(terminal, Message::ReplaceFileUnreadable,
                 {typed, terminal.ErrorText({reading.errorNumber, std::generic_category()})});
    case ReplaceFileProblem::NotConvertible:
      return Say(terminal, Message::ReplaceFileNotConvertible, {typed, line, codePage.Name()});
    case ReplaceFileProblem::NoTab: return Say(terminal, Message::ReplaceFileNoTab, {typed, line});
    case ReplaceFileProblem::EmptyFrom:
      return Say(terminal, Message::ReplaceFileEmptyFrom, {typed, line});
    case ReplaceFileProblem::NoPairs:
      return Say(terminal, Message::ReplaceFileWithoutPairs, {typed});
    case ReplaceFileProblem::None: break;
  }
  // Only a reading with no problem gets here, and its pairs go to the glossary step of the
  // options.
  quillet::cli::GlossaryStep(command.options)->pairs = std::move(reading.pairs);
  return {};
}

// The first regular expression or replacement that cannot be used, with the
// library's reason; empty when all can.
std::string CheckPatterns(const Terminal& terminal, const CommandLine& command,
                          const quillet::LineOptions& options, const quillet::CodePage& codePage) {
  const std::optional<quillet::PatternProblem> problem =
      quillet::FindPatternProblem(options, codePage);
  if (!problem) return {};
  // The pattern is shown in the terminal's encoding when it converts back from the files'
  // encoding, and as its raw bytes otherwise.
  const std::string shown =
      terminal.FromFileText(problem->pattern, command.encoding).value_or(problem->pattern);
  return Say(terminal, Message::BadPattern, {shown, problem->reason});
}

// The character sets the system converts, one a line: the name the program
// writes, its code page number and the other names it takes; then the
// system's other code pages, by number.
std::string EncodingList(const Terminal& terminal) {
  std::string list;
  for (const quillet::EncodingNames& set : quillet::KnownEncodings()) {
    // A set whose first name the terminal cannot turn into a code page is left out.
    if (!terminal.FilesCodePage(set.names.front())) continue;
    list += set.names.front() + "\t" + std::to_string(set.number);
    // Names {A, B, C} with number N give the line "A, tab, N, tab, B C": a tab before the second
    // name, spaces before the later ones.
    for (size_t k = 1; k < set.names.size(); ++k) list += (k == 1 ? "\t" : " ") + set.names[k];
    list += "\n";
  }
  for (const int number : terminal.OtherCodePages()) {
    list += "CP" + std::to_string(number) + "\t" + std::to_string(number) + "\n";
  }
  return list;
}

}  // namespace

// Every check comes before RunCommand, so no file is read or written until all of them pass. The
// order is: parse; help, version and the encoding list, which need no encoding; the files'
// encoding; the typed texts; the paths; the in-place suffix; the filter; the glossary; the save
// encoding; and the patterns. Each failure returns 2.
int main(int argc, char** argv) {
  const Terminal terminal(argc, argv);

  const quillet::cli::ParseResult parsed = quillet::cli::ParseCommandLine(
      terminal.Arguments(), [&terminal](size_t index) { return terminal.SourcePaths(index); });
  if (parsed.error) return UsageError(terminal, Describe(terminal, *parsed.error));
  CommandLine command = parsed.command;
  if (command.help) {
    return WriteOut(terminal, quillet::cli::HelpText([&terminal](const auto& text) {
                      return terminal.Text(text);
                    }));
  }
  if (command.version) return WriteOut(terminal, "quillet " QUILLET_VERSION_TEXT "\n");
  if (command.listEncodings) return WriteOut(terminal, EncodingList(terminal));

  // Nothing returned means the terminal does not know the encoding named.
  const std::optional<quillet::CodePage> codePage = terminal.FilesCodePage(command.encoding);
  if (!codePage) {
    return UsageError(terminal, Say(terminal, Message::UnknownEncoding, {*command.encoding}));
  }
  if (const std::string option = ConvertTexts(terminal, command); !option.empty()) {
    // With no -e, the message names the files' code page by its number.
    const std::string encoding = command.encoding.value_or(std::to_string(codePage->number()));
    return UsageError(terminal, Say(terminal, Message::TextNotConvertible, {option, encoding}));
  }
  // Paths are converted after the texts and before any path is tested or read, so every later
  // check sees them in the form the engine opens.
  std::vector<std::string*> paths = {&command.sourcePath, &command.savePath};
  for (std::string& source : command.sources) paths.push_back(&source);
  if (command.outDir) paths.push_back(&*command.outDir);
  for (std::string* path : paths) {
    *path = terminal.ToEnginePath(*path);
  }
  // "--in-place .bak" would edit in place with no backup and then fail on
  // ".bak": stop before any file is touched.
  if (command.inPlace && command.backupSuffix.empty() && command.pathAfterInPlace &&
      quillet::cli::LooksLikeSuffix(*command.pathAfterInPlace)) {
    const std::string& suffix = *command.pathAfterInPlace;
    // The word is refused only when no entry on disk matches it. A real file with a suffix-like
    // name therefore stays a SOURCE.
    if (!quillet::NativeFileSystem().AnyEntryMatches(terminal.ToEnginePath(suffix))) {
      return UsageError(terminal, Describe(terminal, {quillet::cli::UsageProblem::SuffixApart,
                                                      suffix, {}, {}}));
    }
  }
  if (command.options.filter.on) {
    if (const std::string error = ComposeFilter(terminal, command, *codePage); !error.empty()) {
      return UsageError(terminal, error);
    }
  }
  if (command.replaceFile) {
    if (const std::string error = ReadGlossary(terminal, command, *codePage); !error.empty()) {
      return UsageError(terminal, error);
    }
  }
  // Built from `command` after the filter words and glossary pairs have been stored in
  // command.options.
  quillet::LineOptions options = quillet::cli::LineOptionsOf(command);
  options.lineEnd = command.lineEnd;
  if (command.toEncoding) {
    const std::optional<quillet::CodePage> saved = terminal.FilesCodePage(command.toEncoding);
    if (!saved) {
      return UsageError(terminal, Say(terminal, Message::UnknownEncoding, {*command.toEncoding}));
    }
    // Only the number is kept. Without --to-encoding, saveCodePage keeps whatever LineOptionsOf
    // gave it.
    options.saveCodePage = saved->number();
  }
  // Patterns are checked against the final options, so they are tested as the run will use them,
  // already in the files' encoding.
  if (const std::string error = CheckPatterns(terminal, command, options, *codePage);
      !error.empty()) {
    return UsageError(terminal, error);
  }
  return quillet::cli::RunCommand(terminal, command, options, *codePage);
}
