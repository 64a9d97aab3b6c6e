/*
 * Reads a filter file into memory under a size cap, converts it into the files' character set,
 * cuts it into lines, and joins those words to the words of the -f texts. ReadFilterFile gives
 * either words or an errno, never both. FilterFileInFilesEncoding hands the conversion to the
 * engine's own stream run and reports the first line that cannot be written. ComposeFilterWords
 * marks a result that holds no word at all.
 */
#include "filter_words.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "quillet/memory_files.h"
#include "quillet/run_core.h"
#include "quillet/text_encoding.h"
#include "quillet/typed_words.h"

namespace quillet::cli {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::vector<std::string> FilterFileWords(std::string_view content) {
  std::vector<std::string> words;
  while (!content.empty()) {
    const size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    // With no LF left, the rest is the last line, so a file without a final line end keeps its
    // last word. For example, "a\r\nb" gives "a" and "b".
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) words.emplace_back(line);
  }
  return words;
}

int ReadWordsFile(const std::string& path, size_t limit, std::string& content) {
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  // ENOENT is reported when fopen fails without setting errno, so a failure never comes back as 0.
  if (!file) return errno != 0 ? errno : ENOENT;
  char block[16384];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
    // Written as a subtraction so that content.size() + got cannot overflow. Since content never
    // grows past limit, limit - content.size() never wraps.
    if (got > limit - content.size()) return EFBIG;
    content.append(block, got);
  }
  if (std::ferror(file.get())) return errno != 0 ? errno : EIO;
  return 0;
}

FilterFileReading ReadFilterFile(const std::string& path, size_t limit) {
  FilterFileReading reading;
  std::string content;
  reading.errorNumber = ReadWordsFile(path, limit, content);
  if (reading.errorNumber != 0) return reading;
  reading.words = FilterFileWords(content);
  reading.content = std::move(content);
  return reading;
}

FilterFileText FilterFileInFilesEncoding(const std::string& content, const CodePage& files) {
  const CodePage target = files.TextCodePage();
  const DetectedEncoding found =
      DetectEncoding(content, true, target, EncodingGuess::MarkOrUtf8);
  FilterFileText converted;
  // The same code page and no mark mean the bytes already are the files' text, so they are copied
  // whole and not run through the engine.
  if (found.codePage.number() == target.number() && found.markLength == 0) {
    converted.text = content;
    return converted;
  }
  // The engine's own run reads the marks and UTF-16 and converts, line by line.
  LineOptions asItIs;
  // Keep leaves each line's LF or CR LF as it was, so that FilterFileWords can still cut the
  // converted text at the same places.
  asItIs.lineEnd = LineEnd::Keep;
  asItIs.saveCodePage = target.number();
  TextInput input(content);
  TextOutput output(converted.text);
  const RunResult result = RunStreams(input, output, asItIs, found.codePage);
  if (result.outcome == RunOutcome::SaveNotEncodable) {
    // A reported line of 0 becomes 1, because to the caller 0 means that every line converted.
    converted.failedLine = result.unencodableLine > 0 ? result.unencodableLine : 1;
    return converted;
  }
  // A UTF-8 save keeps the mark the file had; the words do not.
  if (target.IsUtf8() && converted.text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    converted.text.erase(0, 3);
  }
  return converted;
}

ComposedFilter ComposeFilterWords(const std::vector<std::string>& texts,
                                  const std::optional<std::vector<std::string>>& fileWords,
                                  const CodePage& codePage) {
  ComposedFilter composed;
  for (const std::string& text : texts) {
    for (std::string& word : SplitFilterWords(text, codePage)) {
      composed.words.push_back(std::move(word));
    }
  }
  if (fileWords) composed.words.insert(composed.words.end(), fileWords->begin(), fileWords->end());
  // True when no -f text gave a word and the file gave none either (or there was no file).
  composed.noWords = composed.words.empty();
  return composed;
}

}  // namespace quillet::cli
