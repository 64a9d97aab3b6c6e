// Runs the quillet program itself: exit codes, output and the files it writes.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_shell.h"
#include "temp_dir.h"

namespace {

using quillet::testing::Exists;
using quillet::testing::ReadBytes;
using quillet::testing::TempDir;
using quillet::testing::WriteBytes;
using quillet::testing::Outcome;

// Wraps the argument in single quotes for sh. An embedded ' becomes '\'' (close the quote, add an
// escaped quote, reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Unlike Shell, this runs the program directly with each argument quoted. Its stdout and stderr
// files sit inside dir and are overwritten by every call.
Outcome RunQuillet(const TempDir& dir, const std::string& locale, const std::vector<std::string>& args) {
  std::string command = "cd " + Quoted(dir.path()) + " && LC_ALL=" + locale + " " + QUILLET_PROGRAM;
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >" + Quoted(dir.File("stdout")) + " 2>" + Quoted(dir.File("stderr"));
  // system returns a wait status. WEXITSTATUS takes sh's exit code, which is that of the program,
  // the last command. If cd fails, && skips the program.
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), ReadBytes(dir.File("stdout")), ReadBytes(dir.File("stderr"))};
}

// newlocale returns null when the locale is not available, which lets the tests skip such cases
// instead of failing. The handle is freed at once.
bool LocaleInstalled(const std::string& name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
  if (locale == nullptr) return false;
  freelocale(locale);
  return true;
}

// Four lines, each ending in CR LF. The comments give the GBK words they hold.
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
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Finished; lines written: 2\n") << "reports go to standard error";
  EXPECT_EQ(ReadBytes(dir.File("out.txt")),
            "\xA1\xF9\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\n"
            "\xA1\xF9" "error \xB4\xED\xCE\xF3\r\n");  // ※ in GBK is A1 F9
  // With a SAVE given, the source keeps its bytes.
  EXPECT_EQ(ReadBytes(dir.File("in.txt")), GBK_SOURCE);
}

TEST(QuilletProgram, TheCLocaleTakesUtf8AsUtf8AndOtherBytesAsTheyAre) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), GBK_SOURCE);
  const std::string warningLine = "\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\n";
  // In C and POSIX, bytes that form valid UTF-8 are still converted, while other bytes, such as
  // the GBK word in the first case, are used as they are. -e takes a name or a code page number.
  const struct {
    const char* locale;
    const char* encoding;
    const char* word;
    std::string saved;
  } cases[] = {
      {"C", "936", "\xBE\xAF\xB8\xE6", warningLine},       // 警告 in GBK, not UTF-8
      {"C", "GBK", "\xE8\xAD\xA6\xE5\x91\x8A", warningLine}, // 警告 in UTF-8
      {"POSIX", "GB18030", "\xE8\xAD\xA6\xE5\x91\x8A", warningLine},
      // Code page 54936 is GB18030, however it is written.
      {"C.UTF-8", "54936", "\xE8\xAD\xA6\xE5\x91\x8A", warningLine},
      {"C.UTF-8", "CP54936", "\xE8\xAD\xA6\xE5\x91\x8A", warningLine},
      {"C", "GBK", "fine", "all fine\r\n"},
      // Valid UTF-8 that GBK lacks cannot be searched for.
      {"C", "GBK", "\xF0\x9F\x98\x80", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " -e " + c.encoding + " " + c.word);
    const Outcome result = RunQuillet(dir, c.locale, {"-q", "-e", c.encoding, "-f", c.word, "in.txt", "out.txt"});
    // An empty expected save marks a case that must be refused as bad usage, with exit code 2 and
    // a message naming --filter.
    if (c.saved.empty()) {
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_NE(result.err.find("--filter"), std::string::npos) << result.err;
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), c.saved);
  }
}

