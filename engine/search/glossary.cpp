#include "search/glossary.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "text/character_start_walk.h"


namespace quillet {
namespace {

// Two hashes of a FROM's first four bytes, each a bit of the same table: a place passes
// when both bits are set, which few places without a FROM do.
constexpr unsigned START_HASH_BITS = 20;

uint32_t FirstFour(const char* data) {
  uint32_t word;
  std::memcpy(&word, data, 4);
  return word;
}
uint32_t FirstHash(uint32_t word) { return (word * 0x9E3779B1u) >> (32 - START_HASH_BITS); }
uint32_t SecondHash(uint32_t word) { return (word * 0x85EBCA77u) >> (32 - START_HASH_BITS); }

bool BitAt(const uint64_t* bits, size_t index) { return (bits[index / 64] >> (index % 64)) & 1; }

// Whether a FROM may start at `at`, which holds at least 4 bytes.
bool MayStartAt(const uint64_t* shortStarts, const uint64_t* longStarts, const char* at) {
  const size_t firstTwo = size_t{static_cast<uint8_t>(at[0])} << 8 | static_cast<uint8_t>(at[1]);
  const uint32_t word = FirstFour(at);
  return BitAt(shortStarts, firstTwo) ||
         (BitAt(longStarts, FirstHash(word)) && BitAt(longStarts, SecondHash(word)));
}

void SetBit(std::vector<uint64_t>& bits, size_t index) {
  bits[index / 64] |= uint64_t{1} << (index % 64);
}

}  // namespace

Glossary::Glossary(const std::vector<GlossaryPair>& pairs, const CodePage& codePage,
                   LetterCase letterCase)
    : characters_(codePage), ignoreCase_(letterCase == LetterCase::Ignore) {
  rootEdges_.fill(NONE);
  // Ignoring case, the bytes of a text fold only where a letter is a character of its
  // own: the tables would have to fold them so; the root's row does.
  startTables_ = !ignoreCase_;
  if (startTables_) {
    shortStarts_.assign(65536 / 64, 0);
    longStarts_.assign((size_t{1} << START_HASH_BITS) / 64, 0);
  }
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
      if (startTables_) MarkStart(from);
      nodes_[node].pair = static_cast<uint32_t>(to_.size());
      to_.push_back(pair.to);
    }
  }
  Pack();
}

void Glossary::MarkStart(const std::string& from) {
  const auto first = static_cast<uint8_t>(from[0]);
  if (from.size() >= 4) {
    SetBit(longStarts_, FirstHash(FirstFour(from.data())));
    SetBit(longStarts_, SecondHash(FirstFour(from.data())));
  } else if (from.size() >= 2) {
    SetBit(shortStarts_, size_t{first} << 8 | static_cast<uint8_t>(from[1]));
  } else {
    for (size_t second = 0; second < 256; ++second) {
      SetBit(shortStarts_, size_t{first} << 8 | second);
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
uint8_t Glossary::Folded(std::string_view line, size_t pos, size_t characterLength) const {
  const auto byte = static_cast<uint8_t>(line[pos]);
  return ignoreCase_ && characterLength == 1 ? static_cast<uint8_t>(ToAsciiLower(byte)) : byte;
}

uint32_t Glossary::LongestAt(std::string_view line, size_t pos, size_t& length) const {
  uint32_t best = NONE;
  uint32_t node = 0;
  size_t at = pos;
  while (at < line.size()) {
    const size_t characterLength = characters_.Length(line.data() + at, line.size() - at);
    // The bytes of one character, folded only where the character is one letter.
    for (size_t k = 0; k < characterLength && at + k < line.size(); ++k) {
      node = Child(node, Folded(line, at + k, k == 0 ? characterLength : 0));
      if (node == NONE) return best;
      if (packed_[node].pair != NONE) {
        best = packed_[node].pair;
        length = at + k + 1 - pos;
      }
    }
    at += characterLength;
  }
  return best;
}

size_t Glossary::ReplaceAll(std::string_view line, std::string& out) const {
  return startTables_ ? ReplaceAllByTables(line, out) : ReplaceAllByCharacters(line, out);
}

size_t Glossary::ReplaceAllByCharacters(std::string_view line, std::string& out) const {
  size_t matches = 0;
  size_t copied = 0;
  size_t pos = 0;
  while (pos < line.size()) {
    const size_t characterLength = characters_.Length(line.data() + pos, line.size() - pos);
    if (rootEdges_[Folded(line, pos, characterLength)] != NONE) {
      size_t length = 0;
      const uint32_t pair = LongestAt(line, pos, length);
      if (pair != NONE) {
        out.append(line.data() + copied, pos - copied);
        out += to_[pair];
        pos += length;
        copied = pos;
        ++matches;
        continue;
      }
    }
    pos += characterLength;
  }
  out.append(line.data() + copied, line.size() - std::min(copied, line.size()));
  return matches;
}

// Every byte is asked of the start tables, which turn down nearly all of them; the
// character starts are walked only near the bytes they pass (the walk picks up again after
// a byte that ends a character). Stepping character by character instead makes each step
// wait for the length of the character before. A replacement may end within a character
// (a FROM that ends in a lead byte): the walk starts again from its end, as stepping
// characters would.
size_t Glossary::ReplaceAllByTables(std::string_view line, std::string& out) const {
  size_t matches = 0;
  size_t copied = 0;
  const char* data = line.data();
  const size_t size = line.size();
  // Without four-byte characters, whether a byte starts one is told by the run of lead
  // bytes before it; with them, by a walk.
  const bool fromBehind = characters_.StartsKnownFromBehind();
  size_t boundary = 0;  // a character start at or before every position asked
  std::optional<CharacterStartWalk> walk;
  if (!fromBehind) walk.emplace(data, size, 0, characters_, 1);
  const auto isStart = [&](size_t pos) {
    return fromBehind ? characters_.StartAtOrBefore(data, size, boundary, pos) == pos
                      : walk->IsStart(pos);
  };
  const size_t tablesEnd = size < 4 ? 0 : size - 3;  // the last start with 4 bytes, plus 1
  const uint64_t* shortStarts = shortStarts_.data();
  const uint64_t* longStarts = longStarts_.data();
  for (size_t pos = 0; pos < size;) {
    while (pos < tablesEnd && !MayStartAt(shortStarts, longStarts, data + pos)) ++pos;
    if (pos == size) break;
    if (rootEdges_[static_cast<uint8_t>(data[pos])] == NONE || !isStart(pos)) {
      ++pos;
      continue;
    }
    size_t length = 0;
    const uint32_t pair = LongestAt(line, pos, length);
    if (pair == NONE) {
      ++pos;
      continue;
    }
    out.append(data + copied, pos - copied);
    out += to_[pair];
    pos += length;
    copied = pos;
    ++matches;
    boundary = pos;
    if (!fromBehind && pos < size) walk.emplace(data, size, pos, characters_, 1);
  }
  out.append(data + copied, size - std::min(copied, size));
  return matches;
}

}  // namespace quillet
