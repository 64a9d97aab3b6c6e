// Which encoding a file is in, as far as its first bytes tell: a byte-order mark names
// UTF-8 or UTF-16; without one, text that is well-formed UTF-8 and holds characters
// beyond ASCII may be taken as UTF-8. The front ends ask this before a run; the run
// itself keeps a mark of its code page first in the save file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "quillet/code_page.h"
#include "quillet/file_system.h"

namespace quillet {

enum class EncodingGuess {
  MarkOnly,    // only a byte-order mark decides
  MarkOrUtf8,  // and, without one, a start that is UTF-8 beyond ASCII
};

struct DetectedEncoding {
  CodePage codePage;      // the code page to run the file in
  size_t markLength = 0;  // 3 (UTF-8), 2 (UTF-16) or 0
};

// How many bytes of a file DetectFileEncoding looks at.
constexpr size_t ENCODING_SNIFF_BYTES = 64 * 1024;

// A mark names 65001, 1200 or 1201. Without one, with MarkOrUtf8, a start that is valid
// UTF-8 (a character cut by the end of an incomplete start is not held against it) and
// holds a character of two bytes or more gives 65001; otherwise `fallback`.
DetectedEncoding DetectEncoding(std::string_view start, bool complete, const CodePage& fallback,
                                EncodingGuess guess);

// The same from the first ENCODING_SNIFF_BYTES of the file at `path`, read through
// `fileSystem`; a file that cannot be opened or read gives `fallback` (the run reports
// that failure).
DetectedEncoding DetectFileEncoding(const std::string& path, FileSystem& fileSystem,
                                    const CodePage& fallback, EncodingGuess guess);

// A stream (standard input, a pipe), which cannot be read twice, whose first bytes tell
// its encoding by their byte-order mark: they are read for it, then handed out again
// before the rest.
class MarkPeekedStream : public InputFile {
 public:
  explicit MarkPeekedStream(std::unique_ptr<InputFile> stream) : stream_(std::move(stream)) {}
  // The encoding its mark names, else `fallback` (also when the stream cannot be read:
  // the first Read then fails as the stream did).
  DetectedEncoding Detect(const CodePage& fallback);
  std::ptrdiff_t Read(char* buffer, size_t size) override;
  int64_t Size() const override { return stream_->Size(); }
  SystemError LastError() const override { return stream_->LastError(); }

 private:
  std::unique_ptr<InputFile> stream_;
  std::string start_;
  size_t handed_ = 0;
  bool failed_ = false;  // reading the start failed: the next Read says so
};

}  // namespace quillet
