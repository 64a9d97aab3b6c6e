// Runs of files in their own encodings: byte-order marks kept first and out of the first
// line, UTF-16 read and written as UTF-16, and the sources that are no UTF-16 refused
// with their offset and nothing saved. Also the encoding a file's first bytes tell.
#include <gtest/gtest.h>

#include <string>

#include "memory_files.h"
#include "quillet/file_run.h"
#include "quillet/run_core.h"
#include "quillet/text_encoding.h"
#include "run/run_in_parts.h"
#include "temp_dir.h"
#include "test_options.h"
#include "utf16_bytes.h"

namespace quillet {
namespace {

using quillet::testing::Utf16;

using namespace quillet::testing;

const CodePage UTF16LE = CodePage::FromNumber(1200);
const CodePage UTF16BE = CodePage::FromNumber(1201);
// The three-byte UTF-8 byte-order mark.
const std::string MARK8 = "\xEF\xBB\xBF";

// Sets lineEnd to Keep on a copy, so each line keeps the end it was read with. Cases without it,
// such as "CR LF written for every line", show the default writing CR LF.
LineOptions Kept(LineOptions options) {
  options.lineEnd = LineEnd::Keep;
  return options;
}

// A run's RunResult together with the bytes its output received.
struct Ran {
  RunResult result;
  std::string saved;
};

// Positioned or as a stream, in reads of `chunk` bytes.
Ran RunOn(const std::string& source, const LineOptions& options, const CodePage& codePage,
          bool positioned = true, size_t chunk = 7) {
  // The default chunk of 7 bytes splits marks and multi-byte characters across reads.
  MemoryInputFile input(source, chunk, positioned);
  Ran ran;
  MemoryOutputFile output(ran.saved);
  ran.result = RunStreams(input, output, options, codePage);
  return ran;
}

TEST(ByteOrderMark, StaysFirstAndIsNoPartOfTheFirstLine) {
  const struct {
    const char* name;
    CodePage codePage;
    std::string source;
    LineOptions options;
    std::string saved;
    int64_t lines;
  } cases[] = {
      {"add in front", UTF8, MARK8 + "ab\ncd\n", Kept(Add("[", "]")), MARK8 + "[ab]\n[cd]\n", 2},
      {"keep counts after it", UTF8, MARK8 + "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\n",
       Kept(Keep(2, 0, true)), MARK8 + "\xE4\xB8\xAD\xE6\x96\x87\n", 1},
      {"delete from after it", UTF8, MARK8 + "abc\n", Kept(Delete(1, 0)), MARK8 + "bc\n", 1},
      {"filter drops every line", UTF8, MARK8 + "ab\n", Kept(Filter({"x"})), MARK8, 0},
      {"filter keeps the first line", UTF8, MARK8 + "ab\ncd\n", Kept(Filter({"a"})),
       MARK8 + "ab\n", 1},
      {"a word starting with the mark finds no line", UTF8, MARK8 + "ab\n",
       Kept(Filter({MARK8 + "a"})), MARK8, 0},
      {"a mark alone", UTF8, MARK8, Kept(Add("[", "]")), MARK8, 0},
      {"a mark later is text", UTF8, "a\n" + MARK8 + "b\n", Kept(Delete(3, 0)), "b\n", 2},
      {"under GBK the bytes are text", GBK, MARK8 + "ab\n", Kept(Delete(3, 0)), "ab\n", 1},
      {"a cut mark is text", UTF8, "\xEF\xBB" "a\n", Kept(Delete(2, 0)), "a\n", 1},
  };
  // Each case runs positioned and as a stream, in reads of 1, 2 and 64 bytes. With 1 and 2 the
  // mark arrives over several reads and must still be taken as a mark.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool positioned : {true, false}) {
      for (const size_t chunk : {size_t{1}, size_t{2}, size_t{64}}) {
        const Ran ran = RunOn(c.source, c.options, c.codePage, positioned, chunk);
        ASSERT_TRUE(ran.result.succeeded());
        EXPECT_EQ(ran.saved, c.saved);
        EXPECT_EQ(ran.result.linesWritten, c.lines);
        // bytesRead counts the mark, and bytesWritten equals the saved size with the mark
        // included, even when no line is written.
        EXPECT_EQ(ran.result.bytesRead, c.source.size());
        EXPECT_EQ(ran.result.bytesWritten, c.saved.size());
      }
    }
  }
}

