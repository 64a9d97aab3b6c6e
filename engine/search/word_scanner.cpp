/*
 * Searches a block for a few non-empty words using SSE2, AVX2 or AVX-512. Each vector form
 * compares every word's first byte at a position, and its last byte at position plus length minus
 * one, for 64 positions at a time, giving a 64-bit mask of candidates. The WordScanner constructor
 * folds the words when case is ignored and then lets Choose store that form's Find and Fill in the
 * scanner's function pointers, specialised for letter case and for a single word. Find checks each
 * candidate whole and leaves the unloadable tail to FindBytewise; Fill gives raw masks to
 * MatchWalker. With more than eight words, or at the Bytewise level, no form is chosen.
 */
#include "search/word_scanner.h"

#include <utility>

#include "simd/simd_target.h"

namespace quillet {
namespace {

// A list longer than this gets no vector form, since each form holds one set of broadcast bytes
// per word in fixed arrays.
constexpr size_t MAX_SIMD_WORDS = 8;

// Every form compares the first and the last byte of every word at 16, 32 or
// 64 positions at once and gives the candidates of 64 positions as the bits
// of a word. Ignoring case (Fold), the bytes loaded and the words' first and
// last bytes have every capital letter made small, wherever it stands: a
// superset of the matches, which the whole comparison then narrows. One: a
// single word, with no loop over the words.

#if defined(__SSE2__)
inline __m128i SmallLetters(__m128i bytes) {
  // The subtraction wraps: 'C' (0x43) gives 2, while '@' (0x40) gives 0xFF.
  const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('A'));
  // A lane is a capital exactly when its offset is at most 25: min(2, 25) equals 2, but min(26,
  // 25) for '[' does not.
  const __m128i capital = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(25)), offset);
  // Setting bit 5 turns 'C' into 'c' (0x63); every other lane ORs in zero and keeps its byte.
  return _mm_or_si128(bytes, _mm_and_si128(capital, _mm_set1_epi8(0x20)));
}

template <bool Fold, bool One>
class Sse2Candidates {
 public:
  // Choose guarantees count_ <= MAX_SIMD_WORDS; front() and back() need non-empty words.
  explicit Sse2Candidates(const std::vector<std::string>& words) : count_(words.size()) {
    for (size_t w = 0; w < count_; ++w) {
      firsts_[w] = _mm_set1_epi8(Fold ? ToAsciiLower(words[w].front()) : words[w].front());
      lasts_[w] = _mm_set1_epi8(Fold ? ToAsciiLower(words[w].back()) : words[w].back());
      // A one-byte word has offset 0, so its head and tail loads are the same bytes.
      offsets_[w] = words[w].size() - 1;
    }
  }

  // Of16 returns uint64_t, so the shifts by 32 and 48 are defined. Loads reach at + 63 + (longest_
  // - 1), which WordsThatFit keeps within the data.
  uint64_t At(const char* at) const {
    return Of16(at) | Of16(at + 16) << 16 | Of16(at + 32) << 32 | Of16(at + 48) << 48;
  }

 private:
  static __m128i Load(const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    if constexpr (Fold) return SmallLetters(bytes);
    return bytes;
  }

  uint64_t Of16(const char* at) const {
    const __m128i head = Load(at);
    unsigned found = 0;
    // With One, the bound is the constant 1 and the loop disappears.
    for (size_t w = 0; w < (One ? 1 : count_); ++w) {
      // Lane j of this load holds the byte at at + j + offset, which is where this word would end
      // if it started at at + j.
      const __m128i tail = Load(at + offsets_[w]);
      found |= static_cast<unsigned>(_mm_movemask_epi8(
          _mm_and_si128(_mm_cmpeq_epi8(head, firsts_[w]), _mm_cmpeq_epi8(tail, lasts_[w]))));
    }
    // Bit j is set when, for one and the same word, both the first and the last byte agree at at +
    // j; ANDing per word keeps one word's first byte from pairing with another word's last.
    return found;
  }

  size_t count_;
  __m128i firsts_[MAX_SIMD_WORDS];
  __m128i lasts_[MAX_SIMD_WORDS];
  size_t offsets_[MAX_SIMD_WORDS];
};
#endif

