/*
 * Supplies the byte-level scans the engine's fast paths build on: one byte or the last LF, the LF
 * positions of a chunk, CR-LF line ends up to the first bare LF, character starts in multibyte
 * code pages, and filter-word candidates. Each SIMD routine handles whole blocks and leaves the
 * tail to a bytewise loop that gives the same answer. AVX2 forms carry a per-function target
 * attribute and are picked at run time by HasAvx2; SSE2 forms are picked when building.
 * WordScanner marks positions whose first and last bytes fit a word, and MatchWalker confirms them
 * with MatchesAt.
 */
#include "byte_scan.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUILLET_AVX2 1
// Builds single functions for AVX2, POPCNT and BMI while the rest keeps its base target, so those
// functions must be reached only behind a run-time check.
#define QUILLET_AVX2_TARGET __attribute__((target("avx2,popcnt,bmi")))
#endif

namespace quillet {

// The position of the last LF in [data, data + size), or size when none.
size_t LastLineEnd(const char* data, size_t size) {
  if (size == 0) return size;  // data may be null before the first read
#ifdef __GLIBC__
  // memrchr searches from the end, so it stops at the last LF without reading the whole range.
  const void* found = memrchr(data, '\n', size);
  return found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
#else
  for (size_t k = size; k > 0; --k) {
    if (data[k - 1] == '\n') return k - 1;
  }
  return size;
#endif
}

const char* FindByteBlocks(const char* data, size_t size, char byte) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  // Takes whole 16-byte blocks only and leaves the rest to the bytewise loop; the lowest set bit
  // of the movemask is the block's first hit.
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted));
    if (hits != 0) return data + i + __builtin_ctz(static_cast<unsigned>(hits));
  }
#endif
  for (; i < size; ++i) {
    if (data[i] == byte) return data + i;
  }
  return nullptr;
}

namespace {

// Bounds the per-word broadcast arrays in the Candidates forms; with more words than this, the
// scanner searches bytewise.
constexpr size_t MAX_SIMD_WORDS = 8;

bool HasAvx2() {
#ifdef QUILLET_AVX2
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

// From `i` (at least 1) on; see CountLineEnds.
size_t CountLineEndsBytewise(const char* data, size_t size, size_t i, int64_t count,
                             int64_t& lineEnds) {
  // Stops at the first LF whose preceding byte is not CR and returns its position; with no such LF
  // it returns size and has counted every LF. Reading data[i - 1] is why i must be at least 1.
  for (; i < size; ++i) {
    if (data[i] != '\n') continue;
    if (data[i - 1] != '\r') break;
    ++count;
  }
  lineEnds = count;
  return i;
}

#ifdef QUILLET_AVX2
// Exact, from `i` (at least 1) on, adding to `count`; see CountLineEnds.
QUILLET_AVX2_TARGET size_t CountLineEndsExactAvx2(const char* data, size_t end, size_t i,
                                                  int64_t count, int64_t& lineEnds) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  // Each 64-byte step gives one 64-bit LF mask; blocks without an LF skip the CR loads.
  for (; i + 64 <= end; i += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
    const uint64_t ends =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
        static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf))))
            << 32;
    if (ends == 0) continue;
    // These loads are shifted back one byte, so bit j of crs tells whether the byte before bit j's
    // byte is CR; i >= 1 keeps them in range.
    const __m256i lowBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i - 1));
    const __m256i highBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 31));
    const uint64_t crs =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lowBefore, cr))) |
        static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(highBefore, cr))))
            << 32;
    const uint64_t bare = ends & ~crs;
    if (bare != 0) {
      // Counts the LFs below the first bare one. Example: ends 0b1011 and crs 0b0011 give bare
      // 0b1000 and k = 3, with two LFs before it, so lineEnds is count + 2 and the return is i +
      // 3.
      const unsigned k = static_cast<unsigned>(_tzcnt_u64(bare));
      lineEnds = count + _mm_popcnt_u64(ends & ((uint64_t{1} << k) - 1));
      return i + k;
    }
    count += _mm_popcnt_u64(ends);
  }
  return CountLineEndsBytewise(data, end, i, count, lineEnds);
}

