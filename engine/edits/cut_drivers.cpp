/*
 * Counts bytes or characters of a line read by position, and copies a count edit's cut of such a
 * line to the output. Walk reads the line a chunk at a time and serves both First and Last. A
 * failed read sets failed_, which callers check through Failed() after asking.
 */
#include "edits/cut_drivers.h"

#include <algorithm>
#include <limits>

namespace quillet {

uint64_t LongLineUnits::Walk(uint64_t from, int64_t count, int64_t& taken) const {
  taken = 0;
  uint64_t walked = 0;
  uint64_t offset = from;  // read so far
  std::string window;      // from the first character not yet walked
  while (taken < count && from + walked < size_) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(work_.chunkBytes(), size_ - offset));
    const size_t old = window.size();
    window.resize(old + n);
    if (n > 0 && !line_.ReadAt(offset, &window[old], n)) {
      failed_ = true;
      return walked;
    }
    offset += n;
    // Until the last chunk, only whole characters are counted, and a split character's bytes wait
    // in the window for the next chunk. In the last chunk every byte counts, so a lone lead byte
    // at the end is one character.
    const bool last = offset == size_;
    const size_t known =
        last ? window.size() : characters_->WholeCharactersEnd(window.data(), window.size());
    size_t pos = 0;
    while (taken < count && pos < known) {
      pos += characters_->LengthWithin(window.data() + pos, window.size() - pos);
      ++taken;
    }
    walked += pos;
    // The window keeps only the bytes not yet walked.
    window.erase(0, pos);
  }
  return walked;
}

Units LongLineUnits::First(uint64_t from, int64_t count) const {
  // Without a character rule, units are bytes.
  if (characters_ == nullptr || count <= 0) return BytesOf(count, size_ - from);
  int64_t taken = 0;
  const uint64_t bytes = Walk(from, count, taken);
  return {bytes, taken == count};
}

Units LongLineUnits::Last(uint64_t from, int64_t count) const {
  if (characters_ == nullptr || count <= 0) return BytesOf(count, size_ - from);
  // Which bytes start a character is known walking forward: the characters
  // are counted first, then all but the last `count` are walked again.
  int64_t total = 0;
  // An unbounded count walks to the end, giving the total in `total`.
  Walk(from, std::numeric_limits<int64_t>::max(), total);
  if (count >= total) return {size_ - from, count == total};
  int64_t taken = 0;
  // For example, with 10 characters and a count of 3, the first 7 are walked, and the bytes after
  // them are the last 3.
  return {size_ - from - Walk(from, total - count, taken), true};
}

bool CopyCut(const LineCut& cut, LongLine& line, LongLine& text, std::string_view end,
             ByteSink& out, LongLineWork& work) {
  // A whole cut copies `line` itself, terminator included, even when the pieces would come from a
  // different `text`.
  if (cut.whole) return CopyLineBytes(line, 0, line.Size(), out, work);
  return CopyLineBytes(text, cut.first.begin, cut.first.size(), out, work) &&
         CopyLineBytes(text, cut.second.begin, cut.second.size(), out, work) &&
         (!cut.terminator || out.Put(end));
}

}  // namespace quillet
