#include "command_run.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <new>
#include <optional>
#include <stdexcept>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cancel_signal.h"
#include "change_diff.h"
#include "quillet/file_run.h"
#include "job_plan.h"
#include "quillet/line_trace.h"
#include "progress_meter.h"
#include "quillet/run_core.h"
#include "quillet/text_encoding.h"
#include "source_hints.h"
#include "thread_pool.h"

namespace quillet::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* STANDARD_STREAM = "-";

// What the runs share: the command, the terminal and the progress.
struct Context {
  const Terminal& terminal;
  const CommandLine& command;
  const LineOptions& options;
  const CodePage& codePage;
  ProgressMeter& meter;
  bool manyFiles;
  bool localeIsUtf8;  // no --encoding, and the locale's character set is UTF-8
  RunParts parts;     // the threads each file may be run on

  std::string Say(Message message, std::initializer_list<std::string_view> args = {}) const {
    return FormatMessage(terminal.Text(TextOf(message)), args);
  }
  void Report(const std::string& line) const { meter.Print(line + "\n"); }
};

// Hears the run's blocks: progress, and a cancel once a signal came.
class RunWatch : public RunObserver {
 public:
  explicit RunWatch(ProgressMeter& meter) : meter_(meter) { meter_.FileStarted(); }
  bool OnProgress(uint64_t done, int64_t) override {
    meter_.Advance(done - reported_);
    reported_ = done;
    return CancelSignal() == 0;
  }

 private:
  ProgressMeter& meter_;
  uint64_t reported_ = 0;
};

struct FileOutcome {
  RunResult result;
  bool unchanged = false;
  std::string failedPath;  // the path a failure names
  std::error_code folderError;  // why the save's folder could not be made
  uint64_t bytesToStandardOutput = 0;  // written there before the run ended
  int saveCodePage = 0;  // the save's character set when not the file's own
};

// Standard output as save file, counting what went out: a run that fails
// there cannot take back what was written, and says how much it was.
class CountedOutput : public OutputFile {
 public:
  explicit CountedOutput(OutputFile& output) : output_(output) {}
  bool Write(const char* data, size_t size) override {
    if (!output_.Write(data, size)) return false;
    written_ += size;
    return true;
  }
  bool Close() override { return output_.Close(); }
  SystemError LastError() const override { return output_.LastError(); }
  uint64_t written() const { return written_; }

 private:
  OutputFile& output_;
  uint64_t written_ = 0;
};

bool IsStream(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return !error && fs::exists(status) && !fs::is_regular_file(status) &&
         !fs::is_directory(status);
}

// Opens a source: standard input, or the file with the engine's source checks
// (a pipe or FIFO as a stream, as `kind` allows).
OpenedSource OpenCommandSource(const std::string& path, SniffingFileSystem& files,
                               SourceKind kind) {
  if (path != STANDARD_STREAM) return OpenSource(path, files, kind);
  OpenedSource opened;
  opened.input.file = files.Sniff(StandardInput());
  return opened;
}

