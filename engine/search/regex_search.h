// Regular expressions over the lines of a code page (Oniguruma, Perl syntax with named
// groups), stepping whole characters as the literal searches do, and the replacement
// texts that name their groups ($1 to $9, ${name}, $0, $$).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"

namespace quillet {

struct RegexPattern;  // the compiled pattern; Oniguruma's object behind it

// Where the last search matched, and the bytes it searched: each thread searching with
// one RegexSearch has its own.
class RegexMatch {
 public:
  RegexMatch();
  ~RegexMatch();
  RegexMatch(RegexMatch&&) noexcept;
  RegexMatch& operator=(RegexMatch&&) noexcept;

  // Group `group` of the last match (0: the whole match) as offsets into the line;
  // false for a group that took no part in it.
  bool Group(int group, size_t& begin, size_t& end) const;

 private:
  friend class RegexSearch;
  struct State;
  std::unique_ptr<State> state_;
};

class RegexSearch {
 public:
  struct Compiled;

  // The pattern's bytes are in `codePage`. With `ignoreCase`, ASCII letters that start
  // a character match either case, as in the literal searches. A pattern the library
  // refuses gives its reason in `error`, in English.
  static Compiled Compile(std::string_view pattern, const CodePage& codePage, bool ignoreCase);
  // The same for FindInLines: ^ also matches after each LF of the text (and $ before
  // each LF).
  static Compiled CompileForLines(std::string_view pattern, const CodePage& codePage,
                                  bool ignoreCase);
  // The same with every byte a character of its own, whatever the code page: for a
  // pattern of ASCII bytes that can only match ASCII characters (see its caller), whose
  // matches are then found at the same places, and where a character of more bytes
  // would be stepped through slowly.
  static Compiled CompileBytesForLines(std::string_view pattern, bool ignoreCase);

  RegexSearch(RegexSearch&&) noexcept;
  RegexSearch& operator=(RegexSearch&&) noexcept;
  ~RegexSearch();

  // Finds the first match that starts at or after `from` (a character start) in the line
  // `line` (without its line end): ^ matches at the line's start and $ at its end only.
  bool Find(std::string_view line, size_t from, RegexMatch& match) const;

  // The start of the first match at or after `from` in `size` bytes of many lines,
  // searched where they lie (no copy): its offset, or `size` when there is none. The
  // bytes must end in a byte that is no lead byte (a block's last LF), so that the
  // character rule never reads past them.
  size_t FindInLines(const char* data, size_t size, size_t from) const;

  // The number of groups of the pattern, and the number of the group `name` names (0
  // when none, or when the name is given to more than one group).
  int GroupCount() const;
  int GroupNumber(std::string_view name) const;

 private:
  static Compiled CompileOptions(std::string_view pattern, const CodePage* codePage,
                                 bool ignoreCase, unsigned libraryOptions);
  explicit RegexSearch(std::unique_ptr<RegexPattern> pattern);
  std::unique_ptr<RegexPattern> pattern_;
};

struct RegexSearch::Compiled {
  std::optional<RegexSearch> search;
  std::string error;
};

// A replacement text with its group references resolved against one pattern.
class RegexReplacement {
 public:
  struct Parsed;

  // `text` is in `codePage`. Refused: a $ that ends the text or is followed by anything
  // but a digit, {name} or $; a group the pattern does not have.
  static Parsed Parse(std::string_view text, const RegexSearch& search, const CodePage& codePage);

  // Appends the replacement of the last match of `match` in `line` to `out`.
  void AppendTo(std::string& out, std::string_view line, const RegexMatch& match) const;

 private:
  struct Piece {
    int group;             // -1: the literal text
    std::string literal;
  };
  std::vector<Piece> pieces_;
};

struct RegexReplacement::Parsed {
  std::optional<RegexReplacement> replacement;
  std::string error;
};

}  // namespace quillet
