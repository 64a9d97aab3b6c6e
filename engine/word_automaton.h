// An Aho-Corasick automaton over bytes: finds every occurrence of any of many
// words in one left-to-right pass, whatever the number of words.
//
// Bytes that occur in no word share one class, so a transition row has one
// entry per byte class. The states nearest the start (the first in
// breadth-first order) get a full row each, up to a memory budget; deeper
// states keep only their own edges and fall back along their failure link,
// which costs amortised constant time per byte as well.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

class WordAutomaton {
 public:
  // Empty words are left out (they would match everywhere); repeated words
  // are allowed. The words together hold fewer than 2^31 bytes.
  explicit WordAutomaton(const std::vector<std::string>& words);

  // Walks [data + from, data + size) from the start state. At each position
  // where words end, calls accept(start) for each of them, the longest first;
  // stops at the first call that returns true and returns its start, or
  // returns size when none did. So the result is the start of the match that
  // ends first among the accepted ones.
  template <typename Accept>
  size_t Find(const char* data, size_t size, size_t from, Accept&& accept) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    uint32_t state = START;
    for (size_t i = from; i < size; ++i) {
      const uint32_t next = Next(state, classes_[bytes[i]]);
      state = next & STATE_MASK;
      if ((next & ENDS_WORD) == 0) continue;
      for (uint32_t o = firstOutput_[state]; o != NONE; o = nextOutput_[o]) {
        const size_t start = i + 1 - depth_[o];
        if (accept(start)) return start;
      }
    }
    return size;
  }

  size_t StateCount() const { return depth_.size(); }

 private:
  static constexpr uint32_t START = 0;
  static constexpr uint32_t NONE = UINT32_MAX;
  // Set in a transition whose target state has words ending in it.
  static constexpr uint32_t ENDS_WORD = uint32_t{1} << 31;
  static constexpr uint32_t STATE_MASK = ENDS_WORD - 1;

  uint32_t Next(uint32_t state, uint8_t byteClass) const {
    if (state < denseStates_) return dense_[size_t{state} * classCount_ + byteClass];
    return SparseNext(state, byteClass);
  }
  uint32_t SparseNext(uint32_t state, uint8_t byteClass) const;

  std::array<uint8_t, 256> classes_{};
  uint32_t classCount_ = 1;
  uint32_t denseStates_ = 0;
  // Full rows of the first denseStates_ states, ENDS_WORD set as for targets.
  std::vector<uint32_t> dense_;
  // Edges of the other states: state s >= denseStates_ owns the entries
  // edgeBegin_[s - denseStates_] up to edgeBegin_[s - denseStates_ + 1].
  std::vector<uint32_t> edgeBegin_;
  std::vector<uint8_t> edgeClass_;
  std::vector<uint32_t> edgeTarget_;
  std::vector<uint32_t> failure_;
  std::vector<uint32_t> depth_;
  // The states whose words end at a state: its own word when it ends one,
  // then along the failure links; NONE ends the list.
  std::vector<uint32_t> firstOutput_;
  std::vector<uint32_t> nextOutput_;
};

}  // namespace quillet