// "-e UTF-16": UTF-16 in the order its byte-order mark names.
bool NamesUtf16ByMark(const std::string& encoding) {
  std::string name;
  for (const char c : encoding) {
    if (c != '-' && c != '_' && c != ' ') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name == "UTF16";
}

// How one file runs: in the encoding its byte-order mark names (without -e),
// with the option texts in that encoding; standard output on a terminal gets
// the data in the terminal's character set.
struct FileSettings {
  CodePage codePage;
  LineOptions options;
  std::string notConverted;  // the option whose text has no place in the file's encoding
};

bool MarkMayDecide(const Context& context) {
  const std::optional<std::string>& named = context.command.encoding;
  return !named || NamesUtf16ByMark(*named);
}

bool IsStreamSource(const FileJob& job) {
  return job.source == STANDARD_STREAM || IsStream(job.source);
}

// A stream source, which is read once, whose byte-order mark may decide its encoding:
// opened before its settings are made, `marked` set to what its first bytes tell.
std::optional<OpenedSource> OpenStreamForItsMark(const Context& context, const FileJob& job,
                                                 SniffingFileSystem& files,
                                                 std::optional<CodePage>& marked) {
  if (!MarkMayDecide(context) || !IsStreamSource(job) || job.save.empty()) return std::nullopt;
  OpenedSource opened = OpenCommandSource(job.source, files, SourceKind::Stream);
  if (opened.input.file != nullptr) {
    auto peeked = std::make_unique<MarkPeekedStream>(std::move(opened.input.file));
    marked = peeked->Detect(context.codePage).codePage;
    opened.input.file = std::move(peeked);
  }
  return opened;
}

// `streamMarked`: what a stream source's first bytes told (OpenStreamForItsMark).
FileSettings SettingsFor(const Context& context, const FileJob& job,
                         const std::optional<CodePage>& streamMarked = std::nullopt) {
  FileSettings settings{context.codePage, context.options, {}};
  if (MarkMayDecide(context) && (streamMarked || !IsStreamSource(job))) {
    const CodePage found = streamMarked ? *streamMarked
                                        : DetectFileEncoding(job.source, NativeFileSystem(), context.codePage,
                                                             EncodingGuess::MarkOnly)
                                              .codePage;
    if (!context.command.encoding || found.IsUtf16()) settings.codePage = found;
  }
  if (settings.codePage.number() != context.codePage.number()) {
    LineOptions& options = settings.options;
    struct Text {
      std::string* value;
      const char* option;
    };
    std::vector<Text> texts = {{&options.replace.from, "--replace"}, {&options.replace.to, "--replace-to"},
                               {&options.add.head, "--add-head"}, {&options.add.tail, "--add-tail"}};
    for (std::string& word : options.filter.words) texts.push_back({&word, "--filter"});
    for (const Text& text : texts) {
      std::optional<std::string> converted =
          context.terminal.ConvertFileText(*text.value, context.codePage, settings.codePage);
      if (!converted) {
        settings.notConverted = text.option;
        return settings;
      }
      *text.value = std::move(*converted);
    }
  }
  if (job.save == STANDARD_STREAM && !context.command.toEncoding &&
      context.terminal.IsTerminal(Stream::Out)) {
    const std::optional<CodePage> shown = context.terminal.ShownCodePage();
    if (shown && shown->number() != settings.codePage.number()) {
      settings.options.saveCodePage = shown->number();
    }
  }
  return settings;
}

// `early`: the source when it was opened before (OpenStreamForItsMark).
FileOutcome RunOne(const Context& context, const FileJob& job, SniffingFileSystem& files,
                   const FileSettings& settings, std::optional<OpenedSource> early) {
  const auto openStream = [&] {
    return early ? std::move(*early) : OpenCommandSource(job.source, files, SourceKind::Stream);
  };
  FileOutcome outcome;
  RunWatch watch(context.meter);
  const LineOptions& options = settings.options;
  const CodePage& codePage = settings.codePage;
  outcome.saveCodePage = options.saveCodePage;
  outcome.failedPath = job.source;
  if (job.save.empty()) {
    const std::string backup =
        context.command.backupSuffix.empty() ? "" : job.source + context.command.backupSuffix;
    const InPlaceRun run = RunFileInPlace(job.source, backup, options, codePage, files, &watch,
                                          context.parts);
    outcome.result = run.result;
    outcome.unchanged = run.unchanged;
    return outcome;
  }
  if (job.save == STANDARD_STREAM) {
    OpenedSource source = openStream();
    outcome.result = source.failure;
    if (source.input.file == nullptr) return outcome;
    const std::unique_ptr<OutputFile> standardOutput = StandardOutput();
    CountedOutput output(*standardOutput);
    outcome.result =
        RunStreams(*source.input.file, output, options, codePage, &watch, {}, context.parts);
    outcome.bytesToStandardOutput = output.written();
    if (outcome.result.failedFile == RunFile::Save) outcome.failedPath = "-";
    return outcome;
  }
  if (context.manyFiles) {
    std::error_code error;
    const fs::path folder = fs::path(job.save).parent_path();
    if (!folder.empty()) fs::create_directories(folder, error);
    if (error) {
      outcome.result.outcome = RunOutcome::SaveWriteError;
      outcome.result.failedFile = RunFile::Save;
      outcome.folderError = error;
      outcome.failedPath = folder.string();
      return outcome;
    }
  }
  if (IsStreamSource(job)) {
    OpenedSource source = openStream();
    outcome.result = source.failure;
    if (source.input.file != nullptr) {
      outcome.result = RunInputToFile(std::move(source.input), job.save, options, codePage, files,
                                      &watch, context.parts);
    }
  } else {
    outcome.result =
        RunFileToFile(job.source, job.save, options, codePage, files, &watch, context.parts);
  }
  if (outcome.result.failedFile == RunFile::Save) outcome.failedPath = job.save;
  return outcome;
}

// The number (from 1) of the line that starts at `offset` of the file at
// `path`, counting its LFs again; 0 when the file cannot be read so far (a
// stream, standard input).
uint64_t LineNumberAt(const std::string& path, uint64_t offset) {
  if (path == STANDARD_STREAM) return 0;
  OpenedInput input = NativeFileSystem().OpenForReading(path);
  if (input.file == nullptr) return 0;
  std::vector<char> block(1 << 20);
  uint64_t read = 0;
  uint64_t lines = 1;
  while (read < offset) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(block.size(), offset - read));
    const std::ptrdiff_t got = input.file->Read(block.data(), want);
    if (got <= 0) return 0;
    lines += static_cast<uint64_t>(std::count(block.data(), block.data() + got, '\n'));
    read += static_cast<uint64_t>(got);
  }
  return lines;
}