#ifdef QUILLET_AVX2
// Same folding as the SSE2 version, over 32 lanes.
QUILLET_AVX2_TARGET inline __m256i SmallLetters(__m256i bytes) {
  const __m256i offset = _mm256_sub_epi8(bytes, _mm256_set1_epi8('A'));
  const __m256i capital = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(25)), offset);
  return _mm256_or_si256(bytes, _mm256_and_si256(capital, _mm256_set1_epi8(0x20)));
}

template <bool Fold, bool One>
class Avx2Candidates {
 public:
  QUILLET_AVX2_TARGET explicit Avx2Candidates(const std::vector<std::string>& words)
      : count_(words.size()) {
    for (size_t w = 0; w < count_; ++w) {
      firsts_[w] = _mm256_set1_epi8(Fold ? ToAsciiLower(words[w].front()) : words[w].front());
      lasts_[w] = _mm256_set1_epi8(Fold ? ToAsciiLower(words[w].back()) : words[w].back());
      offsets_[w] = words[w].size() - 1;
    }
  }

  // The second half is shifted into the high 32 bits, so bit j stands for position at + j.
  QUILLET_AVX2_TARGET uint64_t At(const char* at) const { return Of32(at) | Of32(at + 32) << 32; }

 private:
  QUILLET_AVX2_TARGET static __m256i Load(const char* at) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    if constexpr (Fold) return SmallLetters(bytes);
    return bytes;
  }

  QUILLET_AVX2_TARGET uint64_t Of32(const char* at) const {
    const __m256i head = Load(at);
    uint32_t found = 0;
    // With One, the bound is 1, as in Of16.
    for (size_t w = 0; w < (One ? 1 : count_); ++w) {
      const __m256i tail = Load(at + offsets_[w]);
      found |= static_cast<uint32_t>(_mm256_movemask_epi8(
          _mm256_and_si256(_mm256_cmpeq_epi8(head, firsts_[w]), _mm256_cmpeq_epi8(tail, lasts_[w]))));
    }
    return found;
  }

  size_t count_;
  __m256i firsts_[MAX_SIMD_WORDS];
  __m256i lasts_[MAX_SIMD_WORDS];
  size_t offsets_[MAX_SIMD_WORDS];
};
#endif

#ifdef QUILLET_AVX512
template <bool Fold, bool One>
class Avx512Candidates {
 public:
  QUILLET_AVX512_TARGET explicit Avx512Candidates(const std::vector<std::string>& words)
      : count_(words.size()) {
    for (size_t w = 0; w < count_; ++w) {
      firsts_[w] = _mm512_set1_epi8(Fold ? ToAsciiLower(words[w].front()) : words[w].front());
      lasts_[w] = _mm512_set1_epi8(Fold ? ToAsciiLower(words[w].back()) : words[w].back());
      offsets_[w] = words[w].size() - 1;
    }
  }

  // A single 64-lane load covers the whole window, so no halves are combined.
  QUILLET_AVX512_TARGET uint64_t At(const char* at) const {
    const __m512i head = Load(at);
    uint64_t found = 0;
    for (size_t w = 0; w < (One ? 1 : count_); ++w) {
      // The tail compare is masked by the head compare, so a bit survives only where both bytes of
      // the same word agree.
      found |= _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(head, firsts_[w]),
                                           Load(at + offsets_[w]), lasts_[w]);
    }
    return found;
  }

 private:
  QUILLET_AVX512_TARGET static __m512i Load(const char* at) {
    const __m512i bytes = _mm512_loadu_si512(at);
    if constexpr (!Fold) return bytes;
    // Unsigned offset <= 25 marks the capitals, as in SmallLetters.
    const __mmask64 capital =
        _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8('A')), _mm512_set1_epi8(25));
    // Adding 0x20 to 'A'..'Z' equals setting bit 5, since those bytes have it clear.
    return _mm512_mask_add_epi8(bytes, capital, bytes, _mm512_set1_epi8(0x20));
  }

  size_t count_;
  __m512i firsts_[MAX_SIMD_WORDS];
  __m512i lasts_[MAX_SIMD_WORDS];
  size_t offsets_[MAX_SIMD_WORDS];
};
#endif

}  // namespace

