// The program with files in many encodings: the names it takes, the list it prints,
// byte-order marks and UTF-16 files, words files with a mark or in UTF-8, the save in
// another encoding, data converted for a terminal, and the warnings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_shell.h"
#include "temp_dir.h"
#include "utf16_bytes.h"

namespace {

namespace fs = std::filesystem;
using quillet::testing::Exists;
using quillet::testing::ReadBytes;
using quillet::testing::TempDir;
using quillet::testing::WriteBytes;
using quillet::testing::Utf16;
using quillet::testing::Outcome;
using quillet::testing::Shell;

const std::string ZHONG_UTF8 = "\xE4\xB8\xAD";  // 中
const std::string WEN_UTF8 = "\xE6\x96\x87";    // 文
const std::string ZHONG_GBK = "\xD6\xD0";
const std::string MARK8 = "\xEF\xBB\xBF";

// Each case writes its source bytes, runs with -e set to the case's name and --eol keep, and
// compares the saved bytes. With --chars a count is of characters, so under shift_jis --keep-head
// 1 keeps two bytes. The koi8-r and windows-1251 cases leave --chars out, and they keep two bytes
// and one byte.
TEST(EncodingProgram, EachCharacterSetRunsByItsRule) {
  const struct {
    const char* name;
    std::string source;
    std::string options;
    std::string saved;
  } cases[] = {
      // Each names the set as users write it.
      {"utf-8", ZHONG_UTF8 + WEN_UTF8 + "\xE5\xAD\x97\n", "--chars --keep-head 2",
       ZHONG_UTF8 + WEN_UTF8 + "\n"},
      {"UTF8", "a" + ZHONG_UTF8 + "\n", "--chars --delete-tail 1", "a\n"},
      // 0xB8 0xAD is inside 中: a word of those bytes is not found there.
      {"utf8", "x" + ZHONG_UTF8 + "\n\xB8\xAD\n", "-f $(printf \"\\270\\255\")", "\xB8\xAD\n"},
      {"EUC-JP", "\x8F\xB0\xA1\xA4\xA2z\n", "--chars --keep-head 2", "\x8F\xB0\xA1\xA4\xA2\n"},
      {"eucjp", "\xA4\xA2\x8F\xB0\xA1\n", "--chars --delete-head 1", "\x8F\xB0\xA1\n"},
      {"shift_jis", "\x82\xA0\x82\xA2\n", "--chars --keep-head 1", "\x82\xA0\n"},
      {"Big5", "\xA4\xA4\xA4\xE5\n", "--chars --keep-tail 1 --keep-head 0", "\xA4\xE5\n"},
      {"koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4\n", "--keep-head 2", "\xF0\xD2\n"},
      {"CP1250", "\x8A\x9A\n", "--chars --keep-head 1", "\x8A\n"},
      {"cp437", "\x82\x80\n", "--delete-head 1", "\x80\n"},
      {"ISO_8859-5", "\xB0\xB1\n", "--chars --keep-head 1", "\xB0\n"},
      {"windows-1251", "\xC0\xC1\n", "--keep-head 1", "\xC0\n"},
  };
  // One directory serves every case: in.txt and out.txt are written over each time, so each result
  // is read before the next case writes.
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("in.txt"), c.source);
    const Outcome run =
        Shell(dir, std::string("$Q -e ") + c.name + " --eol keep " + c.options + " in.txt out.txt");
    // ASSERT ends the test at a failed run, so an out.txt left by an earlier case is never
    // compared.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), c.saved);
  }
}

