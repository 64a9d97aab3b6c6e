/*
 * Builds a unified diff from traced lines one at a time. Add counts each line and sends it either
 * to the context buffers or to the removed and added lists of the current change, opening a hunk
 * when a change arrives. Unchanged lines wait in before_, holding at most context_ of them, until
 * a hunk opens, and after that in after_. More than twice the context closes the hunk and carries
 * its last lines over as the next hunk's leading context. Finish closes any open hunk and returns
 * the text, so it must follow the last Add.
 */
#include "change_diff.h"

#include <algorithm>
#include <utility>

namespace quillet::cli {
namespace {

// The line's bytes without their line end, and the end itself.
std::pair<std::string_view, std::string_view> SplitEnd(std::string_view line) {
  size_t endLength = 0;
  if (!line.empty() && line.back() == '\n') {
    // Only "\r\n" counts as a two-byte end; a lone "\r" before the end stays part of the content.
    endLength = line.size() >= 2 && line[line.size() - 2] == '\r' ? 2 : 1;
  }
  return {line.substr(0, line.size() - endLength), line.substr(line.size() - endLength)};
}

// The pieces of saved bytes one per line, each with its line end.
std::vector<std::string_view> SavedLines(std::string_view saved) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < saved.size()) {
    const size_t lf = saved.find('\n', start);
    // A last piece without "\n" runs to the end of the bytes; empty saved bytes give no pieces.
    const size_t end = lf == std::string_view::npos ? saved.size() : lf + 1;
    lines.push_back(saved.substr(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace

ChangeDiff::ChangeDiff(std::function<std::string(std::string_view)> show, size_t maxHunks,
                       size_t context)
    : show_(std::move(show)), maxHunks_(maxHunks), context_(context) {}

ChangeDiff::Shown ChangeDiff::ShowLine(std::string_view bytes, bool showEnd) const {
  const auto [content, end] = SplitEnd(bytes);
  Shown shown{show_(content), end.empty()};
  if (showEnd && end.size() == 2) shown.text += "\\r";
  return shown;
}

void ChangeDiff::Add(const TracedLine& line) {
  ++counts_.read;
  const std::vector<std::string_view> saved = SavedLines(line.saved);
  if (line.kept) counts_.written += 1;
  if (line.kept && line.saved == line.source) {
    Shown shown = ShowLine(line.source, false);
    ++oldLine_;
    ++newLine_;
    if (!open_) {
      before_.push_back(std::move(shown));
      if (before_.size() > context_) before_.erase(before_.begin());
      return;
    }
    FlushChange();
    after_.push_back(std::move(shown));
    // With context 3, the seventh waiting line closes the hunk after three trailing lines and
    // leaves the last three as leading context, so the middle line shows in neither hunk.
    if (after_.size() > 2 * context_) {
      CloseHunk(context_);
      before_.assign(after_.end() - static_cast<std::ptrdiff_t>(context_), after_.end());
      after_.clear();
    }
    return;
  }
  if (line.kept) {
    ++counts_.changed;
  } else {
    ++counts_.dropped;
  }
  // Lines that differ in their line end alone show their ends.
  const bool onlyTheEnd = line.kept && saved.size() == 1 &&
                          SplitEnd(saved.front()).first == SplitEnd(line.source).first;
  if (!open_) {
    // Once maxHunks_ hunks exist, later changes only advance the line numbers and set cut_, so
    // Finish appends "...".
    if (hunks_ == maxHunks_) {
      cut_ = true;
      ++oldLine_;
      newLine_ += static_cast<int64_t>(saved.size());
      return;
    }
    OpenHunk();
  }
  for (Shown& shown : after_) Put(' ', shown);
  after_.clear();
  removed_.push_back(ShowLine(line.source, onlyTheEnd));
  for (std::string_view piece : saved) added_.push_back(ShowLine(piece, onlyTheEnd));
  // A changed line shows beside its result; dropped lines gather.
  if (line.kept) FlushChange();
  ++oldLine_;
  newLine_ += static_cast<int64_t>(saved.size());
}

void ChangeDiff::OpenHunk() {
  open_ = true;
  ++hunks_;
  const auto context = static_cast<int64_t>(before_.size());
  // The hunk starts back at its first buffered context line: with oldLine_ 10 and three lines in
  // before_, oldStart_ is 7.
  oldStart_ = oldLine_ - context;
  newStart_ = newLine_ - context;
  oldCount_ = newCount_ = 0;
  hunk_.clear();
  for (const Shown& shown : before_) Put(' ', shown);
  before_.clear();
}

void ChangeDiff::Put(char prefix, const Shown& line) {
  hunk_ += prefix;
  hunk_ += line.text;
  hunk_ += '\n';
  if (line.noLineEnd) hunk_ += "\\ No newline at end of file\n";
  if (prefix != '+') ++oldCount_;
  if (prefix != '-') ++newCount_;
}

void ChangeDiff::FlushChange() {
  for (const Shown& shown : removed_) Put('-', shown);
  for (const Shown& shown : added_) Put('+', shown);
  removed_.clear();
  added_.clear();
}

void ChangeDiff::CloseHunk(size_t contextLines) {
  FlushChange();
  for (size_t k = 0; k < std::min(contextLines, after_.size()); ++k) Put(' ', after_[k]);
  // A side with no lines is numbered by the line before it, so an empty old side at the top reads
  // "-0,0".
  const auto start = [](int64_t line, int64_t count) { return count == 0 ? line - 1 : line; };
  out_ += "@@ -" + std::to_string(start(oldStart_, oldCount_)) + "," + std::to_string(oldCount_) +
          " +" + std::to_string(start(newStart_, newCount_)) + "," + std::to_string(newCount_) +
          " @@\n" + hunk_;
  open_ = false;
}

std::string ChangeDiff::Finish() {
  if (open_) CloseHunk(context_);
  if (cut_) out_ += "...\n";
  return std::move(out_);
}

}  // namespace quillet::cli
