// The texts typed in the dialog's fields, in the encoding of the file they are used on.
//
// The fields hold UTF-16. A run on a UTF-8 or UTF-16 file takes its texts in UTF-8 (the engine
// decodes UTF-16 files to UTF-8 and searches that); a run in any other code page takes the
// bytes of the ANSI code page, as the collect exchange gives them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "modify_settings.h"
#include "quillet/code_page.h"

namespace quillet::ui {

enum class TypedTextForm { AnsiCodePage, Utf8 };

// Utf8 for UTF-8 (65001), UTF-16LE (1200) and UTF-16BE (1201) files; AnsiCodePage otherwise.
TypedTextForm TypedTextFormOf(const CodePage& fileCodePage);

// The UTF-8 of a field's UTF-16 text; nullopt when it holds an unpaired surrogate, which no
// UTF-8 text can spell.
std::optional<std::string> Utf8OfTypedText(std::u16string_view text);

// True when `text` can be written exactly in the ANSI code page (the system's conversion).
using FitsAnsiCodePage = std::function<bool(std::u16string_view text)>;

// True when `text` can be written exactly in `form`: for the ANSI code page as `fitsAnsi`
// answers, for UTF-8 whenever it has no unpaired surrogate.
bool TypedTextFits(std::u16string_view text, TypedTextForm form,
                   const FitsAnsiCodePage& fitsAnsi);

// The UTF-16 text of the dialog's text field `fieldId`.
using FieldText = std::function<std::u16string(int fieldId)>;

// The settings of a run on a file of `fileCodePage`, from the settings `collected` by the
// exchange. In the ANSI form they are `collected` as they are. In the UTF-8 form the five
// texts (filter words, replace from and to, add at head and tail) are the UTF-8 of their
// fields' texts; an unpaired surrogate there becomes U+FFFD, as only the field of an option
// that is off can still hold one after the refusal (unrepresentable_text.h).
ModifySettings SettingsForFile(const ModifySettings& collected, const CodePage& fileCodePage,
                               const FieldText& fieldText);

}  // namespace quillet::ui
