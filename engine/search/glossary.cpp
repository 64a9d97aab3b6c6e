#include "search/glossary.h"

#include <algorithm>
#include <cstring>

#include "simd/byte_set_vector.h"
#include "simd/simd_target.h"

namespace quillet {
namespace {

uint32_t FirstFour(const char* data) {
  uint32_t word;
  std::memcpy(&word, data, 4);
  return word;
}

// The long FROMs' table: two bits for each FROM's first four bytes, chosen by two runs
// of the high bits of a product (which every bit of the four sways); a place passes when
// both are set. With 64 bits of table for each FROM, about one place in 1,000 without a
// FROM passes: each costs a walk in the trie, with its cache misses.
constexpr unsigned LEAST_HASH_BITS = 12;
constexpr unsigned MOST_HASH_BITS = 23;  // 1 MiB
constexpr size_t HASH_BITS_PER_FROM = 64;

struct HashPair {
  size_t first;
  size_t second;
};

QUILLET_ALWAYS_INLINE HashPair HashesOf(uint32_t firstFour, unsigned hashBits) {
  const uint64_t product = uint64_t{firstFour} * 0x9E3779B97F4A7C15u;
  return {static_cast<size_t>(product >> (64 - hashBits)),
          static_cast<size_t>(product >> (64 - 2 * hashBits)) & ((size_t{1} << hashBits) - 1)};
}

// Of a long FROM's third and fourth bytes, which of the eight bits of its first two bytes'
// entry in the first-two-bytes table it sets.
QUILLET_ALWAYS_INLINE unsigned ThirdAndFourthHash(const char* data) {
  uint16_t two;
  std::memcpy(&two, data + 2, 2);
  return static_cast<unsigned>(static_cast<uint16_t>(two * 0x9E37u) >> 13);
}

QUILLET_ALWAYS_INLINE uint64_t BitOf(const uint64_t* bits, size_t index) {
  return (bits[index / 64] >> (index % 64)) & 1;
}

void SetBit(std::vector<uint64_t>& bits, size_t index) {
  bits[index / 64] |= uint64_t{1} << (index % 64);
}

// The first two bytes of a place as one number, the first in the low half.
QUILLET_ALWAYS_INLINE size_t FirstTwo(const char* data) {
  return static_cast<size_t>(static_cast<uint8_t>(data[0])) |
         static_cast<size_t>(static_cast<uint8_t>(data[1])) << 8;
}

// The candidates of one word of 64 places: the first bytes that pass, less the trail
// bytes of a double-byte code page.

}  // namespace

// The places of a word less the trail bytes of a double-byte code page.
template <bool LeadRuns>
QUILLET_ALWAYS_INLINE Glossary::FirstWord Glossary::Starting(FirstWord word, DoubleByteStarts& starts) {
  if constexpr (LeadRuns) {
    const uint64_t trails = starts.NextTrails(word.leads);
    word.longs &= ~trails;
    word.shorts &= ~trails;
  }
  return word;
}

Glossary::Glossary(const std::vector<GlossaryPair>& pairs, const CodePage& codePage,
                   LetterCase letterCase, SimdLevel level)
    : characters_(codePage),
      ignoreCase_(letterCase == LetterCase::Ignore),
      starts_(!characters_.MultiByte()                ? Starts::Every
              : characters_.StartsKnownFromBehind() ? Starts::LeadRuns
                                                      : Starts::Walk),
      candidates_(CandidatesFor(level)) {
  rootEdges_.fill(NONE);
  for (int byte = 0; byte < 256; ++byte) {
    if (codePage.IsLeadByte(static_cast<unsigned char>(byte))) leadBytes_.Add(static_cast<uint8_t>(byte));
  }
  // Ignoring case, the bytes of a text fold only where a letter is a character of its
  // own: the tables would have to fold them so; the root's row does.
  startTables_ = !ignoreCase_;
  std::vector<std::string> froms;
  nodes_.emplace_back();
  for (const GlossaryPair& pair : pairs) {
    if (pair.from.empty()) continue;
    const std::string from = ignoreCase_ ? FoldCase(pair.from, characters_) : pair.from;
    uint32_t node = 0;
    for (const char c : from) {
      const auto byte = static_cast<uint8_t>(c);
      uint32_t next = Child(node, byte);
      if (next == NONE) {
        next = static_cast<uint32_t>(nodes_.size());
        nodes_.emplace_back();
        if (node == 0) {
          rootEdges_[byte] = next;
        } else {
          auto& edges = nodes_[node].edges;
          edges.insert(std::upper_bound(edges.begin(), edges.end(), std::make_pair(byte, 0u)),
                       {byte, next});
        }
      }
      node = next;
    }
    if (nodes_[node].pair == NONE) {
      froms.push_back(from);
      fromHoldsLineEnd_ = fromHoldsLineEnd_ || from.find_first_of("\r\n") != std::string::npos;
      nodes_[node].pair = static_cast<uint32_t>(to_.size());
      to_.push_back(pair.to);
    }
  }
  // Ignoring case, every first byte (in both cases) counts as a long FROM's.
  for (const std::string& from : froms) {
    const auto first = static_cast<uint8_t>(from[0]);
    (startTables_ && from.size() < 4 ? shortFirstBytes_ : longFirstBytes_).Add(first);
    if (ignoreCase_ && IsAsciiLetter(first)) longFirstBytes_.Add(static_cast<uint8_t>(first & ~0x20));
  }
  if (startTables_) MakeStartTables(froms);
  Pack();
  if (startTables_ && starts_ != Starts::Walk) MakeTwoByteLeaves(froms);
}

void Glossary::MakeTwoByteLeaves(const std::vector<std::string>& froms) {
  for (const std::string& from : froms) {
    if (from.size() != 2) continue;
    const uint32_t node = Child(Child(0, static_cast<uint8_t>(from[0])), static_cast<uint8_t>(from[1]));
    if (packed_[node].count != 0) continue;  // a longer FROM goes on from it
    if (twoByteLeaves_.empty()) twoByteLeaves_.assign(65536, NONE);
    twoByteLeaves_[FirstTwo(from.data())] = packed_[node].pair;
  }
}

void Glossary::MakeStartTables(const std::vector<std::string>& froms) {
  const size_t longFroms = static_cast<size_t>(
      std::count_if(froms.begin(), froms.end(), [](const std::string& from) { return from.size() >= 4; }));
  unsigned hashBits = LEAST_HASH_BITS;
  while ((size_t{1} << hashBits) < longFroms * HASH_BITS_PER_FROM && hashBits < MOST_HASH_BITS) ++hashBits;
  hashBits_ = hashBits;
  longStarts_.assign((size_t{1} << hashBits) / 64, 0);
  shortStarts_.assign(65536 / 64, 0);
  longFirstTwo_.assign(65536, 0);
  for (const std::string& from : froms) {
    if (from.size() >= 4) {
      longFirstTwo_[FirstTwo(from.data())] |= static_cast<uint8_t>(1u << ThirdAndFourthHash(from.data()));
      const HashPair hashes = HashesOf(FirstFour(from.data()), hashBits_);
      SetBit(longStarts_, hashes.first);
      SetBit(longStarts_, hashes.second);
    } else if (from.size() >= 2) {
      SetBit(shortStarts_, FirstTwo(from.data()));
    } else {
      for (size_t second = 0; second < 256; ++second) {
        SetBit(shortStarts_, static_cast<uint8_t>(from[0]) | second << 8);
      }
    }
  }
}

void Glossary::Pack() {
  packed_.reserve(nodes_.size());
  for (Node& node : nodes_) {
    Packed packed{node.pair, static_cast<uint32_t>(edges_.size()),
                  static_cast<uint32_t>(node.edges.size())};
    if (node.edges.size() > DENSE_CHILDREN) {
      packed.first = static_cast<uint32_t>(dense_.size() / 256);
      packed.count = DENSE;
      dense_.resize(dense_.size() + 256, NONE);
      for (const auto& [byte, child] : node.edges) dense_[size_t{packed.first} * 256 + byte] = child;
    } else {
      edges_.insert(edges_.end(), node.edges.begin(), node.edges.end());
    }
    packed_.push_back(packed);
  }
  nodes_.clear();
  nodes_.shrink_to_fit();
}

uint32_t Glossary::Child(uint32_t node, uint8_t byte) const {
  if (node == 0) return rootEdges_[byte];
  if (packed_.empty()) {  // while the trie is built
    const auto& edges = nodes_[node].edges;
    const auto it = std::lower_bound(edges.begin(), edges.end(), std::make_pair(byte, 0u));
    return it != edges.end() && it->first == byte ? it->second : NONE;
  }
  const Packed& parent = packed_[node];
  if (parent.count == DENSE) return dense_[size_t{parent.first} * 256 + byte];
  for (uint32_t k = parent.first; k < parent.first + parent.count; ++k) {
    if (edges_[k].first >= byte) return edges_[k].first == byte ? edges_[k].second : NONE;
  }
  return NONE;
}

// The byte at `pos` as the trie holds it: a capital letter that is a character of its own
// made small when ignoring case.
uint8_t Glossary::Folded(const char* data, size_t pos, size_t characterLength) const {
  const auto byte = static_cast<uint8_t>(data[pos]);
  return ignoreCase_ && characterLength == 1 ? static_cast<uint8_t>(ToAsciiLower(byte)) : byte;
}

QUILLET_ALWAYS_INLINE uint64_t Glossary::LongMayStartAt(const char* at) const {
  const HashPair hashes = HashesOf(FirstFour(at), hashBits_);
  return BitOf(longStarts_.data(), hashes.first) & BitOf(longStarts_.data(), hashes.second);
}

QUILLET_ALWAYS_INLINE uint64_t Glossary::LongMayStartNearAt(const char* at) const {
  return (longFirstTwo_[FirstTwo(at)] >> ThirdAndFourthHash(at)) & 1;
}

QUILLET_ALWAYS_INLINE uint64_t Glossary::ShortMayStartAt(const char* at) const {
  return BitOf(shortStarts_.data(), FirstTwo(at));
}

// The candidates (bit j for the place at + j) that the start tables pass: each table
// asked for the places whose first byte starts one of its FROMs, without a branch on the
// answer; `available` bytes from `at` on may be read. A place too near the end to be
// asked passes.
QUILLET_ALWAYS_INLINE uint64_t Glossary::Passing(const char* at, size_t available,
                                                 const FirstWord& candidates) const {
  if (!startTables_) return candidates.longs | candidates.shorts;
  const uint64_t asked =
      available >= 64 + 3 ? ~uint64_t{0} : available < 4 ? 0 : ~(~uint64_t{0} << (available - 3));
  uint64_t passing = (candidates.longs | candidates.shorts) & ~asked;
  // The small table first (it stays in the nearest cache), the large one for the few left.
  uint64_t longs = 0;
  for (uint64_t bits = candidates.longs & asked; bits != 0; bits &= bits - 1) {
    const unsigned j = static_cast<unsigned>(__builtin_ctzll(bits));
    longs |= LongMayStartNearAt(at + j) << j;
  }
  for (uint64_t bits = longs; bits != 0; bits &= bits - 1) {
    const unsigned j = static_cast<unsigned>(__builtin_ctzll(bits));
    passing |= LongMayStartAt(at + j) << j;
  }
  for (uint64_t bits = candidates.shorts & asked; bits != 0; bits &= bits - 1) {
    const unsigned j = static_cast<unsigned>(__builtin_ctzll(bits));
    passing |= ShortMayStartAt(at + j) << j;
  }
  return passing;
}

uint32_t Glossary::LongestAt(const char* data, size_t size, size_t pos, size_t& length,
                             bool& endsCharacter) const {
  uint32_t best = NONE;
  uint32_t node = 0;
  size_t at = pos;
  while (at < size) {
    const size_t characterLength = characters_.Length(data + at, size - at);
    // The bytes of one character, folded only where the character is one letter.
    for (size_t k = 0; k < characterLength && at + k < size; ++k) {
      node = Child(node, Folded(data, at + k, k == 0 ? characterLength : 0));
      if (node == NONE) return best;
      if (packed_[node].pair != NONE) {
        best = packed_[node].pair;
        length = at + k + 1 - pos;
        endsCharacter = k + 1 == characterLength;
      }
    }
    at += characterLength;
  }
  return best;
}

QUILLET_ALWAYS_INLINE uint32_t Glossary::MatchAt(const char* data, size_t size, size_t pos,
                                                 size_t& length, bool& endsCharacter) const {
  if (!twoByteLeaves_.empty() && size - pos >= 2) {
    const uint32_t pair = twoByteLeaves_[FirstTwo(data + pos)];
    if (pair != NONE) {
      length = 2;
      // The match ends inside a character when a byte alone is followed by a lead byte.
      endsCharacter = starts_ == Starts::Every || leadBytes_.Has(static_cast<uint8_t>(data[pos])) ||
                      !leadBytes_.Has(static_cast<uint8_t>(data[pos + 1]));
      return pair;
    }
  }
  return LongestAt(data, size, pos, length, endsCharacter);
}

size_t Glossary::ReplaceAll(std::string_view line, std::string& out) const {
  GlossaryMatches matches(*this, line.data(), line.size());
  size_t count = 0;
  size_t copied = 0;
  GlossaryMatch match{};
  while (matches.Next(match)) {
    out.append(line.data() + copied, match.pos - copied);
    out.append(match.to);
    copied = match.pos + match.length;
    ++count;
  }
  out.append(line.data() + copied, line.size() - std::min(copied, line.size()));
  return count;
}

void Glossary::CandidatesBytewise(const Glossary& glossary, const char* at, size_t size,
                                  size_t available, uint64_t* bits, DoubleByteStarts& starts) {
  const bool leadRuns = glossary.starts_ == Starts::LeadRuns;
  for (size_t done = 0, k = 0; done < size; done += 64, ++k) {
    const size_t count = std::min<size_t>(64, size - done);
    FirstWord word = glossary.FirstWordOf(at + done, count);
    if (leadRuns) word = Starting<true>(word, starts);
    bits[k] = glossary.Passing(at + done, available - done, word);
  }
}

// The vector forms: whole words of 64 places by the vector lookups, the last part of a
// word byte by byte.
struct GlossaryCandidateForms {
  template <bool LeadRuns, typename WordAt>
  QUILLET_ALWAYS_INLINE static void Fill(const Glossary& glossary, const char* at, size_t size,
                                         size_t available, uint64_t* bits,
                                         DoubleByteStarts& starts, WordAt wordAt) {
    size_t k = 0;
    for (; 64 * k + 64 <= size; ++k) {
      bits[k] = glossary.Passing(at + 64 * k, available - 64 * k,
                                 Glossary::Starting<LeadRuns>(wordAt(at + 64 * k), starts));
    }
    if (64 * k < size) {
      bits[k] = glossary.Passing(
          at + 64 * k, available - 64 * k,
          Glossary::Starting<LeadRuns>(glossary.FirstWordOf(at + 64 * k, size - 64 * k), starts));
    }
  }

#ifdef QUILLET_AVX2
  template <bool LeadRuns>
  QUILLET_AVX2_TARGET static void Avx2(const Glossary& glossary, const char* at, size_t size,
                                       size_t available, uint64_t* bits,
                                       DoubleByteStarts& starts) {
    const ByteSetRowsAvx2 longRows = LoadRowsAvx2(glossary.longFirstBytes_);
    const ByteSetRowsAvx2 shortRows = LoadRowsAvx2(glossary.shortFirstBytes_);
    const ByteSetRowsAvx2 leadRows = LoadRowsAvx2(glossary.leadBytes_);
    Fill<LeadRuns>(glossary, at, size, available, bits, starts,
                   [&](const char* word) QUILLET_AVX2_TARGET {
                     const ByteKeysAvx2 low = KeysAvx2(word);
                     const ByteKeysAvx2 high = KeysAvx2(word + 32);
                     const auto inSet = [&](const ByteSetRowsAvx2& rows) QUILLET_AVX2_TARGET {
                       return InSetAvx2(low, rows) | uint64_t{InSetAvx2(high, rows)} << 32;
                     };
                     return Glossary::FirstWord{inSet(longRows), inSet(shortRows),
                                                LeadRuns ? inSet(leadRows) : 0};
                   });
  }
#endif

#ifdef QUILLET_AVX512
  template <bool LeadRuns>
  QUILLET_AVX512_TARGET static void Avx512(const Glossary& glossary, const char* at, size_t size,
                                           size_t available, uint64_t* bits,
                                           DoubleByteStarts& starts) {
    const ByteSetRowsAvx512 longRows = LoadRowsAvx512(glossary.longFirstBytes_);
    const ByteSetRowsAvx512 shortRows = LoadRowsAvx512(glossary.shortFirstBytes_);
    const ByteSetRowsAvx512 leadRows = LoadRowsAvx512(glossary.leadBytes_);
    Fill<LeadRuns>(glossary, at, size, available, bits, starts,
                   [&](const char* word) QUILLET_AVX512_TARGET {
                     const ByteKeysAvx512 keys = KeysAvx512(word);
                     return Glossary::FirstWord{InSetAvx512(keys, longRows),
                                                InSetAvx512(keys, shortRows),
                                                LeadRuns ? InSetAvx512(keys, leadRows) : 0};
                   });
  }
#endif

};

Glossary::Candidates Glossary::CandidatesFor(SimdLevel level) const {
  const bool leadRuns = starts_ == Starts::LeadRuns;
  switch (level) {
#ifdef QUILLET_AVX512
    case SimdLevel::Avx512:
      return leadRuns ? &GlossaryCandidateForms::Avx512<true> : &GlossaryCandidateForms::Avx512<false>;
#endif
#ifdef QUILLET_AVX2
    case SimdLevel::Avx2:
      return leadRuns ? &GlossaryCandidateForms::Avx2<true> : &GlossaryCandidateForms::Avx2<false>;
#endif
    default: return &CandidatesBytewise;  // SSE2 has no byte shuffle
  }
}

GlossaryMatches::GlossaryMatches(const Glossary& glossary, const char* data, size_t size)
    : glossary_(glossary), data_(data), size_(size) {
  Fill(0, true);
}

void GlossaryMatches::Fill(size_t from, bool restart) {
  if (restart) {
    starts_ = DoubleByteStarts();
    if (glossary_.starts_ == Glossary::Starts::Walk && from < size_) {
      walk_.emplace(data_, size_, from, glossary_.characters_, 1);
    }
  }
  const size_t bytes = std::min(size_ - from, 64 * CHUNK_WORDS);
  glossary_.candidates_(glossary_, data_ + from, bytes, size_ - from, bits_, starts_);
  chunkStart_ = from;
  chunkEnd_ = from + bytes;
  words_ = (bytes + 63) / 64;
  word_ = 0;
}

bool GlossaryMatches::Next(GlossaryMatch& match) {
  for (;;) {
    for (; word_ < words_; ++word_) {
      uint64_t& bits = bits_[word_];
      while (bits != 0) {
        const size_t pos = chunkStart_ + 64 * word_ + static_cast<size_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
        if (walk_ && !walk_->IsStart(pos)) continue;
        size_t length = 0;
        bool endsCharacter = true;
        const uint32_t pair = glossary_.MatchAt(data_, size_, pos, length, endsCharacter);
        if (pair == Glossary::NONE) continue;
        match = {pos, length, glossary_.to_[pair]};
        pos_ = pos + length;
        // The search goes on at the match's end, a character start. The candidates
        // found further on hold while it is one of the walk before too.
        const bool leadRuns = glossary_.starts_ == Glossary::Starts::LeadRuns;
        if (pos_ >= size_) {
          words_ = 0;
          chunkEnd_ = size_;
        } else if (pos_ >= chunkEnd_ || (leadRuns && !endsCharacter)) {
          Fill(pos_, true);
        } else {
          if (walk_) walk_.emplace(data_, size_, pos_, glossary_.characters_, 1);
          word_ = (pos_ - chunkStart_) / 64;
          bits_[word_] &= ~uint64_t{0} << ((pos_ - chunkStart_) % 64);
        }
        return true;
      }
    }
    if (chunkEnd_ >= size_) return false;
    Fill(chunkEnd_, false);
  }
}

}  // namespace quillet
