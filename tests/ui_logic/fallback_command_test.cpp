/*
 * Tests BuildFallbackCommand, which cuts a registered command line at its placeholder and appends
 * a space and the given address. When a quoted "%1 is present, the cut is made at its quote;
 * otherwise it is made at the first %1. CutAtPlaceholder scans under a code page, so that a lead
 * byte's trail byte never starts a match. AddressFitsFallbackCommand limits the address, so that
 * the longest command fits FALLBACK_COMMAND_BYTES.
 */
#include "fallback_command.h"
#include "test_options.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet::ui {
namespace {

constexpr const char* ADDRESS = "http://www.example.com/quillet/";

TEST(BuildFallbackCommand, ReplacesThePlaceholderAndWhatFollowsByTheAddress) {
  const CodePage singleByte;
  struct Case {
    const char* registered;
    const char* command;
  } const cases[] = {
      {"C:\\b\\b.exe \"%1\"", "C:\\b\\b.exe  http://www.example.com/quillet/"},
      {"C:\\b\\b.exe %1 -new -tab", "C:\\b\\b.exe  http://www.example.com/quillet/"},
      {"C:\\b\\b.exe -nohome", "C:\\b\\b.exe -nohome http://www.example.com/quillet/"},
      {"b.exe %1 \"%1\"", "b.exe %1  http://www.example.com/quillet/"},
      {"\"%1\"", " http://www.example.com/quillet/"},
      {"", " http://www.example.com/quillet/"},
      {"b.exe %%1", "b.exe % http://www.example.com/quillet/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildFallbackCommand(c.registered, ADDRESS, singleByte), c.command)
        << c.registered;
  }
}

TEST(CutAtPlaceholder, ATrailByteNeverStartsAMatch) {
  const CodePage gbk = quillet::testing::GBK;
  const CodePage singleByte;
  struct Case {
    std::string registered;
    std::string underGbk;
    std::string underSingleByte;
  } const cases[] = {
      // 0x81 takes the '%' as its trail byte under code page 936.
      {"a\x81%1 b", "a\x81%1 b", "a\x81"},
      // The quote after the lead byte is a trail byte, so only the bare %1 matches.
      {"a\x81\"%1\"", "a\x81\"", "a\x81"},
      // A complete double-byte character before the placeholder.
      {"\xD6\xD0 \"%1\"", "\xD6\xD0 ", "\xD6\xD0 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutAtPlaceholder(c.registered, gbk), c.underGbk) << c.registered;
    EXPECT_EQ(CutAtPlaceholder(c.registered, singleByte), c.underSingleByte) << c.registered;
  }
}

TEST(AddressFitsFallbackCommand, LeavesRoomForTheLongestRegisteredCommand) {
  EXPECT_TRUE(AddressFitsFallbackCommand(ADDRESS));
  EXPECT_TRUE(AddressFitsFallbackCommand(std::string(259, 'a')));
  EXPECT_FALSE(AddressFitsFallbackCommand(std::string(260, 'a')));

  // 259 command bytes, one space and 259 address bytes make 519 bytes. Adding 1 for the terminator
  // gives exactly FALLBACK_COMMAND_BYTES.
  const std::string longest = BuildFallbackCommand(std::string(259, 'c'),
                                                   std::string(259, 'a'), CodePage());
  EXPECT_EQ(longest.size() + 1, FALLBACK_COMMAND_BYTES);
}

}  // namespace
}  // namespace quillet::ui
