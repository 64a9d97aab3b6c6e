// File name patterns as shells write them: * any run of characters, ? any
// one character, [abc], [a-z] and [!abc] one of a set (or not of it).
#pragma once

#include <string_view>

namespace quillet::cli {

// Whether the whole `name` (UTF-8 or single bytes) matches `glob`; with
// `ignoreCase`, ASCII letters match either case (as Windows names do).
bool NameMatches(std::string_view glob, std::string_view name, bool ignoreCase = false);

// Whether the text holds * or ? or [, so that it is a pattern.
bool HasWildcards(std::string_view text);

}  // namespace quillet::cli
