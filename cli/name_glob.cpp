#include "name_glob.h"

#include <cctype>
#include <string>

namespace quillet::cli {
namespace {

// The length of the character at `at`: a UTF-8 sequence, or one byte.
size_t CharacterLength(std::string_view text, size_t at) {
  size_t length = 1;
  while (at + length < text.size() &&
         (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80 &&
         static_cast<unsigned char>(text[at]) >= 0xC0) {
    ++length;
  }
  return length;
}

char Folded(char c, bool ignoreCase) {
  return ignoreCase ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
}

// Whether the character `c` of the name is in the set that starts at
// glob[at] just after "["; `end` gets the place after its "]". A "[" with no
// "]" is an ordinary character: `end` stays npos.
bool InSet(std::string_view glob, size_t at, std::string_view c, bool ignoreCase, size_t& end) {
  end = std::string_view::npos;
  const bool negated = at < glob.size() && (glob[at] == '!' || glob[at] == '^');
  if (negated) ++at;
  bool found = false;
  for (size_t k = at; k < glob.size(); ++k) {
    if (glob[k] == ']' && k > at) {
      end = k + 1;
      return found != negated;
    }
    const size_t length = CharacterLength(glob, k);
    const std::string_view member = glob.substr(k, length);
    if (k + length + 1 < glob.size() && glob[k + length] == '-' && glob[k + length + 1] != ']') {
      const char low = Folded(glob[k], ignoreCase), high = Folded(glob[k + length + 1], ignoreCase);
      const char one = Folded(c[0], ignoreCase);
      if (c.size() == 1 && length == 1 && low <= one && one <= high) found = true;
      k += length + 1;
      continue;
    }
    if (member.size() == c.size() &&
        (c.size() > 1 ? member == c : Folded(member[0], ignoreCase) == Folded(c[0], ignoreCase))) {
      found = true;
    }
    k += length - 1;
  }
  return false;
}

}  // namespace

bool NameMatches(std::string_view glob, std::string_view name, bool ignoreCase) {
  // Backtracking to the last star: linear in practice for names.
  size_t g = 0, n = 0;
  size_t starGlob = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    const size_t length = CharacterLength(name, n);
    const std::string_view c = name.substr(n, length);
    if (g < glob.size()) {
      if (glob[g] == '*') {
        starGlob = ++g;
        starName = n;
        continue;
      }
      if (glob[g] == '?') {
        ++g;
        n += length;
        continue;
      }
      if (glob[g] == '[') {
        size_t end = 0;
        const bool in = InSet(glob, g + 1, c, ignoreCase, end);
        if (end != std::string_view::npos) {
          if (in) {
            g = end;
            n += length;
            continue;
          }
        } else if (c == "[") {
          ++g;
          ++n;
          continue;
        }
      } else if (Folded(glob[g], ignoreCase) == Folded(name[n], ignoreCase)) {
        ++g;
        ++n;
        continue;
      }
    }
    if (starGlob == std::string_view::npos) return false;
    g = starGlob;
    starName += CharacterLength(name, starName);
    n = starName;
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  return g == glob.size();
}

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?[") != std::string_view::npos;
}

}  // namespace quillet::cli