TEST(EncodingProgram, ListsTheSetsItTakesUnderTheirNames) {
  TempDir dir;
  const Outcome list = Shell(dir, "$Q --list-encodings");
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // Each entry is a name, a tab and a number, as the listing must print it.
  for (const char* name : {"GBK\t936", "UTF-8\t65001", "UTF-16LE\t1200", "UTF-16BE\t1201",
                           "EUC-JP\t51932", "KOI8-R\t20866", "CP1250\t1250", "CP437\t437",
                           "ISO-8859-5\t28595", "GB18030\t54936"}) {
    // A newline is put before the output so that each entry must begin a line, the first line
    // included; a name found in the middle of a line does not count.
    EXPECT_NE(("\n" + list.out).find(std::string("\n") + name), std::string::npos) << name;
  }
  // Every name listed first is taken by -e.
  WriteBytes(dir.File("in.txt"), "a\n");
  // cut -f1 takes the first column of each listed line, and each name is fed back to -e. A refused
  // name prints "refused" with it. Empty output therefore means every name was taken and the -q
  // runs wrote nothing to standard output.
  const Outcome all = Shell(dir, "$Q --list-encodings | cut -f1 | while read n; do "
                                 "$Q -q -e \"$n\" in.txt out.txt || echo \"refused $n\"; done");
  EXPECT_EQ(all.out, "");
  // An unknown name exits with status 2, whether it is given to -e or to --to-encoding, and the
  // message names it.
  const Outcome unknown = Shell(dir, "$Q -e KLINGON in.txt out.txt");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("unknown encoding KLINGON"), std::string::npos) << unknown.err;
  const Outcome unknownTarget = Shell(dir, "$Q --to-encoding KLINGON in.txt out.txt");
  EXPECT_EQ(unknownTarget.exitCode, 2);
  EXPECT_NE(unknownTarget.err.find("unknown encoding KLINGON"), std::string::npos);
}

// A set that iconv converts but the engine has no character rule for is taken
// by number only where ASCII is ASCII and each byte is a character: a run on
// EBCDIC bytes would find no line end, one on Johab's (whose 0x5C is the won
// sign) letters inside its two-byte characters.
TEST(EncodingProgram, TakesAnUnnamedSetOnlyWhenEachByteIsACharacter) {
  TempDir dir;
  WriteBytes(dir.File("in.txt"), "abc\nxyz\n");
  const struct {
    const char* encoding;
    bool taken;
  } cases[] = {{"CP1125", true}, {"CP922", true}, {"CP1361", false}, {"CP1047", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    // -f y keeps the line holding y, so a taken set saves "xyz\n".
    const Outcome run = Shell(dir, std::string("$Q -q -e ") + c.encoding + " -f y in.txt out.txt");
    if (c.taken) {
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(ReadBytes(dir.File("out.txt")), "xyz\n");
    } else {
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_NE(run.err.find(std::string("unknown encoding ") + c.encoding), std::string::npos)
          << run.err;
    }
  }
}

TEST(EncodingProgram, AMarkNamesTheEncodingAndStaysFirst) {
  TempDir dir;
  // Under a GBK locale, 中 typed in GBK finds the line of a UTF-8 file with a mark.
  WriteBytes(dir.File("u8.txt"), MARK8 + "a" + ZHONG_UTF8 + "\nb\n");
  // The printf octal escapes 326 and 320 write 0xD6 and 0xD0, the bytes of ZHONG_GBK.
  const Outcome gbk =
      Shell(dir, "$Q --eol keep -f \"$(printf \"\\326\\320\")\" --add-head \"[\" u8.txt out.txt",
            "zh_CN.GBK");
  ASSERT_EQ(gbk.exitCode, 0) << gbk.err;
  // The line with b is dropped. --add-head puts "[" after the mark, not before it, so the mark
  // still opens the saved file.
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), MARK8 + "[a" + ZHONG_UTF8 + "\n");
  // UTF-16 by its mark, either order, without -e or with -e UTF-16; CR LF stays.
  for (const bool little : {true, false}) {
    SCOPED_TRACE(little ? "LE" : "BE");
    // The second argument of Utf16 picks little-endian when true; the text starts with U+FEFF, so
    // its mark comes out in that byte order.
    const std::string source = Utf16(u"\uFEFFx\u4E2D\r\ny\r\n", little);
    WriteBytes(dir.File("u16.txt"), source);
    // A file, standard input and a FIFO alike.
    const struct {
      const char* before;
      const char* source;
    } sources[] = {{"", "u16.txt"}, {"cat u16.txt | ", "-"}, {"mkfifo f && (cat u16.txt > f &) && ", "f"}};
    for (const auto& from : sources) {
      for (const char* encoding : {"", "-e UTF-16 "}) {
        SCOPED_TRACE(std::string(from.source) + " " + encoding);
        // mkfifo fails on an existing path, so the FIFO is removed before every run and once more
        // after the loop.
        fs::remove(dir.File("f"));
        // The pattern is given as the UTF-8 bytes of 中 and still matches U+4E2D in the UTF-16
        // source. The saved line keeps the mark, its CR LF and the source's byte order.
        const Outcome run = Shell(dir, std::string(from.before) + "$Q " + encoding + "-f " +
                                           ZHONG_UTF8 + " " + from.source + " out.txt");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadBytes(dir.File("out.txt")), Utf16(u"\uFEFFx\u4E2D\r\n", little));
      }
    }
    fs::remove(dir.File("f"));
    // No option, or the save asked in the source's own form: the file back byte for byte.
    for (const std::string to : {"", little ? "--to-encoding UTF-16LE " : "--to-encoding UTF-16BE "}) {
      const Outcome same = Shell(dir, "$Q " + to + "u16.txt same.txt");
      ASSERT_EQ(same.exitCode, 0) << same.err;
      EXPECT_EQ(ReadBytes(dir.File("same.txt")), source);
    }
  }
}

