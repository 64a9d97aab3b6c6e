// Runs the quillet program itself: exit codes, output and the files it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using quillet::testing::Exists;
using quillet::testing::ReadBytes;
using quillet::testing::TempDir;
using quillet::testing::WriteBytes;

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

Outcome RunQuillet(const TempDir& dir, const std::string& locale, const std::vector<std::string>& args) {
  std::string command = "cd " + Quoted(dir.path()) + " && LC_ALL=" + locale + " " + QUILLET_PROGRAM;
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >" + Quoted(dir.File("stdout")) + " 2>" + Quoted(dir.File("stderr"));
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), ReadBytes(dir.File("stdout")), ReadBytes(dir.File("stderr"))};
}

const std::string GBK_SOURCE =
    "\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\n"  // 磁盘警告: full
    "all fine\r\n"
    "error \xB4\xED\xCE\xF3\r\n"                  // error 错误
    "\xC6\xBD\xB0\xB2\r\n";                       // 平安

TEST(QuilletProgram, FiltersGbkFilesWithChineseWordsTypedInUtf8) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), GBK_SOURCE);
  // 警告 and 错误, typed in a UTF-8 terminal.
  const Outcome result = RunQuillet(dir, "C.UTF-8",
      {"-e", "GBK", "-f", "\xE8\xAD\xA6\xE5\x91\x8A;;\xE9\x94\x99\xE8\xAF\xAF", "--add-head", "\xE2\x80\xBB",
       "in.txt", "out.txt"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "查找结束\n共发现2条\n");
  EXPECT_EQ(ReadBytes(dir.File("out.txt")),
            "\xA1\xF9\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\n"
            "\xA1\xF9" "error \xB4\xED\xCE\xF3\r\n");  // ※ in GBK is A1 F9
  EXPECT_EQ(ReadBytes(dir.File("in.txt")), GBK_SOURCE);
}

TEST(QuilletProgram, TheCLocaleTakesTextsByteForByte) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), GBK_SOURCE);
  const Outcome result =
      RunQuillet(dir, "C", {"-q", "-e", "936", "-f", "\xBE\xAF\xB8\xE6", "in.txt", "out.txt"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), "\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\n");
}

TEST(QuilletProgram, TheEncodingDecidesWhereCharactersStart) {
  TempDir dir;
  // 0x81 0x41 is one character in GBK, two in a single-byte code page.
  WriteBytes(dir.File("in.txt"), "\x81\x41\r\nBA\r\n");
  EXPECT_EQ(RunQuillet(dir, "C", {"-q", "-e", "GBK", "-f", "A", "in.txt", "gbk.txt"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir.File("gbk.txt")), "BA\r\n");
  EXPECT_EQ(RunQuillet(dir, "C", {"-q", "-e", "1252", "-f", "A", "in.txt", "single.txt"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir.File("single.txt")), "\x81\x41\r\nBA\r\n");
}

TEST(QuilletProgram, FilterFileWordsAndFilterTextsCombine) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), GBK_SOURCE);
  // 警告 in GBK, a CR LF line, an empty line and a last line without an end.
  WriteBytes(dir.File("words.txt"), "\xBE\xAF\xB8\xE6\r\n\r\n\xC6\xBD");
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* saved;
  } cases[] = {
      {"file alone", {"--filter-file", "words.txt"},
       "\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\n\xC6\xBD\xB0\xB2\r\n"},
      {"file and two -f", {"-f", "fine", "--filter-file=words.txt", "-f", "error"}, GBK_SOURCE.c_str()},
      {"-f twice", {"-f", "fine", "-f", "error"}, "all fine\r\nerror \xB4\xED\xCE\xF3\r\n"},
      {"an empty -f keeps every line", {"-f", "", "-f", "error"}, GBK_SOURCE.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-q", "-e", "GBK"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"in.txt", "out.txt"});
    const Outcome result = RunQuillet(dir, "C.UTF-8", args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), c.saved);
  }
}

TEST(QuilletProgram, ExitCodesTellSuccessRunErrorsAndBadUsage) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), "a\r\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* errorText;
  } cases[] = {
      {"short source path", {"ab", "out.txt"}, 1, "TXT源文件有误"},
      {"missing source", {"missing.txt", "out.txt"}, 1, "TXT源文件不存在"},
      {"same file", {"in.txt", "./in.txt"}, 1, "TXT源文件和保存文件不可以相同"},
      {"disk full", {"in.txt", "/dev/full"}, 1, "保存文件写文件错误"},
      {"unknown option", {"--frobnicate", "in.txt", "out.txt"}, 2, "--frobnicate"},
      {"bad count", {"--keep-head", "x", "in.txt", "out.txt"}, 2, "请键入一个整数。"},
      {"unknown encoding", {"-e", "KLINGON", "in.txt", "out.txt"}, 2, "KLINGON"},
      {"one path", {"in.txt"}, 2, "quillet --help"},
      {"missing filter file", {"--filter-file", "nowhere.txt", "in.txt", "out.txt"}, 2,
       "nowhere.txt: No such file or directory"},
      {"filter file is a folder", {"--filter-file", ".", "in.txt", "out.txt"}, 2,
       ".: Is a directory"},
      {"word that cannot be combined", {"-f", "a;", "-f", "b", "in.txt", "out.txt"}, 2, "\"a;\""},
      {"text not in the files' set", {"-e", "GBK", "-f", "\xF0\x9F\x98\x80", "in.txt", "out.txt"}, 2,
       "--filter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome result = RunQuillet(dir, "C.UTF-8", c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.errorText), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(dir.File("in.txt")), "a\r\n");
    EXPECT_FALSE(Exists(dir.File("out.txt")));
  }
}

TEST(QuilletProgram, HelpAndVersion) {
  TempDir dir;
  const Outcome help = RunQuillet(dir, "C", {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--filter", "--replace-to", "--keep-tail", "--encoding", "--quiet"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  for (const char* option : {"--version", "-V"}) {
    const Outcome version = RunQuillet(dir, "C", {option});
    EXPECT_EQ(version.exitCode, 0) << option;
    EXPECT_EQ(version.out, "quillet 1.0.0.2\n") << option;
  }
}

}  // namespace
