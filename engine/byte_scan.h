// Block scans for the run's fast paths: line ends and filter-word candidates
// over many lines at once, 16 or 32 bytes per step where the processor allows.
#pragma once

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

// Walks the LF bytes of [data, data + size) from left to right, one FindByte
// at a time.
class LineEndCursor {
 public:
  LineEndCursor(const char* data, size_t size) : data_(data), size_(size) {}

  // The position of the next LF, or size when there is none.
  size_t Next() {
    if (next_ >= size_) return size_;
    const char* lf = FindByte(data_ + next_, size_ - next_, '\n');
    if (lf == nullptr) return next_ = size_;
    const size_t pos = static_cast<size_t>(lf - data_);
    next_ = pos + 1;
    return pos;
  }

 private:
  const char* data_;
  size_t size_;
  size_t next_ = 0;  // where the search for the next LF starts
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
  size_t AtOrAfter(const char* data, size_t size, size_t boundary, size_t pos) const;

 private:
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
  bool MatchesAt(const char* data, size_t size, size_t pos) const;
  template <bool Fold>
  size_t FindSse2(const char* data, size_t size, size_t from) const;
  size_t FindAvx2(const char* data, size_t size, size_t from) const;
  size_t FindOneAvx2(const char* data, size_t size, size_t from) const;
  size_t FindBytewise(const char* data, size_t size, size_t from) const;

  std::vector<std::string> words_;
  std::vector<FoldedWord> folded_;  // ignoring case: the words ready to compare
  bool ignoreCase_ = false;
  size_t longest_ = 0;
  bool firstByte_[256] = {};
  bool avx2_ = false;
};

}  // namespace quillet