// Counts the LFs of windows of up to 255 steps of 32 bytes without a branch
// per step: each byte lane adds up its LFs, and the LFs without a CR are only
// noted; a window that has one is scanned again exactly.
QUILLET_AVX2_TARGET size_t CountLineEndsAvx2(const char* data, size_t size, int64_t& lineEnds) {
  // Each step adds at most one to a byte lane, so 255 steps cannot wrap an 8-bit lane.
  constexpr size_t WINDOW_BYTES = 255 * 32;
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  int64_t count = 0;
  size_t i = 1;
  while (i + 32 <= size) {
    const size_t windowStart = i;
    // A window covers whole 32-byte steps only, so loads stay below size; the remainder goes to
    // the bytewise loop.
    const size_t windowEnd = i + std::min(WINDOW_BYTES, (size - i) / 32 * 32);
    __m256i lanes = _mm256_setzero_si256();
    __m256i bare = _mm256_setzero_si256();
    for (; i < windowEnd; i += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
      const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i - 1));
      const __m256i ends = _mm256_cmpeq_epi8(bytes, lf);
      // Records without a branch that the window holds a bare LF; the lane counts alone cannot say
      // where it is.
      bare = _mm256_or_si256(bare, _mm256_andnot_si256(_mm256_cmpeq_epi8(before, cr), ends));
      // The compare yields -1 in each LF lane, so subtracting adds one.
      lanes = _mm256_sub_epi8(lanes, ends);
    }
    if (!_mm256_testz_si256(bare, bare)) {
      // Rescans the window exactly from its start, with the count from before the window, to count
      // up to the bare LF.
      return CountLineEndsExactAvx2(data, windowEnd, windowStart, count, lineEnds);
    }
    // sad_epu8 against zero adds the 32 lane counters into four 64-bit sums.
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    count += _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
             _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3);
  }
  return CountLineEndsBytewise(data, size, i, count, lineEnds);
}
#endif

// The positions of the set bits of `bits` (bit 0 for `base`) go to
// `positions` from `count` on; returns the new count. Eight are written
// whatever the number, so that a word with few LFs takes no branch per LF.
template <typename Ones>
inline size_t ListBits(uint64_t bits, uint16_t base, uint16_t* positions, size_t count, Ones ones) {
  const size_t n = ones(bits);
  uint16_t* out = positions + count;
  // Writes four positions unconditionally. OR-ing bit 63 keeps ctz defined once bits is empty, so
  // the spare slots past the count get base + 63 and later writes overwrite them. Example: LFs at
  // bits 3 and 10 write base + 3, base + 10 and base + 63 twice, and the call returns count + 2.
  for (int j = 0; j < 4; ++j) {
    out[j] = static_cast<uint16_t>(base + __builtin_ctzll(bits | (uint64_t{1} << 63)));
    bits &= bits - 1;
  }
  for (size_t j = 4; j < n; ++j) {
    out[j] = static_cast<uint16_t>(base + __builtin_ctzll(bits));
    bits &= bits - 1;
  }
  return count + n;
}

#ifdef QUILLET_AVX2
QUILLET_AVX2_TARGET size_t FindLineEndsAvx2(const char* data, size_t size, uint16_t* positions,
                                            size_t& count) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const auto ones = [](uint64_t bits) QUILLET_AVX2_TARGET {
    return static_cast<size_t>(_mm_popcnt_u64(bits));
  };
  size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
    const uint64_t bits =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
        static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf))))
            << 32;
    // i fits in uint16_t because size is at most LINE_END_CHUNK.
    count = ListBits(bits, static_cast<uint16_t>(i), positions, count, ones);
  }
  return i;
}
#endif

size_t FindLineEndsSse2(const char* data, size_t size, uint16_t* positions, size_t& count) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const auto ends16 = [&](size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    return uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))};
  };
  const auto ones = [](uint64_t bits) { return static_cast<size_t>(__builtin_popcountll(bits)); };
  for (; i + 64 <= size; i += 64) {
    // Four 16-byte masks are shifted into one 64-bit word, so ListBits serves both SIMD forms
    // alike.
    const uint64_t bits = ends16(i) | ends16(i + 16) << 16 | ends16(i + 32) << 32 | ends16(i + 48) << 48;
    count = ListBits(bits, static_cast<uint16_t>(i), positions, count, ones);
  }
#else
  (void)data, (void)size, (void)positions, (void)count;
#endif
  return i;
}

}  // namespace

size_t FindLineEnds(const char* data, size_t size, uint16_t* positions) {
  size_t count = 0;
#ifdef QUILLET_AVX2
  // Both SIMD forms cover whole 64-byte steps from the start; the loop below lists the LFs of the
  // rest.
  size_t i = HasAvx2() ? FindLineEndsAvx2(data, size, positions, count)
                       : FindLineEndsSse2(data, size, positions, count);
#else
  size_t i = FindLineEndsSse2(data, size, positions, count);
#endif
  for (; i < size; ++i) {
    if (data[i] == '\n') positions[count++] = static_cast<uint16_t>(i);
  }
  return count;
}