TEST(QuilletProgram, TheEncodingDecidesWhereCharactersStart) {
  TempDir dir;
  // 0x81 0x41 is one character in GBK, two in a single-byte code page.
  WriteBytes(dir.File("in.txt"), "\x81\x41\r\nBA\r\n");
  // Under GBK, 81 41 is one character, so the A inside it does not match and only "BA" is kept.
  // Under 1252 each byte stands alone, and both lines hold an A.
  EXPECT_EQ(RunQuillet(dir, "C", {"-q", "-e", "GBK", "-f", "A", "in.txt", "gbk.txt"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir.File("gbk.txt")), "BA\r\n");
  EXPECT_EQ(RunQuillet(dir, "C", {"-q", "-e", "1252", "-f", "A", "in.txt", "single.txt"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir.File("single.txt")), "\x81\x41\r\nBA\r\n");
}

// args go before "in.txt out.txt". saved is the expected content of out.txt.
struct SwitchRun {
  const char* name;
  std::vector<std::string> args;  // before the two paths
  std::string saved;
};

// Runs every case in one folder under locale C, with -q put in front. out.txt is rewritten by each
// run and checked after it. At the end, in.txt must still hold the source.
void ExpectSwitchRuns(const std::string& source, const std::vector<SwitchRun>& runs) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), source);
  for (const SwitchRun& run : runs) {
    SCOPED_TRACE(run.name);
    std::vector<std::string> args = run.args;
    args.insert(args.begin(), "-q");
    args.insert(args.end(), {"in.txt", "out.txt"});
    const Outcome result = RunQuillet(dir, "C", args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), run.saved);
  }
  EXPECT_EQ(ReadBytes(dir.File("in.txt")), source);
}

// Under GBK the 41 and 61 bytes after 81 belong to one character and never match. With -i the kept
// lines are Alpha, beta, and the line where A follows the whole character B4 ED; without -i that A
// no longer matches a. Under 1252 every byte is a character, so all five lines are kept. When
// replacing, each a or A becomes Xy as typed: Alpha turns into XylphXy.
TEST(QuilletProgram, IgnoreCaseFoldsAsciiLettersButNoByteOfAChineseCharacter) {
  // 81 41 and 81 61: GBK characters whose second bytes look like A and a.
  ExpectSwitchRuns("\x81\x41 one\r\n\x81\x61 two\r\nAlpha\r\nbeta\n\xB4\xED" "A\r\n",
                   {
                       {"filter", {"-e", "GBK", "-i", "-f", "a"}, "Alpha\r\nbeta\n\xB4\xED" "A\r\n"},
                       {"filter, capital word", {"-e", "GBK", "--ignore-case", "-f", "A"},
                        "Alpha\r\nbeta\n\xB4\xED" "A\r\n"},
                       {"filter without -i", {"-e", "GBK", "-f", "a"}, "Alpha\r\nbeta\n"},
                       {"replace keeps TO as typed", {"-e", "GBK", "-i", "-r", "a", "-t", "Xy"},
                        "\x81\x41 one\r\n\x81\x61 two\r\nXylphXy\r\nbetXy\n\xB4\xEDXy\r\n"},
                       {"filter and replace", {"-e", "GBK", "-i", "-f", "ALPHA;;TWO", "-r", "o", "-t", "0"},
                        "\x81\x61 tw0\r\nAlpha\r\n"},
                       {"single-byte code page folds every byte", {"-e", "1252", "-i", "-f", "a"},
                        "\x81\x41 one\r\n\x81\x61 two\r\nAlpha\r\nbeta\n\xB4\xED" "A\r\n"},
                   });
}

