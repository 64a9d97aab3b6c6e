#include "search/word_automaton.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

// Room for the full transition rows, in entries: 1 MiB at most, so that
// the rows a scan keeps going back to stay in the processor's cache. A
// thousand words fit whole; beyond that the shallow states, where a scan
// spends most of its bytes, keep full rows. Short word lists get less room:
// filling a table far larger than the words would cost more than a line
// costs to search.
constexpr size_t DENSE_ENTRIES = size_t{1} << 18;
constexpr size_t DENSE_ENTRIES_PER_WORD_BYTE = 16;

// The trie as it is built: each node's edges in insertion order.
struct TrieNode {
  std::vector<std::pair<uint8_t, uint32_t>> edges;
  uint32_t depth = 0;
  bool endsWord = false;
  uint32_t firstWord = 0;  // when endsWord: the first word that ends here

  uint32_t Child(uint8_t byteClass) const {
    for (const auto& edge : edges) {
      if (edge.first == byteClass) return edge.second;
    }
    return UINT32_MAX;
  }
};

}  // namespace

WordAutomaton::WordAutomaton(const std::vector<std::string>& givenWords, LetterCase letterCase) {
  const bool ignoreCase = letterCase == LetterCase::Ignore;
  std::vector<std::string> smallWords;
  if (ignoreCase) {
    smallWords = givenWords;
    for (std::string& word : smallWords) {
      for (char& c : word) c = ToAsciiLower(c);
    }
  }
  const std::vector<std::string>& words = ignoreCase ? smallWords : givenWords;
  std::array<bool, 256> used{};
  for (const std::string& word : words) {
    for (char c : word) used[static_cast<unsigned char>(c)] = true;
  }
  // Class 0 holds the bytes of no word, when there are any.
  classCount_ = std::find(used.begin(), used.end(), false) != used.end() ? 1 : 0;
  for (int b = 0; b < 256; ++b) {
    if (used[b]) classes_[b] = static_cast<uint8_t>(classCount_++);
  }
  // Capitals share the class of their small letters, which alone are in the words.
  if (ignoreCase) {
    for (int b = 'A'; b <= 'Z'; ++b) classes_[b] = classes_[b | 0x20];
  }

  std::vector<TrieNode> trie(1);
  for (uint32_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    if (word.empty()) continue;
    uint32_t node = 0;
    for (char c : word) {
      const uint8_t byteClass = classes_[static_cast<unsigned char>(c)];
      uint32_t child = trie[node].Child(byteClass);
      if (child == UINT32_MAX) {
        child = static_cast<uint32_t>(trie.size());
        trie[node].edges.emplace_back(byteClass, child);
        TrieNode next;
        next.depth = trie[node].depth + 1;
        trie.push_back(std::move(next));
      }
      node = child;
    }
    if (!trie[node].endsWord) trie[node].firstWord = w;
    trie[node].endsWord = true;
  }

  // Number the states breadth first, so that a state's failure target, being
  // shallower, always comes before it, and the dense rows are the shallow ones.
  std::vector<uint32_t> order{0};
  std::vector<uint32_t> id(trie.size());
  for (size_t k = 0; k < order.size(); ++k) {
    std::vector<std::pair<uint8_t, uint32_t>>& edges = trie[order[k]].edges;
    std::sort(edges.begin(), edges.end());
    for (const auto& edge : edges) {
      id[edge.second] = static_cast<uint32_t>(order.size());
      order.push_back(edge.second);
    }
  }
  const auto states = static_cast<uint32_t>(order.size());
  depth_.resize(states);
  wordOf_.resize(states);
  failure_.assign(states, START);
  firstOutput_.assign(states, NONE);
  nextOutput_.assign(states, NONE);
  for (uint32_t s = 0; s < states; ++s) {
    depth_[s] = trie[order[s]].depth;
    wordOf_[s] = trie[order[s]].firstWord;
    if (trie[order[s]].endsWord) firstOutput_[s] = s;
  }
  size_t wordBytes = 0;
  for (const std::string& word : words) wordBytes += word.size();
  const size_t room = std::min(DENSE_ENTRIES, wordBytes * DENSE_ENTRIES_PER_WORD_BYTE);
  denseStates_ = static_cast<uint32_t>(std::min<size_t>(states, std::max<size_t>(1, room / classCount_)));
  sparseBase_ = denseStates_ * classCount_;
  dense_.assign(sparseBase_, START);
  for (const std::string& word : words) {
    if (!word.empty()) startsWord_[static_cast<unsigned char>(word[0])] = true;
  }
  if (ignoreCase) {
    for (int b = 'A'; b <= 'Z'; ++b) startsWord_[b] = startsWord_[b | 0x20];
  }

  const auto flagged = [this](uint32_t state) {
    return firstOutput_[state] != NONE ? CodeOf(state) | ENDS_WORD : CodeOf(state);
  };
  const auto child = [&](uint32_t state, uint8_t byteClass) {
    const uint32_t node = trie[order[state]].Child(byteClass);
    return node == UINT32_MAX ? NONE : id[node];
  };
  // The full transition of a state whose failure link is known.
  const auto transition = [&](uint32_t state, uint8_t byteClass) {
    for (;;) {
      if (state < denseStates_) return StateOf(dense_[state * classCount_ + byteClass] & STATE_MASK);
      const uint32_t target = child(state, byteClass);
      if (target != NONE) return target;
      state = failure_[state];
    }
  };

  for (uint32_t s = 0; s < states; ++s) {
    for (const auto& edge : trie[order[s]].edges) {
      const uint32_t target = id[edge.second];
      const uint32_t fail = s == START ? START : transition(failure_[s], edge.first);
      failure_[target] = fail;
      nextOutput_[target] = firstOutput_[fail];
      if (firstOutput_[target] == NONE) firstOutput_[target] = firstOutput_[fail];
    }
    if (s >= denseStates_) continue;
    uint32_t* row = &dense_[s * classCount_];
    const uint32_t* failRow = &dense_[failure_[s] * classCount_];
    for (uint32_t c = 0; c < classCount_; ++c) {
      const uint32_t target = child(s, static_cast<uint8_t>(c));
      if (target != NONE) {
        row[c] = flagged(target);
      } else {
        row[c] = s == START ? START : failRow[c];
      }
    }
  }

  edgeBegin_.reserve(states - denseStates_ + 1);
  for (uint32_t s = denseStates_; s < states; ++s) {
    edgeBegin_.push_back(static_cast<uint32_t>(edgeClass_.size()));
    for (const auto& edge : trie[order[s]].edges) {
      edgeClass_.push_back(edge.first);
      edgeTarget_.push_back(flagged(id[edge.second]));
    }
  }
  edgeBegin_.push_back(static_cast<uint32_t>(edgeClass_.size()));
}

uint32_t WordAutomaton::SparseNext(uint32_t code, uint8_t byteClass) const {
  uint32_t state = StateOf(code);
  do {
    const uint32_t k = state - denseStates_;
    for (uint32_t e = edgeBegin_[k]; e < edgeBegin_[k + 1]; ++e) {
      if (edgeClass_[e] == byteClass) return edgeTarget_[e];
    }
    state = failure_[state];
  } while (state >= denseStates_);
  return dense_[state * classCount_ + byteClass];
}

}  // namespace quillet
