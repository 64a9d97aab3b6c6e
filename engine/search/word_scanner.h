// The search for a few words in a block of lines: candidates where a word's
// first and last bytes stand, found a vector at a time, then compared whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/case_fold.h"
#include "quillet/code_page.h"
#include "simd/simd_level.h"

namespace quillet {

// Finds, from `from` on, the first position of [data, data + size) at which one
// of `words` (each non-empty) starts; size when none. A match must end
// within size. Ignoring case, a position is taken as a character start of
// `codePage` (the caller checks that it is one), and the word's letters that
// start its characters match either case there.
class WordScanner {
 public:
  explicit WordScanner(std::vector<std::string> words, LetterCase letterCase = LetterCase::Exact,
                       const CodePage& codePage = CodePage(),
                       SimdLevel level = ProcessorSimdLevel());
  size_t Find(const char* data, size_t size, size_t from) const {
    if (from >= size) return size;
    return walks_ ? find_(*this, data, size, from) : FindBytewise(data, size, from);
  }

 private:
  friend class MatchWalker;
  friend struct WordScannerForms;

  // Candidates are the positions where a word's first and last bytes stand.
  // Sets bit j of bits[k] when from + 64 * k + j is one, for `words` words of
  // bits; needs WordsThatFit(size, from) >= words and a SIMD form (Walks()).
  void Candidates(const char* data, size_t from, size_t words, uint64_t* bits) const {
    candidates_(*this, data, from, words, bits);
  }
  // Whether candidates are found a vector at a time.
  bool Walks() const { return walks_; }
  // How many words of 64 candidates from `from` on the SIMD forms can find
  // in data of `size` bytes (their loads stay within it).
  size_t WordsThatFit(size_t size, size_t from) const {
    return size - from >= longest_ + 63 ? (size - from - longest_ + 1) / 64 : 0;
  }
  bool MatchesAt(const char* data, size_t size, size_t pos) const;
  size_t FindBytewise(const char* data, size_t size, size_t from) const;

  std::vector<std::string> words_;
  std::vector<FoldedWord> folded_;  // ignoring case: the words ready to compare
  bool ignoreCase_ = false;
  bool walks_ = false;
  bool exactCandidates_ = false;  // a candidate is a match: exact words of 1 or 2 bytes
  size_t longest_ = 0;
  bool firstByte_[256] = {};
  // The vector forms of the search and of the candidates, chosen for the
  // level, the letter case and the number of words.
  size_t (*find_)(const WordScanner&, const char*, size_t, size_t) = nullptr;
  void (*candidates_)(const WordScanner&, const char*, size_t, size_t, uint64_t*) = nullptr;
};

// Walks the matches of a WordScanner over one block from left to right. The
// candidates of up to 2048 positions are found at a time, with no branch per
// window, and kept as bits between calls; the search goes on from them
// rather than starting over at each match.
class MatchWalker {
 public:
  MatchWalker(const WordScanner& scanner, const char* data, size_t size)
      : scanner_(scanner), data_(data), size_(size) {}

  // The first match at or after `from`, or size when none. `from` must lie
  // after the last match returned.
  size_t Next(size_t from) {
    if (from >= size_) return size_;
    for (;;) {
      if (from < chunkEnd_) {
        const size_t match = TakeCandidate(from);
        if (match != size_) return match;
        from = chunkEnd_;
      }
      const size_t fit = scanner_.Walks() ? scanner_.WordsThatFit(size_, from) : 0;
      if (fit == 0) break;
      // The first chunk is short: a single search (a filter's) often ends soon.
      chunkWords_ = std::min(fit, nextWords_);
      nextWords_ = std::min(2 * nextWords_, MAX_WORDS);
      scanner_.Candidates(data_, from, chunkWords_, bits_);
      chunkStart_ = from;
      chunkEnd_ = from + 64 * chunkWords_;
    }
    chunkEnd_ = 0;
    return scanner_.FindBytewise(data_, size_, from);
  }

 private:
  static constexpr size_t MAX_WORDS = 32;

  // The first candidate at or after `from` (within the chunk) that is a
  // match, or size; the candidates before it are dropped.
  size_t TakeCandidate(size_t from) {
    size_t k = (from - chunkStart_) / 64;
    uint64_t word = bits_[k] & (~uint64_t{0} << ((from - chunkStart_) % 64));
    for (;;) {
      for (; word != 0; word &= word - 1) {
        const size_t pos = chunkStart_ + 64 * k + static_cast<size_t>(__builtin_ctzll(word));
        if (scanner_.exactCandidates_ || scanner_.MatchesAt(data_, size_, pos)) {
          bits_[k] = word & (word - 1);
          return pos;
        }
      }
      if (++k == chunkWords_) return size_;
      word = bits_[k];
    }
  }

  const WordScanner& scanner_;
  const char* data_;
  size_t size_;
  size_t chunkStart_ = 0;  // the first position of the current chunk
  size_t chunkEnd_ = 0;    // its end, or 0 when there is none
  size_t chunkWords_ = 0;
  size_t nextWords_ = 1;
  uint64_t bits_[MAX_WORDS];  // the candidates of the chunk, 64 positions a word
};

}  // namespace quillet