// --chars counts GBK characters, so deleting one head character removes both bytes B4 ED, while
// without --chars one byte at each end splits characters. Deleting three tail characters from "a"
// plus one character leaves nothing, and that line disappears along with its end. Counts of 0 or
// below change nothing. A keep-tail of -1 drops the line ends as well.
TEST(QuilletProgram, CharsCountsCharactersSoNoCutSplitsOne) {
  // 错误ab with CR LF, a错 with LF.
  ExpectSwitchRuns("\xB4\xED\xCE\xF3" "ab\r\na\xB4\xED\n",
                   {
                       {"delete head", {"-e", "GBK", "--chars", "--delete-head", "1"},
                        "\xCE\xF3" "ab\r\n\xB4\xED\n"},
                       {"delete tail", {"-e", "GBK", "--chars", "--delete-tail", "3"}, "\xB4\xED\r\n"},
                       {"keep head and tail", {"-e", "GBK", "--chars", "--keep-head", "1", "--keep-tail", "1"},
                        "\xB4\xED" "b\r\na\xB4\xED\n"},
                       {"keep head, no line end", {"-e", "GBK", "--chars", "--keep-head", "2", "--keep-tail", "-1"},
                        "\xB4\xED\xCE\xF3" "a\xB4\xED"},
                       {"zero and negative counts", {"-e", "GBK", "--chars", "--delete-head", "0", "--delete-tail", "-2"},
                        "\xB4\xED\xCE\xF3" "ab\r\na\xB4\xED\n"},
                       {"bytes without --chars", {"-e", "GBK", "--keep-head", "1", "--keep-tail", "1"},
                        "\xB4" "b\r\na\xED\n"},
                   });
  // U+20000, x, U+0080: two four-byte characters around one byte; then a
  // lone lead byte before the line end, a character of its own.
  ExpectSwitchRuns("\x95\x32\x82\x36x\x81\x30\x81\x30\r\nab\x81\n",
                   {
                       {"GB18030 delete head", {"-e", "GB18030", "--chars", "--delete-head", "1"},
                        "x\x81\x30\x81\x30\r\nb\x81\n"},
                       {"GB18030 delete tail", {"-e", "GB18030", "--chars", "--delete-tail", "1"},
                        "\x95\x32\x82\x36x\r\nab\n"},
                       {"GB18030 keep tail", {"-e", "GB18030", "--chars", "--keep-head", "0", "--keep-tail", "1"},
                        "\x81\x30\x81\x30\r\n\x81\n"},
                   });
}

TEST(QuilletProgram, FilterFileWordsAndFilterTextsCombine) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), GBK_SOURCE);
  // 警告 in GBK, a CR LF line, an empty line and a last line without an end.
  WriteBytes(dir.File("words.txt"), "\xBE\xAF\xB8\xE6\r\n\r\n\xC6\xBD");
  // words.txt holds GBK bytes like the source. Its empty line adds no word, while an empty -f
  // keeps every line. Words from the file and from each -f act as alternatives.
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

