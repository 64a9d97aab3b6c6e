// The regular-expression library's view of a code page: an encoding of our own for each
// character set, made from CodePage's character rule, so that a pattern steps exactly
// the characters the literal searches step (a double-byte or GB18030 four-byte
// character is one, and no match starts on a trail byte).
#pragma once

#include <oniguruma.h>

#include "quillet/code_page.h"

namespace quillet {

// The encoding for `codePage`; the same object for the same code page number. A code
// page whose lead bytes are not in CodePage's own table (one the system told on
// Windows) is taken as single-byte.
OnigEncoding RegexEncodingFor(const CodePage& codePage);

}  // namespace quillet
