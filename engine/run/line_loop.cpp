#include "run/line_loop.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simd/byte_scan.h"
#include "edits/line_edit.h"
#include "run/long_line_run.h"
#include "search/line_filter.h"

namespace quillet {
namespace {

enum class Shortcut { None, Identity, OneEdit, Filter };


class LineLoop : public EditedOutput {
 public:
  LineLoop(TextLineReader& reader, TextLineWriter& writer, const LineOptions& options,
           const CodePage& codePage, const LongLineSettings& longLines)
      : EditedOutput(writer, options.lineEnd), reader_(reader), options_(options),
        codePage_(codePage), editor_(options, codePage),
        filter_(LineFilterOf(options.filter, codePage)), lineEnds_(options.lineEnd, writer),
        longLineWork_(longLines.chunkBytes,
                      longLines.scratchFiles != nullptr ? *longLines.scratchFiles
                                                        : NativeFileSystem(),
                      options.wholeLineLimit) {
    ChooseShortcut();
  }

  LineLoopResult Run(RunObserver* observer, int64_t totalBytes) {
    char* data = nullptr;
    size_t size = 0;
    for (;;) {
      if (NextBlock(data, size)) {
        if (!RunBlock(data, size)) return Result(false);
        offset_ += size;
      } else if (reader_.LongLineAhead()) {
        if (!RunLongLine()) return Result(false);
      } else {
        break;
      }
      if (observer != nullptr && !observer->OnProgress(reader_.BytesRead(), totalBytes)) {
        return Result(true);
      }
    }
    const std::string_view last = reader_.TakeRest();
    if (!last.empty()) Process(last);
    return Result(false);
  }

 private:
  void ChooseShortcut() {
    if (filter_) {
      if (filter_->SearchesLines()) shortcut_ = Shortcut::Filter;
      if (filter_->PlainWords() == nullptr) return;
      const std::vector<std::string>& words = filter_->PlainWords()->words();
      const bool plainWords = std::all_of(words.begin(), words.end(), [](const std::string& w) {
        return !w.empty() && !HoldsLineEnd(w);
      });
      if (plainWords) shortcut_ = Shortcut::Filter;
      return;
    }
    // The copy and the block forms of the edits write CR LF, or with the line
    // ends kept, each line's own end.
    const bool crLf = options_.lineEnd != LineEnd::Lf;
    if (crLf && editor_.IsIdentity()) {
      shortcut_ = Shortcut::Identity;
    } else if (crLf && editor_.OnlyEdit() != nullptr) {
      shortcut_ = Shortcut::OneEdit;
    }
  }

  // With the line ends kept, the raw line [start, lineEnd] (lineEnd holds its
  // LF) is written with the ending it has; a last line without LF keeps the
  // form of the line before it for any LF its edits add.
  void TakeLineEndOf(const char* data, size_t start, size_t lineEnd) {
    lineEnds_.BeforeLine(lineEnd > start && data[lineEnd - 1] == '\r');
  }

  LineLoopResult Result(bool cancelled) const {
    return {count_, cancelled, longLineWork_.failure(), longLineOffset_, longLineBytes_};
  }

  // --- a line too long to hold ---

  bool RunLongLine() {
    std::unique_ptr<ScratchFile> copy;
    if (!reader_.ReadsByPosition()) {
      copy = longLineWork_.NewScratch();
      if (copy == nullptr) return false;
    }
    LongLineExtent extent;
    switch (reader_.TakeLongLine(copy.get(), extent)) {
      case LongLineTake::ReadFailed: return false;
      case LongLineTake::CopyFailed:
        longLineWork_.Fail(RunFile::Scratch, copy->LastError());
        return false;
      case LongLineTake::Taken: break;
    }
    // Where the line stands in the source, should a rule find it too long.
    longLineOffset_ = offset_;
    longLineBytes_ = extent.bodyBytes;
    offset_ += extent.bodyBytes + (extent.lineEnd ? (extent.crLf ? 2 : 1) : 0);
    if (extent.lineEnd) lineEnds_.BeforeLine(extent.crLf);
    FileLine line(*extent.file, extent.offset, extent.bodyBytes, extent.lineEnd,
                  copy != nullptr ? RunFile::Scratch : RunFile::Source, longLineWork_);
    switch (quillet::RunLongLine(line, editor_.edits(), filter_ ? &*filter_ : nullptr, codePage_,
                                 writer_, longLineWork_)) {
      case LongLineResult::Failed: return false;
      case LongLineResult::Written: ++count_; break;
      case LongLineResult::Dropped: break;
    }
    return true;
  }

  // --- reading ---

  // Hands out the reader's buffered complete lines; false at the end of the
  // data, when the reader's TakeRest gives what is left after the last LF.
  bool NextBlock(char*& data, size_t& size) {
    const ByteSpan lines = reader_.CompleteLines();
    if (lines.size == 0) return false;
    reader_.Consume(lines.size);
    data = lines.data;
    size = lines.size;
    return true;
  }

  // --- writing ---

  // The general step for one line text: filter, edit, write, count.
  bool Process(std::string_view line) {
    if (filter_ && !filter_->Keeps(line)) return true;
    if (!writer_.Write(editor_.Apply(line))) return false;
    ++count_;
    return true;
  }

