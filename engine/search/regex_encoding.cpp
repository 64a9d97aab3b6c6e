#include "search/regex_encoding.h"

#include <cstring>

#include "text/character_rule.h"
#include "text/utf8_rule.h"

// Helpers the library exports for encodings defined outside it (declared in its private
// regenc.h, which is not installed).
extern "C" {
int onigenc_ascii_apply_all_case_fold(OnigCaseFoldType flag, OnigApplyAllCaseFoldFunc f,
                                      void* arg);
int onigenc_ascii_get_case_fold_codes_by_str(OnigCaseFoldType flag, const OnigUChar* p,
                                             const OnigUChar* end, OnigCaseFoldCodeItem items[]);
int onigenc_minimum_property_name_to_ctype(OnigEncoding enc, OnigUChar* p, OnigUChar* end);
int onigenc_not_support_get_ctype_code_range(OnigCtype ctype, OnigCodePoint* sb_out,
                                             const OnigCodePoint* ranges[]);
int onigenc_always_false_is_allowed_reverse_match(const OnigUChar* s, const OnigUChar* end);
int onigenc_is_mbc_newline_0x0a(const OnigUChar* p, const OnigUChar* end);
}

namespace quillet {
namespace {

// The library calls an encoding's functions without any context, so each code page
// gets its own set of functions: a template over the code page number. Its character
// rule is made once and never changed.
template <int NUMBER>
constexpr bool FOUR_BYTE = NUMBER == 54936;
template <int NUMBER>
constexpr bool UTF8 = NUMBER == CodePage::UTF8;
template <int NUMBER>
constexpr bool EUC_JP = NUMBER == 51932;

template <int NUMBER>
const CharacterRule& RuleOf() {
  static const CharacterRule rule(CodePage::FromNumber(NUMBER));
  return rule;
}

// The library asks for a character's length from its first byte alone, also within
// copies of the pattern it makes, which end right after their last character. The rule
// reads one byte after a lead byte at most (the texts searched and the pattern are given
// followed by readable bytes): a lead byte and a digit start a four-byte GB18030
// character, as in well-formed text; text where they are not followed by a lead byte and
// a digit is no GB18030, and only there does this differ from the literal searches.
//
// UTF-8 and EUC-JP take their lengths from the first byte alone (a well-formed
// sequence has the length its first byte gives, EUC-JP's 8F three bytes): the library's
// copies of a pattern end after a character it was told has one byte, so no byte after
// one may be read. Only in ill-formed text (a sequence cut short) does this differ from
// the literal searches.
template <int NUMBER>
int CharacterLength(const OnigUChar* p) {
  if (UTF8<NUMBER>) {
    const size_t length = Utf8LeadOf(p[0]).length;
    return length > 0 ? static_cast<int>(length) : 1;
  }
  if (EUC_JP<NUMBER> && p[0] == 0x8F) return 3;
  const size_t length = RuleOf<NUMBER>().Length(reinterpret_cast<const char*>(p), 1);
  if (FOUR_BYTE<NUMBER> && length == 2 && p[1] >= '0' && p[1] <= '9') return 4;
  return static_cast<int>(length);
}

template <int NUMBER>
OnigCodePoint CodeOf(const OnigUChar* p, const OnigUChar* end) {
  int length = CharacterLength<NUMBER>(p);
  if (length > end - p) length = static_cast<int>(end - p);
  OnigCodePoint code = 0;
  for (int k = 0; k < length; ++k) code = (code << 8) | p[k];
  return code;
}

int LengthOfCode(OnigCodePoint code) {
  if (code <= 0xFF) return 1;
  if (code <= 0xFFFF) return 2;
  if (code <= 0xFFFFFF) return 3;
  return 4;
}

int BytesOfCode(OnigCodePoint code, OnigUChar* out) {
  const int length = LengthOfCode(code);
  for (int k = 0; k < length; ++k) out[k] = static_cast<OnigUChar>(code >> (8 * (length - 1 - k)));
  return length;
}

// Only ASCII letters fold, and only where they start a character.
template <int NUMBER>
int FoldCase(OnigCaseFoldType, const OnigUChar** pp, const OnigUChar* end, OnigUChar* to) {
  const OnigUChar* p = *pp;
  int length = CharacterLength<NUMBER>(p);
  if (length > end - p) length = static_cast<int>(end - p);
  if (length == 1 && p[0] >= 'A' && p[0] <= 'Z') {
    to[0] = static_cast<OnigUChar>(p[0] + ('a' - 'A'));
  } else {
    std::memcpy(to, p, static_cast<size_t>(length));
  }
  *pp += length;
  return length;
}

// ASCII codes have their ASCII classes; a multi-byte character is a word character (a
// Chinese character is part of a word, as in every CJK encoding of the library); a byte
// of 0x80 or more that is not a lead byte belongs to no class.
int IsCodeOfClass(OnigCodePoint code, OnigCtype ctype) {
  if (code < 0x80) return OnigEncodingASCII.is_code_ctype(code, ctype);
  if (code <= 0xFF) return 0;
  return ctype == ONIGENC_CTYPE_WORD || ctype == ONIGENC_CTYPE_GRAPH ||
         ctype == ONIGENC_CTYPE_PRINT;
}

int PropertyNameToClass(OnigEncoding encoding, OnigUChar* p, OnigUChar* end) {
  return onigenc_minimum_property_name_to_ctype(encoding, p, end);
}

// The start of the character that holds `p`, `start` being one. The three bytes after
// `p` are readable (the padding), as the rule asks.
template <int NUMBER>
OnigUChar* LeftAdjust(const OnigUChar* start, const OnigUChar* p) {
  const auto* text = reinterpret_cast<const char*>(start);
  const size_t pos = static_cast<size_t>(p - start);
  if (UTF8<NUMBER>) {
    // Only the nearest byte before p that is no trail byte (at most three back) may
    // start a sequence over p.
    size_t q = pos;
    while (q > 0 && pos - q < 3 && (start[q] & 0xC0) == 0x80) --q;
    const auto length = static_cast<size_t>(CharacterLength<NUMBER>(start + q));
    return const_cast<OnigUChar*>(start) + (q + length > pos ? q : pos);
  }
  return const_cast<OnigUChar*>(start) + RuleOf<NUMBER>().StartAtOrBefore(text, pos + 4, 0, pos);
}

int AlwaysInitialised() { return 1; }

int AnyStringIsValid(const OnigUChar*, const OnigUChar*) { return 1; }

template <int NUMBER>
OnigEncodingType MakeEncoding(const char* name) {
  OnigEncodingType encoding{};
  encoding.mbc_enc_len = CharacterLength<NUMBER>;
  encoding.name = name;
  encoding.max_enc_len = static_cast<int>(CodePage::FromNumber(NUMBER).MaxCharacterBytes());
  encoding.min_enc_len = 1;
  encoding.is_mbc_newline = onigenc_is_mbc_newline_0x0a;
  encoding.mbc_to_code = CodeOf<NUMBER>;
  encoding.code_to_mbclen = LengthOfCode;
  encoding.code_to_mbc = BytesOfCode;
  encoding.mbc_case_fold = FoldCase<NUMBER>;
  encoding.apply_all_case_fold = onigenc_ascii_apply_all_case_fold;
  encoding.get_case_fold_codes_by_str = onigenc_ascii_get_case_fold_codes_by_str;
  encoding.property_name_to_ctype = PropertyNameToClass;
  encoding.is_code_ctype = IsCodeOfClass;
  encoding.get_ctype_code_range = onigenc_not_support_get_ctype_code_range;
  encoding.left_adjust_char_head = LeftAdjust<NUMBER>;
  // Any byte may follow a lead byte in a character, so a byte found alone never tells
  // that a match starts there: the library must step from a character start.
  encoding.is_allowed_reverse_match = onigenc_always_false_is_allowed_reverse_match;
  encoding.init = nullptr;
  encoding.is_initialized = AlwaysInitialised;
  encoding.is_valid_mbc_string = AnyStringIsValid;
  encoding.flag = 0;
  encoding.sb_range = 0x80;
  return encoding;
}

template <int NUMBER>
OnigEncoding EncodingOf(const char* name) {
  static OnigEncodingType encoding = MakeEncoding<NUMBER>(name);
  return &encoding;
}

}  // namespace

OnigEncoding RegexEncodingFor(const CodePage& codePage) {
  switch (codePage.number()) {
    case 932: return EncodingOf<932>("Shift_JIS (CP932)");
    case 936: return EncodingOf<936>("GBK (CP936)");
    case 949: return EncodingOf<949>("UHC (CP949)");
    case 950: return EncodingOf<950>("Big5 (CP950)");
    case 54936: return EncodingOf<54936>("GB18030");
    case 51932:
    case 20932: return EncodingOf<51932>("EUC-JP");
    case CodePage::UTF8:
    case CodePage::UTF16_LE:
    case CodePage::UTF16_BE: return EncodingOf<CodePage::UTF8>("UTF-8");
    default: return &OnigEncodingASCII;
  }
}

}  // namespace quillet