// The words reach the engine as a list: a file's line is one word even when
// it holds ";;" or ends in ';', and so is what one of several -f leaves after
// the dialog's cut.
TEST(QuilletProgram, FilterWordsMayHoldTheSeparator) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), "a;;b here\r\na only\r\nb only\r\nx; y\r\nx solo\r\n");
  WriteBytes(dir.File("words.txt"), "a;;b\r\nx;\r\n");
  // A lone -f "a;;b" is split into a and b and keeps three lines. In the file, "a;;b" is one word
  // and keeps one line, and "x;" keeps "x; y" but not "x solo".
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* saved;
  } cases[] = {
      {"file words whole", {"--filter-file", "words.txt"}, "a;;b here\r\nx; y\r\n"},
      {"-f ending in ';' beside another -f", {"-f", "x;", "-f", "zzz"}, "x; y\r\n"},
      {"one -f is cut as the dialog cuts", {"-f", "a;;b"},
       "a;;b here\r\na only\r\nb only\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-q"};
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
  // Exit code 1 means a source or save failed during the run; 2 means bad usage. Every case must
  // also leave in.txt as it was and create neither out.txt nor the folder d.
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* errorText;
  } cases[] = {
      {"short source path, missing", {"ab", "out.txt"}, 1,
       "quillet: ab: The source file does not exist\n"},
      {"missing source", {"missing.txt", "out.txt"}, 1,
       "quillet: missing.txt: The source file does not exist\n"},
      {"same file", {"in.txt", "./in.txt"}, 1,
       "quillet: ./in.txt: The source file and the save file must not be the same\n"},
      {"source is a folder", {"/tmp", "out.txt"}, 1,
       "quillet: /tmp: Is a directory (The source file could not be read)\n"},
      {"disk full", {"in.txt", "/dev/full"}, 1,
       "quillet: /dev/full: No space left on device (The save file could not be written)\n"},
      {"save folder missing", {"in.txt", "no/such/out.txt"}, 1,
       "quillet: no/such/out.txt: No such file or directory (The save file could not be written)\n"},
      {"bad --eol", {"--eol", "cr", "in.txt", "out.txt"}, 2, "--eol: unknown value \"cr\""},
      {"no jobs", {"--jobs", "0", "-o", "d", "in.txt"}, 2, "--jobs \"0\": needs a number of 1 or more"},
      {"in place and a folder", {"--in-place", "-o", "d", "in.txt"}, 2,
       "--in-place cannot be used with --out-dir"},
      {"standard input in place", {"--in-place", "-"}, 2, "- cannot be used with --in-place"},
      {"recursive alone", {"-R", "in.txt", "out.txt"}, 2, "--recursive needs --out-dir or --in-place"},
      {"no source for a folder", {"--out-dir", "d"}, 2, "a SOURCE is needed"},
      {"unknown option", {"--frobnicate", "in.txt", "out.txt"}, 2, "unknown option --frobnicate"},
      {"bad count", {"--keep-head", "x", "in.txt", "out.txt"}, 2,
       "--keep-head \"x\": Please enter an integer."},
      {"unknown encoding", {"-e", "KLINGON", "in.txt", "out.txt"}, 2, "unknown encoding KLINGON"},
      {"unknown code page number", {"-e", "99999", "-f", "x", "in.txt", "out.txt"}, 2,
       "unknown encoding 99999"},
      {"no path", {}, 2, "a SOURCE is needed\nUsage: quillet [OPTIONS] SOURCE [SAVE]  (quillet --help)"},
      {"missing filter file", {"--filter-file", "nowhere.txt", "in.txt", "out.txt"}, 2,
       "cannot read the filter file \"nowhere.txt\": No such file or directory"},
      {"filter file is a folder", {"--filter-file", ".", "in.txt", "out.txt"}, 2,
       "\".\": Is a directory"},
      {"text not in the files' set", {"-e", "GBK", "-f", "\xF0\x9F\x98\x80", "in.txt", "out.txt"}, 2,
       "--filter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome result = RunQuillet(dir, "C.UTF-8", c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.errorText), std::string::npos) << result.err;
    // The loop shares one folder, so any case that wrote or changed a file would also break the
    // cases after it.
    EXPECT_EQ(ReadBytes(dir.File("in.txt")), "a\r\n");
    EXPECT_FALSE(Exists(dir.File("out.txt")));
    EXPECT_FALSE(Exists(dir.File("d")));
  }
}

