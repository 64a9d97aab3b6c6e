// How many terminal columns a UTF-8 text takes: East Asian wide characters
// (Chinese, Japanese, Korean, full-width forms) take two, others one.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillet::cli {

size_t Utf8Columns(std::string_view text);

}  // namespace quillet::cli
