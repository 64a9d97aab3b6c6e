/*
 * Turns character-set names and numbers into CodePage values that know which bytes lead a
 * multi-byte character and what form its characters take. FromName normalises the name and tries
 * every alias in NAMED_SETS. If none matches, it tries a bare or prefixed number, then hands the
 * number to FromNumber. FromNumber takes lead bytes and form from MULTI_BYTE_CODE_PAGES when the
 * number is listed there, and otherwise leaves them to AskSystemForLeadBytes. Name,
 * IsNamedEncoding and KnownEncodings read NAMED_SETS back, so an alias added there is both
 * accepted and listed.
 */
#include "quillet/code_page.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>


namespace quillet {
namespace {

// An inclusive span of lead bytes; {0, 0} marks an unused slot, which FromNumber skips because no
// span starts at 0.
struct LeadRange {
  unsigned char first;
  unsigned char last;
};

// One listed multi-byte page with up to three lead spans, unused ones left as {0, 0}.
struct KnownCodePage {
  int number;
  CharacterForm form;
  LeadRange ranges[3];
};

constexpr int GB18030 = 54936;

// Published lead-byte ranges of the multi-byte code pages.
constexpr KnownCodePage MULTI_BYTE_CODE_PAGES[] = {
    {932, CharacterForm::DoubleByte, {{0x81, 0x9F}, {0xE0, 0xFC}, {0, 0}}},  // Shift JIS
    {936, CharacterForm::DoubleByte, {{0x81, 0xFE}, {0, 0}, {0, 0}}},        // GBK
    {949, CharacterForm::DoubleByte, {{0x81, 0xFE}, {0, 0}, {0, 0}}},        // Unified Hangul
    {950, CharacterForm::DoubleByte, {{0x81, 0xFE}, {0, 0}, {0, 0}}},        // Big5
    {GB18030, CharacterForm::Gb18030, {{0x81, 0xFE}, {0, 0}, {0, 0}}},
    {51932, CharacterForm::EucJp, {{0x8E, 0x8F}, {0xA1, 0xFE}, {0, 0}}},
    {20932, CharacterForm::EucJp, {{0x8E, 0x8F}, {0xA1, 0xFE}, {0, 0}}},
    {CodePage::UTF8, CharacterForm::Utf8, {{0xC2, 0xF4}, {0, 0}, {0, 0}}},
    {CodePage::UTF16_LE, CharacterForm::Utf8, {{0xC2, 0xF4}, {0, 0}, {0, 0}}},
    {CodePage::UTF16_BE, CharacterForm::Utf8, {{0xC2, 0xF4}, {0, 0}, {0, 0}}},
};

// One set's aliases; the first is what CodePage::Name returns for the number.
struct NamedSet {
  int number;
  std::initializer_list<const char*> names;
};

// The sets users name, the converter's name first. Names are compared after
// upper-casing and dropping '-', '_' and spaces.
const NamedSet NAMED_SETS[] = {
    {936, {"GBK", "GB2312", "CP936", "EUC-CN", "MS936", "WINDOWS-936"}},
    {GB18030, {"GB18030", "CP54936"}},
    {950, {"BIG5", "BIG5-HKSCS", "CP950"}},
    {932, {"SHIFT_JIS", "SJIS", "CP932", "MS932", "WINDOWS-31J", "MS_KANJI"}},
    {949, {"CP949", "EUC-KR", "UHC", "KSC5601"}},
    {51932, {"EUC-JP", "EUCJP", "CP51932"}},
    {CodePage::UTF8, {"UTF-8", "CP65001"}},
    {CodePage::UTF16_LE, {"UTF-16LE", "UTF-16", "CP1200"}},
    {CodePage::UTF16_BE, {"UTF-16BE", "CP1201"}},
    {20127, {"ASCII", "US-ASCII", "ANSI_X3.4-1968"}},
    {1250, {"CP1250", "WINDOWS-1250"}},
    {1251, {"CP1251", "WINDOWS-1251"}},
    {1252, {"CP1252", "WINDOWS-1252"}},
    {1253, {"CP1253", "WINDOWS-1253"}},
    {1254, {"CP1254", "WINDOWS-1254"}},
    {1255, {"CP1255", "WINDOWS-1255"}},
    {1256, {"CP1256", "WINDOWS-1256"}},
    {1257, {"CP1257", "WINDOWS-1257"}},
    {1258, {"CP1258", "WINDOWS-1258"}},
    {874, {"CP874", "WINDOWS-874"}},
    {28591, {"ISO-8859-1", "LATIN1", "L1"}},
    {28592, {"ISO-8859-2", "LATIN2", "L2"}},
    {28593, {"ISO-8859-3", "LATIN3", "L3"}},
    {28594, {"ISO-8859-4", "LATIN4", "L4"}},
    {28595, {"ISO-8859-5", "CYRILLIC"}},
    {28596, {"ISO-8859-6", "ARABIC"}},
    {28597, {"ISO-8859-7", "GREEK"}},
    {28598, {"ISO-8859-8", "HEBREW"}},
    {28599, {"ISO-8859-9", "LATIN5", "L5"}},
    {28603, {"ISO-8859-13", "LATIN7", "L7"}},
    {28605, {"ISO-8859-15", "LATIN-9", "LATIN9"}},
    {20866, {"KOI8-R"}},
    {21866, {"KOI8-U"}},
    {10000, {"MACINTOSH", "MAC"}},
    {437, {"CP437", "IBM437"}},
    {737, {"CP737"}},
    {775, {"CP775", "IBM775"}},
    {850, {"CP850", "IBM850"}},
    {852, {"CP852", "IBM852"}},
    {855, {"CP855", "IBM855"}},
    {857, {"CP857", "IBM857"}},
    {860, {"CP860", "IBM860"}},
    {861, {"CP861", "IBM861"}},
    {862, {"CP862", "IBM862"}},
    {863, {"CP863", "IBM863"}},
    {864, {"CP864", "IBM864"}},
    {865, {"CP865", "IBM865"}},
    {866, {"CP866", "IBM866"}},
    {869, {"CP869", "IBM869"}},
};

// A letter of a character set's name as names are compared: capital, or 0
// for the signs that make no difference ("gb-2312", "GB_2312", "GB2312").
char NameLetter(char c) {
  if (c == '-' || c == '_' || c == ' ') return 0;
  // Only ASCII letters are raised, so the result does not depend on the locale and bytes above
  // 0x7F pass unchanged.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Keeps only the letters NameLetter does not drop: "gb_2312 " becomes "GB2312", and an empty or
// all-sign name becomes empty, which no table name matches.
std::string NormalisedCharsetName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (const char letter = NameLetter(c)) out += letter;
  }
  return out;
}

// Whether `known` normalised is `wanted`, without a copy of it (a name is
// compared with every name of the table).
bool NormalisesTo(std::string_view known, std::string_view wanted) {
  // k counts the letters of `known` matched so far. A mismatch, or a `known` longer than `wanted`,
  // fails at once, and the final check fails one that is shorter, so "EUC-CN" matches "EUCCN" but
  // not "EUCCNX".
  size_t k = 0;
  for (char c : known) {
    const char letter = NameLetter(c);
    if (letter == 0) continue;
    if (k == wanted.size() || wanted[k] != letter) return false;
    ++k;
  }
  return k == wanted.size();
}

bool AllDigits(std::string_view text) {
  // The empty text is not all digits, so a bare prefix such as "CP" gives no number.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

// "936", "CP936", "WINDOWS1250", "IBM437", "MS936": the number, or 0.
int NumberIn(const std::string& normalised) {
  // The empty prefix comes first, so a plain "936" is read as it stands; "WINDOWS1250" fails the
  // digit check for "" and the compare for "CP", then matches "WINDOWS" and gives 1250.
  for (const char* prefix : {"", "CP", "WINDOWS", "IBM", "MS"}) {
    const std::string_view p(prefix);
    if (normalised.compare(0, p.size(), p) != 0) continue;
    const std::string_view digits = std::string_view(normalised).substr(p.size());
    // At most five digits keeps atoi well inside int: "CP65001" gives 65001, while "CP123456"
    // gives 0.
    if (AllDigits(digits) && digits.size() <= 5) return std::atoi(std::string(digits).c_str());
  }
  return 0;
}

}  // namespace

CodePage::CodePage() = default;

CodePage CodePage::FromNumber(int number) {
  CodePage page;
  page.number_ = number;
  for (const KnownCodePage& known : MULTI_BYTE_CODE_PAGES) {
    if (known.number != number) continue;
    for (const LeadRange& range : known.ranges) {
      if (range.first == 0) continue;
      // b is an int so the loop ends even when a span reaches 0xFF; each byte of the span, both
      // ends included, is marked as a lead byte.
      for (int b = range.first; b <= range.last; ++b) page.lead_[b] = true;
    }
    page.form_ = known.form;
    // Every listed page is marked multi-byte, UTF-8 included; only the GB18030 form also allows
    // four-byte characters.
    page.doubleByte_ = true;
    page.fourByte_ = known.form == CharacterForm::Gb18030;
    return page;
  }
  // An unlisted number gets its lead bytes from AskSystemForLeadBytes. A page it marks double-byte
  // takes the DoubleByte form; any other keeps the form it was built with.
  AskSystemForLeadBytes(page);
  if (page.doubleByte_) page.form_ = CharacterForm::DoubleByte;
  return page;
}

std::optional<CodePage> CodePage::FromName(std::string_view name) {
  // Aliases are tried before numbers, so the first matching row in table order wins; only a text
  // that no alias matches, like "CP20932", reaches NumberIn.
  const std::string wanted = NormalisedCharsetName(name);
  for (const NamedSet& set : NAMED_SETS) {
    for (const char* known : set.names) {
      if (NormalisesTo(known, wanted)) return FromNumber(set.number);
    }
  }
  // NumberIn gives 0 when there is no number, and "CP0" also gives 0, so neither yields a page.
  if (const int number = NumberIn(wanted); number > 0) return FromNumber(number);
  return std::nullopt;
}

std::string CodePage::Name() const {
  // A number without a row, such as 20932, which FromNumber lists but no alias names, comes out as
  // "CP20932".
  for (const NamedSet& set : NAMED_SETS) {
    if (set.number == number_) return *set.names.begin();
  }
  return "CP" + std::to_string(number_);
}

size_t CodePage::MaxCharacterBytes() const {
  switch (form_) {
    case CharacterForm::SingleByte: return 1;
    case CharacterForm::DoubleByte: return 2;
    case CharacterForm::EucJp: return 3;
    case CharacterForm::Gb18030:
    case CharacterForm::Utf8: return 4;
  }
  // Reached only for a form value outside the enumerators, which gets the largest length.
  return 4;
}

// True only for numbers with an alias row, so 20932 is false although FromNumber knows its lead
// bytes.
bool IsNamedEncoding(int number) {
  return std::any_of(std::begin(NAMED_SETS), std::end(NAMED_SETS),
                     [number](const NamedSet& set) { return set.number == number; });
}

std::vector<EncodingNames> KnownEncodings() {
  std::vector<EncodingNames> all;
  for (const NamedSet& set : NAMED_SETS) {
    all.push_back({set.number, std::vector<std::string>(set.names.begin(), set.names.end())});
  }
  return all;
}

}  // namespace quillet