// The line too long to match whole, by its number where the source can be
// read again, else by its offset.
std::string LineTooLongText(const Context& context, const FileOutcome& outcome) {
  const RunResult& result = outcome.result;
  const std::string offset = std::to_string(result.longLineOffset);
  const std::string bytes = std::to_string(result.longLineBytes);
  const std::string limit = std::to_string(context.options.wholeLineLimit);
  const uint64_t line = LineNumberAt(outcome.failedPath, static_cast<uint64_t>(result.longLineOffset));
  if (line == 0) return context.Say(Message::LineTooLongAt, {offset, bytes, limit});
  return context.Say(Message::LineTooLong, {std::to_string(line), offset, bytes, limit});
}

// A failure's text: what failed and, when the system said, why.
std::string FailureText(const Context& context, const FileOutcome& outcome) {
  const RunResult& result = outcome.result;
  std::string what = FormatMessage(context.terminal.Text(TextOf(result.outcome)),
                                   {std::to_string(result.linesWritten)});
  std::string path = outcome.failedPath;
  if (result.failedFile == RunFile::Scratch) {
    path = TemporaryFolder();
    what = context.Say(Message::TemporaryFolderFailed);
  } else if (result.outcome == RunOutcome::LineTooLong) {
    what = LineTooLongText(context, outcome);
  } else if (result.outcome == RunOutcome::OutOfMemory && outcome.bytesToStandardOutput > 0) {
    what = context.Say(Message::OutOfMemoryAfterOutput, {std::to_string(outcome.bytesToStandardOutput)});
  } else if (result.outcome == RunOutcome::SourceNotDecodable) {
    what = context.Say(Message::SourceNotDecodableAt, {std::to_string(result.undecodableOffset)});
    path = outcome.failedPath;
  } else if (result.outcome == RunOutcome::SaveNotEncodable) {
    what = context.Say(Message::SaveNotEncodableAt,
                       {std::to_string(result.unencodableLine),
                        CodePage::FromNumber(outcome.saveCodePage).Name()});
  }
  std::string text = std::string(PROGRAM_NAME) + ": " + path + ": ";
  const std::error_code error =
      outcome.folderError ? outcome.folderError : SystemErrorCode(result.systemError);
  if (error) return text + context.terminal.ErrorText(error) + " (" + what + ")";
  return text + what;
}

