// Block scans for the run's fast paths: line ends and filter-word candidates
// over many lines at once, 16 or 32 bytes per step where the processor allows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "case_fold.h"
#include "code_page.h"

namespace quillet {

// The first `byte` of [data, data + size), 16 bytes per step where the
// processor has SSE2; null when there is none.
const char* FindByteBlocks(const char* data, size_t size, char byte);

// The first `byte` of [data, data + size), or null: memchr where the C library
// scans many bytes per step (glibc), FindByteBlocks elsewhere (the msvcrt.dll
// of the Windows build steps one byte at a time, at least under Wine).
inline const char* FindByte(const char* data, size_t size, char byte) {
#ifdef __GLIBC__
  return static_cast<const char*>(std::memchr(data, byte, size));
#else
  return FindByteBlocks(data, size, byte);
#endif
}

// Writes the positions of the LF bytes of [data, data + size) to
// `positions` from left to right and returns how many there are. `size` is
// at most LINE_END_CHUNK; `positions` has room for LINE_END_CHUNK + 8 (some
// positions past the count may be written).
constexpr size_t LINE_END_CHUNK = 2048;
size_t FindLineEnds(const char* data, size_t size, uint16_t* positions);

// Walks the LF bytes of [data, data + size) from left to right. The LFs of
// a chunk of bytes are found at once, 32 or 16 bytes per step, and listed,
// so that taking the next one is a load and no unforeseeable branch.
class LineEndCursor {
 public:
  LineEndCursor(const char* data, size_t size) : data_(data), size_(size) {}

  // The position of the next LF, or size when there is none.
  size_t Next() {
    while (taken_ == count_) {
      if (chunkEnd_ >= size_) return size_;
      NextChunk();
    }
    return chunkStart_ + positions_[taken_++];
  }

 private:
  void NextChunk() {
    const size_t n = std::min(LINE_END_CHUNK, size_ - chunkEnd_);
    chunkStart_ = chunkEnd_;
    chunkEnd_ += n;
    count_ = FindLineEnds(data_ + chunkStart_, n, positions_);
    taken_ = 0;
  }

  const char* data_;
  size_t size_;
  size_t chunkStart_ = 0;
  size_t chunkEnd_ = 0;  // the end of the bytes whose LFs are listed
  size_t count_ = 0;     // the LFs listed
  size_t taken_ = 0;     // of which taken
  uint16_t positions_[LINE_END_CHUNK + 8];  // from chunkStart_
};

// The position of the last LF in [data, data + size), or size when none.
size_t LastLineEnd(const char* data, size_t size);

// Counts the LF bytes of [data, data + size) up to the first one that no CR
// stands before (the byte before `data` counts as no CR). Returns that LF's
// position, or size when every LF follows a CR.
size_t CountLineEnds(const char* data, size_t size, int64_t& lineEnds);

// Counts the lead bytes of a code page that stand just before a position.
class LeadRunCounter {
 public:
  explicit LeadRunCounter(const CodePage& codePage);

  // The length of the run of lead bytes that ends at data + end, going back
  // no further than data.
  size_t Before(const char* data, size_t end) const {
    if (end == 0 || !codePage_.IsLeadByte(static_cast<unsigned char>(data[end - 1]))) return 0;
    return RunBefore(data, end);
  }

  // Whether data + end starts a character, given that data does: the run of
  // lead bytes before it has even length. Double-byte code pages only: a
  // GB18030 four-byte character cannot be told from behind (see CharacterStarts).
  bool IsCharacterStart(const char* data, size_t end) const { return Before(data, end) % 2 == 0; }

 private:
  size_t RunBefore(const char* data, size_t end) const;

  CodePage codePage_;
  bool oneRange_ = false;  // the lead bytes are low_ to high_, nothing else
  unsigned char low_ = 0;
  unsigned char high_ = 0;
};

// Which positions of a block of complete lines start a character, the
// characters of each line counted from its first byte (a line end stops every
// character). Double-byte code pages are read backwards by the run of lead
// bytes before a position; GB18030's four-byte characters cannot be told from
// behind, so there the characters are walked forward from the line start.
class CharacterStarts {
 public:
  explicit CharacterStarts(const CodePage& codePage);

  // The first character start at or after `pos`, given that `boundary` (at
  // most pos) is one; [data, data + size) holds pos's whole line.
  size_t AtOrAfter(const char* data, size_t size, size_t boundary, size_t pos) const {
    if (!codePage_.HasFourByteCharacters()) {
      return pos + leadRun_.Before(data + boundary, pos - boundary) % 2;
    }
    return FourByteAtOrAfter(data, size, boundary, pos);
  }

 private:
  size_t FourByteAtOrAfter(const char* data, size_t size, size_t boundary, size_t pos) const;

  CodePage codePage_;
  LeadRunCounter leadRun_;
};

// Finds, from `from` on, the first position of [data, data + size) at which one
// of `words` (each non-empty) starts; size when none. A match must end
// within size. Ignoring case, a position is taken as a character start of
// `codePage` (the caller checks that it is one), and the word's letters that
// start its characters match either case there.
class WordScanner {
 public:
  explicit WordScanner(std::vector<std::string> words, LetterCase letterCase = LetterCase::Exact,
                       const CodePage& codePage = CodePage());
  size_t Find(const char* data, size_t size, size_t from) const;

 private:
  friend class MatchWalker;

  // Candidates are the positions where a word's first and last bytes stand.
  // Sets bit j of bits[k] when from + 64 * k + j is one, for `words` words of
  // bits; needs WordsThatFit(size, from) >= words and a SIMD form (Walks()).
  void Candidates(const char* data, size_t from, size_t words, uint64_t* bits) const;
  template <bool Fold>
  void CandidatesSse2(const char* data, size_t from, size_t words, uint64_t* bits) const;
  void CandidatesAvx2(const char* data, size_t from, size_t words, uint64_t* bits) const;
  // Whether candidates are found 16 or 32 bytes per step.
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
  bool avx2_ = false;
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