TEST(EncodingProgram, ACtrlZInUtf16IsNamedByItsOffsetInTheFile) {
  TempDir dir;
  // In two-byte little-endian units, U+FEFF sits at offset 0, 中 at 2, b at 4, the newline at 6 and
  // U+001A at 8. After it, c, d and the newline take the 6 bytes that the message counts.
  WriteBytes(dir.File("z.txt"), Utf16(u"\uFEFF\u4E2Db\n\u001Acd\n"));
  const Outcome run = Shell(dir, "$Q z.txt out.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("Ctrl-Z byte at offset 8; 6 bytes after it were not read"), std::string::npos)
      << run.err;
  // The saved text stops before the Ctrl-Z unit and keeps the mark.
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), Utf16(u"\uFEFF\u4E2Db\n"));
}

TEST(EncodingProgram, AUtf16SourceThatIsNoUtf16SavesNothing) {
  TempDir dir;
  // The mark, a, b and the newline take 8 bytes, so the lone x at offset 8 cannot begin a two-byte
  // unit.
  WriteBytes(dir.File("odd.txt"), Utf16(u"\uFEFFab\n") + "x");
  WriteBytes(dir.File("old.txt"), "old");
  // Both runs share one shell line, whose status is that of the second. old.txt must keep its
  // bytes and new.txt must never be made.
  const Outcome odd = Shell(dir, "$Q odd.txt old.txt; $Q odd.txt new.txt");
  EXPECT_EQ(odd.exitCode, 1);
  EXPECT_NE(odd.err.find("odd.txt: The source file is not UTF-16: no character at offset 8"),
            std::string::npos)
      << odd.err;
  EXPECT_EQ(ReadBytes(dir.File("old.txt")), "old");
  EXPECT_FALSE(Exists(dir.File("new.txt")));
}

TEST(EncodingProgram, ASaveInAnotherEncoding) {
  TempDir dir;
  // The first line ends in CR LF and the second in LF; both must come out as they came in.
  WriteBytes(dir.File("g.txt"), ZHONG_GBK + "a\r\nb\n");
  const Outcome utf8 = Shell(dir, "$Q -e GBK --to-encoding utf-8 g.txt out.txt");
  ASSERT_EQ(utf8.exitCode, 0) << utf8.err;
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), ZHONG_UTF8 + "a\r\nb\n");
  const Outcome utf16 = Shell(dir, "$Q -e GBK --to-encoding UTF-16LE g.txt out16.txt");
  ASSERT_EQ(utf16.exitCode, 0) << utf16.err;
  // The UTF-16LE save gains a mark that the GBK source did not have.
  EXPECT_EQ(ReadBytes(dir.File("out16.txt")), Utf16(u"\uFEFF\u4E2Da\r\nb\n"));
  // 한 has no GBK form: its source line is named, and nothing is saved.
  WriteBytes(dir.File("k.txt"), "a x\nb\nc \xED\x95\x9C x\n");
  WriteBytes(dir.File("old.txt"), "old");
  const Outcome lacks = Shell(dir, "$Q -e UTF-8 --to-encoding GBK -f x k.txt old.txt");
  EXPECT_EQ(lacks.exitCode, 1);
  EXPECT_NE(lacks.err.find("old.txt: Line 3 holds a character that GBK lacks; nothing was saved"),
            std::string::npos)
      << lacks.err;
  EXPECT_EQ(ReadBytes(dir.File("old.txt")), "old");
}

