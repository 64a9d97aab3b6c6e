// The command line that opens a web address with the program registered for
// ".htm" files, used when the shell cannot open the address itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "quillet/code_page.h"

namespace quillet::ui {

// The command line is built in a buffer of this many bytes, NUL included.
constexpr size_t FALLBACK_COMMAND_BYTES = 520;
// A registry value is read into a buffer of this many bytes, NUL included.
constexpr size_t REGISTRY_VALUE_BYTES = 260;

constexpr std::string_view HTM_EXTENSION_KEY = ".htm";
constexpr std::string_view OPEN_COMMAND_SUBKEY = "\\shell\\open\\command";

// True when any registered command (at most REGISTRY_VALUE_BYTES - 1 bytes),
// a space and the address fit the command line buffer.
bool AddressFitsFallbackCommand(std::string_view address);

// The registered command cut at its first "%1" (quotes included) or, failing
// that, its first bare %1; whole when it has neither. Matches start only at
// character starts of `codePage`.
std::string CutAtPlaceholder(std::string_view registeredCommand, const CodePage& codePage);

// The cut command, a space and the address.
std::string BuildFallbackCommand(std::string_view registeredCommand, std::string_view address,
                                 const CodePage& codePage);

}  // namespace quillet::ui