// Warnings about a source the run took, which change nothing else.
void ReportHints(const Context& context, const std::string& name, const RunResult& result,
                 const SniffingFileSystem& files) {
  // A mark or -e said what the file is.
  const bool guessed = !context.command.encoding && files.Sniffed() && !files.Marked();
  const TextSigns signs = guessed ? files.Signs() : TextSigns{};
  if (signs.looksUtf16Le || signs.looksUtf16Be) {
    context.Report(context.Say(Message::HintUtf16, {name, signs.looksUtf16Le ? "UTF-16LE" : "UTF-16BE"}));
  } else if (guessed && context.localeIsUtf8 && files.SawInvalidUtf8()) {
    context.Report(context.Say(Message::HintNotUtf8, {name}));
  } else if (guessed && !context.codePage.IsUtf8() && signs.utf8 && signs.beyondAscii) {
    context.Report(context.Say(Message::HintUtf8, {name, context.codePage.Name()}));
  }
  if (result.ctrlZOffset >= 0 && result.bytesAfterCtrlZ > 0) {
    context.Report(context.Say(Message::HintCtrlZ, {name, std::to_string(result.ctrlZOffset),
                                                    std::to_string(result.bytesAfterCtrlZ)}));
  }
}

// Runs one file and reports it; true when it succeeded.
bool RunAndReport(const Context& context, const FileJob& job) {
  SniffingFileSystem files(NativeFileSystem());
  std::optional<CodePage> streamMarked;
  std::optional<OpenedSource> early = OpenStreamForItsMark(context, job, files, streamMarked);
  const FileSettings settings = SettingsFor(context, job, streamMarked);
  if (!settings.notConverted.empty()) {
    context.Report(std::string(PROGRAM_NAME) + ": " + job.source + ": " +
                   context.Say(Message::OptionsNotInFileEncoding,
                               {settings.notConverted, settings.codePage.Name()}));
    return false;
  }
  const FileOutcome outcome = RunOne(context, job, files, settings, std::move(early));
  const RunResult& result = outcome.result;
  if (result.outcome != RunOutcome::Cancelled || CancelSignal() == 0) {
    ReportHints(context, job.source, result, files);
  }
  if (!result.succeeded()) {
    context.Report(FailureText(context, outcome));
    return false;
  }
  if (context.command.quiet) return true;
  const std::string report =
      outcome.unchanged ? context.Say(Message::Unchanged)
                        : FormatMessage(context.terminal.Text(TextOf(RunOutcome::Success)),
                                        {std::to_string(result.linesWritten)});
  context.Report(context.manyFiles ? job.source + ": " + report : report);
  return true;
}

// A line's bytes as the terminal shows them; bytes that are no character
// there, and control bytes, as \xHH.
std::string ShowLine(const Context& context, std::string_view bytes,
                     const std::optional<std::string>& encoding) {
  const std::optional<std::string> text = context.terminal.FromFileText(bytes, encoding);
  const std::string_view shown = text ? std::string_view(*text) : bytes;
  std::string out;
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F || (!text && byte >= 0x80) || c == '\\') {
      static const char HEX[] = "0123456789ABCDEF";
      out += c == '\\' ? std::string("\\\\") : std::string{'\\', 'x', HEX[byte >> 4], HEX[byte & 15]};
    } else {
      out += c;
    }
  }
  return out;
}