// Declared here so the Ctrl-Z test can use it before the definition further down. It defaults to
// Kept empty options.
LineOptions SavedIn(int codePage, LineOptions options = Kept(LineOptions{}));

// A regular file in memory: its size known, read by position too.
class FileInMemory : public MemoryInputFile {
 public:
  // Reads the whole buffer in one piece, positioned, and reports the buffer's byte count through
  // Size.
  explicit FileInMemory(const std::string& bytes)
      : MemoryInputFile(bytes, SIZE_MAX, true), size_(static_cast<int64_t>(bytes.size())) {}
  int64_t Size() const override { return size_; }

 private:
  int64_t size_;
};

TEST(ByteOrderMark, ARunInPartsKeepsItOnceAndFirst) {
  std::string source = MARK8;
  // Every third line holds the filter word, 1334 lines of 6 bytes and 2666 of 2, so after the mark
  // the source is 13339 bytes.
  for (int k = 0; k < 4000; ++k) source += k % 3 == 0 ? "\xE4\xB8\xAD x\n" : "y\n";
  FileInMemory whole(source);
  std::string one;
  MemoryOutputFile oneOut(one);
  // The single run is the reference that the run in parts must match byte for byte.
  ASSERT_TRUE(RunStreams(whole, oneOut, Kept(Filter({"\xE4\xB8\xAD"})), UTF8).succeeded());
  FileInMemory split(source);
  std::string parts;
  MemoryOutputFile partsOut(parts);
  RunParts four;
  four.threads = 4;
  // With parts of at least 1024 bytes, a source of about 13 KB can split among the four threads.
  four.minPartBytes = 1024;
  const RunResult result =
      RunStreams(split, partsOut, Kept(Filter({"\xE4\xB8\xAD"})), UTF8, nullptr, {}, four);
  ASSERT_TRUE(result.succeeded());
  EXPECT_EQ(parts, one);
  // Equality with the single run already rules out a second mark, so this checks that the parts'
  // output starts with the one mark.
  EXPECT_EQ(parts.compare(0, 3, MARK8), 0);
  EXPECT_EQ(result.bytesRead, source.size());
}

TEST(Utf16Run, AnUnchangedRunGivesTheFileBackByteForByte) {
  // A mark, CR LF and LF ends, a Chinese character, a surrogate pair, no end at the end.
  const std::u16string text = u"\uFEFFab\r\n\u4E2D\U00020000\nlast";
  for (const bool little : {true, false}) {
    SCOPED_TRACE(little ? "LE" : "BE");
    const std::string source = Utf16(text, little);
    for (const size_t chunk : {size_t{1}, size_t{3}, size_t{1000}}) {
      // Kept, so both the CR LF and the LF ends come back as read.
      const Ran ran = RunOn(source, Kept(LineOptions{}), little ? UTF16LE : UTF16BE, true, chunk);
      ASSERT_TRUE(ran.result.succeeded());
      EXPECT_EQ(ran.saved, source);
      // Three lines: "ab", the line with the Chinese character and the surrogate pair, and "last",
      // which has no end. The mark is not counted as a line.
      EXPECT_EQ(ran.result.linesWritten, 3);
      EXPECT_EQ(ran.result.bytesRead, source.size());
      EXPECT_EQ(ran.result.bytesWritten, source.size());
    }
  }
}

// The options are given as UTF-8 bytes, such as E4 B8 AD for U+4E2D, yet they must match the
// UTF-16 text. Counts are in characters, so Delete(1, 0) removes a whole surrogate pair and
// Keep(1, 1) keeps 中 and 字 of 中文字.
TEST(Utf16Run, TheOptionsWorkOnCharactersInUtf8) {
  const struct {
    const char* name;
    LineOptions options;
    std::u16string source;
    std::u16string saved;
  } cases[] = {
      {"filter by a Chinese word", Kept(Filter({"\xE4\xB8\xAD"})),
       u"\uFEFFa\u4E2D\r\nb\r\n\u4E2Dc\r\n", u"\uFEFFa\u4E2D\r\n\u4E2Dc\r\n"},
      {"replace", Kept(Replace("\xE4\xB8\xAD", "Z")), u"x\u4E2Dy\n", u"xZy\n"},
      {"keep counts characters", Kept(Keep(1, 1)), u"\u4E2D\u6587\u5B57\n", u"\u4E2D\u5B57\n"},
      {"delete counts characters", Kept(Delete(1, 0)), u"\U00020000z\n", u"z\n"},
      {"add", Kept(Add("\xE2\x80\x94", "")), u"\uFEFFq\n", u"\uFEFF\u2014q\n"},
      {"CR LF written for every line", Filter({""}), u"a\nb", u"a\r\nb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool little : {true, false}) {
      // The default 7-byte reads are odd in size, so they split UTF-16 units between their two
      // bytes.
      const Ran ran = RunOn(Utf16(c.source, little), c.options, little ? UTF16LE : UTF16BE);
      ASSERT_TRUE(ran.result.succeeded());
      EXPECT_EQ(ran.saved, Utf16(c.saved, little));
    }
  }
}

