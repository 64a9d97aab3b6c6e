// What a count edit (delete, keep) leaves of a line: up to two pieces of the
// line's content (its bytes before the terminator) and whether the terminator
// follows them. The edits state their rule once, as a cut worked out from the
// content's units; the drivers (one line in memory, a block of complete
// lines, a line read by position) count the units and put the pieces out.
//
// Units are bytes, or characters of the character rule. A driver hands the
// rule a view of the content with three questions, in the same words for
// every form of line:
//   uint64_t Size()                           the content's bytes
//   Units First(uint64_t from, int64_t n)     the first n units from `from`
//   Units Last(uint64_t from, int64_t n)      the last n units of [from, Size())
// where a count of 0 or less takes none.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "quillet/line_options.h"
#include "simd/simd_target.h"
#include "text/character_rule.h"

namespace quillet {

// Where a count of units reaches.
struct Units {
  uint64_t bytes = 0;  // the bytes of the units counted
  bool whole = true;   // there were at least as many units as were asked
};

// A piece [begin, end) of a line's content.
struct Piece {
  uint64_t begin = 0;
  uint64_t end = 0;
  uint64_t size() const { return end - begin; }
};

struct LineCut {
  bool whole = false;       // the line stays as it is, terminator and all
  Piece first;              // the pieces kept, in this order
  Piece second;
  bool terminator = false;  // the terminator follows them

  static LineCut Whole() { return {true, {}, {}, false}; }
  static LineCut Empty() { return {}; }
};

// The count of bytes from a text of `available` bytes.
inline Units BytesOf(int64_t count, uint64_t available) {
  if (count <= 0) return {0, true};
  const bool whole = static_cast<uint64_t>(count) <= available;
  return {whole ? static_cast<uint64_t>(count) : available, whole};
}

// A content in memory, counted in bytes.
class ByteUnits {
 public:
  explicit ByteUnits(std::string_view text) : size_(text.size()) {}
  uint64_t Size() const { return size_; }
  Units First(uint64_t from, int64_t count) const { return BytesOf(count, size_ - from); }
  Units Last(uint64_t from, int64_t count) const { return BytesOf(count, size_ - from); }

 private:
  uint64_t size_;
};

// A content in memory, counted in characters (walked from its first byte).
class CharacterUnits {
 public:
  CharacterUnits(std::string_view text, const CharacterRule& characters)
      : text_(text), characters_(characters) {}
  uint64_t Size() const { return text_.size(); }
  Units First(uint64_t from, int64_t count) const {
    const CharacterSpan span = characters_.First(From(from), count);
    return {span.bytes, span.whole};
  }
  Units Last(uint64_t from, int64_t count) const {
    const CharacterSpan span = characters_.Last(From(from), count);
    return {span.bytes, span.whole};
  }

 private:
  // The rules ask from within the content only.
  std::string_view From(uint64_t from) const {
    return {text_.data() + from, text_.size() - static_cast<size_t>(from)};
  }

  std::string_view text_;
  const CharacterRule& characters_;
};

// The rules are inline in every driver: the block forms call them for each
// line (out of line, delete by characters took 2.5 M more instructions on
// 4 MiB).

// The delete rule. Head first, then tail: a count that reaches the whole
// line (the terminator one unit of it) empties the line, terminator and all;
// a smaller one removes units at the start, or just before the terminator.
// (A count of all the content's units leaves the terminator alone, or
// nothing when there is none.)
template <typename Content>
QUILLET_ALWAYS_INLINE LineCut DeleteCut(const DeleteOption& option, const Content& content,
                                        bool hasTerminator) {
  const uint64_t size = content.Size();
  Piece kept{0, size};
  if (option.headCount > 0) {
    const Units head = content.First(0, option.headCount);
    if (!head.whole) return LineCut::Empty();
    kept.begin = head.bytes;
  }
  if (option.tailCount > 0) {
    const Units tail = content.Last(kept.begin, option.tailCount);
    if (!tail.whole) return LineCut::Empty();
    kept.end = size - tail.bytes;
  }
  return {false, kept, {}, hasTerminator};
}

// The delete rule for contents counted in bytes, as DeleteCut gives it with
// ByteUnits, with the counts taken once and one comparison a line: the block
// form's specialisation (on 16 MiB of delete-head-and-tail, 2.9 M fewer
// instructions than DeleteCut). The line loop's differential check holds the
// block form to the line form, which asks DeleteCut.
class DeleteBytesCut {
 public:
  explicit DeleteBytesCut(const DeleteOption& option)
      : head_(option.headCount > 0 ? static_cast<uint64_t>(option.headCount) : 0),
        tail_(option.tailCount > 0 ? static_cast<uint64_t>(option.tailCount) : 0) {}

  // Both counts are below 2^63, so their sum does not wrap.
  QUILLET_ALWAYS_INLINE LineCut Of(uint64_t size, bool hasTerminator) const {
    if (size < head_ + tail_) return LineCut::Empty();
    return {false, {head_, size - tail_}, {}, hasTerminator};
  }

 private:
  uint64_t head_;
  uint64_t tail_;
};

// The keep rule, step one: the line stays whole when head + tail reaches its
// length less one, the terminator one unit; that is, when its content holds
// fewer than head + tail + 2 units, one fewer without a terminator. This
// comes before anything else, also with a negative tail.
template <typename Content>
QUILLET_ALWAYS_INLINE bool KeepLeavesWhole(const KeepOption& option, const Content& content,
                                           bool hasTerminator) {
  const int64_t reach =
      int64_t{option.headCount} + option.tailCount + 2 - (hasTerminator ? 1 : 0);
  return reach > 0 && !content.First(0, reach).whole;
}

// Whether the keep rule takes a tail, and with it, removes from the content
// every other byte of the terminator's kind (see KeepCut).
inline bool KeepTakesTail(const KeepOption& option) { return option.tailCount >= 0; }

// The keep rule past step one. With a negative tail, the first head units of
// the content, and no terminator. Otherwise `kept` is the content without
// the other bytes of the terminator's kind (found as the replace edit finds
// them, by the driver): the first head units and the last tail units of it,
// then the terminator.
template <typename Content>
QUILLET_ALWAYS_INLINE LineCut KeepCut(const KeepOption& option, const Content& kept,
                                      bool hasTerminator) {
  const uint64_t size = kept.Size();
  const Piece head{0, kept.First(0, option.headCount).bytes};
  if (!KeepTakesTail(option)) return {false, head, {}, false};
  const Piece tail{size - kept.Last(0, option.tailCount).bytes, size};
  return {false, head, tail, hasTerminator};
}

}  // namespace quillet
