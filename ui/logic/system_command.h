// The About item that the main dialog adds to its system menu.
#pragma once

#include <cstdint>

namespace quillet::ui {

constexpr uint32_t ABOUT_SYSCOMMAND = 0x0010;

// The system uses the four low bits of a system command internally, so they
// are masked off before the comparison.
constexpr bool IsAboutSysCommand(uintptr_t command) {
  return (command & 0xFFF0) == ABOUT_SYSCOMMAND;
}

}  // namespace quillet::ui