TEST(Utf16Run, BytesThatAreNoUtf16NameTheirOffsetAndSaveNothing) {
  const struct {
    const char* name;
    std::string source;
    uint64_t offset;
  } cases[] = {
      {"odd last byte", Utf16(u"ab\n", true) + "x", 6},
      {"lone low surrogate", Utf16(u"ab\n", true) + std::string("\x00\xDC", 2) + Utf16(u"c", true), 6},
      {"high surrogate at the end", Utf16(u"a\n", true) + std::string("\x3D\xD8", 2), 4},
      {"high surrogate before a letter", Utf16(u"a", true) + std::string("\x3D\xD8", 2) +
                                              Utf16(u"b\n", true), 2},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Ran ran = RunOn(c.source, Kept(LineOptions{}), UTF16LE);
    // The run reports the source as the failing file, together with the offset.
    EXPECT_EQ(ran.result.outcome, RunOutcome::SourceNotDecodable);
    EXPECT_EQ(ran.result.failedFile, RunFile::Source);
    EXPECT_EQ(ran.result.undecodableOffset, c.offset);
    // Through the files: the old save stays as it was.
    WriteBytes(dir.File("in.txt"), c.source);
    WriteBytes(dir.File("out.txt"), "old");
    // The same bytes are run through real files, where the failure must leave the existing save
    // untouched.
    const RunResult files =
        RunFileToFile(dir.File("in.txt"), dir.File("out.txt"), Kept(LineOptions{}), UTF16LE);
    EXPECT_EQ(files.outcome, RunOutcome::SourceNotDecodable);
    EXPECT_EQ(files.undecodableOffset, c.offset);
    // The save still holds "old", so nothing was written over it.
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), "old");
  }
}

// A Ctrl-Z character ends the data: its offset and the bytes after it are the source's,
// counted in UTF-16 bytes, however the text before it decodes to UTF-8 and whether the
// save is UTF-16 or another set.
TEST(Utf16Run, ACtrlZIsPlacedInTheSourcesBytes) {
  // 70000 units make 140000 bytes before the Ctrl-Z.
  const std::u16string far(70000, u'\u4E2D');  // past the decoder's first block
  const struct {
    const char* name;
    std::u16string source;
    std::u16string saved;
    int64_t offset;
  } cases[] = {
      {"after a mark", u"\uFEFFab\n\u001Acd\n", u"\uFEFFab\n", 8},
      {"after Chinese and a surrogate pair", u"\u4E2D\U00020000\n\u001A", u"\u4E2D\U00020000\n", 8},
      {"far in", far + u"\n\u001A\n", far + u"\n", 2 * 70001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool little : {true, false}) {
      const std::string source = Utf16(c.source, little);
      // The bytes after the Ctrl-Z are the total less its offset and its own two bytes. In the
      // first case that is 16 - 8 - 2 = 6, the bytes of "cd\n".
      const uint64_t after = source.size() - static_cast<uint64_t>(c.offset) - 2;
      // With 0 the save comes out in the source's own UTF-16, which is compared below; with 65001
      // it is saved in UTF-8, and only the offsets are checked.
      for (const int saveCodePage : {0, 65001}) {
        FileInMemory input(source);
        std::string saved;
        MemoryOutputFile output(saved);
        const RunResult result =
            RunStreams(input, output, SavedIn(saveCodePage), little ? UTF16LE : UTF16BE);
        ASSERT_TRUE(result.succeeded());
        EXPECT_EQ(result.ctrlZOffset, c.offset);
        EXPECT_EQ(result.bytesAfterCtrlZ, after);
        if (saveCodePage == 0) {
          EXPECT_EQ(saved, Utf16(c.saved, little));
        }
        // Read as a stream in 5-byte reads, which split units, the Ctrl-Z offset must still come
        // out the same.
        const Ran stream = RunOn(source, SavedIn(saveCodePage), little ? UTF16LE : UTF16BE, false, 5);
        EXPECT_EQ(stream.result.ctrlZOffset, c.offset);
      }
    }
  }
}

