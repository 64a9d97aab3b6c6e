// The dialog's run on files in their own encodings: the source's encoding picked from its
// start, the typed texts written in it, and the save file in the source's encoding and mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "dialog_run.h"
#include "resource.h"
#include "temp_dir.h"
#include "test_options.h"
#include "typed_text_encoding.h"
#include "utf16_bytes.h"

namespace quillet {
namespace {

using quillet::testing::GBK;
using quillet::testing::ReadBytes;
using quillet::testing::TempDir;
using quillet::testing::WriteBytes;
using quillet::testing::Utf16;

const std::string UTF8_MARK = "\xEF\xBB\xBF";
const std::string UTF16LE_MARK = "\xFF\xFE";
const std::string UTF16BE_MARK = "\xFE\xFF";

std::string Utf8(std::u16string_view text) { return *ui::Utf8OfTypedText(text); }

TEST(SourceCodePage, AMarkOrAStartOfUtf8WithMultiByteCharactersDecidesElseTheAnsiCodePage) {
  TempDir dir;
  const struct {
    const char* name;
    std::string bytes;
    int codePage;
  } cases[] = {
      {"UTF-8 mark", UTF8_MARK + "abc\r\n", 65001},
      {"UTF-16LE mark", UTF16LE_MARK + Utf16(u"a\r\n", true), 1200},
      {"UTF-16BE mark", UTF16BE_MARK + Utf16(u"a\r\n", false), 1201},
      {"UTF-8 Chinese without a mark", "x \xE8\xAD\xA6\xE5\x91\x8A\r\n", 65001},
      {"ASCII alone", "abc\r\n", 936},
      {"GBK Chinese", "x \xBE\xAF\xB8\xE6\r\n", 936},
      {"empty", "", 936},
      {"UTF-8 only after the first 64 KiB", std::string(64 * 1024, 'a') + "\xE8\xAD\xA6", 936},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModifySettings settings;
    settings.sourcePath = dir.File("in.txt");
    WriteBytes(settings.sourcePath, c.bytes);
    EXPECT_EQ(SourceCodePage(settings, GBK).number(), c.codePage);
    // The path as pasted names the same file.
    settings.sourcePath = " \"" + settings.sourcePath + "\" ";
    EXPECT_EQ(SourceCodePage(settings, GBK).number(), c.codePage);
  }
  ModifySettings missing;
  missing.sourcePath = dir.File("missing.txt");
  EXPECT_EQ(SourceCodePage(missing, GBK).number(), 936);
}

struct EncodedFile {
  const char* name;
  std::string mark;
  std::string (*encode)(std::u16string_view text);
};

std::string Utf8Text(std::u16string_view text) { return Utf8(text); }
std::string Utf16LeText(std::u16string_view text) { return Utf16(text, true); }
std::string Utf16BeText(std::u16string_view text) { return Utf16(text, false); }

struct ProgressSeen : RunObserver {
  bool OnProgress(uint64_t bytesDone, int64_t totalBytes) override {
    ++reports;
    mostDone = std::max(mostDone, bytesDone);
    total = totalBytes;
    return true;
  }
  int reports = 0;
  uint64_t mostDone = 0;
  int64_t total = 0;
};

// What Modify does: the collected settings (texts as the ANSI exchange gives them, Hangul as
// "?"), the source's code page, the texts of the fields in it, and the run.
TEST(DialogRunInTheSourcesEncoding, TypedChineseFindsItsLinesAndTheSaveKeepsEncodingAndMark) {
  const std::u16string first = u"\u8B66\u544A: \u78C1\u76D8\u5DF2\u6EE1";  // 警告: 磁盘已满
  const std::u16string third = u"\uD55C\uAD6D\uC5B4 \u8B66\u544A";          // 한국어 警告
  const std::u16string last = u"\u6700\u540E\u7684\u8B66\u544A";            // 最后的警告
  const std::u16string lines = first + u"\r\ninfo: ok\r\n" + third + u"\r\n\u666E\u901A\r\n" + last;
  const std::u16string head = u"\u3010";  // 【
  const std::u16string saved = head + first + u"\r\n" + head + third + u"\r\n" + head + last;
  const std::map<int, std::u16string> fields = {
      {IDC_FILTER_WORDS, u"\u8B66\u544A"}, {IDC_ADD_HEAD, head}, {IDC_ADD_TAIL, u""},
      {IDC_REPLACE_FROM, u"\uD55C"},       {IDC_REPLACE_TO, u""},
  };
  ModifySettings collected;
  collected.filterEnabled = OPTION_ON;
  collected.filterWords = "\xBE\xAF\xB8\xE6";
  collected.addEnabled = OPTION_ON;
  collected.addHead = "\xA1\xBE";
  collected.replaceFrom = "?";  // an option that is off

  for (const EncodedFile& f : {EncodedFile{"UTF-8 with a mark", UTF8_MARK, Utf8Text},
                               EncodedFile{"UTF-8 without a mark", "", Utf8Text},
                               EncodedFile{"UTF-16LE with a mark", UTF16LE_MARK, Utf16LeText},
                               EncodedFile{"UTF-16BE with a mark", UTF16BE_MARK, Utf16BeText}}) {
    SCOPED_TRACE(f.name);
    TempDir dir;
    collected.sourcePath = dir.File("in.txt");
    collected.savePath = dir.File("out.txt");
    WriteBytes(collected.sourcePath, f.mark + f.encode(lines));
    const CodePage codePage = SourceCodePage(collected, GBK);
    const ModifySettings settings =
        ui::SettingsForFile(collected, codePage, [&](int id) { return fields.at(id); });
    ProgressSeen progress;
    const RunResult result = RunDialogModification(settings, codePage, NativeFileSystem(), &progress);
    EXPECT_EQ(result.outcome, RunOutcome::Success);
    EXPECT_EQ(result.linesWritten, 3);
    // The progress window never shows more bytes done than the size it shows (or none, as
    // for UTF-16, whose decoded text has a size of its own).
    const int64_t size = static_cast<int64_t>(ReadBytes(collected.sourcePath).size());
    EXPECT_GT(progress.reports, 0);
    EXPECT_LE(progress.total, size);
    if (progress.total >= 0) {
      EXPECT_LE(progress.mostDone, static_cast<uint64_t>(progress.total));
    }
    EXPECT_EQ(ReadBytes(collected.savePath), f.mark + f.encode(saved));
  }
}

// Half a character at the end or half a surrogate pair: nothing is saved, and the report says
// at which byte of the source.
TEST(DialogRunInTheSourcesEncoding, AUtf16SourceThatIsNotUtf16SavesNothingAndSaysWhere) {
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"an odd last byte", UTF16LE_MARK + Utf16(u"ab\r\n", true) + "c", "偏移 10 处"},
      {"a high surrogate before a letter", UTF16BE_MARK + Utf16(u"ab\r\n\xD83D" u"c", false), "偏移 10 处"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ModifySettings settings;
    settings.sourcePath = dir.File("in.txt");
    settings.savePath = dir.File("out.txt");
    WriteBytes(settings.sourcePath, c.bytes);
    WriteBytes(settings.savePath, "old save");
    const RunResult result = RunDialogModification(settings, SourceCodePage(settings, GBK));
    EXPECT_EQ(result.outcome, RunOutcome::SourceNotDecodable);
    const RunReport report = ReportOfRun(result, settings, {});
    EXPECT_EQ(report.message, "TXT源文件读取错误\r\n文件: " + settings.sourcePath + "\r\n原因: " + c.reason +
                                  "不是有效的 UTF-16 字符");
    EXPECT_EQ(ReadBytes(settings.savePath), "old save");
    EXPECT_EQ(ReadBytes(settings.sourcePath), c.bytes);
  }
}

// A GBK file runs as before: the collected bytes, the ANSI code page.
TEST(DialogRunInTheSourcesEncoding, AGbkFileTakesTheCollectedBytes) {
  TempDir dir;
  ModifySettings collected;
  collected.sourcePath = dir.File("in.txt");
  collected.savePath = dir.File("out.txt");
  collected.filterEnabled = OPTION_ON;
  collected.filterWords = "\xBE\xAF\xB8\xE6";
  WriteBytes(collected.sourcePath, "a \xBE\xAF\xB8\xE6\r\nb\r\n\xB8\xE6\xBE\xAF\r\n");
  const CodePage codePage = SourceCodePage(collected, GBK);
  ASSERT_EQ(codePage.number(), 936);
  const ModifySettings settings = ui::SettingsForFile(
      collected, codePage, [](int) -> std::u16string { ADD_FAILURE() << "no field is read"; return {}; });
  const RunResult result = RunDialogModification(settings, codePage);
  EXPECT_EQ(result.outcome, RunOutcome::Success);
  EXPECT_EQ(ReadBytes(collected.savePath), "a \xBE\xAF\xB8\xE6\r\n");
}

}  // namespace
}  // namespace quillet