size_t CountLineEnds(const char* data, size_t size, int64_t& lineEnds) {
  if (size == 0) {
    lineEnds = 0;
    return 0;
  }
  // The byte before data counts as no CR, so an LF at 0 is bare at once; the loops below also
  // start at 1 for their shifted loads.
  if (data[0] == '\n') {
    lineEnds = 0;
    return 0;
  }
#ifdef QUILLET_AVX2
  if (HasAvx2()) return CountLineEndsAvx2(data, size, lineEnds);
#endif
  int64_t count = 0;
  size_t i = 1;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
    if (ends == 0) continue;
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 1));
    const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(before, cr)));
    const unsigned bare = ends & ~crs;
    int64_t before_bare = 0;
    // Counts the LFs before the first bare one, or all LFs when there is none, clearing the lowest
    // bit each turn.
    for (unsigned e = bare != 0 ? ends & ((1u << __builtin_ctz(bare)) - 1) : ends; e != 0;
         e &= e - 1) {
      ++before_bare;
    }
    if (bare != 0) {
      lineEnds = count + before_bare;
      return i + static_cast<size_t>(__builtin_ctz(bare));
    }
    count += before_bare;
  }
#endif
  return CountLineEndsBytewise(data, size, i, count, lineEnds);
}

LeadRunCounter::LeadRunCounter(const CodePage& codePage) : codePage_(codePage) {
  // Finds the lowest and highest lead bytes; a page with none leaves oneRange_ false.
  int low = 256;
  int high = -1;
  for (int b = 0; b < 256; ++b) {
    if (!codePage.IsLeadByte(static_cast<unsigned char>(b))) continue;
    low = std::min(low, b);
    high = b;
  }
  if (high < 0) return;
  oneRange_ = true;
  // oneRange_ holds only when every byte between them is a lead byte, which the range compare in
  // RunBefore relies on.
  for (int b = low; b <= high; ++b) {
    if (!codePage.IsLeadByte(static_cast<unsigned char>(b))) oneRange_ = false;
  }
  low_ = static_cast<unsigned char>(low);
  high_ = static_cast<unsigned char>(high);
}

size_t LeadRunCounter::RunBefore(const char* data, size_t end) const {
  size_t pos = end;
#if defined(__SSE2__)
  if (oneRange_) {
    // A byte is a lead byte when byte - low_, as an unsigned byte, is at most
    // high_ - low_. Bit 15 of the mask stands for the byte just before pos.
    const __m128i low = _mm_set1_epi8(static_cast<char>(low_));
    const __m128i span = _mm_set1_epi8(static_cast<char>(high_ - low_));
    // Goes back 16 bytes at a time while a whole block lies before pos; a block of lead bytes only
    // adds 16 to the run.
    for (; pos >= 16; pos -= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos - 16));
      const __m128i offset = _mm_sub_epi8(bytes, low);
      const unsigned lead = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset)));
      const unsigned other = ~lead & 0xFFFFu;
      if (other != 0) {
        const unsigned highestOther = 31u - static_cast<unsigned>(__builtin_clz(other));
        // Lead bytes above the highest non-lead bit end the run. Example: end 20 with data[16] the
        // nearest non-lead byte (bit 12) gives 0 + 15 - 12 = 3.
        return end - pos + (15u - highestOther);
      }
    }
  }
#endif
  while (pos > 0 && codePage_.IsLeadByte(static_cast<unsigned char>(data[pos - 1]))) --pos;
  return end - pos;
}

CharacterStarts::CharacterStarts(const CodePage& codePage)
    : codePage_(codePage), leadRun_(codePage) {}

size_t CharacterStarts::FourByteAtOrAfter(const char* data, size_t size, size_t boundary,
                                          size_t pos) const {
  // Walks back to the line start, no further than boundary, then forward by whole characters; the
  // first start reached at or past pos is the answer.
  size_t start = pos;
  while (start > boundary && data[start - 1] != '\n') --start;
  while (start < pos) start += codePage_.CharacterLength(data + start, size - start);
  return start;
}