// Shows what the run of one file would change; writes no file.
bool DryRunAndReport(const Context& context, const FileJob& job) {
  SniffingFileSystem files(NativeFileSystem());
  std::optional<CodePage> streamMarked;
  std::optional<OpenedSource> early = OpenStreamForItsMark(context, job, files, streamMarked);
  const FileSettings settings = SettingsFor(context, job, streamMarked);
  if (!settings.notConverted.empty()) {
    context.Report(std::string(PROGRAM_NAME) + ": " + job.source + ": " +
                   context.Say(Message::OptionsNotInFileEncoding,
                               {settings.notConverted, settings.codePage.Name()}));
    return false;
  }
  // The lines shown are in the file's own set, or UTF-8 for a UTF-16 file.
  const std::optional<std::string> shownEncoding =
      settings.codePage.number() == context.codePage.number()
          ? context.command.encoding
          : std::optional<std::string>(settings.codePage.TextCodePage().Name());
  OpenedSource opened =
      early ? std::move(*early)
            : OpenCommandSource(job.source, files,
                                IsStream(job.source) ? SourceKind::Stream : SourceKind::RegularFile);
  RunResult failure = opened.failure;
  OpenedInput& source = opened.input;
  if (source.file == nullptr) {
    context.Report(FailureText(context, {failure, false, job.source, {}}));
    return false;
  }
  ChangeDiff diff([&context, &shownEncoding](std::string_view bytes) {
    return ShowLine(context, bytes, shownEncoding);
  });
  TraceResult trace;
  std::string hunks;
  // The diff holds each line it shows whole: a line longer than the memory
  // left for it ends the dry run with that reason, not the program.
  try {
    trace = TraceSourceLines(*source.file, settings.options, settings.codePage,
                       [&diff](const TracedLine& line) {
                         diff.Add(line);
                         return CancelSignal() == 0;
                       });
    hunks = diff.Finish();
    if (!hunks.empty()) {
      const std::string target = job.save.empty() ? job.source : job.save;
      hunks = "--- " + job.source + "\n+++ " + target + "\n" + hunks;
    }
  } catch (const std::bad_alloc&) {
    failure.outcome = RunOutcome::OutOfMemory;
  } catch (const std::length_error&) {
    failure.outcome = RunOutcome::OutOfMemory;
  }
  if (failure.outcome == RunOutcome::OutOfMemory) {
    context.Report(FailureText(context, {failure, false, job.source, {}}));
    return false;
  }
  if (!hunks.empty()) {
    if (const std::error_code error = context.terminal.Write(Stream::Out, hunks)) {
      context.Report(std::string(PROGRAM_NAME) + ": " +
                     context.Say(Message::StandardOutputFailed, {context.terminal.ErrorText(error)}));
      return false;
    }
  }
  ReportHints(context, job.source, RunResult(), files);
  if (trace.readFailed && CancelSignal() != 0) return false;
  if (trace.undecodable) {
    failure.outcome = RunOutcome::SourceNotDecodable;
    failure.failedFile = RunFile::Source;
    failure.undecodableOffset = trace.undecodableOffset;
    context.Report(FailureText(context, {failure, false, job.source, {}}));
    return false;
  }
  if (trace.readFailed) {
    failure.outcome = RunOutcome::SourceReadError;
    failure.systemError = trace.error;
    context.Report(FailureText(context, {failure, false, job.source, {}}));
    return false;
  }
  if (!context.command.quiet) {
    const LineCounts& counts = diff.counts();
    context.Report(context.Say(Message::DryRunCounts,
                               {job.source, std::to_string(counts.read), std::to_string(counts.written),
                                std::to_string(counts.changed), std::to_string(counts.dropped)}));
  }
  return true;
}

int64_t TotalBytes(const std::vector<FileJob>& jobs) {
  int64_t total = 0;
  for (const FileJob& job : jobs) {
    std::error_code error;
    if (job.source == STANDARD_STREAM || !fs::is_regular_file(job.source, error)) return -1;
    total += static_cast<int64_t>(fs::file_size(job.source, error));
  }
  return total;
}

// Two sources whose results would go to the same save file: the later ones
// are refused.
std::vector<bool> SharedSaves(const Context& context, const std::vector<FileJob>& jobs) {
  std::vector<bool> refused(jobs.size(), false);
  std::map<std::string, size_t> firstOf;
  for (size_t k = 0; k < jobs.size(); ++k) {
    if (jobs[k].save.empty()) continue;
    const std::string key = fs::path(jobs[k].save).lexically_normal().string();
    if (!firstOf.emplace(key, k).second) {
      refused[k] = true;
      context.Report(std::string(PROGRAM_NAME) + ": " +
                     context.Say(Message::SameSave, {jobs[k].source, jobs[k].save}));
    }
  }
  return refused;
}

// Sources edited in place that are a file named before under another
// spelling (./x, a link, a file given and also found in a folder): each file
// is edited once, or its backup would hold the once-edited text.
std::vector<bool> RepeatedFiles(const std::vector<FileJob>& jobs) {
  std::vector<bool> repeated(jobs.size(), false);
  std::set<std::pair<uint64_t, uint64_t>> seen;
  for (size_t k = 0; k < jobs.size(); ++k) {
    FileIdentity identity;
    if (!jobs[k].save.empty() || !NativeFileSystem().IdentityOf(jobs[k].source, identity)) continue;
    repeated[k] = !seen.emplace(identity.volume, identity.index).second;
  }
  return repeated;
}

}  // namespace

