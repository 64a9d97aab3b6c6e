/*
 * Resolves long options typed on the command line. MatchLongOption takes an exact name, or else a
 * beginning shared by only one option. NearestOption suggests a misspelt name by counting slips
 * between the lowered text and each name, and rejects any name that needs too many slips.
 */
#include "option_spelling.h"

#include <algorithm>
#include <cctype>

namespace quillet::cli {
namespace {

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Edits between the two texts: insertions, deletions, substitutions and
// swaps of neighbours (optimal string alignment distance).
size_t Slips(const std::string& a, const std::string& b) {
  // The table has one more row and column than the texts. d[i][j] is the number of slips between
  // the first i letters of a and the first j letters of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      // Two neighbours swapped count as one slip, so "ab" against "ba" gives 1 rather than 2
      // substitutions.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

LongOptionMatch MatchLongOption(std::string_view typed, const std::vector<std::string>& names) {
  LongOptionMatch match;
  // An exact spelling wins even when it also begins longer names, so "in" picks "in" over
  // "include" and "in-place".
  if (std::find(names.begin(), names.end(), typed) != names.end()) {
    match.name = std::string(typed);
    return match;
  }
  if (typed.empty()) return match;
  for (const std::string& name : names) {
    if (name.compare(0, typed.size(), typed) == 0) match.candidates.push_back(name);
  }
  // With two or more beginnings the name stays empty and the candidates are kept for the ambiguity
  // message. With none, both fields stay empty.
  if (match.candidates.size() == 1) {
    match.name = match.candidates.front();
    match.candidates.clear();
  }
  return match;
}

std::string NearestOption(std::string_view typed, const std::vector<std::string>& names) {
  const std::string lowered = Lowered(typed);
  std::string nearest;
  size_t fewest = 0;
  for (const std::string& name : names) {
    const size_t slips = Slips(lowered, name);
    // Only the typed text is lowered. On a tie the earlier name stays. With no names, nearest
    // stays empty and the empty string comes back.
    if (nearest.empty() || slips < fewest) {
      nearest = name;
      fewest = slips;
    }
  }
  // Two slips in a name of six letters or more, one in a shorter one.
  const size_t allowed = lowered.size() >= 6 ? 2 : 1;
  // "recurse" (7 letters) against "recursive" needs two insertions, which is within the 2 allowed,
  // so it is suggested.
  return fewest <= allowed ? nearest : std::string();
}

}  // namespace quillet::cli
