/*
 * Decides whether a run takes its typed texts as ANSI bytes or as UTF-8, and converts the dialog's
 * UTF-16 field texts to match. One private encoder serves both uses: strictly for the fit check,
 * where an unpaired surrogate refuses the text, and leniently when building the run's settings,
 * where it becomes U+FFFD. SettingsForFile copies the collected settings and, only in the UTF-8
 * form, overwrites the five texts listed in TEXT_FIELDS with the UTF-8 of their fields' current
 * text.
 */
#include "typed_text_encoding.h"

#include <cstdint>

#include "resource.h"

namespace quillet::ui {

namespace {

constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

struct TextField {
  int fieldId;
  std::string ModifySettings::*text;
};

// Pairs each text control with the settings member it overwrites; check flags, counts and paths
// stay as collected.
constexpr TextField TEXT_FIELDS[] = {
    {IDC_FILTER_WORDS, &ModifySettings::filterWords},
    {IDC_REPLACE_FROM, &ModifySettings::replaceFrom},
    {IDC_REPLACE_TO, &ModifySettings::replaceTo},
    {IDC_ADD_HEAD, &ModifySettings::addHead},
    {IDC_ADD_TAIL, &ModifySettings::addTail},
};

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The UTF-8 of `text`; an unpaired surrogate gives nullopt, or U+FFFD when `replace`.
std::optional<std::string> Utf8Of(std::u16string_view text, bool replace) {
  std::string utf8;
  // Three bytes per unit is the most UTF-8 needs: a lone unit takes at most three bytes, and a
  // surrogate pair's two units take four.
  utf8.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which the four-byte
      // branch writes; ++i consumes the low unit.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      if (!replace) return std::nullopt;
      c = REPLACEMENT_CHARACTER;
    }
    AppendUtf8(utf8, c);
  }
  return utf8;
}

}  // namespace

TypedTextForm TypedTextFormOf(const CodePage& fileCodePage) {
  const bool utf8 = fileCodePage.IsUtf8() || fileCodePage.IsUtf16();
  return utf8 ? TypedTextForm::Utf8 : TypedTextForm::AnsiCodePage;
}

std::optional<std::string> Utf8OfTypedText(std::u16string_view text) {
  return Utf8Of(text, false);
}

bool TypedTextFits(std::u16string_view text, TypedTextForm form,
                   const FitsAnsiCodePage& fitsAnsi) {
  if (form == TypedTextForm::Utf8) return Utf8OfTypedText(text).has_value();
  return fitsAnsi(text);
}

ModifySettings SettingsForFile(const ModifySettings& collected, const CodePage& fileCodePage,
                               const FieldText& fieldText) {
  ModifySettings settings = collected;
  if (TypedTextFormOf(fileCodePage) != TypedTextForm::Utf8) return settings;
  for (const TextField& field : TEXT_FIELDS) {
    // The lenient call always yields a value, so this dereference never meets nullopt.
    settings.*field.text = *Utf8Of(fieldText(field.fieldId), true);
  }
  return settings;
}

}  // namespace quillet::ui
