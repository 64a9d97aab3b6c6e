// A glossary of replacements applied in one pass: at each character start of a line the
// longest FROM that begins there is replaced by its TO, and the walk goes on after the
// matched bytes, so replaced text is never searched again (A->B and B->C do not chain).
// The cost per byte hardly grows with the number of pairs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"
#include "simd/byte_set.h"
#include "simd/simd_level.h"
#include "text/case_fold.h"
#include "text/character_rule.h"
#include "text/character_start_walk.h"
#include "text/double_byte_starts.h"

namespace quillet {

struct GlossaryPair {
  std::string from;
  std::string to;
};

class Glossary {
 public:
  // Pairs with an empty FROM are left out; of pairs with the same FROM, the first counts.
  // Ignoring case, an ASCII letter that starts a character matches either case, as in
  // the literal searches; TO is written as given. `level`: the widest vector
  // instructions the search may use.
  Glossary(const std::vector<GlossaryPair>& pairs, const CodePage& codePage,
           LetterCase letterCase = LetterCase::Exact, SimdLevel level = ProcessorSimdLevel());

  // Appends `line` to `out` with every match replaced; returns the number of matches.
  size_t ReplaceAll(std::string_view line, std::string& out) const;

  // Whether some FROM holds a CR or an LF (and so may match a line end).
  bool FromHoldsLineEnd() const { return fromHoldsLineEnd_; }

 private:
  friend class GlossaryMatches;
  friend struct GlossaryCandidateForms;

  static constexpr uint32_t NONE = UINT32_MAX;

  struct Node {
    std::vector<std::pair<uint8_t, uint32_t>> edges;  // sorted by byte
    uint32_t pair = NONE;                              // the pair whose FROM ends here
  };
  // What a search reads of a node, packed, once the trie is built: its pair, and its
  // children as a run of edges_ or, for a node of many children (a lead byte's trail
  // bytes), a row of 256 in dense_, which costs less than searching the edges.
  struct Packed {
    uint32_t pair;
    uint32_t first;   // of its edges in edges_, or its row in dense_
    uint32_t count;   // of its edges; DENSE: a row
  };
  static constexpr uint32_t DENSE = UINT32_MAX;
  static constexpr size_t DENSE_CHILDREN = 8;

  // How the search tells the character starts among the places its first bytes pass.
  enum class Starts {
    Every,     // a single-byte set
    LeadRuns,  // a double-byte code page: from the runs of lead bytes, 64 bytes at a time
    Walk,      // the others: walked by the character rule at each place that passes
  };

  // Sets bit j of bits[j / 64] for each place j of the `size` bytes at `at` (at most
  // 64 * GlossaryMatches::CHUNK_WORDS) whose byte may start a FROM, which the start
  // tables pass and which, by `starts`, starts a character. `available` (at least size)
  // bytes may be read from `at` on.
  using Candidates = void (*)(const Glossary&, const char* at, size_t size, size_t available,
                              uint64_t* bits, DoubleByteStarts& starts);
  static void CandidatesBytewise(const Glossary& glossary, const char* at, size_t size,
                                 size_t available, uint64_t* bits, DoubleByteStarts& starts);
  Candidates CandidatesFor(SimdLevel level) const;

  void Pack();
  // The start tables of the FROMs (as the trie holds them).
  void MakeStartTables(const std::vector<std::string>& froms);