// Options as people type them: a SOURCE alone, shortened and misspelt long
// options, values in any case, a backup suffix given apart.
TEST(QuilletProgram, OptionsAsTypedByGrepAndSedUsers) {
  const std::string source = "a\r\nb\nc";
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* out;
    const char* errorText;  // a part of standard error
  } cases[] = {
      {{"in.txt"}, 0, "a\r\nb\nc", "Finished; lines written: 3\n"},
      {{"-q", "--eol=CRLF", "in.txt"}, 0, "a\r\nb\r\nc", ""},
      {{"-q", "--eo", "Lf", "in.txt", "-"}, 0, "a\nb\nc", ""},
      {{"-q", "--ignore-cas", "-f", "B", "--add-h=>", "in.txt"}, 0, ">b\n", ""},
      {{"--filt=B", "in.txt"}, 2, "", "option --filt is ambiguous; it could be --filter, --filter-file\n"},
      {{"-q", "--in", "x", "in.txt"}, 2, "",
       "option --in is ambiguous; it could be --invert, --in-place, --include\n"},
      {{"--keep=1", "in.txt"}, 2, "", "option --keep is ambiguous; it could be --keep-head, --keep-tail\n"},
      {{"--ignorecase", "in.txt"}, 2, "", "unknown option --ignorecase; did you mean --ignore-case?\n"},
      {{"--Quiet", "in.txt"}, 2, "", "unknown option --Quiet; did you mean --quiet?\n"},
      {{"--recusrive", "in.txt"}, 2, "", "unknown option --recusrive; did you mean --recursive?\n"},
      {{"--dryrun", "in.txt"}, 2, "", "unknown option --dryrun; did you mean --dry-run?\n"},
      {{"--frobnicate", "in.txt"}, 2, "", "unknown option --frobnicate\n"},
      {{"--eol", "unix", "in.txt"}, 2, "", "--eol: unknown value \"unix\" (valid: keep, crlf, lf)\n"},
      {{"--in-place", ".bak", "in.txt"}, 2, "",
       ".bak names no file; a backup suffix is joined to the option: --in-place=.bak"},
      {{"--in-pl", "~", "in.txt"}, 2, "", "--in-place=~ (nothing was changed)"},
      {{"-R", "--in-place", ".orig", "."}, 2, "", "--in-place=.orig"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    TempDir dir;
    WriteBytes(dir.File("in.txt"), source);
    const Outcome result = RunQuillet(dir, "C.UTF-8", c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_NE(result.err.find(c.errorText), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(dir.File("in.txt")), source);
    // No case may create a backup, not even those that spell --in-place with a separate suffix.
    EXPECT_FALSE(Exists(dir.File("in.txt.bak")));
  }
  // A suffix-like name that is a file is a SOURCE like any other.
  TempDir dir;
  // With a file named .bak present, "--in-place .bak" edits it as a SOURCE instead of being
  // refused.
  WriteBytes(dir.File(".bak"), "x\n");
  EXPECT_EQ(RunQuillet(dir, "C.UTF-8", {"-q", "--add-head", ">", "--in-place", ".bak"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir.File(".bak")), ">x\n");
}

TEST(QuilletProgram, MessagesInTheUsersLanguageWhenTheTerminalCanShowIt) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), "a\r\n");
  const std::vector<std::string> run = {"in.txt", "out.txt"};
  const std::vector<std::string> fullDisk = {"in.txt", "/dev/full"};
  const std::vector<std::string> badOption = {"--x", "in.txt", "out.txt"};
  // UTF-8 and GBK Chinese locales get translated messages in their own bytes, while Big5 falls
  // back to English. Standard error is compared whole, so the report's wording must match exactly.
  const struct {
    const char* locale;
    std::vector<std::string> args;
    int exitCode;
    std::string output;  // standard error
  } cases[] = {
      {"zh_CN.UTF-8", run, 0, "查找结束，共发现1条\n"},
      {"zh_CN.GBK", run, 0, "\xB2\xE9\xD5\xD2\xBD\xE1\xCA\xF8\xA3\xAC\xB9\xB2\xB7\xA2\xCF\xD6" "1\xCC\xF5\n"},
      {"en_US.UTF-8", run, 0, "Finished; lines written: 1\n"},
      {"C", run, 0, "Finished; lines written: 1\n"},
      // The system's reason comes from strerror in the user's locale.
      {"zh_CN.UTF-8", fullDisk, 1, "quillet: /dev/full: 设备上没有空间 (保存文件写文件错误)\n"},
      {"zh_CN.GBK", fullDisk, 1,
       "quillet: /dev/full: \xC9\xE8\xB1\xB8\xC9\xCF\xC3\xBB\xD3\xD0\xBF\xD5\xBC\xE4 "
       "(\xB1\xA3\xB4\xE6\xCE\xC4\xBC\xFE\xD0\xB4\xCE\xC4\xBC\xFE\xB4\xED\xCE\xF3)\n"},
      // Big5 has no simplified characters: English rather than broken bytes.
      {"zh_TW.BIG5", fullDisk, 1,
       "quillet: /dev/full: No space left on device (The save file could not be written)\n"},
      {"en_US.UTF-8", fullDisk, 1,
       "quillet: /dev/full: No space left on device (The save file could not be written)\n"},
      {"zh_CN.UTF-8", badOption, 2,
       "quillet: 未知选项 --x\n用法: quillet [选项] TXT源文件 [保存文件]  (quillet --help)\n"},
      {"C.UTF-8", badOption, 2,
       "quillet: unknown option --x\nUsage: quillet [OPTIONS] SOURCE [SAVE]  (quillet --help)\n"},
  };
  std::string missing;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + ::testing::PrintToString(c.args));
    // Cases whose locale is missing are collected. The installed ones still run, and the skip
    // comes at the end.
    if (!LocaleInstalled(c.locale)) {
      missing += std::string(" ") + c.locale;
      continue;
    }
    const Outcome result = RunQuillet(dir, c.locale, c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.output);
  }
  if (!missing.empty()) GTEST_SKIP() << "locales not installed (scripts/install-deps.sh makes them):" << missing;
}

