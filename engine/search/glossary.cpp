#include "search/glossary.h"

#include <algorithm>

namespace quillet {

Glossary::Glossary(const std::vector<GlossaryPair>& pairs, const CodePage& codePage,
                   LetterCase letterCase)
    : characters_(codePage), ignoreCase_(letterCase == LetterCase::Ignore) {
  rootEdges_.fill(NONE);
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
      nodes_[node].pair = static_cast<uint32_t>(to_.size());
      to_.push_back(pair.to);
    }
  }
  Pack();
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

}  // namespace quillet