WordScanner::WordScanner(std::vector<std::string> words, LetterCase letterCase,
                         const CodePage& codePage)
    : words_(std::move(words)), ignoreCase_(letterCase == LetterCase::Ignore), avx2_(HasAvx2()) {
  // Ignoring case, each entry of words_ is replaced by its folded bytes, so the SIMD and exact
  // paths compare folded words.
  for (std::string& word : words_) {
    longest_ = std::max(longest_, word.size());
    if (ignoreCase_) {
      folded_.push_back(FoldWord(word, codePage));
      word = folded_.back().bytes;
    }
    const char first = word[0];
    firstByte_[static_cast<unsigned char>(first)] = true;
    // A word's first byte starts a character: ignoring case, a letter there
    // is looked for in both cases.
    if (ignoreCase_ && IsAsciiLetter(static_cast<unsigned char>(first))) {
      // Clearing 0x20 gives an ASCII letter's capital form; FindBytewise indexes the table with
      // the data's own bytes, so both forms must pass.
      firstByte_[static_cast<unsigned char>(first) & ~0x20u] = true;
    }
  }
#if defined(__SSE2__)
  // The candidate arrays hold MAX_SIMD_WORDS words; with more words, MatchWalker goes bytewise.
  walks_ = words_.size() <= MAX_SIMD_WORDS;
#endif
  // A one- or two-byte exact word matches wherever its first and last bytes do, so its candidates
  // need no check.
  exactCandidates_ = !ignoreCase_ && longest_ <= 2;
}

bool WordScanner::MatchesAt(const char* data, size_t size, size_t pos) const {
  if (ignoreCase_) {
    for (const FoldedWord& word : folded_) {
      // The size check comes first because FoldedWord::MatchesAt is given only a pointer.
      if (word.bytes.size() <= size - pos && word.MatchesAt(data + pos)) return true;
    }
    return false;
  }
  for (const std::string& word : words_) {
    if (word.size() > size - pos) continue;
    size_t k = 0;
    while (k < word.size() && data[pos + k] == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

size_t WordScanner::Find(const char* data, size_t size, size_t from) const {
  if (from >= size) return size;
  // Each call builds a fresh MatchWalker, so no candidates carry over between calls.
  return MatchWalker(*this, data, size).Next(from);
}

size_t WordScanner::FindBytewise(const char* data, size_t size, size_t from) const {
  for (size_t i = from; i < size; ++i) {
    // The first-byte table skips most positions before the full comparison.
    if (firstByte_[static_cast<unsigned char>(data[i])] && MatchesAt(data, size, i)) return i;
  }
  return size;
}

void WordScanner::Candidates(const char* data, size_t from, size_t words, uint64_t* bits) const {
#ifdef QUILLET_AVX2
  if (avx2_) return CandidatesAvx2(data, from, words, bits);
#endif
  return ignoreCase_ ? CandidatesSse2<true>(data, from, words, bits)
                     : CandidatesSse2<false>(data, from, words, bits);
}

// Both SIMD forms compare the first and the last byte of every word at 16 or
// 32 positions at once. Ignoring case, the bytes loaded and the words' first
// and last bytes have every capital letter made small, wherever it stands: a
// superset of the matches, which the whole comparison then narrows.

#if defined(__SSE2__)
namespace {

inline __m128i SmallLetters(__m128i bytes) {
  const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('A'));
  // Bytes 'A' to 'Z' give offsets 0 to 25 and others wrap above 25. Example: 'C' gives 2 and
  // becomes 'c'; 'a' gives 0x20 and stays.
  const __m128i capital = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(25)), offset);
  return _mm_or_si128(bytes, _mm_and_si128(capital, _mm_set1_epi8(0x20)));
}

}  // namespace
#endif