// A large UTF-16 file whose output is much smaller runs in parts split at LF units; every
// result is the whole run's, the offsets of a Ctrl-Z and of bytes that are no UTF-16 too.
TEST(Utf16Run, ARunInPartsGivesTheWholeRunsResult) {
  std::u16string lines;
  // U+0A4E U+4E00 holds the bytes of an LF unit one byte off a unit's start, in either order.
  for (int k = 0; k < 3000; ++k) lines += k % 3 == 0 ? u"\u4E2D x\u0A4E\u4E00\r\n" : u"y\U00020000\n";
  // Dropping the last 40 units puts each inserted Ctrl-Z or bad unit near the end of the source,
  // in the last part.
  const std::u16string late = lines.substr(0, lines.size() - 40);
  const struct {
    const char* name;
    std::u16string text;
    std::string tail;  // raw bytes after the text
    LineOptions options;
  } cases[] = {
      {"filter", lines, "", Kept(Filter({"\xE4\xB8\xAD"}))},
      {"filter, CR LF written", lines, "", Filter({"x"})},
      {"keep a few characters", lines, "", Kept(Keep(1, 1, true))},
      {"a Ctrl-Z in the last part", late + u"\u001A" + lines.substr(0, 20), "", Kept(Filter({"y"}))},
      {"an unpaired surrogate in the last part", late + char16_t{0xDC00} + u"z\n", "", Kept(Filter({"y"}))},
      {"an odd last byte", lines, "\x01", Kept(Filter({"y"}))},
  };
  RunParts three;
  three.threads = 3;
  // Three threads with parts of at least 1024 bytes.
  three.minPartBytes = 1024;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool little : {true, false}) {
      // Each case also runs with a leading mark, which moves every unit two bytes further on.
      for (const std::u16string mark : {u"", u"\uFEFF"}) {
        SCOPED_TRACE(std::string(little ? "LE" : "BE") + (mark.empty() ? "" : " with a mark"));
        const std::string source = Utf16(mark + c.text, little) + c.tail;
        const CodePage codePage = little ? UTF16LE : UTF16BE;
        // The source without its mark must give at least two part starts at LF units, with the
        // LF's byte order matching the endianness, so each case really runs in parts.
        FileInMemory probe(source.substr(mark.empty() ? 0 : 2));
        ASSERT_GE(PartStarts(probe, three, little ? std::string("\x0A\x00", 2) : std::string("\x00\x0A", 2))
                      .size(),
                  2u);
        FileInMemory whole(source);
        std::string one;
        MemoryOutputFile oneOut(one);
        // The whole run is the reference: the outcome, every count and every offset of the run in
        // parts must match it.
        const RunResult expected = RunStreams(whole, oneOut, c.options, codePage);
        FileInMemory split(source);
        std::string parts;
        MemoryOutputFile partsOut(parts);
        const RunResult result = RunStreams(split, partsOut, c.options, codePage, nullptr, {}, three);
        EXPECT_EQ(result.outcome, expected.outcome);
        EXPECT_EQ(result.linesWritten, expected.linesWritten);
        EXPECT_EQ(result.bytesRead, expected.bytesRead);
        EXPECT_EQ(result.bytesWritten, expected.bytesWritten);
        EXPECT_EQ(result.ctrlZOffset, expected.ctrlZOffset);
        EXPECT_EQ(result.bytesAfterCtrlZ, expected.bytesAfterCtrlZ);
        EXPECT_EQ(result.undecodableOffset, expected.undecodableOffset);
        // The output is compared only when the whole run succeeded. For failing cases, only the
        // outcome and the offsets above must agree.
        if (expected.succeeded()) {
          EXPECT_TRUE(parts == one) << parts.size() << " bytes against " << one.size();
        }
      }
    }
  }
}

// Copies the options with saveCodePage set; 0 is used in the Ctrl-Z test for a save in the
// source's own set.
LineOptions SavedIn(int codePage, LineOptions options) {
  options.saveCodePage = codePage;
  return options;
}

