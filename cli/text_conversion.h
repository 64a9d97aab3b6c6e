// Converts texts between character sets with iconv.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet::cli {

// The text in `toCharset`, or nullopt when a character cannot be converted or
// iconv does not know one of the sets.
std::optional<std::string> ConvertText(std::string_view text, const std::string& fromCharset,
                                       const std::string& toCharset);

// The iconv name for a character set given with --encoding: a code page
// number, plain or after "CP", such as "936" becomes "CP936", and those iconv
// knows only by name get it (65001 "UTF-8", 54936 "GB18030", 20127 "ASCII",
// 28591 "ISO-8859-1"); other names pass unchanged.
std::string IconvCharsetName(const std::string& encoding);

// True when iconv converts from UTF-8 to `charset`.
bool IconvKnows(const std::string& charset);

// True for well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

// True for the character set of the C locale, which names none.
bool IsCLocaleCharset(const std::string& charset);

// True when texts typed in `terminalCharset` must be converted for files in
// `fileCharset`: not in the C locale, and not when both are the same set.
bool NeedsConversion(const std::string& terminalCharset, const std::string& fileCharset);

}  // namespace quillet::cli
