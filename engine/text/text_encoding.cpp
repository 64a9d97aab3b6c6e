/*
 * Decides which code page text is in from its first bytes. A byte order mark wins; then, when the
 * guess allows, well-formed UTF-8 with some non-ASCII byte; otherwise the caller's fallback is
 * used. DetectFileEncoding feeds it the start of a file. MarkPeekedStream reads just enough of a
 * stream to see a mark and hands those bytes back through its own Read.
 */
#include "quillet/text_encoding.h"

#include <algorithm>

#include "quillet/text_signs.h"

namespace quillet {

DetectedEncoding DetectEncoding(std::string_view start, bool complete, const CodePage& fallback,
                                EncodingGuess guess) {
  const FoundMark mark = FindTextMark(start);
  switch (mark.mark) {
    case TextMark::Utf8: return {CodePage::FromNumber(CodePage::UTF8), mark.length};
    case TextMark::Utf16Le: return {CodePage::FromNumber(CodePage::UTF16_LE), mark.length};
    case TextMark::Utf16Be: return {CodePage::FromNumber(CodePage::UTF16_BE), mark.length};
    case TextMark::None: break;
  }
  if (guess == EncodingGuess::MarkOrUtf8) {
    const TextSigns signs = ReadTextSigns(start, complete);
    // Plain ASCII is not taken as UTF-8, so it keeps the fallback page.
    if (signs.utf8 && signs.beyondAscii) return {CodePage::FromNumber(CodePage::UTF8), 0};
  }
  return {fallback, 0};
}

DetectedEncoding DetectFileEncoding(const std::string& path, FileSystem& fileSystem,
                                    const CodePage& fallback, EncodingGuess guess) {
  OpenedInput opened = fileSystem.OpenForReading(path);
  if (opened.file == nullptr) return {fallback, 0};
  std::string start(ENCODING_SNIFF_BYTES, '\0');
  size_t got = 0;
  bool complete = false;
  // complete is set only when a read returns 0 before the buffer fills; a read error gives the
  // fallback with no mark.
  while (got < start.size()) {
    const std::ptrdiff_t n = opened.file->Read(&start[got], start.size() - got);
    if (n < 0) return {fallback, 0};
    if (n == 0) {
      complete = true;
      break;
    }
    got += static_cast<size_t>(n);
  }
  start.resize(got);
  return DetectEncoding(start, complete, fallback, guess);
}

DetectedEncoding MarkPeekedStream::Detect(const CodePage& fallback) {
  // The longest mark is UTF-8's three bytes.
  constexpr size_t LONGEST_MARK = 3;
  bool complete = false;
  while (start_.size() < LONGEST_MARK) {
    char bytes[LONGEST_MARK];
    // Asks only for the bytes still missing, gathering short reads until three bytes or the end.
    const std::ptrdiff_t n = stream_->Read(bytes, LONGEST_MARK - start_.size());
    if (n < 0) {
      // The error is kept for the next Read, which reports it once as -1.
      failed_ = true;
      return {fallback, 0};
    }
    if (n == 0) {
      complete = true;
      break;
    }
    start_.append(bytes, static_cast<size_t>(n));
  }
  return DetectEncoding(start_, complete, fallback, EncodingGuess::MarkOnly);
}

std::ptrdiff_t MarkPeekedStream::Read(char* buffer, size_t size) {
  if (failed_) {
    failed_ = false;
    return -1;
  }
  // Bytes read for detection are handed back first, possibly as a shorter read, before the stream
  // is read again.
  if (handed_ < start_.size() && size > 0) {
    const size_t n = std::min(size, start_.size() - handed_);
    start_.copy(buffer, n, handed_);
    handed_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  return stream_->Read(buffer, size);
}

}  // namespace quillet
