/*
 * Reads a --replace-file into FROM/TO pairs: ReadReplaceFile loads it within the filter-file size
 * limit, converts it to the files' character set, then ReplaceFilePairs splits the text line by
 * line. Every failure leaves no pairs and gives the problem, with the line or errno where one
 * applies.
 */
#include "replace_file.h"

#include "filter_words.h"

namespace quillet::cli {

ReplaceFileReading ReplaceFilePairs(std::string_view content) {
  ReplaceFileReading reading;
  size_t number = 0;
  while (!content.empty()) {
    const size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    // With no newline left, the rest is the last line, so content empties and the loop ends.
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    // A line "a\t" is accepted, giving FROM "a" and an empty TO.
    const ReplaceFileProblem problem = tab == std::string_view::npos ? ReplaceFileProblem::NoTab
                                       : tab == 0                   ? ReplaceFileProblem::EmptyFrom
                                                                    : ReplaceFileProblem::None;
    if (problem != ReplaceFileProblem::None) {
      // The first bad line drops the pairs read before it.
      reading.pairs.clear();
      reading.problem = problem;
      reading.line = number;
      return reading;
    }
    reading.pairs.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
  }
  // An empty file, or one of empty lines only, ends here.
  if (reading.pairs.empty()) reading.problem = ReplaceFileProblem::NoPairs;
  return reading;
}

ReplaceFileReading ReadReplaceFile(const std::string& path, const CodePage& files) {
  std::string content;
  ReplaceFileReading reading;
  if (const int error = ReadWordsFile(path, FILTER_FILE_LIMIT, content); error != 0) {
    reading.problem = ReplaceFileProblem::Unreadable;
    reading.errorNumber = error;
    return reading;
  }
  const FilterFileText text = FilterFileInFilesEncoding(content, files);
  if (text.failedLine != 0) {
    reading.problem = ReplaceFileProblem::NotConvertible;
    reading.line = static_cast<size_t>(text.failedLine);
    return reading;
  }
  return ReplaceFilePairs(text.text);
}

}  // namespace quillet::cli
