/*
 * Builds the list of end-to-end scenarios. Each scenario has a name, an optional file name to copy
 * the program to, its steps, and cleanup steps that the runner calls whether or not the steps
 * passed. Steps such as GiveFile, TypePath, Tick, Click and ExpectMessageBox come from the
 * scenarios header and act on one shared session; this file only puts them in order. Helper
 * functions build one scenario per entry of small tables of options, rejected texts and Unicode
 * encodings. AllScenarios appends everything in a fixed order, and the runner uses each scenario's
 * position to number its scratch folder.
 */
#include "scenarios.h"

#include <shobjidl.h>

#include "check.h"

namespace {

// Texts in code page 936 (GBK).
const std::string kWarning = "\xBE\xAF\xB8\xE6";        // 警告
const std::string kPlainLine = "\xC6\xD5\xCD\xA8\xD0\xD0";  // 普通行
// Used in the replace scenario. There the expected save file keeps these two bytes whole, and only
// the '@' that follows them becomes '#'.
const std::string kTrailAt = "\x81\x40";                 // 丂, whose trail byte is '@'

// The box text expected whenever a count field is not accepted as an integer, as with "", "12a" or
// "abc" below.
const std::wstring kIntegerMessage = L"请键入一个整数。";
const std::wstring kAboutItem = L"关于 Quillet(&A)...";
const std::wstring kLinkAddress = L"http://www.example.com/quillet/";
// The system menu must end with kAboutItem under this command. The system-command scenario also
// posts 0x0010 directly and expects the About box.
constexpr UINT kAboutCommand = 0x0010;

// Every text field that some option check box controls. At start all nine are expected greyed, and
// FieldsOfOtherOptions picks from this list.
const std::vector<int> kAllOptionFields = {kFilterWords, kReplaceFrom, kReplaceTo, kAddHead,  kAddTail,
                                           kDeleteHead,  kDeleteTail,  kKeepHead,  kKeepTail};

// One option check box and the fields it enables; Enabling builds one scenario from each entry.
struct Option {
  const char* name;
  int box;
  std::vector<int> fields;
  std::wstring sample;  // a text that every collect exchange accepts for these fields
};

// The delete and keep samples are numbers with spaces around them, like the " 1 " that the
// delete-and-keep run accepts.
const std::vector<Option> kOptions = {
    {"filter", kFilterBox, {kFilterWords}, L"词语"},
    {"replace", kReplaceBox, {kReplaceFrom, kReplaceTo}, L"abc"},
    {"add", kAddBox, {kAddHead, kAddTail}, L"abc"},
    {"delete", kDeleteBox, {kDeleteHead, kDeleteTail}, L" 12 "},
    {"keep", kKeepBox, {kKeepHead, kKeepTail}, L" 12 "},
};

// Keeps the ids of kAllOptionFields that are not in option.fields, in that list's order. For
// replace, these are the seven ids other than kReplaceFrom and kReplaceTo.
std::vector<int> FieldsOfOtherOptions(const Option& option) {
  std::vector<int> others;
  for (int id : kAllOptionFields) {
    bool own = false;
    for (int field : option.fields) own = own || field == id;
    if (!own) others.push_back(id);
  }
  return others;
}

// Expects the fields greyed, ticks the box, and expects its fields enabled while every other
// option field stays greyed. It then types the sample, unticks and expects the fields greyed, and
// ticks again. The expected states show that each Tick flips the box, so it ends ticked.
Scenario Enabling(const Option& option) {
  Scenario scenario{std::string("ticking ") + option.name + " enables only its fields; unticking greys them", L"", {}};
  auto& steps = scenario.steps;
  steps.push_back(ExpectEnabled(option.fields, false));
  steps.push_back(Tick(option.box));
  steps.push_back(ExpectEnabled(option.fields, true));
  steps.push_back(ExpectEnabled(FieldsOfOtherOptions(option), false));
  for (int field : option.fields) steps.push_back(Type(field, option.sample));
  steps.push_back(Tick(option.box));
  steps.push_back(ExpectEnabled(option.fields, false));
  // Greying a field must not clear it: the sample typed before unticking is still expected.
  for (int field : option.fields) steps.push_back(ExpectText(field, option.sample));
  steps.push_back(Tick(option.box));
  steps.push_back(ExpectEnabled(option.fields, true));
  steps.push_back(ExpectNoOtherWindow());
  return scenario;
}

// caption is the caption the refusal box is expected to have. In the cases below it follows the
// program's file name: Quillet, or Renamed when the program is copied as Renamed.exe.
struct RejectedInteger {
  std::wstring text;
  std::wstring copyAs;
  std::wstring caption;
};

// A save path and a valid source are given, so only the integer check can stop the run.
Scenario IntegerRejectedByModify(const RejectedInteger& c) {
  // After the refusal the whole typed text must be selected: 0..3 for "12a" and 0..0 for the empty
  // text. The copyAs name goes into the scenario name so that the renamed case gets a test name of
  // its own.
  return {"Modify with " + Quoted(c.text) + " in 1015 is refused" + (c.copyAs.empty() ? "" : " (" + Utf8(c.copyAs) + ")"),
          c.copyAs,
          {GiveFile(L"in.txt", "line\r\n"), TypePath(kSourcePath, L"in.txt"), TypePath(kSavePath, L"out.txt"),
           Tick(kDeleteBox), Type(kDeleteTail, c.text), Click(kModify), ExpectMessageBox(c.caption, kIntegerMessage),
           ExpectFocus(kDeleteTail), ExpectSelection(kDeleteTail, 0, static_cast<int>(c.text.size())),
           ExpectNoOtherWindow(), ExpectNoFile(L"out.txt")}};
}

// fitting replaces the refused text later in the same scenario, and the run with it must succeed
// with one line found.
struct OptionText {
  std::string name;
  int box;
  int field;
  std::wstring label;
  std::wstring fitting;  // a text of code page 936 that the same run accepts
};

// 한 (U+D55C) is not in code page 936; the conversion would make it "?".
Scenario UnrepresentableTextRefused(const OptionText& t) {
  // The selection 0..3 covers all three typed units: a, the Hangul character and b.
  return {"Modify with a Hangul character in the " + t.name + " field is refused and runs nothing",
          L"",
          {GiveFile(L"in.txt", "ab\r\n"), TypePath(kSourcePath, L"in.txt"), TypePath(kSavePath, L"out.txt"), Tick(t.box),
           Type(t.field, L"a\uD55Cb"), Click(kModify),
           ExpectMessageBox(L"错误", t.label + L": 含有当前代码页无法表示的字符"), ExpectFocus(t.field),
           ExpectSelection(t.field, 0, 3), ExpectNoOtherWindow(), ExpectNoFile(L"out.txt"), Type(t.field, t.fitting),
           Click(kModify), ExpectMessageBox(L"成功", L"查找结束\r\n共发现1条"), ExpectNoOtherWindow()}};
}

// A source that takes the run a while: its lines all change, so every byte is written.
const std::string kLongLine = std::string(60, 'a') + "\r\n";
// 4,329,604 lines of 62 bytes each (60 'a' plus CRLF), which is 268,435,448 bytes, used by the
// runs that are cancelled part way.
constexpr size_t kCancelledRunLines = (256u << 20) / 62;  // 256 MiB
// 811,800 lines, or 50,331,600 bytes, for the run that must finish. With each 'a' replaced by "bb"
// every line grows to 122 bytes, so the save file must be 99,039,600 bytes.
constexpr size_t kCompleteRunLines = (48u << 20) / 62;    // 48 MiB
// Three minutes: the time the complete run is given to end.
constexpr DWORD kCompleteRunMs = 180000;

// Writes big.txt, sets both paths, ticks replace with 'a' to "bb", clicks Modify and expects the
// progress window. Callers append their own steps after these.
std::vector<Step> StartLongRun(const std::wstring& saveName, size_t lines) {
  return {GiveRepeatedLines(L"big.txt", kLongLine, lines), TypePath(kSourcePath, L"big.txt"),
          TypePath(kSavePath, saveName), Tick(kReplaceBox), Type(kReplaceFrom, L"a"), Type(kReplaceTo, L"bb"),
          Click(kModify), ExpectProgressWindow()};
}

// how tells CancelRunWith which way to cancel: "button" or "close box". UseTaskbarDouble comes
// first and RestoreTaskbar runs as cleanup. The last taskbar run expected has a total equal to the
// source size, kCancelledRunLines × 62 bytes.
Scenario CancelledRun(const std::string& how) {
  Scenario scenario{"a long run shows its progress, the dialog answers, and Cancel (" + how +
                        ") leaves the old save file",
                    L"",
                    {GiveFile(L"out.txt", "old save\r\n"), UseTaskbarDouble()},
                    {RestoreTaskbar()}};
  for (Step& step : StartLongRun(L"out.txt", kCancelledRunLines)) scenario.steps.push_back(std::move(step));
  // Steps are copied out of the braced list, since its elements are const, and then moved into the
  // scenario.
  for (Step step : {ExpectAnswersDuringRun(1000), CancelRunWith(how),
                    ExpectMessageBox(L"提示", L"已取消，保存文件未改动"), ExpectNoOtherWindow(),
                    ExpectFile(L"out.txt", "old save\r\n"), ExpectNoTemporaryFile(), ExpectFocus(kModify),
                    ExpectEnabled({kModify, kSourcePath, kReplaceFrom}, true),
                    ExpectTaskbarRun(static_cast<long long>(kCancelledRunLines) * 62, TBPF_NOPROGRESS)}) {
    scenario.steps.push_back(std::move(step));
  }
  return scenario;
}

// A folder path of more than 260 characters below the scenario's folder, with Hangul in it.
std::wstring LongFolder() {
  std::wstring path;
  // Builds five names, each two Hangul characters followed by 55 copies of one digit from '0' to
  // '4', so 57 characters apiece. With the four backslashes between them the path is 289
  // characters long.
  for (int i = 0; i < 5; ++i) path += (path.empty() ? L"" : L"\\") + (L"\uD55C\uAE00" + std::wstring(55, L'0' + i));
  return path;
}

// A source in one of the Unicode encodings: its byte-order mark (or none) and how it writes
// text.
struct UnicodeFile {
  std::string name;
  std::string mark;
  // Gives the text's bytes without the mark, which callers put in front separately.
  std::string (*encode)(const std::wstring& text);
};

std::string Utf8Bytes(const std::wstring& text) { return Utf8(text); }

// Splits each 16-bit unit into two bytes, low byte first for little-endian and high byte first for
// big-endian; U+8B66 gives 66 8B or 8B 66. A character outside the BMP already arrives as two
// surrogate units.
std::string Utf16Bytes(const std::wstring& text, bool bigEndian) {
  std::string bytes;
  for (wchar_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>((unit >> 8) & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

std::string Utf16LeBytes(const std::wstring& text) { return Utf16Bytes(text, false); }
std::string Utf16BeBytes(const std::wstring& text) { return Utf16Bytes(text, true); }

// The UTF-8 file without a mark has an empty mark, so both the source and the expected save file
// start directly with the text.
const std::vector<UnicodeFile> kUnicodeFiles = {
    {"UTF-8 with a mark", "\xEF\xBB\xBF", Utf8Bytes},
    {"UTF-8 without a mark", "", Utf8Bytes},
    {"UTF-16LE with a mark", "\xFF\xFE", Utf16LeBytes},
    {"UTF-16BE with a mark", "\xFE\xFF", Utf16BeBytes},
};

// The filter word typed in the field finds the lines in the source's own encoding, and the
// save file is in that encoding with the source's mark first; the text added at the head of
// each line comes after the mark. The third line holds Hangul, which code page 936 lacks.
Scenario ChineseFilterInUnicodeFile(const UnicodeFile& f) {
  // first, third and last hold the filter word, so three lines are found; third also holds Hangul.
  const std::wstring first = L"\u8B66\u544A: \u78C1\u76D8\u5DF2\u6EE1";  // 警告: 磁盘已满
  const std::wstring third = L"\uD55C\uAD6D\uC5B4 \u8B66\u544A 12";       // 한국어 警告 12
  const std::wstring last = L"\u6700\u540E\u7684\u8B66\u544A";           // 最后的警告
  // Five lines, the last without a line end. The expected save file also ends without one.
  const std::string source =
      f.mark + f.encode(first + L"\r\ninfo: ok\r\n" + third + L"\r\n\u666E\u901A\u884C\r\n" + last);
  const std::wstring head = L"\u3010";  // 【
  // The second run adds head to each found line and must still put the mark first. in.txt must be
  // unchanged after both runs.
  return {"a Chinese filter word typed for a " + f.name + " file saves the matching lines in its encoding",
          L"",
          {GiveFile(L"in.txt", source), TypePath(kSourcePath, L"in.txt"), TypePath(kSavePath, L"out.txt"),
           Tick(kFilterBox), Type(kFilterWords, L"\u8B66\u544A"), Click(kModify),
           ExpectMessageBox(L"成功", L"查找结束\r\n共发现3条"),
           ExpectFile(L"out.txt", f.mark + f.encode(first + L"\r\n" + third + L"\r\n" + last)),
           Tick(kAddBox), Type(kAddHead, head), Click(kModify), ExpectMessageBox(L"成功", L"查找结束\r\n共发现3条"),
           ExpectFile(L"out.txt",
                      f.mark + f.encode(head + first + L"\r\n" + head + third + L"\r\n" + head + last)),
           ExpectFile(L"in.txt", source), ExpectNoOtherWindow()}};
}

// Runs the given closing steps, then expects the process to have ended.
Scenario Closing(const std::string& how, std::vector<Step> closeSteps) {
  Scenario scenario{how + " ends the program", L"", std::move(closeSteps)};
  scenario.steps.push_back(ExpectExit());
  return scenario;
}

}  // namespace

// Appends every scenario in a fixed order; each test's position in this list numbers its scratch
// folder.
std::vector<Scenario> AllScenarios() {
  std::vector<Scenario> all;

  // The starting state: count fields show 0, both paths and the filter words are empty, the path
  // fields and check boxes are enabled, and the option fields are greyed.
  all.push_back({"start: counts show 0, option fields greyed, focus on Modify",
                 L"",
                 {ExpectFocus(kModify), ExpectText(kDeleteHead, L"0"), ExpectText(kDeleteTail, L"0"),
                  ExpectText(kKeepHead, L"0"), ExpectText(kKeepTail, L"0"), ExpectText(kSourcePath, L""),
                  ExpectText(kSavePath, L""), ExpectText(kFilterWords, L""),
                  ExpectEnabled({kSourcePath, kSavePath, kFilterBox, kReplaceBox, kAddBox, kDeleteBox, kKeepBox}, true),
                  ExpectEnabled(kAllOptionFields, false), ExpectNoOtherWindow()}});

  // One enabling scenario per entry of kOptions, five in all.
  for (const Option& option : kOptions) all.push_back(Enabling(option));

  // Enter and the Modify button must give the same report, and the box must close cleanly each
  // time.
  all.push_back({"Enter at start reports the missing source, twice in a row",
                 L"",
                 {PressKey(VK_RETURN), ExpectMessageBox(L"错误", L"TXT源文件有误"), ExpectNoOtherWindow(),
                  Click(kModify), ExpectMessageBox(L"错误", L"TXT源文件有误"), ExpectNoOtherWindow()}});

  // Each click is expected to give a different box: first no save path, then equal paths, then a
  // missing source. in.txt must stay as it was given.
  all.push_back({"Modify checks the save path and the sameness of the paths",
                 L"",
                 {GiveFile(L"in.txt", "x\r\n"), TypePath(kSourcePath, L"in.txt"), Click(kModify),
                  ExpectMessageBox(L"错误", L"保存文件目录有误"), TypePath(kSavePath, L"in.txt"), Click(kModify),
                  ExpectMessageBox(L"错误", L"TXT源文件和保存文件不可以相同"), TypePath(kSourcePath, L"missing.txt"),
                  Click(kModify), ExpectMessageBox(L"错误", L"TXT源文件不存在"), ExpectFile(L"in.txt", "x\r\n")}});

  // The empty text and "12a" under the program's own name, then "12a" with the program copied as
  // Renamed.exe, whose box is expected to be captioned Renamed.
  for (const RejectedInteger& c : {RejectedInteger{L"", L"", L"Quillet"}, RejectedInteger{L"12a", L"", L"Quillet"},
                                   RejectedInteger{L"12a", L"Renamed.exe", L"Renamed"}}) {
    all.push_back(IntegerRejectedByModify(c));
  }

  // fitting is "ab" for the filter words but a code page 936 word for the other fields.
  for (const OptionText& t : {OptionText{"filter words", kFilterBox, kFilterWords, L"筛选词语", L"ab"},
                              OptionText{"replace from", kReplaceBox, kReplaceFrom, L"原字符", L"警告"},
                              OptionText{"replace to", kReplaceBox, kReplaceTo, L"替换字符", L"警告"},
                              OptionText{"add at head", kAddBox, kAddHead, L"头部增加", L"警告"},
                              OptionText{"add at tail", kAddBox, kAddTail, L"尾部增加", L"警告"}}) {
    all.push_back(UnrepresentableTextRefused(t));
  }

  // Replace is never ticked, so the Hangul text in its field is not checked and the source is
  // copied unchanged.
  all.push_back({"a Hangul character in the field of an option that is off does not stop the run",
                 L"",
                 {GiveFile(L"in.txt", "ab\r\n"), TypePath(kSourcePath, L"in.txt"), TypePath(kSavePath, L"out.txt"),
                  Type(kReplaceFrom, L"\uD55C"), Click(kModify), ExpectMessageBox(L"成功", L"查找结束\r\n共发现1条"),
                  ExpectFile(L"out.txt", "ab\r\n")}});

  // One scenario for each of the four Unicode encodings.
  for (const UnicodeFile& f : kUnicodeFiles) all.push_back(ChineseFilterInUnicodeFile(f));

  // The source is a 2-byte mark, then four UTF-16 units (8 bytes), then a lone 'x' at offset 10,
  // the offset the box must name. out.txt must keep its old content.
  all.push_back({"a UTF-16 source that ends in half a character: the box says where, the old save stays",
                 L"",
                 {GiveFile(L"in.txt", "\xFF\xFE" + Utf16LeBytes(L"\u8B66\u544A\r\n") + "x"),
                  GiveFile(L"out.txt", "old\r\n"), TypePath(kSourcePath, L"in.txt"), TypePath(kSavePath, L"out.txt"),
                  Tick(kFilterBox), Type(kFilterWords, L"\u8B66\u544A"), Click(kModify),
                  ExpectFailureBox(L"TXT源文件读取错误", L"in.txt", std::wstring(L"偏移 10 处不是有效的 UTF-16 字符")),
                  ExpectNoOtherWindow(), ExpectFile(L"out.txt", "old\r\n"), ExpectNoTemporaryFile()}});

  // UTF-8 holds every character: only a text that is no UTF-16 at all is refused there.
  all.push_back({"for a UTF-8 source a Hangul word is taken and an unpaired surrogate refused",
                 L"",
                 {GiveFile(L"in.txt", Utf8Bytes(L"\uD55C\uAE00 a\r\n\u4E2D\u6587 b\r\n")),
                  TypePath(kSourcePath, L"in.txt"), TypePath(kSavePath, L"out.txt"), Tick(kFilterBox),
                  Type(kFilterWords, L"\uD55C"), Click(kModify), ExpectMessageBox(L"成功", L"查找结束\r\n共发现1条"),
                  ExpectFile(L"out.txt", Utf8Bytes(L"\uD55C\uAE00 a\r\n")), Type(kFilterWords, L"a\xD800"),
                  Click(kModify), ExpectMessageBox(L"错误", L"筛选词语: 含有当前代码页无法表示的字符"),
                  ExpectFocus(kFilterWords), ExpectNoOtherWindow(),
                  ExpectFile(L"out.txt", Utf8Bytes(L"\uD55C\uAE00 a\r\n"))}});

  // Drops on the source field and then on the save field each fill only that field. The third
  // drop, on the filter box, fills the source field. Modify then copies third.txt into second.txt.
  all.push_back({"a dropped file fills the path field it lands on; dropped elsewhere, the source",
                 L"",
                 {GiveFile(L"first.txt", "1\r\n"), GiveFile(L"second.txt", "2\r\n"), GiveFile(L"third.txt", "3\r\n"),
                  Type(kSavePath, L"typed"), DropFile(L"first.txt", kSourcePath),
                  ExpectFolderPath(kSourcePath, L"first.txt", PathCase::AsGiven), ExpectText(kSavePath, L"typed"),
                  DropFile(L"second.txt", kSavePath), ExpectFolderPath(kSavePath, L"second.txt", PathCase::AsGiven),
                  ExpectFolderPath(kSourcePath, L"first.txt", PathCase::AsGiven), DropFile(L"third.txt", kFilterBox),
                  ExpectFolderPath(kSourcePath, L"third.txt", PathCase::AsGiven),
                  ExpectFolderPath(kSavePath, L"second.txt", PathCase::AsGiven), ExpectNoOtherWindow(), Click(kModify),
                  ExpectMessageBox(L"成功", L"查找结束\r\n共发现1条"), ExpectFile(L"second.txt", "3\r\n"),
                  ExpectFile(L"third.txt", "3\r\n")}});

  // Ticking the filter box while the delete head count holds "abc" brings up the integer box and
  // focuses that count field. The filter field still follows the tick: it is enabled, then greyed
  // after the second tick.
  all.push_back({"a rejected count stops a check-box click, which still enables by its own tick",
                 L"",
                 {Tick(kDeleteBox), Type(kDeleteHead, L"abc"), Tick(kFilterBox),
                  ExpectMessageBox(L"Quillet", kIntegerMessage), ExpectFocus(kDeleteHead),
                  ExpectSelection(kDeleteHead, 0, 3), ExpectEnabled({kFilterWords}, true), Tick(kFilterBox),
                  ExpectMessageBox(L"Quillet", kIntegerMessage), ExpectEnabled({kFilterWords}, false)}});

  {
    // Five lines with no final line end. The code page 936 lines are built from byte strings, so
    // the exact bytes are fixed.
    const std::string source = kWarning + ": disk full\r\n" + "info: ok\r\n" + "error 12\r\n" + kPlainLine + "\r\n" +
                               "last error";
    // The words are typed as bytes with ";;" between them. The lines containing either word are
    // expected, and Enter starts the run just as Modify does.
    all.push_back({"filter run with Chinese words writes the matching lines",
                   L"",
                   {GiveFile(L"in.txt", source), TypePath(kSourcePath, L"in.txt"), TypePath(kSavePath, L"out.txt"),
                    Tick(kFilterBox), TypeAnsi(kFilterWords, kWarning + ";;error"), PressKey(VK_RETURN),
                    ExpectMessageBox(L"成功", L"查找结束\r\n共发现3条"),
                    ExpectFile(L"out.txt", kWarning + ": disk full\r\n" + "error 12\r\n" + "last error"),
                    ExpectFile(L"in.txt", source), ExpectNoOtherWindow()}});
  }

  {
    // Line two starts with kTrailAt's two bytes followed by '@'. The expected save file replaces
    // that '@' but keeps kTrailAt's own bytes unchanged.
    const std::string source = kWarning + " a@b\r\n" + kTrailAt + "@1\r\n" + "x@y@z\r\n";
    // The second run overwrites a longer old save file, and the expected file must equal the first
    // run's output exactly, so nothing of the old content may remain at its end.
    all.push_back({"replace and add run, twice with the same settings",
                   L"",
                   {GiveFile(L"in.txt", source), TypePath(kSourcePath, L"in.txt"), TypePath(kSavePath, L"out.txt"),
                    Tick(kReplaceBox), Type(kReplaceFrom, L"@"), Type(kReplaceTo, L"#"), Tick(kAddBox),
                    Type(kAddHead, L"<"), TypeAnsi(kAddTail, kWarning), Click(kModify),
                    ExpectMessageBox(L"成功", L"查找结束\r\n共发现3条"),
                    ExpectFile(L"out.txt", "<" + kWarning + " a#b" + kWarning + "\r\n" + "<" + kTrailAt + "#1" +
                                               kWarning + "\r\n" + "<x#y#z" + kWarning + "\r\n"),
                    GiveFile(L"out.txt", "old content that is longer than the output of the run\r\n"),
                    Click(kModify), ExpectMessageBox(L"成功", L"查找结束\r\n共发现3条"),
                    ExpectFile(L"out.txt", "<" + kWarning + " a#b" + kWarning + "\r\n" + "<" + kTrailAt + "#1" +
                                               kWarning + "\r\n" + "<x#y#z" + kWarning + "\r\n")}});
  }

  // abcdefgh loses two bytes at the head and one at the tail (cdefg), then keeps one head byte and
  // two tail bytes, giving cfg. ab is emptied by the deletion but still counted, so 2 lines are
  // reported although only cfg is written. The count texts stay as they were typed.
  all.push_back({"delete and keep run; an emptied line is counted",
                 L"",
                 {GiveFile(L"in.txt", "abcdefgh\r\nab\r\n"), TypePath(kSourcePath, L"in.txt"),
                  TypePath(kSavePath, L"out.txt"), Tick(kDeleteBox), Type(kDeleteHead, L"2"), Type(kDeleteTail, L" 1 "),
                  Tick(kKeepBox), Type(kKeepHead, L"+1"), Type(kKeepTail, L"2"), Click(kModify),
                  ExpectMessageBox(L"成功", L"查找结束\r\n共发现2条"), ExpectFile(L"out.txt", "cfg\r\n"),
                  ExpectText(kDeleteTail, L" 1 "), ExpectText(kKeepHead, L"+1")}});

  all.push_back({"the system menu ends with the About item",
                 L"",
                 {ExpectSystemMenuEndsWith(kAboutItem, kAboutCommand)}});

  // 0x0010, 0x0013 and 0x001F each open the About box, which is closed by OK, Esc and the close
  // box in turn. 0x0020 and SC_RESTORE open nothing.
  all.push_back({"system commands 16 and 0x13 open the About box, others do not",
                 L"",
                 {SysCommand(0x0010), ExpectAboutBox(), CloseAboutWith("OK"), SysCommand(0x0013), ExpectAboutBox(),
                  CloseAboutWith("Esc"), SysCommand(0x0020), ExpectNoOtherWindow(), SysCommand(SC_RESTORE),
                  ExpectNoOtherWindow(), SysCommand(0x001F), ExpectAboutBox(), CloseAboutWith("close box")}});

  // Each of the three ways of closing is tried after the About button. The link's shown text is
  // checked before the first two closings.
  all.push_back({"About button: the link is shrunk to its text; OK, Esc and the close box close the box",
                 L"",
                 {Click(kAboutButton), ExpectAboutBox(), ExpectAboutLink(kLinkAddress), CloseAboutWith("OK"),
                  ExpectNoOtherWindow(), Click(kAboutButton), ExpectAboutBox(), ExpectAboutLink(kLinkAddress),
                  CloseAboutWith("Esc"), Click(kAboutButton), ExpectAboutBox(), CloseAboutWith("close box"),
                  ExpectNoOtherWindow()}});

  // ForgetBrowser first removes any registered handler. The box must appear over the About box and
  // leave it open.
  all.push_back({"with no browser, clicking the link reports SE_ERR_NOASSOC",
                 L"",
                 {ForgetBrowser(), Click(kAboutButton), ExpectAboutBox(), ClickAboutLink(),
                  ExpectMessageBoxOverAbout(L"Quillet", L"Unable to open hyperlink:\n\nThere is no application "
                                                        L"associated\nwith the given filename extension."),
                  ExpectAboutLink(kLinkAddress), CloseAboutWith("OK"), ExpectNoOtherWindow()}});

  // The registered program records its argument in opened.txt, which is expected to hold the
  // address and a line end. ForgetBrowser runs here as a step, not as cleanup.
  all.push_back({"a registered browser is started with the address, and nothing is reported",
                 L"",
                 {RegisterRecordingBrowser(BrowserKey::Http, L"opened.txt"), Click(kAboutButton), ExpectAboutBox(),
                  ClickAboutLink(), ExpectRecorded(L"opened.txt", Utf8(kLinkAddress) + "\n"), CloseAboutWith("OK"),
                  ExpectNoOtherWindow(), ForgetBrowser()}});

  // Only the .htm file association is registered, and the address must still reach the recorder.
  all.push_back({"with no web protocol handler, the .htm file program opens the address",
                 L"",
                 {ForgetBrowser(), RegisterRecordingBrowser(BrowserKey::HtmFiles, L"opened.txt"),
                  Click(kAboutButton), ExpectAboutBox(), ClickAboutLink(),
                  ExpectRecorded(L"opened.txt", Utf8(kLinkAddress) + "\n"), CloseAboutWith("OK"),
                  ExpectNoOtherWindow(), ForgetBrowser()}});

  // The source name keeps its case. A save name without an extension gets .txt, and save names are
  // lower-cased. Cancelling the file dialog keeps the previous save path, and Modify then writes
  // saved.txt.
  all.push_back({"the browse buttons fill the paths; the save path is lower-cased and ends in .txt",
                 L"",
                 {GiveFile(L"Source File.txt", "a\r\n"), Click(kBrowseSource), ChooseInFileDialog(L"Source File.txt"),
                  ExpectFolderPath(kSourcePath, L"Source File.txt", PathCase::AsGiven), Click(kBrowseSave),
                  ChooseInFileDialog(L"Result"), ExpectFolderPath(kSavePath, L"result.txt", PathCase::Lower),
                  Click(kBrowseSave), ChooseInFileDialog(L"Saved.TXT"),
                  ExpectFolderPath(kSavePath, L"saved.txt", PathCase::Lower), Click(kBrowseSave), CancelFileDialog(),
                  ExpectFolderPath(kSavePath, L"saved.txt", PathCase::Lower), Click(kModify),
                  ExpectMessageBox(L"成功", L"查找结束\r\n共发现1条"), ExpectFile(L"saved.txt", "a\r\n")}});

  // Runs once under the program's own name and once copied as Renamed.exe. The help viewer is
  // answered, then Enter must still report the missing source.
  for (const std::wstring& copyAs : {std::wstring(), std::wstring(L"Renamed.exe")}) {
    all.push_back({"F1 asks for the help file named like the program; without it the dialog goes on working" +
                       (copyAs.empty() ? "" : " (" + Utf8(copyAs) + ")"),
                   copyAs,
                   {PressKey(VK_F1), AnswerHelpViewer(), ExpectNoOtherWindow(), PressKey(VK_RETURN),
                    ExpectMessageBox(L"错误", L"TXT源文件有误"), ExpectNoOtherWindow()}});
  }

  // After SC_MINIMIZE and SC_RESTORE, Modify must still report the missing source.
  all.push_back({"minimized and restored, the dialog goes on working",
                 L"",
                 {SysCommand(SC_MINIMIZE), ExpectMinimized(true), SysCommand(SC_RESTORE),
                  ExpectMinimized(false), Click(kModify), ExpectMessageBox(L"错误", L"TXT源文件有误"),
                  ExpectNoOtherWindow()}});

  // Two cancelled runs, one for each way of cancelling.
  all.push_back(CancelledRun("button"));
  all.push_back(CancelledRun("close box"));

  {
    // No taskbar steps here. TryToCloseDuringRun must leave the program running, Esc cancels,
    // out.txt is never created, and Exit then ends the program.
    Scenario closing{"during a run the program does not close; Esc in the progress window cancels", L"", {}};
    for (Step& step : StartLongRun(L"out.txt", kCancelledRunLines)) closing.steps.push_back(std::move(step));
    for (Step step : {TryToCloseDuringRun(), CancelRunWith("Esc"), ExpectMessageBox(L"提示", L"已取消，保存文件未改动"),
                      ExpectNoFile(L"out.txt"), ExpectNoTemporaryFile(), ExpectStillRunning(),
                      ExpectNoOtherWindow(), Click(kExit),
                      ExpectExit()}) {
      closing.steps.push_back(std::move(step));
    }
    all.push_back(std::move(closing));
  }

  {
    // The run is given kCompleteRunMs to end. The report must count every line, and the save file
    // must be 122 bytes per line.
    Scenario complete{"a long run to its end: the progress window closes by itself and the report follows",
                      L"",
                      {UseTaskbarDouble()},
                      {RestoreTaskbar()}};
    for (Step& step : StartLongRun(L"out.txt", kCompleteRunLines)) complete.steps.push_back(std::move(step));
    for (Step step : {WaitForRunEnd(kCompleteRunMs),
                      ExpectMessageBox(L"成功", L"查找结束\r\n共发现" + std::to_wstring(kCompleteRunLines) + L"条"),
                      ExpectNoOtherWindow(), ExpectFileSize(L"out.txt", static_cast<long long>(kCompleteRunLines) * 122),
                      ExpectNoTemporaryFile(),
                      ExpectTaskbarRun(static_cast<long long>(kCompleteRunLines) * 62, TBPF_NOPROGRESS)}) {
      complete.steps.push_back(std::move(step));
    }
    all.push_back(std::move(complete));
  }

  // The save name mixes Hangul, a space and Chinese. Typing the source name with .TXT as the save
  // path must be taken as the same file.
  all.push_back({"a Hangul file name runs end to end through the fields",
                 L"",
                 {GiveFile(L"\uD55C\uAE00.txt", "ab\r\n"), TypePath(kSourcePath, L"\uD55C\uAE00.txt"),
                  TypePath(kSavePath, L"\uC800\uC7A5 \u4E2D\u6587.txt"), Click(kModify),
                  ExpectMessageBox(L"成功", L"查找结束\r\n共发现1条"),
                  ExpectFile(L"\uC800\uC7A5 \u4E2D\u6587.txt", "ab\r\n"), ExpectFile(L"\uD55C\uAE00.txt", "ab\r\n"),
                  TypePath(kSavePath, L"\uD55C\uAE00.TXT"), Click(kModify),
                  ExpectMessageBox(L"错误", L"TXT源文件和保存文件不可以相同"), ExpectFile(L"\uD55C\uAE00.txt", "ab\r\n")}});

  // Lengths count in the bytes of code page 936, a character it lacks as one byte ("?").
  all.push_back({"path lengths count in the ANSI code page's bytes, Hangul as one byte each",
                 L"",
                 {TypePath(kSavePath, L"out.txt"), Type(kSourcePath, L"\uD55C\uD55C"), Click(kModify),
                  ExpectMessageBox(L"错误", L"TXT源文件有误"), Type(kSourcePath, L"\u4E2D"), Click(kModify),
                  ExpectMessageBox(L"错误", L"TXT源文件有误"), Type(kSourcePath, L"\uD55C\uD55C\uD55C"), Click(kModify),
                  ExpectMessageBox(L"错误", L"TXT源文件不存在"), Type(kSourcePath, L"\u4E2Da"), Click(kModify),
                  ExpectMessageBox(L"错误", L"TXT源文件不存在"), ExpectNoFile(L"out.txt")}});

  // The fullwidth capitals typed in the file dialog must come back as fullwidth lower-case
  // letters, with .txt added.
  all.push_back({"browsing for Hangul file names; the save path is lower-cased beyond ASCII",
                 L"",
                 {GiveFile(L"\uD55C\uAE00 Source.txt", "a\r\n"), Click(kBrowseSource),
                  ChooseInFileDialog(L"\uD55C\uAE00 Source.txt"),
                  ExpectFolderPath(kSourcePath, L"\uD55C\uAE00 Source.txt", PathCase::AsGiven), Click(kBrowseSave),
                  ChooseInFileDialog(L"\uFF32\uFF25\uFF33 \uD55C"),
                  ExpectFolderPath(kSavePath, L"\uFF52\uFF45\uFF53 \uD55C.txt", PathCase::Lower), Click(kModify),
                  ExpectMessageBox(L"成功", L"查找结束\r\n共发现1条"), ExpectFile(L"\uFF52\uFF45\uFF53 \uD55C.txt", "a\r\n")}});

  // LongFolder() is rebuilt for each path. The second save path goes up one level and back down
  // into the last folder, so it names in.txt and must be refused as the same file as the source.
  all.push_back({"paths longer than 260 characters run end to end through the fields",
                 L"",
                 {GiveFolders(LongFolder()), GiveFile(LongFolder() + L"\\in.txt", "long\r\npath\r\n"),
                  GiveFile(LongFolder() + L"\\out.txt", "old\r\n"), TypePath(kSourcePath, LongFolder() + L"\\in.txt"),
                  TypePath(kSavePath, LongFolder() + L"\\out.txt"), Click(kModify),
                  ExpectMessageBox(L"成功", L"查找结束\r\n共发现2条"), ExpectFile(LongFolder() + L"\\out.txt", "long\r\npath\r\n"),
                  TypePath(kSavePath, LongFolder() + L"\\..\\" + LongFolder().substr(LongFolder().rfind(L'\\') + 1) + L"\\in.txt"),
                  Click(kModify), ExpectMessageBox(L"错误", L"TXT源文件和保存文件不可以相同"),
                  ExpectFile(LongFolder() + L"\\in.txt", "long\r\npath\r\n")}});

  {
    // After the progress window's minimize box is used, SC_RESTORE on the main dialog must bring
    // the dialog back, and cancelling by the button leaves no out.txt.
    Scenario minimized{"during a run the progress window's minimize box takes the dialog down; restored, Cancel works",
                       L"",
                       {}};
    for (Step& step : StartLongRun(L"out.txt", kCancelledRunLines)) minimized.steps.push_back(std::move(step));
    for (Step step : {MinimizeProgressWindow(), SysCommand(SC_RESTORE), ExpectMinimized(false), CancelRunWith("button"),
                      ExpectMessageBox(L"提示", L"已取消，保存文件未改动"), ExpectNoOtherWindow(),
                      ExpectNoFile(L"out.txt")}) {
      minimized.steps.push_back(std::move(step));
    }
    all.push_back(std::move(minimized));
  }

  // The read-only flag is cleared again as a cleanup step, which runs whether or not the steps
  // passed.
  all.push_back({"a read-only save file: the box names the file and the system's reason, the file stays",
                 L"",
                 {GiveFile(L"in.txt", "a\r\n"), GiveFile(L"out.txt", "old\r\n"), MakeReadOnly(L"out.txt", true),
                  TypePath(kSourcePath, L"in.txt"), TypePath(kSavePath, L"out.txt"), Click(kModify),
                  ExpectFailureBox(L"保存文件写文件错误", L"out.txt", ERROR_ACCESS_DENIED), ExpectNoOtherWindow(),
                  ExpectFile(L"out.txt", "old\r\n"), ExpectNoTemporaryFile()},
                 {MakeReadOnly(L"out.txt", false)}});

  // UnlockFile is both a step and a cleanup step, so the file is released even when an earlier
  // step fails.
  all.push_back({"a save file that another program holds: the box names the file and the system's reason",
                 L"",
                 {GiveFile(L"in.txt", "a\r\n"), GiveFile(L"out.txt", "old\r\n"), LockFile(L"out.txt"),
                  TypePath(kSourcePath, L"in.txt"), TypePath(kSavePath, L"out.txt"), Click(kModify),
                  ExpectFailureBox(L"保存文件写文件错误", L"out.txt", ERROR_SHARING_VIOLATION), ExpectNoOtherWindow(),
                  UnlockFile(), ExpectFile(L"out.txt", "old\r\n"), ExpectNoTemporaryFile()},
                 {UnlockFile()}});

  // The expected taskbar states are the error state first, then no progress once the box has
  // closed.
  all.push_back({"a save file in a missing folder: the box names the file and the system's reason; "
                 "the taskbar button shows the failure until the box is closed",
                 L"",
                 {UseTaskbarDouble(), GiveFile(L"in.txt", "a\r\n"), TypePath(kSourcePath, L"in.txt"),
                  TypePath(kSavePath, L"no such folder\\out.txt"), Click(kModify),
                  ExpectFailureBox(L"保存文件写文件错误", L"no such folder\\out.txt", ERROR_PATH_NOT_FOUND),
                  ExpectNoOtherWindow(), ExpectTaskbarStates({TBPF_ERROR, TBPF_NOPROGRESS})},
                 {RestoreTaskbar()}});

  // The Ctrl-Z byte sits at offset 13, after "one\r\n" (5 bytes), "two\r\n" (5 bytes) and "thr".
  // The 10 bytes after it ("ee\r\nfour\r\n") are unread, and the save file ends with "thr".
  all.push_back({"a source with a Ctrl-Z: the report says where the data ended and how much was not read",
                 L"",
                 {GiveFile(L"in.txt", "one\r\ntwo\r\nthr\x1A" "ee\r\nfour\r\n"), TypePath(kSourcePath, L"in.txt"),
                  TypePath(kSavePath, L"out.txt"), Click(kModify),
                  ExpectMessageBox(L"成功", L"查找结束\r\n共发现3条\r\n数据在偏移 13 处的 Ctrl-Z 字节结束，其后 10 个字节未读取"),
                  ExpectNoOtherWindow(), ExpectFile(L"out.txt", "one\r\ntwo\r\nthr")}});

  // PastePath gives each path in double quotes with spaces around it. The quoted in.txt as save
  // path must still be recognised as the same file as the source.
  all.push_back({"paths pasted in double quotes with spaces around run",
                 L"",
                 {GiveFile(L"in.txt", "a\r\n"), PastePath(kSourcePath, L"in.txt"), PastePath(kSavePath, L"out.txt"),
                  Click(kModify), ExpectMessageBox(L"成功", L"查找结束\r\n共发现1条"), ExpectFile(L"out.txt", "a\r\n"),
                  PastePath(kSavePath, L"in.txt"), Click(kModify),
                  ExpectMessageBox(L"错误", L"TXT源文件和保存文件不可以相同"), ExpectFile(L"in.txt", "a\r\n")}});

  // Five ways of closing, each a scenario of its own that ends with ExpectExit.
  all.push_back(Closing("the Exit button", {Click(kExit)}));
  all.push_back(Closing("Esc", {PressKey(VK_ESCAPE)}));
  all.push_back(Closing("the close box", {Close()}));
  all.push_back(Closing("Alt+F4 (SC_CLOSE)", {SysCommand(SC_CLOSE)}));
  // Esc pressed just after the success box has closed must still end the program.
  all.push_back(Closing("Esc right after a run",
                        {GiveFile(L"in.txt", "a\r\n"), TypePath(kSourcePath, L"in.txt"),
                         TypePath(kSavePath, L"out.txt"), Click(kModify),
                         ExpectMessageBox(L"成功", L"查找结束\r\n共发现1条"), PressKey(VK_ESCAPE)}));
  return all;
}
