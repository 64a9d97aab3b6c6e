/*
 * Wraps Oniguruma: patterns are compiled with the code page's own encoding, or as plain bytes, and
 * replacement texts are parsed into literal and group pieces. A RegexSearch owns the compiled
 * pattern through RegexPattern, while each RegexMatch owns the region and the padded copy of the
 * line it last searched, so one compiled pattern can be searched from several threads, each with
 * its own match. Single lines are copied and padded before each search; blocks of lines are
 * searched where they lie. The library is initialised once, before the first compile.
 */
#include "search/regex_search.h"

#include <oniguruma.h>

#include <cstring>
#include <mutex>

#include "search/regex_encoding.h"
#include "text/character_rule.h"

namespace quillet {
namespace {

// Bytes after the searched line (and the pattern) that may be read: the character rule
// looks at the byte after a lead byte.
constexpr size_t PADDING = 4;

void InitialiseLibrary() {
  // call_once lets concurrent first compiles initialise the library exactly once.
  static std::once_flag once;
  std::call_once(once, [] {
    OnigEncoding ascii = &OnigEncodingASCII;
    onig_initialize(&ascii, 1);
  });
}

const OnigUChar* Bytes(const char* data) { return reinterpret_cast<const OnigUChar*>(data); }

std::string ErrorText(int code, OnigErrorInfo* info) {
  OnigUChar text[ONIG_MAX_ERROR_MESSAGE_LEN];
  // A length the library reports as zero or negative gives an empty text rather than a bad size.
  const int length = onig_error_code_to_str(text, code, info);
  return std::string(reinterpret_cast<const char*>(text), length > 0 ? size_t(length) : 0);
}

struct RegionDeleter {
  // The second argument 1 frees the region structure itself as well as its arrays.
  void operator()(OnigRegion* region) const { onig_region_free(region, 1); }
};

}  // namespace

// Owns the library's regex and frees it on destruction; copying is deleted so that it is freed
// once.
struct RegexPattern {
  explicit RegexPattern(OnigRegex r) : regex(r) {}
  ~RegexPattern() { onig_free(regex); }
  RegexPattern(const RegexPattern&) = delete;
  RegexPattern& operator=(const RegexPattern&) = delete;
  OnigRegex regex;
};

struct RegexMatch::State {
  std::unique_ptr<OnigRegion, RegionDeleter> region{onig_region_new()};
  std::string padded;  // the line searched, followed by PADDING zero bytes
};

RegexMatch::RegexMatch() : state_(std::make_unique<State>()) {}
RegexMatch::~RegexMatch() = default;
RegexMatch::RegexMatch(RegexMatch&&) noexcept = default;
RegexMatch& RegexMatch::operator=(RegexMatch&&) noexcept = default;

bool RegexMatch::Group(int group, size_t& begin, size_t& end) const {
  const OnigRegion* region = state_->region.get();
  // A group that took no part in the match has a negative start. The offsets point into the padded
  // copy, which begins with the line, so they are offsets into the line too.
  if (group < 0 || group >= region->num_regs || region->beg[group] < 0) return false;
  begin = static_cast<size_t>(region->beg[group]);
  end = static_cast<size_t>(region->end[group]);
  return true;
}

RegexSearch::Compiled RegexSearch::Compile(std::string_view pattern, const CodePage& codePage,
                                           bool ignoreCase) {
  return CompileOptions(pattern, &codePage, ignoreCase, ONIG_OPTION_CAPTURE_GROUP);
}

RegexSearch::Compiled RegexSearch::CompileForLines(std::string_view pattern,
                                                   const CodePage& codePage, bool ignoreCase) {
  return CompileOptions(pattern, &codePage, ignoreCase,
                        ONIG_OPTION_CAPTURE_GROUP | ONIG_OPTION_NEGATE_SINGLELINE);
}

RegexSearch::Compiled RegexSearch::CompileBytesForLines(std::string_view pattern,
                                                        bool ignoreCase) {
  return CompileOptions(pattern, nullptr, ignoreCase,
                        ONIG_OPTION_CAPTURE_GROUP | ONIG_OPTION_NEGATE_SINGLELINE);
}

RegexSearch::Compiled RegexSearch::CompileOptions(std::string_view pattern,
                                                  const CodePage* codePage, bool ignoreCase,
                                                  unsigned libraryOptions) {
  InitialiseLibrary();
  OnigOptionType options = libraryOptions;
  // IGNORECASE_IS_ASCII keeps case folding to ASCII letters, as the literal searches fold.
  if (ignoreCase) options |= ONIG_OPTION_IGNORECASE | ONIG_OPTION_IGNORECASE_IS_ASCII;
  // A lead byte at the pattern's end has readable bytes after it, as the searched lines do.
  std::string padded(pattern);
  // The end pointer given to the library stops at pattern.size(), so the zero bytes are readable
  // but are not part of the pattern.
  padded.append(PADDING, '\0');
  OnigRegex regex = nullptr;
  OnigErrorInfo info{};
  // Without a code page the library's ASCII encoding is used, so every byte is a character of its
  // own.
  const int code = onig_new(&regex, Bytes(padded.data()), Bytes(padded.data() + pattern.size()),
                            options, codePage != nullptr ? RegexEncodingFor(*codePage) : &OnigEncodingASCII,
                            ONIG_SYNTAX_PERL_NG, &info);
  Compiled compiled;
  // On failure `search` stays empty and `error` holds the reason; on success `error` stays empty.
  if (code != ONIG_NORMAL) {
    compiled.error = ErrorText(code, &info);
    return compiled;
  }
  compiled.search.emplace(RegexSearch(std::make_unique<RegexPattern>(regex)));
  return compiled;
}

RegexSearch::RegexSearch(std::unique_ptr<RegexPattern> pattern) : pattern_(std::move(pattern)) {}
RegexSearch::RegexSearch(RegexSearch&&) noexcept = default;
RegexSearch& RegexSearch::operator=(RegexSearch&&) noexcept = default;
RegexSearch::~RegexSearch() = default;

bool RegexSearch::Find(std::string_view line, size_t from, RegexMatch& match) const {
  // The line is copied on every call so that the bytes after its end are always readable, whatever
  // lies after the caller's line; `from` counts from the line's start, which stays the anchor for
  // ^.
  std::string& padded = match.state_->padded;
  padded.assign(line.data(), line.size());
  padded.append(PADDING, '\0');
  const OnigUChar* start = Bytes(padded.data());
  const OnigUChar* end = start + line.size();
  const int found = onig_search(pattern_->regex, start, end, start + from, end,
                                match.state_->region.get(), ONIG_OPTION_NONE);
  return found >= 0;
}

size_t RegexSearch::FindInLines(const char* data, size_t size, size_t from) const {
  const OnigUChar* start = Bytes(data);
  const OnigUChar* end = start + size;
  // No region is given, because only the match's start is needed; a mismatch or an error gives
  // `size`, for example 100 for a 100-byte block with no match.
  const int found =
      onig_search(pattern_->regex, start, end, start + from, end, nullptr, ONIG_OPTION_NONE);
  return found >= 0 ? static_cast<size_t>(found) : size;
}

int RegexSearch::GroupCount() const { return onig_number_of_captures(pattern_->regex); }

int RegexSearch::GroupNumber(std::string_view name) const {
  int* numbers = nullptr;
  const int count = onig_name_to_group_numbers(
      pattern_->regex, Bytes(name.data()), Bytes(name.data() + name.size()), &numbers);
  // `count` is how many groups share the name; it is negative for an unknown name, so only a name
  // used exactly once yields a number.
  return count == 1 ? numbers[0] : 0;
}

RegexReplacement::Parsed RegexReplacement::Parse(std::string_view text, const RegexSearch& search,
                                                 const CodePage& codePage) {
  const CharacterRule characters(codePage);
  Parsed parsed;
  RegexReplacement replacement;
  std::string literal;
  const auto flush = [&] {
    // The literal is cleared after the move because a moved-from string is left in an unspecified
    // state.
    if (!literal.empty()) replacement.pieces_.push_back({-1, std::move(literal)});
    literal.clear();
  };
  const auto fail = [&](std::string reason) {
    parsed.error = std::move(reason);
    return parsed;
  };
  size_t pos = 0;
  // The text is stepped a whole character at a time, so a $ byte inside a multi-byte character is
  // never read as a reference; for example, "a$1b" gives a literal "a", group 1 and a literal "b".
  while (pos < text.size()) {
    const size_t length = characters.LengthWithin(text.data() + pos, text.size() - pos);
    if (length != 1 || text[pos] != '$') {
      literal.append(text.data() + pos, length);
      pos += length;
      continue;
    }
    if (pos + 1 == text.size()) return fail("a $ ends the replacement (write $$ for a $)");
    const char next = text[pos + 1];
    if (next == '$') {
      literal += '$';
      pos += 2;
    } else if (next >= '0' && next <= '9') {
      // Only one digit is read: "$12" is group 1 followed by a literal "2", and $0 is the whole
      // match.
      const int group = next - '0';
      if (group > search.GroupCount()) {
        return fail("the replacement names group $" + std::string(1, next) +
                    ", which the pattern does not have");
      }
      flush();
      replacement.pieces_.push_back({group, {}});
      pos += 2;
    } else if (next == '{') {
      size_t close = pos + 2;
      // The closing brace is looked for character by character, for the same reason as in the main
      // loop.
      while (close < text.size() && text[close] != '}') {
        close += characters.Length(text.data() + close, text.size() - close);
      }
      if (close >= text.size()) return fail("a ${ in the replacement has no closing }");
      const std::string_view name = text.substr(pos + 2, close - pos - 2);
      const int group = search.GroupNumber(name);
      if (group == 0) {
        return fail("the replacement names the group ${" + std::string(name) +
                    "}, which the pattern does not have once");
      }
      flush();
      replacement.pieces_.push_back({group, {}});
      pos = close + 1;
    } else {
      return fail("a $ in the replacement is followed by neither a digit, {name} nor $");
    }
  }
  // Flushing here keeps any literal text that follows the last reference.
  flush();
  parsed.replacement = std::move(replacement);
  return parsed;
}

void RegexReplacement::AppendTo(std::string& out, std::string_view line,
                                const RegexMatch& match) const {
  for (const Piece& piece : pieces_) {
    if (piece.group < 0) {
      out += piece.literal;
      continue;
    }
    size_t begin = 0;
    size_t end = 0;
    // A group that took no part in the match adds nothing to the output.
    if (match.Group(piece.group, begin, end)) out.append(line.data() + begin, end - begin);
  }
}

}  // namespace quillet