TEST(SaveEncoding, TheSaveIsWrittenInTheSetAsked) {
  const std::string zhongGbk = "\xD6\xD0";        // 中
  const std::string zhongUtf8 = "\xE4\xB8\xAD";
  const struct {
    const char* name;
    CodePage codePage;
    std::string source;
    LineOptions options;
    std::string saved;
  } cases[] = {
      {"GBK to UTF-8", GBK, "a" + zhongGbk + "\r\nb\n", SavedIn(65001), "a" + zhongUtf8 + "\r\nb\n"},
      {"GBK to UTF-8 after the edits", GBK, zhongGbk + "x\ny\n",
       SavedIn(65001, Kept(Filter({zhongGbk}))), zhongUtf8 + "x\n"},
      {"UTF-8 with a mark to GBK: no mark", UTF8, MARK8 + zhongUtf8 + "\n", SavedIn(936),
       zhongGbk + "\n"},
      {"GBK to UTF-16LE: a mark", GBK, zhongGbk + "\n", SavedIn(1200), Utf16(u"\uFEFF\u4E2D\n", true)},
      {"UTF-16LE to UTF-8 keeps the mark", UTF16LE, Utf16(u"\uFEFF\u4E2D\n", true), SavedIn(65001),
       MARK8 + zhongUtf8 + "\n"},
      {"UTF-16LE without a mark to UTF-8", UTF16LE, Utf16(u"\u4E2D\n", true), SavedIn(65001),
       zhongUtf8 + "\n"},
      {"UTF-16LE to UTF-16BE", UTF16LE, Utf16(u"\uFEFFab\r\n", true), SavedIn(1201),
       Utf16(u"\uFEFFab\r\n", false)},
      {"UTF-16BE to GBK", UTF16BE, Utf16(u"\uFEFF\u4E2D\n", false), SavedIn(936), zhongGbk + "\n"},
      {"the same set: as it is", GBK, zhongGbk + "\n", SavedIn(936), zhongGbk + "\n"},
      {"UTF-16LE in UTF-16LE: as it is", UTF16LE, Utf16(u"\uFEFFa\u4E2D\r\n\U00020000\n", true),
       SavedIn(1200), Utf16(u"\uFEFFa\u4E2D\r\n\U00020000\n", true)},
      {"UTF-16BE without a mark in UTF-16BE: as it is", UTF16BE, Utf16(u"a\u4E2D\n", false),
       SavedIn(1201), Utf16(u"a\u4E2D\n", false)},
  };
  // Each case runs positioned and as a stream; bytesRead is the source size and bytesWritten is
  // the saved size in the target set.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool positioned : {true, false}) {
      const Ran ran = RunOn(c.source, c.options, c.codePage, positioned);
      ASSERT_TRUE(ran.result.succeeded());
      EXPECT_EQ(ran.saved, c.saved);
      EXPECT_EQ(ran.result.bytesRead, c.source.size());
      EXPECT_EQ(ran.result.bytesWritten, c.saved.size());
    }
  }
}

TEST(SaveEncoding, ACharacterTheSetLacksNamesItsSourceLineAndSavesNothing) {
  const std::string hangul = "\xED\x95\x9C";  // 한: no GBK character
  // The filter drops the first line, so the failing line is the second saved but the
  // third of the source.
  const std::string source = "a x\nb\nc " + hangul + " x\nd x\n";
  // The filter keeps lines with "x". Line "a x" is the first saved line, and the Hangul line is
  // the next line saved.
  const LineOptions options = SavedIn(936, Kept(Filter({"x"})));
  const Ran positioned = RunOn(source, options, UTF8, true);
  EXPECT_EQ(positioned.result.outcome, RunOutcome::SaveNotEncodable);
  EXPECT_EQ(positioned.result.failedFile, RunFile::Save);
  EXPECT_EQ(positioned.result.unencodableLine, 3);
  const Ran utf16 = RunOn(Utf16(u"\uFEFFa\nb\n\uD55C\n", true), SavedIn(936), UTF16LE, true);
  EXPECT_EQ(utf16.result.outcome, RunOutcome::SaveNotEncodable);
  EXPECT_EQ(utf16.result.unencodableLine, 3);
  // A stream cannot be read again: the line of the save is named.
  const Ran stream = RunOn(source, options, UTF8, false);
  EXPECT_EQ(stream.result.outcome, RunOutcome::SaveNotEncodable);
  // As a stream only the save's own count is known, so the line named is 2.
  EXPECT_EQ(stream.result.unencodableLine, 2);

  TempDir dir;
  WriteBytes(dir.File("in.txt"), source);
  WriteBytes(dir.File("out.txt"), "old");
  // Through real files the source line is named, and the existing save keeps "old".
  const RunResult files = RunFileToFile(dir.File("in.txt"), dir.File("out.txt"), options, UTF8);
  EXPECT_EQ(files.outcome, RunOutcome::SaveNotEncodable);
  EXPECT_EQ(files.unencodableLine, 3);
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), "old");
  const RunResult created = RunFileToFile(dir.File("in.txt"), dir.File("new.txt"), options, UTF8);
  EXPECT_EQ(created.outcome, RunOutcome::SaveNotEncodable);
  // A save that fails leaves no new file behind.
  EXPECT_FALSE(Exists(dir.File("new.txt")));
}

