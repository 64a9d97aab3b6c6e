// A regular expression that spells a literal text, each ASCII punctuation or control
// byte that starts a character escaped (\xHH) and every other character as it is,
// against the literal text itself, through whole runs. Input: code page, ignore case,
// the run (filter, inverted filter or replace), the text, the replacement, then the
// source. Texts that hold a line end, end in an unfinished character or are empty are
// passed over, as the literal forms treat them apart (a literal may end inside a
// character that starts where it does); so are texts and sources that are not well
// formed in a way the expressions' encoding steps differently on purpose (StepsApart).
//
// Property: the run with -E writes exactly the bytes and counts exactly the lines the
// literal run does, so the expressions step the characters the literal searches step
// (no match from a trail byte, ASCII letters folded only at a character start).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "quillet/memory_files.h"
#include "quillet/run_core.h"
#include "search/regex_encoding.h"
#include "text/character_rule.h"

namespace {

using quillet::CodePage;
using quillet::LineOptions;
using namespace quillet::fuzz;

// The expression for `text`, or empty when the text is passed over.
std::string Escaped(const std::string& text, const CodePage& codePage) {
  if (text.empty() || text.find_first_of("\r\n") != std::string::npos) return {};
  const quillet::CharacterRule characters(codePage);
  std::string pattern;
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = characters.Length(text.data() + pos, text.size() - pos);
    if (length > text.size() - pos) return {};  // an unfinished last character
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (length == 1 && byte < 0x80 && !std::isalnum(byte)) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      pattern += escape;
    } else {
      pattern.append(text, pos, length);
    }
    pos += length;
  }
  return pattern;
}

// Whether the expressions' encoding steps `text` apart from the character rule
// somewhere: it knows a character's length from its first byte (two for GB18030),
// as the library needs (regex_encoding.cpp says so), so it differs only in text
// that is not well formed in the code page (a GB18030 lead byte and digit with no
// lead byte and digit after them, a UTF-8 or EUC-JP sequence cut short).
bool StepsApart(const std::string& text, const CodePage& codePage) {
  const quillet::CharacterRule characters(codePage);
  const OnigEncoding encoding = quillet::RegexEncodingFor(codePage);
  const std::string padded = text + std::string(4, '\0');
  const auto* bytes = reinterpret_cast<const OnigUChar*>(padded.data());
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = characters.LengthWithin(text.data() + pos, text.size() - pos);
    if (static_cast<size_t>(encoding->mbc_enc_len(bytes + pos)) != length) return true;
    pos += length;
  }
  return false;
}

// The replacement text with each $ that starts a character doubled (a $ may be the
// second byte of a double-byte character, which the replacement takes as it is).
std::string DollarsDoubled(const std::string& text, const CodePage& codePage) {
  const quillet::CharacterRule characters(codePage);
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = characters.LengthWithin(text.data() + pos, text.size() - pos);
    if (length == 1 && text[pos] == '$') out += '$';
    out.append(text, pos, length);
    pos += length;
  }
  return out;
}

struct Saved {
  quillet::RunResult result;
  std::string bytes;
};

Saved Run(const std::string& source, const LineOptions& options, const CodePage& codePage) {
  Saved saved;
  quillet::TextInput input(source);
  quillet::TextOutput output(saved.bytes);
  saved.result = quillet::RunStreams(input, output, options, codePage);
  return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const CodePage codePage = input.PickSearchCodePage();
  const bool ignoreCase = (input.Byte() & 1) != 0;
  const uint8_t run = input.Byte() % 3;
  const std::string text = input.ShortText();
  const std::string to = input.ShortText();
  const std::string source = input.Rest();
  const std::string pattern = Escaped(text, codePage);
  if (pattern.empty() || StepsApart(text, codePage) ||
      StepsApart(source, codePage)) {
    return 0;
  }

  LineOptions literal;
  literal.lineEnd = quillet::LineEnd::Keep;
  if (run == 2) {
    literal.replace = {true, text, to, ignoreCase};
  } else {
    literal.filter = {true, {text}, ignoreCase};
    literal.filter.invert = run == 1;
  }
  LineOptions regex = literal;
  if (run == 2) {
    regex.replace.from = pattern;
    regex.replace.to = DollarsDoubled(to, codePage);
    regex.replace.regex = true;
  } else {
    regex.filter.words = {pattern};
    regex.filter.regex = true;
  }
  const Saved expected = Run(source, literal, codePage);
  const Saved got = Run(source, regex, codePage);
  FUZZ_CHECK(expected.result.succeeded());
  FUZZ_CHECK(got.result.succeeded());
  FUZZ_CHECK(got.bytes == expected.bytes);
  FUZZ_CHECK(got.result.linesWritten == expected.result.linesWritten);
  return 0;
}