// The two loops over the candidates, shared by every form: each form's
// functions below are compiled for its instructions and take these in whole.
struct WordScannerForms {
  // The whole comparison of a candidate, inline in the loops: a call for
  // each cost the filter a fifth of its time on one thread.
  QUILLET_ALWAYS_INLINE static bool MatchesAt(const WordScanner& scanner, const char* data,
                                              size_t size, size_t pos) {
    // The size check comes first, so no comparison reads past the data's end.
    if (scanner.ignoreCase_) {
      for (const FoldedWord& word : scanner.folded_) {
        if (word.bytes.size() <= size - pos && word.MatchesAt(data + pos)) return true;
      }
      return false;
    }
    // Exact words are compared byte by byte; words that would run past size are skipped.
    for (const std::string& word : scanner.words_) {
      if (word.size() > size - pos) continue;
      size_t k = 0;
      while (k < word.size() && data[pos + k] == word[k]) ++k;
      if (k == word.size()) return true;
    }
    return false;
  }

  template <typename Candidates>
  QUILLET_ALWAYS_INLINE static size_t Find(const WordScanner& scanner, const Candidates& candidates,
                                           const char* data, size_t size, size_t from) {
    // fit is the number of 64-position windows whose loads all stay within size.
    const size_t fit = scanner.WordsThatFit(size, from);
    size_t at = from;
    for (size_t k = 0; k < fit; ++k, at += 64) {
      // bits &= bits - 1 clears the lowest set bit, so candidates are tried in rising order: for
      // 0b1010, at + 1 and then at + 3. The first hit is therefore the first match.
      for (uint64_t bits = candidates.At(data + at); bits != 0; bits &= bits - 1) {
        const size_t pos = at + static_cast<size_t>(__builtin_ctzll(bits));
        // With exact words of one or two bytes, agreement of the first and last byte of one word
        // means the whole word matches, so no comparison is needed.
        if (scanner.exactCandidates_ || MatchesAt(scanner, data, size, pos)) return pos;
      }
    }
    // Positions after the last full window are searched one byte at a time.
    return scanner.FindBytewise(data, size, at);
  }

  template <typename Candidates>
  QUILLET_ALWAYS_INLINE static void Fill(const Candidates& candidates, const char* start,
                                         size_t words, uint64_t* bits) {
    // The caller guarantees that WordsThatFit covers `words` windows from start.
    for (size_t k = 0; k < words; ++k) bits[k] = candidates.At(start + 64 * k);
  }

#if defined(__SSE2__)
  template <bool Fold, bool One>
  struct Sse2 {
    // The candidate object, with its broadcast bytes, is rebuilt on every call.
    static size_t Find(const WordScanner& scanner, const char* data, size_t size, size_t from) {
      return WordScannerForms::Find(scanner, Sse2Candidates<Fold, One>(scanner.words_), data, size,
                                    from);
    }
    static void Fill(const WordScanner& scanner, const char* data, size_t from, size_t words,
                     uint64_t* bits) {
      WordScannerForms::Fill(Sse2Candidates<Fold, One>(scanner.words_), data + from, words, bits);
    }
  };
#endif

#ifdef QUILLET_AVX2
  template <bool Fold, bool One>
  struct Avx2 {
    QUILLET_AVX2_TARGET static size_t Find(const WordScanner& scanner, const char* data,
                                           size_t size, size_t from) {
      return WordScannerForms::Find(scanner, Avx2Candidates<Fold, One>(scanner.words_), data, size,
                                    from);
    }
    QUILLET_AVX2_TARGET static void Fill(const WordScanner& scanner, const char* data, size_t from,
                                         size_t words, uint64_t* bits) {
      WordScannerForms::Fill(Avx2Candidates<Fold, One>(scanner.words_), data + from, words, bits);
    }
  };
#endif

#ifdef QUILLET_AVX512
  template <bool Fold, bool One>
  struct Avx512 {
    QUILLET_AVX512_TARGET static size_t Find(const WordScanner& scanner, const char* data,
                                             size_t size, size_t from) {
      return WordScannerForms::Find(scanner, Avx512Candidates<Fold, One>(scanner.words_), data,
                                    size, from);
    }
    QUILLET_AVX512_TARGET static void Fill(const WordScanner& scanner, const char* data,
                                           size_t from, size_t words, uint64_t* bits) {
      WordScannerForms::Fill(Avx512Candidates<Fold, One>(scanner.words_), data + from, words,
                             bits);
    }
  };
#endif

