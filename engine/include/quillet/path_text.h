// Paths between the engine's UTF-8 form and the UTF-16 of Windows file names.
//
// Windows file names are sequences of 16-bit units that need not be valid
// UTF-16: a lone surrogate is allowed. So that every name has exactly one
// spelling in the engine, a lone surrogate is written in its three-byte form
// (WTF-8); a pair is always the four-byte form of its character. Portable, so
// the rules are tested on every system; only the Windows file layer and the
// dialog use them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// The UTF-16 units of a path; nullopt for bytes that are no spelling of any
// name (broken or overlong sequences, a surrogate pair written as two
// three-byte forms, values beyond U+10FFFF), so such a path names no file.
std::optional<std::u16string> PathToUtf16(std::string_view path);

// The engine's spelling of a UTF-16 path; every sequence of units has one.
std::string PathFromUtf16(std::u16string_view path);

}  // namespace quillet