  // --- blocks of complete lines ---

  bool RunBlock(char* data, size_t size) {
    switch (shortcut_) {
      case Shortcut::Identity: return CopyBlock(data, size);
      case Shortcut::OneEdit: return EditBlock(data, size);
      case Shortcut::Filter: return FilterBlock(data, size);
      default: return EachLine(data, size);
    }
  }

  // Every option off: the saved bytes are the source's, with a CR put
  // before each LF that has none unless each line keeps its own end.
  bool CopyBlock(const char* data, size_t size) {
    size_t pos = 0;
    while (pos < size) {
      int64_t lines = 0;
      const size_t bare = pos + CountLineEnds(data + pos, size - pos, lines);
      count_ += lines;
      if (KeepsLineEnds() && bare < size) {
        count_ += CountAllLineEnds(data + bare, size - bare);
        TakeLastLineEnd(data, size);
        return WriteRaw(data, size);
      }
      if (!WriteRaw(data + pos, bare - pos)) return false;
      if (bare == size) break;
      if (!WriteRaw("\r\n", 2)) return false;
      ++count_;
      pos = bare + 1;
    }
    TakeLastLineEnd(data, size);
    return true;
  }

  // The only edit's block form (which may rewrite the block in place).
  bool EditBlock(char* data, size_t size) {
    const bool lastCrLf = LastLineCrLf(data, size);
    if (!editor_.OnlyEdit()->ApplyToBlock(data, size, *this)) return false;
    lineEnds_.BeforeLine(lastCrLf);
    return true;
  }

  // A block's last line ends in CR LF: read before the block is changed.
  static bool LastLineCrLf(const char* data, size_t size) {
    return size >= 2 && data[size - 2] == '\r';
  }

  // The form of the block's last line, which a last line without LF after
  // it takes.
  void TakeLastLineEnd(const char* data, size_t size) {
    lineEnds_.BeforeLine(LastLineCrLf(data, size));
  }

  // The filter: only the lines that hold a word at a character start are cut
  // out, edited and written; the others are passed over by the word search.
  // No word holds a line end, so a match lies within one line, and the
  // search, walking the character starts from `pos`, gives each line the
  // starts walked from that line's start.
  bool FilterBlock(char* data, size_t size) {
    const WordFilter* words = filter_->PlainWords();
    if (words == nullptr) filter_->StartBlock();
    const auto next = [&](size_t from) {
      return words != nullptr ? words->search().Find(data, size, from)
                              : filter_->NextInLines(data, size, from);
    };
    // The form of the block's last line, which a last line without LF after
    // it takes, even when the filter drops it (read before the lines' CR LF
    // are folded in place).
    const bool lastCrLf = LastLineCrLf(data, size);
    size_t pos = 0;
    for (size_t match = next(pos); match < size; match = next(pos)) {
      const size_t previousEnd = LastLineEnd(data, match);
      const size_t start = previousEnd == match ? 0 : previousEnd + 1;
      const size_t lineEnd = static_cast<size_t>(FindByte(data + match, size - match, '\n') - data);
      const bool crLf = lineEnd > start && data[lineEnd - 1] == '\r';
      const std::string_view line = LineTextOf(data, start, lineEnd);
      pos = lineEnd + 1;
      // A regular expression's match in the block is only a candidate.
      if (words == nullptr && !filter_->Keeps(line)) continue;
      lineEnds_.BeforeLine(crLf);
      if (!WriteEdited(line)) return false;
    }
    lineEnds_.BeforeLine(lastCrLf);
    return true;
  }

  bool WriteEdited(std::string_view line) {
    if (!writer_.Write(editor_.Apply(line))) return false;
    ++count_;
    return true;
  }

  bool EachLine(char* data, size_t size) override {
    if (options_.lineEnd != LineEnd::Keep) {
      return ForEachLine(data, size, [this](std::string_view line, std::string_view) {
        return Process(line);
      });
    }
    return EachLineKeepingEnds(data, size);
  }

  bool EachLineKeepingEnds(char* data, size_t size) {
    LineEndCursor cursor(data, size);
    size_t start = 0;
    for (size_t lf = cursor.Next(); lf < size; lf = cursor.Next()) {
      TakeLineEndOf(data, start, lf);
      if (!Process(LineTextOf(data, start, lf))) return false;
      start = lf + 1;
    }
    return true;
  }

  TextLineReader& reader_;
  const LineOptions& options_;
  const CodePage& codePage_;
  LineEditor editor_;
  std::optional<LineFilter> filter_;
  SavedLineEnds lineEnds_;
  Shortcut shortcut_ = Shortcut::None;

  LongLineWork longLineWork_;
  uint64_t offset_ = 0;  // of the next line in the source
  int64_t longLineOffset_ = -1;
  uint64_t longLineBytes_ = 0;
};

}  // namespace

LineLoopResult RunLineLoop(TextLineReader& reader, TextLineWriter& writer,
                           const LineOptions& options, const CodePage& codePage,
                           RunObserver* observer, int64_t totalBytes,
                           const LongLineSettings& longLines) {
  return LineLoop(reader, writer, options, codePage, longLines).Run(observer, totalBytes);
}

}  // namespace quillet