int RunCommand(const Terminal& terminal, const CommandLine& command, const LineOptions& options,
               const CodePage& codePage) {
  InstallCancelHandlers();
  const bool manyFiles = command.outDir || command.inPlace;
  JobPlan plan;
  if (manyFiles) {
    const FileRules rules{command.hidden,      command.includes,     command.excludes,
                          command.excludeDirs, command.backupSuffix, command.inPlace};
    plan = PlanJobs(command.sources, command.outDir, command.recursive, rules);
  } else {
    plan.jobs.push_back({command.sourcePath, command.savePath});
  }
  // Progress shares the screen with nothing else: not while the data goes
  // to standard output, which may be the terminal or a pager on it.
  const bool dataOnStdout = command.dryRun || command.savePath == STANDARD_STREAM;
  ProgressScreen screen{
      [&terminal](std::string_view text) { terminal.Write(Stream::Err, text); },
      [&terminal] { return terminal.Columns(Stream::Err); },
      [&terminal](std::string_view text) { return terminal.TextColumns(text); },
      {terminal.Text(TextOf(Message::ProgressLeft)), terminal.Text(TextOf(Message::ProgressFile))}};
  ProgressMeter meter(std::move(screen),
                      !command.quiet && !dataOnStdout && terminal.IsTerminal(Stream::Err),
                      TotalBytes(plan.jobs), plan.jobs.size());
  // Files run at once, each in parts over the threads left to it.
  const ThreadShare share = ShareThreads(command.dryRun ? 1 : command.jobs, plan.jobs.size());
  const Context context{terminal, command, options, codePage, meter, manyFiles,
                        !command.encoding && codePage.number() == 65001, share.parts};

  size_t failed = 0;
  for (const SkippedFile& skipped : plan.skipped) {
    if (!skipped.error) {
      switch (skipped.reason) {
        case SkipReason::Binary:
          context.Report(context.Say(Message::SkippedBinary, {skipped.path}));
          break;
        case SkipReason::Backup:
          context.Report(context.Say(Message::SkippedBackup, {skipped.path, command.backupSuffix}));
          break;
        case SkipReason::Temporary:
          context.Report(context.Say(Message::SkippedTemporary, {skipped.path}));
          break;
      }
    } else {
      context.Report(std::string(PROGRAM_NAME) + ": " + skipped.path + ": " +
                     terminal.ErrorText(skipped.error));
      ++failed;
    }
  }
  const std::vector<bool> refused = SharedSaves(context, plan.jobs);
  const std::vector<bool> repeated = RepeatedFiles(plan.jobs);
  std::atomic<size_t> failures{0};
  const auto task = [&](size_t k) {
    if (refused[k]) {
      ++failures;
      return;
    }
    if (repeated[k]) return;
    if (CancelSignal() != 0) return;
    const bool ok = command.dryRun ? DryRunAndReport(context, plan.jobs[k])
                                   : RunAndReport(context, plan.jobs[k]);
    if (!ok) ++failures;
  };
  RunTasks(plan.jobs.size(), share.threads, task);
  failed += failures.load();

  if (const int signal = CancelSignal(); signal != 0) return EXIT_SIGNAL_BASE + signal;
  const size_t files =
      plan.jobs.size() - static_cast<size_t>(std::count(repeated.begin(), repeated.end(), true)) +
      static_cast<size_t>(std::count_if(
                             plan.skipped.begin(), plan.skipped.end(),
                             [](const SkippedFile& s) { return static_cast<bool>(s.error); }));
  if (manyFiles && (!command.quiet || failed > 0)) {
    const std::string summary = terminal.PluralText(TextOf(Message::SummaryOne),
                                                    TextOf(Message::Summary), files);
    context.Report(FormatMessage(summary, {std::to_string(files), std::to_string(failed)}));
  }
  return failed > 0 ? EXIT_RUN_FAILED : EXIT_SUCCESS_RUN;
}

}  // namespace quillet::cli