TEST(QuilletProgram, HelpFollowsTheSameLanguageRule) {
  TempDir dir;
  const struct {
    const char* locale;
    std::vector<std::string> headings;
  } cases[] = {
      {"zh_CN.UTF-8", {"运行:", "筛选:", "编辑:", "字符集:", "输出:", "退出状态"}},
      {"zh_CN.GBK", {"\xC9\xB8\xD1\xA1:"}},
      {"zh_TW.BIG5", {"Run:", "Filter:", "Edits:", "Encoding:", "Output:", "Exit status"}},
      {"C", {"Run:", "Filter:", "Edits:", "Encoding:", "Output:", "Exit status"}},
  };
  std::string missing;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    if (!LocaleInstalled(c.locale)) {
      missing += std::string(" ") + c.locale;
      continue;
    }
    const Outcome help = RunQuillet(dir, c.locale, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Each heading must start a line, so a newline is put in front of it.
    for (const std::string& heading : c.headings) {
      EXPECT_NE(help.out.find("\n" + heading), std::string::npos) << heading << "\n" << help.out;
    }
    // Option names are the same in every language, the Big5 fallback included.
    for (const char* option : {"--filter-file FILE", "--keep-tail N", "-e,--encoding NAME"}) {
      EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
  }
  if (!missing.empty()) GTEST_SKIP() << "locales not installed (scripts/install-deps.sh makes them):" << missing;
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
    // Adjacent string literals are joined, so the macro must expand to a string literal.
    EXPECT_EQ(version.out, "quillet " QUILLET_EXPECTED_VERSION "\n") << option;
  }
}

}  // namespace