template <bool Fold>
void WordScanner::CandidatesSse2(const char* data, size_t from, size_t words,
                                 uint64_t* bits) const {
#if defined(__SSE2__)
  const auto load = [](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    if constexpr (Fold) return SmallLetters(bytes);
    return bytes;
  };
  __m128i firsts[MAX_SIMD_WORDS];
  __m128i lasts[MAX_SIMD_WORDS];
  size_t offsets[MAX_SIMD_WORDS];
  const size_t count = words_.size();
  for (size_t w = 0; w < count; ++w) {
    // ToAsciiLower puts the word bytes in the same form SmallLetters gives the data.
    firsts[w] = _mm_set1_epi8(Fold ? ToAsciiLower(words_[w].front()) : words_[w].front());
    lasts[w] = _mm_set1_epi8(Fold ? ToAsciiLower(words_[w].back()) : words_[w].back());
    offsets[w] = words_[w].size() - 1;
  }
  const auto candidates16 = [&](const char* at) {
    const __m128i head = load(at);
    unsigned found = 0;
    for (size_t w = 0; w < count; ++w) {
      const __m128i tail = load(at + offsets[w]);
      // Bit j is set when byte j is some word's first byte and byte j + offset is that word's last
      // byte.
      found |= static_cast<unsigned>(_mm_movemask_epi8(
          _mm_and_si128(_mm_cmpeq_epi8(head, firsts[w]), _mm_cmpeq_epi8(tail, lasts[w]))));
    }
    return uint64_t{found};
  };
  for (size_t k = 0; k < words; ++k) {
    const char* at = data + from + 64 * k;
    // WordsThatFit keeps these loads, and the tail loads up to longest - 1 bytes further on,
    // within size.
    bits[k] = candidates16(at) | candidates16(at + 16) << 16 | candidates16(at + 32) << 32 |
              candidates16(at + 48) << 48;
  }
#else
  (void)data, (void)from, (void)words, (void)bits;
#endif
}

#ifdef QUILLET_AVX2
namespace {

QUILLET_AVX2_TARGET inline __m256i SmallLetters(__m256i bytes) {
  const __m256i offset = _mm256_sub_epi8(bytes, _mm256_set1_epi8('A'));
  const __m256i capital = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(25)), offset);
  return _mm256_or_si256(bytes, _mm256_and_si256(capital, _mm256_set1_epi8(0x20)));
}

QUILLET_AVX2_TARGET inline __m256i Load32(const char* at, bool fold) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return fold ? SmallLetters(bytes) : bytes;
}

}  // namespace

QUILLET_AVX2_TARGET void WordScanner::CandidatesAvx2(const char* data, size_t from, size_t words,
                                                     uint64_t* bits) const {
  const bool fold = ignoreCase_;
  const char* start = data + from;
  // A single word skips the arrays and the loop over words.
  if (words_.size() == 1) {
    const std::string& word = words_.front();
    const __m256i first = _mm256_set1_epi8(fold ? ToAsciiLower(word.front()) : word.front());
    const __m256i last = _mm256_set1_epi8(fold ? ToAsciiLower(word.back()) : word.back());
    const size_t offset = word.size() - 1;
    const auto candidates32 = [&](const char* at) QUILLET_AVX2_TARGET {
      const __m256i head = Load32(at, fold);
      const __m256i tail = Load32(at + offset, fold);
      return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(
          _mm256_and_si256(_mm256_cmpeq_epi8(head, first), _mm256_cmpeq_epi8(tail, last))))};
    };
    for (size_t k = 0; k < words; ++k) {
      bits[k] = candidates32(start + 64 * k) | candidates32(start + 64 * k + 32) << 32;
    }
    return;
  }
  __m256i firsts[MAX_SIMD_WORDS];
  __m256i lasts[MAX_SIMD_WORDS];
  size_t offsets[MAX_SIMD_WORDS];
  const size_t count = words_.size();
  for (size_t w = 0; w < count; ++w) {
    firsts[w] = _mm256_set1_epi8(fold ? ToAsciiLower(words_[w].front()) : words_[w].front());
    lasts[w] = _mm256_set1_epi8(fold ? ToAsciiLower(words_[w].back()) : words_[w].back());
    offsets[w] = words_[w].size() - 1;
  }
  const auto candidates32 = [&](const char* at) QUILLET_AVX2_TARGET {
    const __m256i head = Load32(at, fold);
    uint32_t found = 0;
    for (size_t w = 0; w < count; ++w) {
      const __m256i tail = Load32(at + offsets[w], fold);
      found |= static_cast<uint32_t>(_mm256_movemask_epi8(
          _mm256_and_si256(_mm256_cmpeq_epi8(head, firsts[w]), _mm256_cmpeq_epi8(tail, lasts[w]))));
    }
    return uint64_t{found};
  };
  for (size_t k = 0; k < words; ++k) {
    bits[k] = candidates32(start + 64 * k) | candidates32(start + 64 * k + 32) << 32;
  }
}
#else
void WordScanner::CandidatesAvx2(const char* data, size_t from, size_t words,
                                 uint64_t* bits) const {
  // Without AVX2 built in, this falls back to the SSE2 form for the case mode.
  ignoreCase_ ? CandidatesSse2<true>(data, from, words, bits)
              : CandidatesSse2<false>(data, from, words, bits);
}
#endif

}  // namespace quillet