  uint32_t Child(uint32_t node, uint8_t byte) const;
  // Of 64 places (or fewer, at the end), bit j for place j: those whose byte starts a
  // FROM of 4 bytes or more (ignoring case: any FROM), those whose byte starts a shorter
  // one, and the lead bytes (for Starts::LeadRuns).
  struct FirstWord {
    uint64_t longs;
    uint64_t shorts;
    uint64_t leads;
  };
  FirstWord FirstWordOf(const char* at, size_t count) const {
    return {longFirstBytes_.BitsOf(at, count), shortFirstBytes_.BitsOf(at, count),
            starts_ == Starts::LeadRuns ? leadBytes_.BitsOf(at, count) : 0};
  }
  template <bool LeadRuns>
  static FirstWord Starting(FirstWord word, DoubleByteStarts& starts);
  // 1 when a FROM may start at `at` (4 bytes there), by the start tables; nearly every
  // place where none starts is turned down.
  uint64_t LongMayStartAt(const char* at) const;
  uint64_t ShortMayStartAt(const char* at) const;
  uint64_t LongMayStartNearAt(const char* at) const;
  uint64_t Passing(const char* at, size_t available, const FirstWord& candidates) const;
  // The pair of the longest FROM at `pos` (a character start), its length, and whether
  // its end is a character start of the text walked from `pos` (a FROM may end in a lead
  // byte).
  uint32_t LongestAt(const char* data, size_t size, size_t pos, size_t& length,
                     bool& endsCharacter) const;
  uint8_t Folded(const char* data, size_t pos, size_t characterLength) const;
  // The same, a FROM of two bytes that no longer FROM goes on from found without the trie.
  uint32_t MatchAt(const char* data, size_t size, size_t pos, size_t& length,
                   bool& endsCharacter) const;
  void MakeTwoByteLeaves(const std::vector<std::string>& froms);

  CharacterRule characters_;
  bool ignoreCase_;
  bool fromHoldsLineEnd_ = false;
  std::vector<std::string> to_;
  std::vector<Node> nodes_;
  std::array<uint32_t, 256> rootEdges_{};  // the root's children, NONE where none
  std::vector<Packed> packed_;              // by node, once built
  std::vector<std::pair<uint8_t, uint32_t>> edges_;
  std::vector<uint32_t> dense_;             // rows of 256 children, NONE where none
  Starts starts_;
  // The first bytes of the FROMs of 4 bytes or more (ignoring case: of all, in both cases)
  // and of the shorter ones.
  ByteSet longFirstBytes_;
  ByteSet shortFirstBytes_;
  ByteSet leadBytes_;   // for Starts::LeadRuns
  Candidates candidates_;
  bool startTables_ = false;                // not when ignoring case
  // Where a FROM may start, asked before the trie is walked: a bit for the first two bytes
  // of each FROM under 4 bytes (every second byte for one of 1), two bits (two hashes) for
  // the first 4 bytes of the others. Nearly every place where none starts is turned down
  // there, without the cache misses of a walk in a large trie.
  std::vector<uint64_t> shortStarts_;       // by the first two bytes
  std::vector<uint64_t> longStarts_;        // by two hashes of the first four
  // By the first two bytes of a long FROM, 8 bits, one set by a hash of its next two: asked
  // first, as it is small.
  std::vector<uint8_t> longFirstTwo_;
  unsigned hashBits_ = 0;
  // By a place's first two bytes, the pair of a FROM of those two bytes that no longer
  // FROM goes on from (NONE where none), as the most frequent matches are often such;
  // empty when there is none, when ignoring case and where characters are walked.
  std::vector<uint32_t> twoByteLeaves_;
};

struct GlossaryMatch {
  size_t pos;
  size_t length;
  std::string_view to;
};

// The matches of a glossary in a text that begins at a character start, from left to
// right. The places where a FROM may start are found 64 at a time, up to
// 64 * CHUNK_WORDS ahead; the start tables and the trie are asked only there. In a
// block of lines (each ending in LF, which no FROM holds) each line gets the matches it
// has alone: the place after an LF starts a character, and no match takes an LF.
class GlossaryMatches {
 public:
  static constexpr size_t CHUNK_WORDS = 32;

  GlossaryMatches(const Glossary& glossary, const char* data, size_t size);
  GlossaryMatches(const GlossaryMatches&) = delete;
  GlossaryMatches& operator=(const GlossaryMatches&) = delete;

  // The next match after the last one; false when there is none.
  bool Next(GlossaryMatch& match);

 private:
  // Finds the candidates of the chunk from `from` on, the character starts carried on
  // from the chunk before, or begun again at `from` when `restart`.
  void Fill(size_t from, bool restart);

  const Glossary& glossary_;
  const char* data_;
  size_t size_;
  size_t pos_ = 0;         // where the next match may start
  size_t chunkStart_ = 0;
  size_t chunkEnd_ = 0;
  size_t words_ = 0;       // of the chunk
  size_t word_ = 0;        // the word of bits_ taken next
  DoubleByteStarts starts_;
  std::optional<CharacterStartWalk> walk_;  // Starts::Walk
  uint64_t bits_[CHUNK_WORDS];
};

}  // namespace quillet