TEST(TextEncoding, TheFirstBytesTellTheEncoding) {
  const CodePage gbk = GBK;
  const struct {
    const char* name;
    std::string start;
    bool complete;
    EncodingGuess guess;
    int number;
    // MarkOnly trusts only a byte-order mark, while MarkOrUtf8 also accepts text that reads as
    // UTF-8 beyond ASCII. Without either, the GBK fallback is returned with a mark length of 0.
    size_t mark;
  } cases[] = {
      {"UTF-8 mark", MARK8 + "a", true, EncodingGuess::MarkOnly, 65001, 3},
      {"UTF-16LE mark", "\xFF\xFE" "a", true, EncodingGuess::MarkOnly, 1200, 2},
      {"UTF-16BE mark", "\xFE\xFF", true, EncodingGuess::MarkOnly, 1201, 2},
      {"UTF-8 beyond ASCII", "a\xE4\xB8\xAD", true, EncodingGuess::MarkOrUtf8, 65001, 0},
      {"... only with a mark asked", "a\xE4\xB8\xAD", true, EncodingGuess::MarkOnly, 936, 0},
      {"ASCII alone", "abc", true, EncodingGuess::MarkOrUtf8, 936, 0},
      {"GBK", "\xD6\xD0\xCE\xC4", true, EncodingGuess::MarkOrUtf8, 936, 0},
      {"cut by an incomplete start", "a\xE4\xB8\xAD\xE4\xB8", false, EncodingGuess::MarkOrUtf8,
       65001, 0},
      {"cut at the file's end", "a\xE4\xB8\xAD\xE4\xB8", true, EncodingGuess::MarkOrUtf8, 936, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // complete tells whether the bytes reach the file's end. A trailing cut sequence is forgiven
    // only when more bytes could follow, which the two last cases set against each other.
    const DetectedEncoding found = DetectEncoding(c.start, c.complete, gbk, c.guess);
    EXPECT_EQ(found.codePage.number(), c.number);
    EXPECT_EQ(found.markLength, c.mark);
  }
  TempDir dir;
  // The file starts with the UTF-16BE mark, so MarkOnly already finds 1201.
  WriteBytes(dir.File("u16.txt"), "\xFE\xFF\x00\x61");
  EXPECT_EQ(DetectFileEncoding(dir.File("u16.txt"), NativeFileSystem(), gbk, EncodingGuess::MarkOnly)
                .codePage.number(),
            1201);
  // The file holds 2 + (ENCODING_SNIFF_BYTES - 3) bytes before E4, so E4 is the last byte looked
  // at and B8 AD lie beyond. The window is cut inside a character, yet UTF-8 is still found.
  std::string long8 = "\xC3\xA9" + std::string(ENCODING_SNIFF_BYTES - 3, 'a');
  long8 += "\xE4\xB8\xAD";  // cut by the 64 KiB looked at
  WriteBytes(dir.File("u8.txt"), long8);
  EXPECT_EQ(DetectFileEncoding(dir.File("u8.txt"), NativeFileSystem(), gbk,
                               EncodingGuess::MarkOrUtf8)
                .codePage.number(),
            65001);
  // A missing file gives the fallback page instead of an error.
  EXPECT_EQ(DetectFileEncoding(dir.File("missing"), NativeFileSystem(), gbk,
                               EncodingGuess::MarkOrUtf8)
                .codePage.number(),
            936);
}

}  // namespace
}  // namespace quillet
