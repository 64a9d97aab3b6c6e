// The word filter's list from the texts of -f and the lines of a filter file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"

namespace quillet::cli {

// The words of a filter file: one a line, LF or CR LF at its end, empty lines
// left out. The bytes are the files' own and are not converted.
std::vector<std::string> FilterFileWords(std::string_view content);

struct FilterFileReading {
  std::vector<std::string> words;  // the lines as they are
  std::string content;             // the file's bytes
  int errorNumber = 0;  // the errno of a failed open or read; 0 when read
};

// A filter file longer than this is refused (EFBIG): the words are held in
// memory, and a device such as /dev/zero never ends.
constexpr size_t FILTER_FILE_LIMIT = 64u << 20;

FilterFileReading ReadFilterFile(const std::string& path, size_t limit = FILTER_FILE_LIMIT);

// A filter file's bytes as text of the files' character set `files` (as the
// run takes its options: UTF-8 for the UTF-16 sets): a file with a byte-order
// mark is read in the encoding it names, one that is UTF-8 beyond ASCII as
// UTF-8, each converted; other bytes are taken as they are.
struct FilterFileText {
  std::string text;
  int64_t failedLine = 0;  // the line (from 1) with a character `files` lacks; 0 when none
};
FilterFileText FilterFileInFilesEncoding(const std::string& content, const CodePage& files);

struct ComposedFilter {
  std::vector<std::string> words;
  bool noWords = false;  // a filter file without words, and no -f: refused
};

// Each -f text is cut into words as the dialog cuts its field (so one -f
// means what the field means), and the file's words follow, each whole.
ComposedFilter ComposeFilterWords(const std::vector<std::string>& texts,
                                  const std::optional<std::vector<std::string>>& fileWords,
                                  const CodePage& codePage);

}  // namespace quillet::cli
