/*
 * Gathers written bytes in pending_ and converts them in pieces of at least PIECE_BYTES. Each
 * piece is cut after the last LF, or else at a whole-character end, and its LFs are counted so
 * line numbers are known. On a failed piece it converts line by line to find the first failing
 * line, keeps that line in failedLine_, and refuses every later write.
 */
#include "io/converting_output.h"

#include <algorithm>
#include <cstring>

namespace quillet {
namespace {

constexpr size_t PIECE_BYTES = 256 * 1024;

}  // namespace

ConvertingOutput::ConvertingOutput(OutputFile& target, std::unique_ptr<CharsetConverter> converter,
                                   const CodePage& sourceCodePage)
    : target_(target), converter_(std::move(converter)), characters_(sourceCodePage) {}

// Converts and writes the first `size` pending bytes. Where the target set cannot hold
// them, looks for the line that fails, one line at a time.
bool ConvertingOutput::ConvertPiece(size_t size) {
  const std::string_view piece(pending_.data(), size);
  converted_.clear();
  if (!converter_->Convert(piece, converted_)) {
    // With 10 lines converted before and the third pending line failing, `line` runs 11, 12, 13
    // and stops at 13.
    int64_t line = linesBefore_ + 1;
    for (size_t start = 0; start < size; ++line) {
      const size_t lf = piece.find('\n', start);
      const size_t end = lf == std::string_view::npos ? size : lf + 1;
      std::string scratch;
      if (!converter_->Convert(piece.substr(start, end - start), scratch)) break;
      start = end;
    }
    failedLine_ = line;
    return false;
  }
  linesBefore_ += std::count(piece.begin(), piece.end(), '\n');
  pending_.erase(0, size);
  return target_.Write(converted_.data(), converted_.size());
}

bool ConvertingOutput::Write(const char* data, size_t size) {
  if (failedLine_ != 0) return false;
  pending_.append(data, size);
  while (pending_.size() >= PIECE_BYTES) {
    const size_t lf = pending_.rfind('\n');
    size_t cut = lf != std::string::npos ? lf + 1
                                         : characters_.WholeCharactersEnd(pending_.data(), pending_.size());
    // With no LF and no whole-character end, all pending bytes are converted.
    if (cut == 0) cut = pending_.size();
    if (!ConvertPiece(cut)) return false;
  }
  return true;
}

bool ConvertingOutput::Close() {
  // The target is closed even after a failed conversion.
  bool ok = failedLine_ == 0 && (pending_.empty() || ConvertPiece(pending_.size()));
  return target_.Close() && ok;
}

}  // namespace quillet
