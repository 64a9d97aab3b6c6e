#include "line_loop.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_scan.h"
#include "line_edit.h"
#include "word_filter.h"

namespace quillet {
namespace {

enum class Shortcut { None, Identity, Replace, Delete, Keep, Add, Filter };

bool On(int32_t flag) { return flag == OPTION_ON; }

bool HoldsLineEnd(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// Copies `piece` to `out` and returns the end of the copy. Added and kept
// texts are often a few bytes, too short to be worth a call: those are
// copied with two fixed-size moves that may overlap.
inline char* Put(char* out, std::string_view piece) {
  const char* from = piece.data();
  const size_t n = piece.size();
  if (n >= 8 && n <= 16) {
    std::memcpy(out, from, 8);
    std::memcpy(out + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(out, from, 4);
    std::memcpy(out + n - 4, from + n - 4, 4);
  } else if (n > 0 && n < 4) {
    out[0] = from[0];
    out[n / 2] = from[n / 2];
    out[n - 1] = from[n - 1];
  } else if (n > 16) {
    std::memcpy(out, from, n);
  }
  return out + n;
}

// The position of the last LF in [data, data + size), or size when none.
size_t LastLineEnd(const char* data, size_t size) {
  if (size == 0) return size;  // data may be null before the first read
#ifdef __GLIBC__
  const void* found = memrchr(data, '\n', size);
  return found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
#else
  for (size_t k = size; k > 0; --k) {
    if (data[k - 1] == '\n') return k - 1;
  }
  return size;
#endif
}

class LineLoop {
 public:
  LineLoop(TextLineReader& reader, TextLineWriter& writer, const ModifySettings& settings,
           const CodePage& codePage)
      : reader_(reader), writer_(writer), settings_(settings), codePage_(codePage),
        editor_(settings, codePage), starts_(codePage) {
    ChooseShortcut();
  }

  LineLoopResult Run(RunObserver* observer, int64_t totalBytes) {
    char* data = nullptr;
    size_t size = 0;
    while (NextBlock(data, size)) {
      if (!RunBlock(data, size)) return {count_, false};
      if (observer != nullptr && !observer->OnProgress(reader_.BytesRead(), totalBytes)) {
        return {count_, true};
      }
    }
    const std::string_view last = reader_.TakeRest();
    if (!last.empty()) Process(last);
    return {count_, false};
  }

 private:
  void ChooseShortcut() {
    if (On(settings_.filterEnabled)) {
      filter_.emplace(settings_.filterWords, codePage_);
      const std::vector<std::string>& words = filter_->words();
      const bool plainWords = std::all_of(words.begin(), words.end(), [](const std::string& w) {
        return !w.empty() && !HoldsLineEnd(w);
      });
      if (plainWords) shortcut_ = Shortcut::Filter;
      return;
    }
    if (editor_.IsIdentity()) {
      shortcut_ = Shortcut::Identity;
      return;
    }
    const int editsOn = On(settings_.deleteEnabled) + On(settings_.replaceEnabled) +
                        On(settings_.keepEnabled) + On(settings_.addEnabled);
    if (editsOn != 1) return;
    if (On(settings_.replaceEnabled)) {
      const std::string& from = settings_.replaceFrom;
      if (from.empty()) {
        shortcut_ = Shortcut::Identity;
      } else if (!HoldsLineEnd(from) && settings_.replaceTo.find('\n') == std::string::npos) {
        scanner_.emplace(std::vector<std::string>{from});
        shortcut_ = Shortcut::Replace;
      }
    } else if (On(settings_.deleteEnabled)) {
      const bool deletes = settings_.deleteHeadCount > 0 || settings_.deleteTailCount > 0;
      shortcut_ = deletes ? Shortcut::Delete : Shortcut::Identity;
    } else if (On(settings_.keepEnabled)) {
      shortcut_ = Shortcut::Keep;
    } else if (!HoldsLineEnd(settings_.addHead) && !HoldsLineEnd(settings_.addTail)) {
      shortcut_ = Shortcut::Add;
    }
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

  bool WriteRaw(const char* data, size_t size) { return writer_.WriteRaw(data, size); }

  // Writes one edited line made of three pieces without LF and `lineEnds`
  // line ends, and counts it.
  bool Emit(std::string_view a, std::string_view b, std::string_view c, int lineEnds) {
    const size_t size = a.size() + b.size() + c.size() + 2 * static_cast<size_t>(lineEnds);
    char* out = writer_.Reserve(size);
    if (out == nullptr) {
      if (writer_.Failed()) return false;
      scratch_.assign(a).append(b).append(c).append(static_cast<size_t>(lineEnds), '\n');
      if (!writer_.Write(scratch_)) return false;
      ++count_;
      return true;
    }
    char* p = Put(Put(Put(out, a), b), c);
    for (int k = 0; k < lineEnds; ++k) {
      *p++ = '\r';
      *p++ = '\n';
    }
    writer_.Commit(size);
    ++count_;
    return true;
  }

  // The general step for one line text: filter, edit, write, count.
  bool Process(std::string_view line) {
    if (filter_ && !filter_->Matches(line)) return true;
    if (!writer_.Write(editor_.Apply(line))) return false;
    ++count_;
    return true;
  }

  // --- blocks of complete lines ---

  bool RunBlock(char* data, size_t size) {
    switch (shortcut_) {
      case Shortcut::Identity: return CopyBlock(data, size);
      case Shortcut::Replace: return ReplaceBlock(data, size);
      case Shortcut::Filter: return FilterBlock(data, size);
      case Shortcut::Delete: return DeleteBlock(data, size);
      default: return EachLine(data, size);
    }
  }

  // Every option off: the saved bytes are the source's, with a CR put
  // before each LF that has none.
  bool CopyBlock(const char* data, size_t size) {
    size_t pos = 0;
    while (pos < size) {
      int64_t lines = 0;
      const size_t bare = pos + CountLineEnds(data + pos, size - pos, lines);
      if (!WriteRaw(data + pos, bare - pos)) return false;
      count_ += lines;
      if (bare == size) break;
      if (!WriteRaw("\r\n", 2)) return false;
      ++count_;
      pos = bare + 1;
    }
    return true;
  }

  // The replace edit alone, on a block whose lines all end in CR LF: the
  // matches are replaced in place of the raw bytes. A line end cannot be part
  // of a match (the searched text holds no CR or LF) and stops every run of
  // character, so the character starts are those of each line.
  bool ReplaceBlock(char* data, size_t size) {
    int64_t lines = 0;
    if (CountLineEnds(data, size, lines) != size) return EachLine(data, size);
    const std::string_view to = settings_.replaceTo;
    const size_t fromSize = settings_.replaceFrom.size();
    // A replacement no longer than its match lets the block be rewritten in
    // place: the output never overtakes the bytes still to be searched.
    const bool inPlace = to.size() <= fromSize;
    size_t out = 0;
    size_t copied = 0;
    size_t boundary = 0;  // a character start: the end of the last match
    for (size_t match = scanner_->Find(data, size, boundary); match < size;
         match = scanner_->Find(data, size, boundary)) {
      const size_t start = starts_.AtOrAfter(data, size, boundary, match);
      if (start != match) {  // `match` lies inside a character
        boundary = start;
        continue;
      }
      if (inPlace) {
        std::memmove(data + out, data + copied, match - copied);
        out += match - copied;
        if (!to.empty()) std::memcpy(data + out, to.data(), to.size());
        out += to.size();
      } else if (!WriteRaw(data + copied, match - copied) || !WriteRaw(to.data(), to.size())) {
        return false;
      }
      copied = boundary = match + fromSize;
    }
    if (inPlace) {
      std::memmove(data + out, data + copied, size - copied);
      if (!WriteRaw(data, out + size - copied)) return false;
    } else if (!WriteRaw(data + copied, size - copied)) {
      return false;
    }
    count_ += lines;
    return true;
  }

  // The filter: only the lines that hold a word at a character start are cut
  // out, edited and written; the others are passed over by the word search.
  // No word holds a line end, so a match lies within one line, and the
  // search, walking the character starts from `pos`, gives each line the
  // starts walked from that line's start.
  bool FilterBlock(char* data, size_t size) {
    const WordSearch& search = filter_->search();
    size_t pos = 0;
    for (size_t match = search.Find(data, size, pos); match < size;
         match = search.Find(data, size, pos)) {
      const size_t previousEnd = LastLineEnd(data, match);
      const size_t start = previousEnd == match ? 0 : previousEnd + 1;
      const size_t lineEnd = static_cast<size_t>(
          static_cast<const char*>(std::memchr(data + match, '\n', size - match)) - data);
      if (!WriteEdited(TextOf(data, start, lineEnd))) return false;
      pos = lineEnd + 1;
    }
    return true;
  }

  bool WriteEdited(std::string_view line) {
    if (!writer_.Write(editor_.Apply(line))) return false;
    ++count_;
    return true;
  }

  // The delete edit alone, with a positive count. It never makes a line
  // longer than it was in the source (the CR LF written back replaces at
  // least one deleted byte or the line's own line end), so the block is
  // rewritten in place and written at once.
  bool DeleteBlock(char* data, size_t size) {
    const int64_t head = settings_.deleteHeadCount > 0 ? settings_.deleteHeadCount : 0;
    const int64_t tail = settings_.deleteTailCount > 0 ? settings_.deleteTailCount : 0;
    LineEndCursor cursor(data, size);
    size_t start = 0;
    size_t out = 0;
    for (size_t lf = cursor.Next(); lf < size; lf = cursor.Next()) {
      const size_t end = lf > start && data[lf - 1] == '\r' ? lf - 1 : lf;
      int64_t kept = static_cast<int64_t>(end - start) - head;
      const size_t from = start + static_cast<size_t>(head);
      start = lf + 1;
      ++count_;
      // Deleting more than the line holds empties it, line end included.
      if (kept < 0) continue;
      kept -= tail;
      if (kept < 0) continue;
      if (kept > 0) std::memmove(data + out, data + from, static_cast<size_t>(kept));
      out += static_cast<size_t>(kept);
      data[out++] = '\r';
      data[out++] = '\n';
    }
    return WriteRaw(data, out);
  }

  bool EachLine(char* data, size_t size) {
    LineEndCursor cursor(data, size);
    size_t start = 0;
    for (size_t lf = cursor.Next(); lf < size; lf = cursor.Next()) {
      const std::string_view line = TextOf(data, start, lf);
      const std::string_view content(line.data(), line.size() - 1);
      start = lf + 1;
      bool written;
      switch (shortcut_) {
        case Shortcut::Keep: written = Keep(line, content); break;
        case Shortcut::Add: written = Add(content); break;
        default: written = Process(line); break;
      }
      if (!written) return false;
    }
    return true;
  }

  // The line text of the source line [start, lineEnd] (lineEnd holds its LF):
  // a CR before the LF gives way to the LF.
  static std::string_view TextOf(char* data, size_t start, size_t lineEnd) {
    if (lineEnd > start && data[lineEnd - 1] == '\r') {
      data[lineEnd - 1] = '\n';
      return std::string_view(data + start, lineEnd - start);
    }
    return std::string_view(data + start, lineEnd + 1 - start);
  }

  // --- single edits on a line that ends in LF, given without its LF ---

  // The LF is the line's last byte and so its terminator; `content` holds no
  // other LF, and no CR or LF counts for the keep and add edits but that one.

  bool Keep(std::string_view line, std::string_view content) {
    const int64_t head = settings_.keepHeadCount;
    const int64_t tail = settings_.keepTailCount;
    const size_t headKept =
        head > 0 ? static_cast<size_t>(std::min<int64_t>(head, content.size())) : 0;
    // A negative tail keeps no tail and no line end, however far the head reaches.
    if (tail < 0) return Emit(content.substr(0, headKept), {}, {}, 0);
    if (head + tail >= static_cast<int64_t>(line.size()) - 1) return Emit(content, {}, {}, 1);
    const size_t kept = static_cast<size_t>(std::min<int64_t>(tail, content.size()));
    return Emit(content.substr(0, headKept), content.substr(content.size() - kept), {}, 1);
  }

  bool Add(std::string_view content) {
    return Emit(settings_.addHead, content, settings_.addTail, 1);
  }

  // --- character starts ---

  // Whether `pos` starts a character, given that `boundary` does; [data,
  // data + size) holds pos's whole line.
  bool IsCharacterStart(const char* data, size_t size, size_t boundary, size_t pos) const {
    return starts_.AtOrAfter(data, size, boundary, pos) == pos;
  }

  TextLineReader& reader_;
  TextLineWriter& writer_;
  const ModifySettings& settings_;
  const CodePage& codePage_;
  LineEditor editor_;
  CharacterStarts starts_;
  std::optional<WordFilter> filter_;
  std::optional<WordScanner> scanner_;
  Shortcut shortcut_ = Shortcut::None;

  std::string scratch_;
  int64_t count_ = 0;
};

}  // namespace

LineLoopResult RunLineLoop(TextLineReader& reader, TextLineWriter& writer,
                           const ModifySettings& settings, const CodePage& codePage,
                           RunObserver* observer, int64_t totalBytes) {
  return LineLoop(reader, writer, settings, codePage).Run(observer, totalBytes);
}

}  // namespace quillet
