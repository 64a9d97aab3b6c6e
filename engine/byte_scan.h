// Block scans for the run's fast paths: line ends and filter-word candidates
// over many lines at once, 16 bytes per step where the processor allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

// Walks the LF bytes of [data, data + size) from left to right.
class LineEndCursor {
 public:
  LineEndCursor(const char* data, size_t size) : data_(data), size_(size) {}
  // The position of the next LF, or size when there is none.
  size_t Next();

 private:
  const char* data_;
  size_t size_;
  size_t chunk_ = 0;  // start of the 64 bytes `mask_` describes
  uint64_t mask_ = 0;
  bool started_ = false;
};

// Counts the LF bytes of [data, data + size) and finds the first one that no
// CR stands before (the byte before `data` counts as no CR). Returns that
// position, or size when every LF follows a CR.
size_t CountLineEnds(const char* data, size_t size, int64_t& lineEnds);

// Finds, from `from` on, the first position of [data, data + size) at which one
// of `words` (each non-empty) starts; size when none. A match must end
// within size.
class WordScanner {
 public:
  explicit WordScanner(std::vector<std::string> words);
  size_t Find(const char* data, size_t size, size_t from) const;

 private:
  bool MatchesAt(const char* data, size_t size, size_t pos) const;

  std::vector<std::string> words_;
  size_t longest_ = 0;
  bool firstByte_[256] = {};
};

}  // namespace quillet
