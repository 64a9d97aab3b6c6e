#include "system_command.h"

#include <gtest/gtest.h>

namespace quillet::ui {
namespace {

TEST(IsAboutSysCommand, IgnoresTheFourLowBits) {
  struct Case {
    uintptr_t command;
    bool about;
  } const cases[] = {
      {0x0010, true},  {0x0013, true},  {0x001F, true},   {0x0000, false},
      {0x000F, false}, {0x0020, false}, {0xF060, false},  // SC_CLOSE
      {0xF010, false},                                    // SC_MOVE
      {0x10010, true},  // only the bits of the mask take part
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAboutSysCommand(c.command), c.about) << std::hex << c.command;
  }
}

}  // namespace
}  // namespace quillet::ui
