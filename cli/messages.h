// Every text the quillet command shows, in English and in Chinese.
//
// The English text is the gettext message id; the Chinese catalogue
// (po/zh.po) holds the same Chinese texts as this table, which the Windows
// build reads directly. "%s" and "%d" stand for the arguments, in order.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/run_result.h"

namespace quillet::cli {

// The command's name. On Windows, where file names ignore case, quillet.exe
// would be the dialog program Quillet.exe beside it.
#ifdef _WIN32
constexpr const char* PROGRAM_NAME = "quillet-cli";
#else
constexpr const char* PROGRAM_NAME = "quillet";
#endif

struct MessageText {
  const char* english;
  const char* chinese;
};

enum class Message {
  UsageHint,
  UnknownOption,
  UnknownOptionNear,
  AmbiguousOption,
  MissingValue,
  UnexpectedValue,
  NotAnInteger,
  ExtraArgument,
  UnknownEncoding,
  TextNotConvertible,
  PathNotConvertible,
  FilterFileUnreadable,
  FilterFileWithoutWords,
  UnknownChoice,
  NotPositive,
  Conflict,
  MissingSource,
  RecursiveAlone,
  SuffixApart,
  Unchanged,
  SkippedBinary,
  SkippedBackup,
  SkippedTemporary,
  Summary,
  SummaryOne,
  DryRunCounts,
  HintNotUtf8,
  HintUtf8,
  HintUtf16,
  FilterFileNotConvertible,
  OptionsNotInFileEncoding,
  SourceNotDecodableAt,
  SaveNotEncodableAt,
  HintCtrlZ,
  SameSave,
  ProgressLeft,
  ProgressFile,
  StandardOutputFailed,
  OutOfMemoryAfterOutput,
  TemporaryFolderFailed,
  HelpUsage,
  HelpIntro,
  HelpGroupRun,
  HelpGroupFilter,
  HelpGroupEdits,
  HelpGroupEncoding,
  HelpGroupOutput,
  HelpGroupFiles,
  HelpHelp,
  HelpVersion,
  HelpFilter,
  HelpFilterFile,
  HelpIgnoreCase,
  HelpReplace,
  HelpReplaceTo,
  HelpAddHead,
  HelpAddTail,
  HelpDeleteHead,
  HelpDeleteTail,
  HelpKeepHead,
  HelpKeepTail,
  HelpEditValue,
  HelpChars,
  HelpEncoding,
  HelpToEncoding,
  HelpListEncodings,
  HelpQuiet,
  HelpEol,
  HelpOutDir,
  HelpInPlace,
  HelpRecursive,
  HelpHidden,
  HelpInclude,
  HelpExclude,
  HelpExcludeDir,
  HelpJobs,
  HelpDryRun,
  HelpEditRules,
  HelpExitStatus,
};

const MessageText& TextOf(Message message);

// The report of a run: the success text takes the number of lines written.
const MessageText& TextOf(RunOutcome outcome);

// Every text of both tables, for checking the catalogues against them.
std::vector<MessageText> AllMessageTexts();

// `pattern` with each "%s" or "%d" replaced by the next argument.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace quillet::cli
