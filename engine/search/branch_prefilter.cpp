#include "search/branch_prefilter.h"

#include <cctype>
#include <cstring>

#include "text/character_rule.h"

namespace quillet {
namespace {

constexpr size_t LONGEST_SHAPE = 64;

bool IsAsciiAlnum(unsigned char c) { return c < 0x80 && std::isalnum(c); }

// The end of the class that begins at `pos` (its '['), just past its ']'; npos for a
// class this reading does not follow (one within another).
size_t ClassEnd(std::string_view branch, size_t pos, const CharacterRule& characters) {
  size_t k = pos + 1;
  if (k < branch.size() && branch[k] == '^') ++k;
  if (k < branch.size() && branch[k] == ']') ++k;
  while (k < branch.size()) {
    const char c = branch[k];
    if (c == ']') return k + 1;
    if (c == '[') return std::string_view::npos;
    if (c == '\\') ++k;
    if (k >= branch.size()) break;
    k += characters.LengthWithin(branch.data() + k, branch.size() - k);
  }
  return std::string_view::npos;
}

// The end of the group that begins at `pos` (its '('), just past its ')'; npos when it
// has none.
size_t GroupEnd(std::string_view branch, size_t pos, const CharacterRule& characters) {
  int depth = 0;
  size_t k = pos;
  while (k < branch.size()) {
    const char c = branch[k];
    if (c == '[') {
      k = ClassEnd(branch, k, characters);
      if (k == std::string_view::npos) return k;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return k + 1;
    if (c == '\\') ++k;
    if (k >= branch.size()) break;
    k += characters.LengthWithin(branch.data() + k, branch.size() - k);
  }
  return std::string_view::npos;
}

// The longest run of characters that every match of `branch` (no top-level |) holds as
// it is written: characters outside groups and classes that no count follows. Whatever
// this reading does not know ends the search with the runs found before it, which every
// match still holds; a | outside groups gives none.
std::string RequiredText(std::string_view branch, const CharacterRule& characters) {
  std::string best;
  std::string run;
  size_t lastLength = 0;  // of the run's last character; 0 when a count cannot take it
  const auto endRun = [&] {
    if (run.size() > best.size()) best = run;
    run.clear();
    lastLength = 0;
  };
  const auto dropCounted = [&] {
    run.resize(run.size() - lastLength);
    endRun();
  };
  size_t pos = 0;
  while (pos < branch.size()) {
    const size_t length = characters.LengthWithin(branch.data() + pos, branch.size() - pos);
    const char c = length == 1 ? branch[pos] : '\0';
    if (length > 1) {
      run.append(branch, pos, length);
      lastLength = length;
      pos += length;
      continue;
    }
    switch (c) {
      case '\\': {
        if (pos + 1 >= branch.size()) return endRun(), best;
        const auto next = static_cast<unsigned char>(branch[pos + 1]);
        if (next >= 0x80) return endRun(), best;
        if (IsAsciiAlnum(next)) {
          if (std::strchr("dDwWsShH", next) == nullptr) return endRun(), best;
          endRun();
        } else {
          run += static_cast<char>(next);
          lastLength = 1;
        }
        pos += 2;
        continue;
      }
      case '*':
      case '+':
      case '?':
        dropCounted();
        pos += 1;
        continue;
      case '{': {
        dropCounted();
        const size_t close = branch.find('}', pos);
        if (close == std::string_view::npos) return best;
        pos = close + 1;
        continue;
      }
      case '[':
      case '(': {
        endRun();
        pos = c == '[' ? ClassEnd(branch, pos, characters) : GroupEnd(branch, pos, characters);
        if (pos == std::string_view::npos) return best;
        continue;
      }
      case '|':
      case ')':
        return {};
      case '.':
      case '^':
      case '$':
        endRun();
        pos += 1;
        continue;
      default:
        run += c;
        lastLength = 1;
        pos += 1;
    }
  }
  endRun();
  return best;
}

using ByteSet = std::array<bool, 256>;

void AddByte(ByteSet& set, unsigned char c, bool ignoreCase) {
  set[c] = true;
  if (ignoreCase && std::isalpha(c)) {
    set[static_cast<unsigned char>(std::tolower(c))] = true;
    set[static_cast<unsigned char>(std::toupper(c))] = true;
  }
}

void AddDigits(ByteSet& set) {
  for (unsigned char d = '0'; d <= '9'; ++d) set[d] = true;
}

// The bytes of the class [...] at `pos` (ASCII characters, ranges, \d and escaped
// punctuation only); false otherwise. `pos` goes past it.
bool ReadClass(std::string_view branch, size_t& pos, bool ignoreCase, ByteSet& set) {
  size_t k = pos + 1;
  if (k < branch.size() && (branch[k] == '^' || branch[k] == ']')) return false;
  while (k < branch.size() && branch[k] != ']') {
    auto c = static_cast<unsigned char>(branch[k]);
    if (c >= 0x80 || c == '[') return false;
    if (c == '\\') {
      if (k + 1 >= branch.size()) return false;
      const auto next = static_cast<unsigned char>(branch[k + 1]);
      if (next == 'd') {
        AddDigits(set);
        k += 2;
        continue;
      }
      if (next >= 0x80 || IsAsciiAlnum(next)) return false;
      c = next;
      ++k;
    }
    if (k + 2 < branch.size() && branch[k + 1] == '-' && branch[k + 2] != ']') {
      const auto last = static_cast<unsigned char>(branch[k + 2]);
      if (last >= 0x80 || last == '\\' || last == '[' || last < c) return false;
      for (unsigned b = c; b <= last; ++b) AddByte(set, static_cast<unsigned char>(b), ignoreCase);
      k += 3;
      continue;
    }
    AddByte(set, c, ignoreCase);
    ++k;
  }
  if (k >= branch.size()) return false;
  pos = k + 1;
  return true;
}

// The byte sets of each place of a branch that matches a fixed number of ASCII bytes:
// ASCII characters, escaped punctuation, \d and classes, each alone or with an exact
// count {n}; empty for any other branch.
std::vector<ByteSet> ShapeOf(std::string_view branch, bool ignoreCase) {
  std::vector<ByteSet> shape;
  size_t pos = 0;
  while (pos < branch.size()) {
    ByteSet set{};
    const auto c = static_cast<unsigned char>(branch[pos]);
    if (c >= 0x80 || std::strchr(".^$|()*+?{}]", c) != nullptr) return {};
    if (c == '[') {
      if (!ReadClass(branch, pos, ignoreCase, set)) return {};
    } else if (c == '\\') {
      if (pos + 1 >= branch.size()) return {};
      const auto next = static_cast<unsigned char>(branch[pos + 1]);
      if (next == 'd') {
        AddDigits(set);
      } else if (next >= 0x80 || IsAsciiAlnum(next)) {
        return {};
      } else {
        AddByte(set, next, ignoreCase);
      }
      pos += 2;
    } else {
      AddByte(set, c, ignoreCase);
      pos += 1;
    }
    size_t count = 1;
    if (pos < branch.size() && std::strchr("*+?", branch[pos]) != nullptr) return {};
    if (pos < branch.size() && branch[pos] == '{') {
      count = 0;
      size_t k = pos + 1;
      while (k < branch.size() && branch[k] >= '0' && branch[k] <= '9' && count <= LONGEST_SHAPE) {
        count = count * 10 + static_cast<size_t>(branch[k] - '0');
        ++k;
      }
      if (k == pos + 1 || k >= branch.size() || branch[k] != '}' || count == 0) return {};
      pos = k + 1;
      if (pos < branch.size() && std::strchr("*+?{", branch[pos]) != nullptr) return {};
    }
    if (shape.size() + count > LONGEST_SHAPE) return {};
    shape.insert(shape.end(), count, set);
  }
  return shape;
}

size_t SingleByte(const ByteSet& set) {
  size_t found = 256;
  for (size_t b = 0; b < 256; ++b) {
    if (!set[b]) continue;
    if (found != 256) return 256;
    found = b;
  }
  return found;
}

}  // namespace

std::optional<BranchPrefilter> BranchPrefilter::Of(std::string_view branch,
                                                   const CodePage& codePage, bool ignoreCase) {
  BranchPrefilter prefilter;
  // A text of one byte is found on most lines: the expression's own search is faster.
  if (!ignoreCase) prefilter.required_ = RequiredText(branch, CharacterRule(codePage));
  if (prefilter.required_.size() >= 2) return prefilter;
  prefilter.required_.clear();
  prefilter.shape_ = ShapeOf(branch, ignoreCase);
  for (size_t k = 0; k < prefilter.shape_.size(); ++k) {
    if (SingleByte(prefilter.shape_[k]) != 256) {
      prefilter.anchor_ = k;
      return prefilter;
    }
  }
  return std::nullopt;
}

size_t BranchPrefilter::Find(const char* data, size_t size, size_t from) const {
  if (from >= size) return size;
  if (!required_.empty()) {
#ifdef __GLIBC__
    // glibc's memmem compares many bytes at a time; std::string_view::find one.
    const void* found = memmem(data + from, size - from, required_.data(), required_.size());
    return found == nullptr ? size : static_cast<size_t>(static_cast<const char*>(found) - data);
#else
    const size_t found = std::string_view(data, size).find(required_, from);
    return found == std::string_view::npos ? size : found;
#endif
  }
  const size_t length = shape_.size();
  const int anchorByte = static_cast<int>(SingleByte(shape_[anchor_]));
  for (size_t at = from + anchor_; at < size;) {
    const void* found = std::memchr(data + at, anchorByte, size - at);
    if (found == nullptr) return size;
    const size_t anchorAt = static_cast<size_t>(static_cast<const char*>(found) - data);
    const size_t start = anchorAt - anchor_;
    if (start + length <= size) {
      size_t k = 0;
      while (k < length && shape_[k][static_cast<unsigned char>(data[start + k])]) ++k;
      if (k == length) return start;
    }
    at = anchorAt + 1;
  }
  return size;
}

}  // namespace quillet
