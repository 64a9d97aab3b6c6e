#include "command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillet::cli {
namespace {

using Args = std::vector<std::string>;

TEST(ParseCommandLine, EachOptionTurnsItsEditOn) {
  const struct {
    const char* name;
    Args args;
    std::function<void(const CommandLine&)> check;
  } cases[] = {
      {"no options", {"in.txt", "out.txt"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.sourcePath, "in.txt");
         EXPECT_EQ(c.settings.savePath, "out.txt");
         EXPECT_EQ(c.settings.filterEnabled + c.settings.replaceEnabled + c.settings.addEnabled +
                       c.settings.deleteEnabled + c.settings.keepEnabled,
                   0);
         EXPECT_FALSE(c.quiet);
         EXPECT_FALSE(c.encoding.has_value());
       }},
      {"filter", {"-f", "a;;b", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.filterEnabled, 1);
         EXPECT_EQ(c.settings.filterWords, "a;;b");
       }},
      {"filter with empty words", {"--filter=", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.filterEnabled, 1);
         EXPECT_EQ(c.settings.filterWords, "");
       }},
      {"replace without to", {"--replace", "ab", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.replaceEnabled, 1);
         EXPECT_EQ(c.settings.replaceFrom, "ab");
         EXPECT_EQ(c.settings.replaceTo, "");
       }},
      {"replace-to alone turns replace on", {"-tX", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.replaceEnabled, 1);
         EXPECT_EQ(c.settings.replaceFrom, "");
         EXPECT_EQ(c.settings.replaceTo, "X");
       }},
      {"add tail only", {"--add-tail", "]", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.addEnabled, 1);
         EXPECT_EQ(c.settings.addHead, "");
         EXPECT_EQ(c.settings.addTail, "]");
       }},
      {"delete counts", {"--delete-head", " 12 ", "--delete-tail=-3", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.deleteEnabled, 1);
         EXPECT_EQ(c.settings.deleteHeadCount, 12);
         EXPECT_EQ(c.settings.deleteTailCount, -3);
       }},
      {"keep tail only", {"--keep-tail", "99999999999", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.keepEnabled, 1);
         EXPECT_EQ(c.settings.keepHeadCount, 0);
         EXPECT_EQ(c.settings.keepTailCount, 2147483647);
       }},
      {"encoding and bundled quiet", {"-qe", "GBK", "in", "out"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.quiet);
         EXPECT_EQ(c.encoding, "GBK");
       }},
      {"options after operands", {"in", "out", "-q"},
       [](const CommandLine& c) {
         EXPECT_TRUE(c.quiet);
         EXPECT_EQ(c.settings.savePath, "out");
       }},
      {"double dash ends options", {"--", "-in", "-out"},
       [](const CommandLine& c) {
         EXPECT_EQ(c.settings.sourcePath, "-in");
         EXPECT_EQ(c.settings.savePath, "-out");
       }},
      {"help needs no paths", {"--help"}, [](const CommandLine& c) { EXPECT_TRUE(c.help); }},
      {"version", {"--version"}, [](const CommandLine& c) { EXPECT_TRUE(c.version); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult result = ParseCommandLine(c.args);
    ASSERT_EQ(result.error, "");
    c.check(result.command);
  }
}

TEST(ParseCommandLine, BadUsageIsAnError) {
  const Args cases[] = {
      {},
      {"only-one"},
      {"a", "b", "c"},
      {"--bogus", "a", "b"},
      {"-z", "a", "b"},
      {"a", "b", "--filter"},
      {"--delete-head", "12a", "a", "b"},
      {"--keep-tail", "", "a", "b"},
      {"--keep-head", "+0", "a", "b"},
      {"--quiet=yes", "a", "b"},
  };
  for (const Args& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_NE(ParseCommandLine(args).error, "");
  }
}

TEST(ParseCommandLine, ARejectedCountNamesTheIntegerRule) {
  const ParseResult result = ParseCommandLine({"--delete-tail", "1 2", "a", "b"});
  EXPECT_NE(result.error.find("--delete-tail"), std::string::npos);
  EXPECT_NE(result.error.find("请键入一个整数。"), std::string::npos);
}

}  // namespace
}  // namespace quillet::cli
