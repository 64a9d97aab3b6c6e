// A glossary of replacements applied in one pass: at each character start of a line the
// longest FROM that begins there is replaced by its TO, and the walk goes on after the
// matched bytes, so replaced text is never searched again (A->B and B->C do not chain).
// The cost per byte hardly grows with the number of pairs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"
#include "text/case_fold.h"
#include "text/character_rule.h"

namespace quillet {

struct GlossaryPair {
  std::string from;
  std::string to;
};

class Glossary {
 public:
  // Pairs with an empty FROM are left out; of pairs with the same FROM, the first counts.
  // Ignoring case, an ASCII letter that starts a character matches either case, as in
  // the literal searches; TO is written as given.
  Glossary(const std::vector<GlossaryPair>& pairs, const CodePage& codePage,
           LetterCase letterCase = LetterCase::Exact);

  // Appends `line` to `out` with every match replaced; returns the number of matches.
  size_t ReplaceAll(std::string_view line, std::string& out) const;

 private:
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

  void Pack();
  size_t ReplaceAllByCharacters(std::string_view line, std::string& out) const;
  size_t ReplaceAllByTables(std::string_view line, std::string& out) const;
  // Marks `from` (as the trie holds it) in the start tables.
  void MarkStart(const std::string& from);

  uint32_t Child(uint32_t node, uint8_t byte) const;
  // The pair of the longest FROM at `pos` (a character start) and its length.
  uint32_t LongestAt(std::string_view line, size_t pos, size_t& length) const;
  uint8_t Folded(std::string_view line, size_t pos, size_t characterLength) const;

  CharacterRule characters_;
  bool ignoreCase_;
  std::vector<std::string> to_;
  std::vector<Node> nodes_;
  std::array<uint32_t, 256> rootEdges_{};  // the root's children, NONE where none
  std::vector<Packed> packed_;              // by node, once built
  std::vector<std::pair<uint8_t, uint32_t>> edges_;
  std::vector<uint32_t> dense_;             // rows of 256 children, NONE where none
  bool startTables_ = false;                // not when ignoring case
  // Where a FROM may start, asked before the trie is walked: a bit for each two first bytes
  // of a FROM under 4 bytes (every second byte for one of 1), two bits (two hashes) for
  // the first 4 bytes of the others. Nearly every place where none starts is turned down
  // there, without the cache misses of a walk in a large trie.
  std::vector<uint64_t> shortStarts_;       // by the first two bytes
  std::vector<uint64_t> longStarts_;        // by two hashes of the first four
};

}  // namespace quillet
