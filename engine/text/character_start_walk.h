// Which positions of a text start a character, asked for positions that go
// (nearly) forward: the text is walked one character at a time by the
// character rule, never scanned backwards from each position, so all the
// answers for a text cost time linear in the text.
//
// The character starts are those walked from a given start. The position
// after an LF is always one (an LF is a character of its own or the trail
// byte of a two-byte one, and never inside a four-byte one), so a text of
// several lines gives each line the starts walked from that line's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "text/character_rule.h"

namespace quillet {

class CharacterStartWalk {
 public:
  // `from` starts a character of [data, data + size). `reach` (at least 1)
  // bounds how far back a question may go: every position asked is at least
  // the highest position asked before it, plus 1, minus reach.
  CharacterStartWalk(const char* data, size_t size, size_t from, const CharacterRule& characters,
                     size_t reach)
      : data_(data), size_(size), from_(from), next_(from), reach_(reach), characters_(characters) {
    size_t window = 64;
    while (window < reach + 4) window *= 2;  // a four-byte character past the highest asked
    if (window > sizeof local_) {
      heap_ = std::make_unique<uint8_t[]>(window);
      starts_ = heap_.get();
    } else {
      std::memset(local_, 0, window);
    }
    mask_ = window - 1;
  }

  CharacterStartWalk(const CharacterStartWalk&) = delete;
  CharacterStartWalk& operator=(const CharacterStartWalk&) = delete;

  // Whether `pos` (from <= pos < size) starts a character.
  bool IsStart(size_t pos) {
    // In UTF-8 the bytes around a position tell, with no walk.
    if (characters_.SelfSynchronising()) {
      return characters_.StartAtOrBefore(data_, size_, from_, pos) == pos;
    }
    if (pos >= next_) WalkPast(pos);
    return starts_[pos & mask_] != 0;
  }

 private:
  // A long way ahead, the walk may resume at any position that must start a
  // character, whatever came before it, as long as it is no later than the
  // lowest position that can still be asked.
  static constexpr size_t SKIP_BYTES = 64;

  void WalkPast(size_t pos) {
    if (pos - next_ > reach_ + SKIP_BYTES) {
      for (size_t t = pos + 1 - reach_; t > next_; --t) {
        if (characters_.EndsCharacter(static_cast<unsigned char>(data_[t - 1]))) {
          next_ = t;
          break;
        }
      }
    }
    while (next_ <= pos) {
      const size_t length = characters_.Length(data_ + next_, size_ - next_);
      starts_[next_ & mask_] = 1;
      for (size_t k = 1; k < length; ++k) starts_[(next_ + k) & mask_] = 0;
      next_ += length;
    }
  }

  const char* data_;
  size_t size_;
  size_t from_;
  size_t next_;  // the first character start not yet recorded
  size_t reach_;
  const CharacterRule& characters_;
  // Whether each of the last positions walked starts a character, by
  // position modulo the window.
  uint8_t local_[256];
  std::unique_ptr<uint8_t[]> heap_;
  uint8_t* starts_ = local_;
  size_t mask_ = 0;
};

}  // namespace quillet
