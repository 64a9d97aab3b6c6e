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
#include <type_traits>
#include <vector>

#include "text/case_fold.h"

namespace quillet {

class WordAutomaton {
 public:
  // Empty words are left out (they would match everywhere); repeated words
  // are allowed. The words together hold fewer than 2^31 bytes. Ignoring
  // case, every ASCII letter of the words and of the text matches either
  // case, wherever it stands (the caller narrows that down).
  explicit WordAutomaton(const std::vector<std::string>& words,
                         LetterCase letterCase = LetterCase::Exact);

  // Walks [data + from, data + size) from the start state. At each position
  // where words end, calls accept(start) for each of them, the longest first;
  // stops at the first call that returns true and returns its start, or
  // returns size when none did. So the result is the start of the match that
  // ends first among the accepted ones. An accept that takes two arguments
  // also gets the index of the first word, in the order given, that ends
  // there with that length.
  template <typename Accept>
  size_t Find(const char* data, size_t size, size_t from, Accept&& accept) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    uint32_t code = START;
    for (size_t i = from; i < size; ++i) {
      if (code == START) {
        i = SkipToWordStart(bytes, size, i);
        if (i == size) break;
      }
      const uint8_t byteClass = classes_[bytes[i]];
      const uint32_t next =
          code < sparseBase_ ? dense_[code + byteClass] : SparseNext(code, byteClass);
      code = next & STATE_MASK;
      if ((next & ENDS_WORD) == 0) continue;
      for (uint32_t o = firstOutput_[StateOf(code)]; o != NONE; o = nextOutput_[o]) {
        const size_t start = i + 1 - depth_[o];
        if constexpr (std::is_invocable_v<Accept&, size_t, uint32_t>) {
          if (accept(start, wordOf_[o])) return start;
        } else {
          if (accept(start)) return start;
        }
      }
    }
    return size;
  }

 private:
  static constexpr uint32_t START = 0;
  static constexpr uint32_t NONE = UINT32_MAX;
  // Set in a transition whose target state has words ending in it.
  static constexpr uint32_t ENDS_WORD = uint32_t{1} << 31;
  static constexpr uint32_t STATE_MASK = ENDS_WORD - 1;

  // In the start state, the bytes that begin no word lead back to it: they
  // are passed over without a transition.
  size_t SkipToWordStart(const unsigned char* bytes, size_t size, size_t i) const {
    const bool* starts = startsWord_.data();
    while (i + 4 <= size &&
           !(starts[bytes[i]] | starts[bytes[i + 1]] | starts[bytes[i + 2]] | starts[bytes[i + 3]])) {
      i += 4;
    }
    while (i < size && !starts[bytes[i]]) ++i;
    return i;
  }

  // A state is known in a scan by its code: a dense state's code is the
  // offset of its row, so a step is one addition and one load; a sparse
  // state's code is sparseBase_ plus its rank among the sparse states.
  uint32_t StateOf(uint32_t code) const {
    return code < sparseBase_ ? code / classCount_ : code - sparseBase_ + denseStates_;
  }
  uint32_t CodeOf(uint32_t state) const {
    return state < denseStates_ ? state * classCount_ : sparseBase_ + (state - denseStates_);
  }
  uint32_t SparseNext(uint32_t code, uint8_t byteClass) const;

  std::array<bool, 256> startsWord_{};
  std::array<uint8_t, 256> classes_{};
  uint32_t classCount_ = 0;
  uint32_t denseStates_ = 0;
  uint32_t sparseBase_ = 0;  // denseStates_ * classCount_
  // Full rows of the first denseStates_ states, each entry the code of the
  // target, with ENDS_WORD set when words end in it.
  std::vector<uint32_t> dense_;
  // Edges of the other states, their targets coded as in dense_: state
  // s >= denseStates_ owns the entries edgeBegin_[s - denseStates_] up to
  // edgeBegin_[s - denseStates_ + 1].
  std::vector<uint32_t> edgeBegin_;
  std::vector<uint8_t> edgeClass_;
  std::vector<uint32_t> edgeTarget_;
  std::vector<uint32_t> failure_;  // by state
  std::vector<uint32_t> depth_;
  std::vector<uint32_t> wordOf_;  // by state: the first word that ends in it
  // The states whose words end at a state: its own word when it ends one,
  // then along the failure links; NONE ends the list.
  std::vector<uint32_t> firstOutput_;
  std::vector<uint32_t> nextOutput_;
};

}  // namespace quillet
