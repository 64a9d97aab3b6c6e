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

// The iconv name of the text the options are written in for files in the
// character set given with --encoding: the set's own name ("936" and "cp936"
// become "GBK", "koi8r" "KOI8-R", "CP1250" stays), "UTF-8" for the UTF-16
// sets (their texts are UTF-8); names the engine does not know pass unchanged.
std::string IconvCharsetName(const std::string& encoding);

// True when iconv converts from UTF-8 to `charset`.
bool IconvKnows(const std::string& charset);

// True when a run can take a file in `charset` on its bytes without knowing
// the set: ASCII is written as ASCII and every byte is a character of its
// own (no byte starts a longer character together with the next).
bool IsAsciiSingleByteSet(const std::string& charset);

// True for well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

// True for the character set of the C locale, which names none.
bool IsCLocaleCharset(const std::string& charset);

// True when texts typed in `terminalCharset` must be converted for files in
// `fileCharset`: not in the C locale, and not when both are the same set.
bool NeedsConversion(const std::string& terminalCharset, const std::string& fileCharset);

}  // namespace quillet::cli