namespace {

TEST(QuilletProgram, RegexInvertPairsAndGlossary) {
  // Patterns typed in UTF-8 are converted to GBK as -f is; . is one GBK character.
  TempDir dir;
  // FROM and TO are separated by a tab, and the lines may end in CR LF or LF. The empty line adds
  // no pair. fine turns into ok, so "all fine" becomes "all ok" and no fin is left for the next
  // pair. ExpectSwitchRuns uses a TempDir of its own, so the file is passed by its full path.
  WriteBytes(dir.File("pairs.tsv"), "\xB4\xED\xCE\xF3\tE\r\n\nfine\tok\nfin\tno\n");  // 错误 -> E
  // ^.{2} reaches the word only if each of the two characters before it counts once, not per byte.
  // -v keeps the lines that do not match. In the groups case, "all fine" becomes "fine all", while
  // the first line has ':' before its space, outside \w, so it stays. Each -r pair applies to the
  // result of the pair before it: "all fine" becomes "ALL fine", then "xine".
  ExpectSwitchRuns(GBK_SOURCE,
                   {
                       {"regex filter", {"-e", "GBK", "-E", "-f", "^.{2}警告|错.$"},
                        "\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\nerror \xB4\xED\xCE\xF3\r\n"},
                       {"inverted words", {"-e", "GBK", "-v", "-f", "错误;;警告"},
                        "all fine\r\n\xC6\xBD\xB0\xB2\r\n"},
                       {"inverted regex", {"-e", "GBK", "-E", "-v", "-f", "^[a-z]"},
                        "\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\n\xC6\xBD\xB0\xB2\r\n"},
                       {"groups", {"-e", "GBK", "-E", "-r", "^(\\w+) (?<w>.+)$", "-t", "${w} $1"},
                        "\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\nfine all\r\n"
                        "\xB4\xED\xCE\xF3 error\r\n\xC6\xBD\xB0\xB2\r\n"},
                       {"pairs in order", {"-r", "all", "-t", "ALL", "-r", "ALL f", "-t", "x"},
                        "\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\nxine\r\n"
                        "error \xB4\xED\xCE\xF3\r\n\xC6\xBD\xB0\xB2\r\n"},
                       {"glossary", {"--replace-file", dir.File("pairs.tsv")},
                        "\xB4\xC5\xC5\xCC\xBE\xAF\xB8\xE6: full\r\nall ok\r\nerror E\r\n"
                        "\xC6\xBD\xB0\xB2\r\n"},
                   });
}

// A pattern, a pair file or a -t that cannot be used stops the program before any
// file is made, naming it and why.
TEST(QuilletProgram, BadPatternsAndPairFilesExitTwoAndWriteNothing) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), "a\n");
  WriteBytes(dir.File("notab.tsv"), "a\tb\n\nno tab here\n");
  WriteBytes(dir.File("nofrom.tsv"), "\tb\n");
  // A file whose only line is empty has no pairs, which is an error of its own.
  WriteBytes(dir.File("empty.tsv"), "\r\n");
  const struct {
    std::vector<std::string> args;
    const char* errorText;
  } cases[] = {
      {{"-E", "-f", "a(", "in.txt", "out.txt"},
       "bad regular expression or replacement \"a(\": end pattern with unmatched parenthesis"},
      {{"-E", "-r", "(a)", "-t", "$2", "in.txt", "out.txt"},
       "\"$2\": the replacement names group $2, which the pattern does not have"},
      {{"-E", "-r", "a", "-r", "[", "in.txt", "out.txt"}, "\"[\": premature end of char-class"},
      {{"-t", "x", "-r", "a", "in.txt", "out.txt"}, "-t (--replace-to) x comes before any -r"},
      {{"--replace-file", "notab.tsv", "in.txt", "out.txt"}, "notab.tsv:3: no tab between FROM and TO"},
      {{"--replace-file", "nofrom.tsv", "in.txt", "out.txt"}, "nofrom.tsv:1: FROM is empty"},
      {{"--replace-file", "empty.tsv", "in.txt", "out.txt"}, "the replace file empty.tsv holds no pairs"},
      {{"--replace-file", "missing.tsv", "in.txt", "out.txt"}, "cannot read the replace file \"missing.tsv\""},
      {{"-E", "-f", "(", "--in-place", "in.txt"}, "bad regular expression"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome result = RunQuillet(dir, "C.UTF-8", c.args);
    // Every case exits 2 before any save is made, including the --in-place one, where in.txt keeps
    // its bytes.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(c.errorText), std::string::npos) << result.err;
    EXPECT_FALSE(Exists(dir.File("out.txt")));
    EXPECT_EQ(ReadBytes(dir.File("in.txt")), "a\n");
  }
}

// A line beyond the in-memory limit is matched whole up to --line-limit; a longer one
// stops the run with a message naming it, and the old save stays as it was.
TEST(QuilletProgram, ALineTooLongToMatchWholeIsNamed) {
  TempDir dir;
  // 5u << 20 is 5242880 x's. With the "y" the line has 5242881 bytes before its LF, and it starts
  // at byte 6, right after "first\n".
  const std::string longLine(5u << 20, 'x');
  WriteBytes(dir.File("in.txt"), "first\n" + longLine + "y\nlast\n");
  WriteBytes(dir.File("out.txt"), "old save\n");
  const Outcome stopped =
      RunQuillet(dir, "C.UTF-8", {"-E", "-f", "y$", "--line-limit", "4M", "in.txt", "out.txt"});
  EXPECT_EQ(stopped.exitCode, 1);
  EXPECT_NE(stopped.err.find("line 2 (at byte 6) has 5242881 bytes, more than --line-limit "
                             "allows (4194304)"),
            std::string::npos)
      << stopped.err;
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), "old save\n");
  // Without --line-limit the same line is matched whole, so y$ finds the y at its end and only
  // that line is saved.
  const Outcome whole = RunQuillet(dir, "C.UTF-8", {"-q", "-E", "-f", "y$", "in.txt", "out.txt"});
  EXPECT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), longLine + "y\n");
}

}  // namespace