TEST(EncodingProgram, DataToATerminalIsInItsCharacterSet) {
  TempDir dir;
  WriteBytes(dir.File("g.txt"), ZHONG_GBK + "\n");
  // script runs the command on a pseudo-terminal, so standard output, chosen by the save path -,
  // is a terminal and must carry the UTF-8 bytes. Through a pipe the GBK bytes come out unchanged.
  const Outcome terminal = Shell(dir, "script -qec \"$Q -q -e GBK g.txt -\" /dev/null");
  EXPECT_NE(terminal.out.find(ZHONG_UTF8), std::string::npos) << terminal.out;
  const Outcome pipe = Shell(dir, "$Q -q -e GBK g.txt - | cat");
  EXPECT_EQ(pipe.out, ZHONG_GBK + "\n");
}

TEST(EncodingProgram, WordsFilesWithAMarkOrInUtf8AreConverted) {
  TempDir dir;
  WriteBytes(dir.File("g.txt"), ZHONG_GBK + "a\nb\n");
  // Each form of the words file must match the GBK 中 in g.txt, so only its first line is saved.
  // The mark is left out, and a CR before the newline is not part of the word.
  const struct {
    const char* name;
    std::string words;
  } files[] = {
      {"UTF-8 with a mark", MARK8 + ZHONG_UTF8 + "\n"},
      {"UTF-8 without one", ZHONG_UTF8 + "\r\n"},
      {"UTF-16LE with a mark", Utf16(u"\uFEFF\u4E2D\r\n")},
      {"UTF-16BE with a mark", Utf16(u"\uFEFF\u4E2D\n", false)},
      {"GBK as it is", ZHONG_GBK + "\n"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    WriteBytes(dir.File("words.txt"), f.words);
    const Outcome run = Shell(dir, "$Q -e GBK --eol keep --filter-file words.txt g.txt out.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), ZHONG_GBK + "a\n");
  }
  WriteBytes(dir.File("words.txt"), "ok\n\xED\x95\x9C\n");
  const Outcome lacks = Shell(dir, "$Q -e GBK --filter-file words.txt g.txt out.txt");
  EXPECT_EQ(lacks.exitCode, 2);
  EXPECT_NE(lacks.err.find("the filter file \"words.txt\": line 2 cannot be written in GBK"),
            std::string::npos)
      << lacks.err;
}

TEST(EncodingProgram, PairFilesAreReadAsWordsFiles) {
  TempDir dir;
  WriteBytes(dir.File("g.txt"), ZHONG_GBK + "a\nb\n");
  // A tab splits each line into the text to find and its replacement, here 中 and x, so the saved
  // first line becomes xa.
  const struct {
    const char* name;
    std::string pairs;
  } files[] = {
      {"UTF-8 with a mark", MARK8 + ZHONG_UTF8 + "\tx\n"},
      {"UTF-8 without one", ZHONG_UTF8 + "\tx\r\n"},
      {"UTF-16LE with a mark", Utf16(u"\uFEFF\u4E2D\tx\r\n")},
      {"GBK as it is", ZHONG_GBK + "\tx\n"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    WriteBytes(dir.File("pairs.tsv"), f.pairs);
    const Outcome run = Shell(dir, "$Q -e GBK --eol keep --replace-file pairs.tsv g.txt out.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), "xa\nb\n");
  }
  WriteBytes(dir.File("pairs.tsv"), "ok\tfine\n\xED\x95\x9C\tx\n");
  // out.txt is given old bytes so the test can show that a refused pairs file leaves the save
  // untouched.
  WriteBytes(dir.File("out.txt"), "old");
  const Outcome lacks = Shell(dir, "$Q -e GBK --replace-file pairs.tsv g.txt out.txt");
  EXPECT_EQ(lacks.exitCode, 2);
  EXPECT_NE(lacks.err.find("pairs.tsv:2: cannot be written in GBK"), std::string::npos) << lacks.err;
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), "old");
}

// The dry run reads a file as its run does: the mark left out of the first line, UTF-16
// decoded, and the lines shown in the terminal's set.
TEST(EncodingProgram, TheDryRunReadsEachFileAsItsRunDoes) {
  TempDir dir;
  WriteBytes(dir.File("m8.txt"), MARK8 + ZHONG_UTF8 + "a\nb\n");
  WriteBytes(dir.File("le.txt"), Utf16(u"\uFEFF\u4E2Da\r\nb\r\n"));
  WriteBytes(dir.File("odd.txt"), Utf16(u"\uFEFFa\r\n") + "x");
  // The expected diff for both files. F stands for the source name and is replaced in each run.
  // The first line loses its a under --chars --keep-head 1, and neither the mark nor any UTF-16
  // byte shows.
  const std::string expected = "--- F\n+++ o\n@@ -1,2 +1,2 @@\n-" + ZHONG_UTF8 + "a\n+" +
                               ZHONG_UTF8 + "\n b\n";
  for (const char* name : {"m8.txt", "le.txt"}) {
    SCOPED_TRACE(name);
    // -n makes a dry run: the diff goes to standard output and o must not be created.
    const Outcome run = Shell(dir, std::string("$Q -n --chars --keep-head 1 ") + name + " o");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string want = expected;
    want.replace(want.find('F'), 1, name);
    EXPECT_EQ(run.out, want);
    EXPECT_FALSE(Exists(dir.File("o")));
  }
  // An odd-length UTF-16 file fails the dry run as it fails a real run, with status 1 and the file
  // named.
  const Outcome odd = Shell(dir, "$Q -n odd.txt o");
  EXPECT_EQ(odd.exitCode, 1);
  EXPECT_NE(odd.err.find("odd.txt"), std::string::npos) << odd.err;
  EXPECT_NE(odd.err.find("6"), std::string::npos) << odd.err;
}

TEST(EncodingProgram, WarningsNameTheEncodingToUse) {
  TempDir dir;
  // Neither file has a mark, so only the content can suggest UTF-16, in either byte order.
  WriteBytes(dir.File("le.txt"), Utf16(u"plain text\r\nmore\r\n"));
  WriteBytes(dir.File("be.txt"), Utf16(u"plain text\r\nmore\r\n", false));
  WriteBytes(dir.File("u8.txt"), ZHONG_UTF8 + "\n");
  WriteBytes(dir.File("g.txt"), ZHONG_GBK + "\n");
  // The last three cases either name the encoding with -e or hold UTF-8 under a UTF-8 locale, so
  // none of them may warn.
  const struct {
    const char* script;
    const char* locale;
    const char* warning;  // empty: none
  } cases[] = {
      {"$Q le.txt o", "C.UTF-8", "le.txt: warning: the text looks like UTF-16 without a byte-order mark; try -e UTF-16LE"},
      {"$Q be.txt o", "zh_CN.GBK", "be.txt: warning: the text looks like UTF-16 without a byte-order mark; try -e UTF-16BE"},
      {"$Q u8.txt o", "zh_CN.GBK", "u8.txt: warning: the text is UTF-8, not the locale's character set GBK; try -e UTF-8"},
      {"$Q g.txt o", "C.UTF-8", "g.txt: warning: the text is not UTF-8, the locale's character set; for Chinese text try -e GBK"},
      {"$Q -e UTF-16LE le.txt o", "C.UTF-8", ""},
      {"$Q -e UTF-8 u8.txt o", "zh_CN.GBK", ""},
      {"$Q u8.txt o", "C.UTF-8", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // English messages in either locale: LANGUAGE picks them.
    const Outcome run = Shell(dir, std::string("LANGUAGE=en ") + c.script, c.locale);
    // A warning leaves the exit status at 0.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (*c.warning == '\0') {
      // With no warning expected, the word warning must not appear anywhere in standard error.
      EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    } else {
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    }
  }
}

}  // namespace
