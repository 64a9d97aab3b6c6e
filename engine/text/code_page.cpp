#include "quillet/code_page.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>


namespace quillet {
namespace {

struct LeadRange {
  unsigned char first;
  unsigned char last;
};

struct KnownCodePage {
  int number;
  LeadRange ranges[2];
};

// Published lead-byte ranges of the double-byte ANSI code pages.
constexpr KnownCodePage DOUBLE_BYTE_CODE_PAGES[] = {
    {932, {{0x81, 0x9F}, {0xE0, 0xFC}}},  // Japanese (Shift JIS)
    {936, {{0x81, 0xFE}, {0, 0}}},        // Simplified Chinese (GBK)
    {949, {{0x81, 0xFE}, {0, 0}}},        // Korean (Unified Hangul)
    {950, {{0x81, 0xFE}, {0, 0}}},        // Traditional Chinese (Big5)
    {54936, {{0x81, 0xFE}, {0, 0}}},      // GB18030, with four-byte characters
};

constexpr int GB18030 = 54936;

struct CharsetName {
  const char* name;
  int number;
};

// Names are compared after upper-casing and dropping '-', '_' and spaces.
constexpr CharsetName CHARSET_NAMES[] = {
    {"GBK", 936},       {"GB2312", 936},    {"GB18030", GB18030}, {"CP54936", GB18030},
    {"CP936", 936},
    {"EUCCN", 936},     {"MS936", 936},     {"WINDOWS936", 936},
    {"SHIFTJIS", 932},  {"SJIS", 932},      {"CP932", 932},    {"MS932", 932},
    {"WINDOWS31J", 932},
    {"EUCKR", 949},     {"CP949", 949},     {"UHC", 949},      {"KSC5601", 949},
    {"BIG5", 950},      {"BIG5HKSCS", 950}, {"CP950", 950},
    {"UTF8", 65001},    {"CP65001", 65001}, {"ASCII", 20127},   {"ANSIX3.41968", 20127},
    {"USASCII", 20127}, {"ISO88591", 28591}, {"LATIN1", 28591},
    {"CP1252", 1252},   {"WINDOWS1252", 1252},
};

std::string NormalisedCharsetName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

CodePage::CodePage() = default;

CodePage CodePage::FromNumber(int number) {
  CodePage page;
  page.number_ = number;
  for (const KnownCodePage& known : DOUBLE_BYTE_CODE_PAGES) {
    if (known.number != number) continue;
    for (const LeadRange& range : known.ranges) {
      if (range.first == 0) continue;
      for (int b = range.first; b <= range.last; ++b) page.lead_[b] = true;
    }
    page.doubleByte_ = true;
    page.fourByte_ = number == GB18030;
    return page;
  }
  AskSystemForLeadBytes(page);
  return page;
}

std::optional<CodePage> CodePage::FromName(std::string_view name) {
  if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
      })) {
    if (name.size() > 5) return std::nullopt;
    return FromNumber(std::atoi(std::string(name).c_str()));
  }
  const std::string wanted = NormalisedCharsetName(name);
  for (const CharsetName& known : CHARSET_NAMES) {
    if (wanted == known.name) return FromNumber(known.number);
  }
  return std::nullopt;
}

}  // namespace quillet