  // Both pointers come from the same Form and the same Fold and One flags, so Find and Fill always
  // agree on case handling.
  template <template <bool, bool> class Form>
  static void Choose(WordScanner& scanner) {
    const bool one = scanner.words_.size() == 1;
    if (scanner.ignoreCase_) {
      scanner.find_ = one ? &Form<true, true>::Find : &Form<true, false>::Find;
      scanner.candidates_ = one ? &Form<true, true>::Fill : &Form<true, false>::Fill;
    } else {
      scanner.find_ = one ? &Form<false, true>::Find : &Form<false, false>::Find;
      scanner.candidates_ = one ? &Form<false, true>::Fill : &Form<false, false>::Fill;
    }
    // Only here does walks_ become true; otherwise Find and MatchWalker stay bytewise.
    scanner.walks_ = true;
  }

  static void Choose(WordScanner& scanner, SimdLevel level) {
    // Too many words leaves walks_ false, and every search goes through FindBytewise.
    if (scanner.words_.size() > MAX_SIMD_WORDS) return;
    switch (level) {
#ifdef QUILLET_AVX512
      case SimdLevel::Avx512: return Choose<Avx512>(scanner);
#endif
#ifdef QUILLET_AVX2
      case SimdLevel::Avx2: return Choose<Avx2>(scanner);
#endif
      case SimdLevel::Bytewise: return;
      // This covers the SSE2 level and any level whose form was not compiled in; for example,
      // Avx512 without QUILLET_AVX512 falls to SSE2.
      default:
#if defined(__SSE2__)
        return Choose<Sse2>(scanner);
#else
        return;
#endif
    }
  }
};

WordScanner::WordScanner(std::vector<std::string> words, LetterCase letterCase,
                         const CodePage& codePage, SimdLevel level)
    : words_(std::move(words)), ignoreCase_(letterCase == LetterCase::Ignore) {
  const CharacterRule characters(codePage);
  for (std::string& word : words_) {
    // longest_ bounds the loads of the vector forms through WordsThatFit.
    longest_ = std::max(longest_, word.size());
    if (ignoreCase_) {
      folded_.push_back(FoldWord(word, characters));
      // words_ is replaced by the folded bytes, and the vector forms read their first and last
      // bytes from words_.
      word = folded_.back().bytes;
    }
    // The words must be non-empty.
    const char first = word[0];
    firstByte_[static_cast<unsigned char>(first)] = true;
    // A word's first byte starts a character: ignoring case, a letter there
    // is looked for in both cases.
    if (ignoreCase_ && IsAsciiLetter(static_cast<unsigned char>(first))) {
      // Clearing bit 5 marks the capital form as well: 'q' (0x71) also sets 'Q' (0x51).
      firstByte_[static_cast<unsigned char>(first) & ~0x20u] = true;
    }
  }
  // Ignoring case, the vector forms fold capitals anywhere in the text, so a candidate is only a
  // superset of the matches and must be compared whole.
  exactCandidates_ = !ignoreCase_ && longest_ <= 2;
  // Choose runs last, since the forms take the folded words_.
  WordScannerForms::Choose(*this, level);
}

bool WordScanner::MatchesAt(const char* data, size_t size, size_t pos) const {
  return WordScannerForms::MatchesAt(*this, data, size, pos);
}

size_t WordScanner::FindBytewise(const char* data, size_t size, size_t from) const {
  for (size_t i = from; i < size; ++i) {
    // The firstByte_ table rejects most positions before the whole comparison runs.
    if (firstByte_[static_cast<unsigned char>(data[i])] && MatchesAt(data, size, i)) return i;
  }
  // Reaching here means no match before size.
  return size;
}

}  // namespace quillet
