/*
 * Holds every message of the command-line front end as a pair of texts, English first and Chinese
 * second, in two tables: one keyed by Message and one by the engine's RunOutcome. TextOf finds a
 * key by a linear search and returns its pair. AllMessageTexts lists the pairs of both tables.
 * FormatMessage fills a pattern's %s and %d places, in order, from its arguments. The caller picks
 * which text of a pair to use before it formats. Nothing here is built at run time: both tables
 * are constexpr arrays, and each function returns a reference into them or copies out of them.
 */
#include "messages.h"

namespace quillet::cli {
namespace {

// One row: the key and its two texts. Rows are searched from the top, so if a key were listed
// twice, the first row would win.
struct MessageEntry {
  Message message;
  MessageText text;
};

// Places are filled strictly by position, and %s and %d alike take the next argument as text; the
// caller formats numbers, for example with std::to_string in main. Both texts of a pair must
// therefore use their places in the same order, and the same number of them, as the call passes
// its arguments. UsageHint and HelpUsage take the program name for each of their places. Help
// texts carry their own line breaks. Summary and SummaryOne differ only in English, where a single
// file takes the singular; their Chinese texts are the same.
constexpr MessageEntry MESSAGES[] = {
    {Message::UsageHint,
     {"Usage: %s [OPTIONS] SOURCE [SAVE]  (%s --help)",
      "用法: %s [选项] TXT源文件 [保存文件]  (%s --help)"}},
    {Message::UnknownOption, {"unknown option %s", "未知选项 %s"}},
    {Message::UnknownOptionNear,
     {"unknown option %s; did you mean %s?", "未知选项 %s; 是否要用 %s?"}},
    {Message::AmbiguousOption,
     {"option %s is ambiguous; it could be %s", "选项 %s 有歧义; 可能是 %s"}},
    {Message::MissingValue, {"option %s needs a value", "选项 %s 需要一个值"}},
    {Message::UnexpectedValue, {"option %s takes no value", "选项 %s 不带参数"}},
    {Message::NotAnInteger,
     {"%s \"%s\": Please enter an integer.", "%s \"%s\": 请键入一个整数。"}},
    {Message::ExtraArgument, {"extra argument %s", "多余的参数 %s"}},
    {Message::UnknownEncoding, {"unknown encoding %s", "未知的字符集 %s"}},
    {Message::TextNotConvertible,
     {"the text of %s cannot be written in %s", "%s 的文字无法转换为 %s"}},
    {Message::PathNotConvertible,
     {"the path %s cannot be written in the system's code page", "路径 %s 无法转换为系统代码页"}},
    {Message::FilterFileUnreadable,
     {"cannot read the filter file \"%s\": %s", "无法读取筛选词文件 \"%s\": %s"}},
    {Message::FilterFileWithoutWords,
     {"the filter file %s holds no words", "筛选词文件 %s 中没有词语"}},
    {Message::UnknownChoice,
     {"%s: unknown value \"%s\" (valid: %s)", "%s: 无效的值 \"%s\" (可用的值: %s)"}},
    {Message::NotPositive,
     {"%s \"%s\": needs a number of 1 or more", "%s \"%s\": 需要 1 或更大的数"}},
    {Message::Conflict, {"%s cannot be used with %s", "%s 不能与 %s 同用"}},
    {Message::MissingSource, {"a SOURCE is needed", "需要 TXT源文件"}},
    {Message::RecursiveAlone,
     {"--recursive needs --out-dir or --in-place", "--recursive 需要 --out-dir 或 --in-place"}},
    {Message::SuffixApart,
     {"%s names no file; a backup suffix is joined to the option: --in-place=%s "
      "(nothing was changed)",
      "%s 不是文件; 备份后缀须与选项相连: --in-place=%s (未做任何改动)"}},
    {Message::Unchanged, {"unchanged", "无变化"}},
    {Message::SkippedBinary, {"%s: skipped (binary file)", "%s: 已跳过 (二进制文件)"}},
    {Message::SkippedBackup,
     {"%s: skipped (ends in the backup suffix %s)", "%s: 已跳过 (以备份后缀 %s 结尾)"}},
    {Message::SkippedTemporary,
     {"%s: skipped (a temporary file of quillet)", "%s: 已跳过 (quillet 的临时文件)"}},
    // The catalogue holds the two as one entry with its plural forms.
    {Message::Summary, {"%d files, %d failed", "共 %d 个文件, %d 个失败"}},
    {Message::SummaryOne, {"%d file, %d failed", "共 %d 个文件, %d 个失败"}},
    {Message::DryRunCounts,
     {"%s: lines read %d, written %d, changed %d, dropped %d",
      "%s: 读取 %d 行, 写入 %d 行, 修改 %d 行, 删去 %d 行"}},
    {Message::HintNotUtf8,
     {"%s: warning: the text is not UTF-8, the locale's character set; for Chinese text try -e GBK",
      "%s: 警告: 文本不是区域设置的字符集 UTF-8; 中文文本请试用 -e GBK"}},
    {Message::HintUtf8,
     {"%s: warning: the text is UTF-8, not the locale's character set %s; try -e UTF-8",
      "%s: 警告: 文本是 UTF-8, 不是区域设置的字符集 %s; 请试用 -e UTF-8"}},
    {Message::HintUtf16,
     {"%s: warning: the text looks like UTF-16 without a byte-order mark; try -e %s",
      "%s: 警告: 文本看来是没有字节顺序标记的 UTF-16; 请试用 -e %s"}},
    {Message::FilterFileNotConvertible,
     {"the filter file \"%s\": line %d cannot be written in %s",
      "筛选词文件 \"%s\" 的第 %d 行无法转换为 %s"}},
    {Message::OptionsNotInFileEncoding,
     {"the text of %s cannot be written in %s, the encoding its byte-order mark names",
      "%s 的文字无法转换为字节顺序标记所指的字符集 %s"}},
    {Message::SourceNotDecodableAt,
     {"The source file is not UTF-16: no character at offset %d; nothing was saved",
      "TXT源文件不是 UTF-16: 偏移 %d 处不是字符; 未保存任何内容"}},
    {Message::SaveNotEncodableAt,
     {"Line %d holds a character that %s lacks; nothing was saved",
      "第 %d 行含有 %s 中没有的字符; 未保存任何内容"}},
    {Message::HintCtrlZ,
     {"%s: warning: the data ends at a Ctrl-Z byte at offset %d; %d bytes after it were not read",
      "%s: 警告: 数据在偏移 %d 处的 Ctrl-Z 字节结束; 其后 %d 个字节未读取"}},
    {Message::SameSave,
     {"%s: %s is the save file of another source too", "%s: %s 也是另一个源文件的保存文件"}},
    {Message::ProgressLeft, {"%s left", "剩余 %s"}},
    {Message::ProgressFile, {"file %d/%d", "文件 %d/%d"}},
    {Message::StandardOutputFailed,
     {"cannot write to standard output: %s", "无法写入标准输出: %s"}},
    {Message::OutOfMemoryAfterOutput,
     {"Not enough memory; the run stopped after writing %d bytes to standard output",
      "内存不足，运行中止前已向标准输出写入 %d 字节"}},
    {Message::TemporaryFolderFailed,
     {"The folder for temporary files could not be written", "临时文件夹写文件错误"}},
    {Message::HelpUsage,
     {"Usage: %s [OPTIONS] SOURCE [SAVE]\n"
      "       %s [OPTIONS] SOURCE... --out-dir DIR\n"
      "       %s [OPTIONS] --in-place[=SUFFIX] SOURCE...",
      "用法: %s [选项] TXT源文件 [保存文件]\n"
      "      %s [选项] TXT源文件... --out-dir 文件夹\n"
      "      %s [选项] --in-place[=后缀] TXT源文件..."}},
    {Message::HelpIntro,
     {"Reads the text file SOURCE once and writes every line that passes the filter,\n"
      "edited, to SAVE (created or replaced), or to standard output without SAVE.\n"
      "Counts are bytes (characters with --chars). Each line keeps its own line end\n"
      "(CR LF or LF) unless --eol says otherwise. A SOURCE or SAVE of - is standard\n"
      "input or output. Reports and warnings go to standard error.",
      "读取 TXT源文件 一遍, 把通过筛选的每一行编辑后写入 保存文件 (新建或替换),\n"
      "未给出 保存文件 时写到标准输出。数量均为字节数 (用 --chars 时为字符数)。\n"
      "除非另用 --eol, 每一行保持原有的行结束符 (CR LF 或 LF)。TXT源文件 或\n"
      "保存文件 为 - 时即标准输入或标准输出。报告和警告写到标准错误。"}},
    {Message::HelpGroupRun, {"Run", "运行"}},
    {Message::HelpGroupFilter, {"Filter", "筛选"}},
    {Message::HelpGroupEdits, {"Edits", "编辑"}},
    {Message::HelpGroupEncoding, {"Encoding", "字符集"}},
    {Message::HelpGroupOutput, {"Output", "输出"}},
    {Message::HelpGroupFiles, {"Many files", "多个文件"}},
    {Message::HelpHelp, {"show this help", "显示本帮助"}},
    {Message::HelpVersion, {"show the version", "显示版本"}},
    {Message::HelpFilter,
     {"word filter on, with WORDS (\";;\" between words);\nmay be given more than once",
      "筛选词语, 词语 WORDS 之间以 \";;\" 分隔;\n可多次给出"}},
    {Message::HelpFilterFile,
     {"word filter on, with the words of FILE, one a line\n"
      "(in the files' encoding; empty lines left out)",
      "筛选词语, 词语取自 FILE, 每行一个\n(与文件同一字符集; 空行不计)"}},
    {Message::HelpIgnoreCase,
     {"ASCII letters match either case in the filter words\n"
      "and the replace search (TO is written as typed; the\n"
      "bytes of double-byte characters compare exactly)",
      "筛选词语和替换查找不区分 ASCII 字母大小写\n"
      "(TO 按原样写入; 双字节字符的字节始终按原样比较)"}},
    {Message::HelpRegex,
     {"the filter words and the replace searches (-r) are\n"
      "regular expressions stepping whole characters; ^ and $\n"
      "match at the line's start and end; TO may name groups:\n"
      "$1 to $9, ${name}, $0 (the match), $$ (a dollar sign)",
      "筛选词语和替换查找 (-r) 为正则表达式, 按整个字符匹配;\n"
      "^ 和 $ 匹配行首和行尾; TO 可引用分组: $1 至 $9,\n"
      "${name}, $0 (整个匹配), $$ (美元符号)"}},
    {Message::HelpInvert,
     {"keep the lines that hold none of the filter words", "保留不含任何筛选词语的行"}},
    {Message::HelpReplace,
     {"replace on, searching FROM; several -r/-t pairs\n"
      "apply in order, each to the result of the one before",
      "替换字符, 查找 FROM; 多对 -r/-t 按顺序替换,\n每对作用于前一对的结果"}},
    {Message::HelpReplaceTo,
     {"the replacement of the -r before it (default empty)",
      "替换为 TO, 属于其前面的 -r (默认为空)"}},
    {Message::HelpReplaceFile,
     {"replace on, with the pairs of FILE, one a line:\n"
      "FROM, a tab, TO; all in one pass, the longest FROM\n"
      "first, replaced text never searched again",
      "替换字符, 使用 FILE 中的词对, 每行一对: FROM, 制表符,\n"
      "TO; 一遍完成, 最长的 FROM 优先, 替换后的文字不再查找"}},
    {Message::HelpLineLimit,
     {"with -E or --replace-file, a line of up to SIZE bytes\n"
      "(K, M, G: KiB, MiB, GiB) is matched whole (default 64M);\n"
      "a longer one stops the run",
      "用 -E 或 --replace-file 时, 不超过 SIZE 字节的行整行匹配\n"
      "(K, M, G: KiB, MiB, GiB; 默认 64M); 更长的行使运行中止"}},
    {Message::HelpAddHead, {"add on; TEXT in front of each line", "增加字符; 在每行开头加 TEXT"}},
    {Message::HelpAddTail,
     {"add on; TEXT at the end, before the line end", "增加字符; 在每行末尾 (行结束符之前) 加 TEXT"}},
    {Message::HelpDeleteHead,
     {"delete on; N bytes at the start", "删除字符; 删除每行开头 N 个字节"}},
    {Message::HelpDeleteTail,
     {"delete on; N bytes at the end, before the line end",
      "删除字符; 删除每行末尾 (行结束符之前) N 个字节"}},
    {Message::HelpKeepHead,
     {"keep on; N bytes kept at the start", "保留字符; 保留每行开头 N 个字节"}},
    {Message::HelpKeepTail,
     {"keep on; N bytes kept at the end, before the line end",
      "保留字符; 保留每行末尾 (行结束符之前) N 个字节"}},
    {Message::HelpEditValue, {"%s on; its %s", "打开 %s; 设定其 %s"}},
    {Message::HelpChars,
     {"delete and keep count characters of the files'\n"
      "encoding, not bytes (a double-byte character is one),\n"
      "so no cut splits a character",
      "删除字符和保留字符按字符计数, 而非字节\n"
      "(一个双字节字符算一个), 不会把字符切成两半"}},
    {Message::HelpEncoding,
     {"character set of the files (e.g. GBK, 936, BIG5, UTF-8,\n"
      "UTF-16LE; UTF-16 by its byte-order mark); default: the\n"
      "set a byte-order mark names, else the locale's",
      "文件的字符集 (如 GBK, 936, BIG5, UTF-8, UTF-16LE;\n"
      "UTF-16 按其字节顺序标记); 默认为字节顺序标记所指的\n字符集, 否则为当前区域设置的字符集"}},
    {Message::HelpToEncoding,
     {"write the save file in NAME (a UTF-16 save gets a\nbyte-order mark)",
      "以 NAME 字符集写保存文件 (UTF-16 保存文件带字节顺序标记)"}},
    {Message::HelpListEncodings,
     {"list the character sets this system converts, with\ntheir names", "列出本系统可转换的字符集及其名称"}},
    {Message::HelpQuiet, {"print nothing on success", "成功时不输出"}},
    {Message::HelpEol,
     {"line ends written: keep (default; each line's own,\n"
      "CR LF or LF), crlf (as the dialog program writes), or lf",
      "写入的行结束符: keep (默认; 保持每行原有的\n"
      "CR LF 或 LF), crlf (与对话框程序相同), 或 lf"}},
    {Message::HelpOutDir,
     {"every path is a SOURCE; each result goes to DIR\nunder the source's name",
      "每个路径都是 TXT源文件; 结果以源文件名\n保存到 DIR"}},
    {Message::HelpInPlace,
     {"--in-place[=SUFFIX]: every path is a SOURCE, replaced\n"
      "by its result; with SUFFIX (joined by =) the original\n"
      "is kept as SOURCE+SUFFIX, and files ending in SUFFIX\nare not taken",
      "--in-place[=后缀]: 每个路径都是 TXT源文件, 以结果\n"
      "替换; 给出后缀 (以 = 相连) 时原文件保留为\n"
      "源文件名+后缀, 且不处理以该后缀结尾的文件"}},
    {Message::HelpRecursive,
     {"take the files under SOURCE folders, keeping their\n"
      "relative paths (binary files, and names that start\n"
      "with a dot, skipped)",
      "处理 TXT源文件 文件夹下的文件, 保持相对路径\n"
      "(跳过二进制文件和以点开头的名字)"}},
    {Message::HelpHidden,
     {"with -R, take names that start with a dot too", "用 -R 时, 也处理以点开头的名字"}},
    {Message::HelpInclude,
     {"with -R, take only the files whose name matches\n"
      "GLOB (* ? [...]); may be given more than once",
      "用 -R 时, 只处理名字与 GLOB (* ? [...]) 相符的\n文件; 可多次给出"}},
    {Message::HelpExclude,
     {"with -R, skip the files whose name matches GLOB;\nmay be given more than once",
      "用 -R 时, 跳过名字与 GLOB 相符的文件;\n可多次给出"}},
    {Message::HelpExcludeDir,
     {"with -R, skip the folders whose name matches GLOB;\nmay be given more than once",
      "用 -R 时, 跳过名字与 GLOB 相符的文件夹;\n可多次给出"}},
    {Message::HelpJobs,
     {"use N threads: N files at once, or a large file's\n"
      "filter or keep run in N parts (default: one per\n"
      "processor, a file's parts only on idle ones)",
      "使用 N 个线程: 同时处理 N 个文件, 或把一个大文件的\n"
      "筛选或保留字符分成 N 段同时进行 (默认每个处理器一个,\n"
      "一个文件的分段只用空闲的处理器)"}},
    {Message::HelpDryRun,
     {"write nothing; show the changes as a diff and\ncount the lines",
      "不写任何文件; 以 diff 显示改动并统计行数"}},
    {Message::HelpEditRules,
     {"The edits of a line that passes the filter run in this order: replace,\n"
      "delete, keep, add; with the filter on, delete runs before replace. A line's\n"
      "length counts its line end (CR LF counts as one):\n"
      "  delete  N less than the length removes N bytes and leaves the line end;\n"
      "          N of the length or more empties the line, line end included\n"
      "          (so it joins the next line).\n"
      "  keep    a line whose length less one is at most head + tail stays whole;\n"
      "          else a tail of 0 keeps only the line end, and a negative tail\n"
      "          keeps no tail and no line end (the line joins the next one).",
      "通过筛选的行按以下顺序编辑: 替换, 删除, 保留, 增加; 打开筛选时\n"
      "删除在替换之前。行长包括行结束符 (CR LF 算一个):\n"
      "  删除  N 小于行长时删去 N 个字节, 保留行结束符; N 不小于行长时\n"
      "        整行变为空, 行结束符也删去 (于是与下一行相连)。\n"
      "  保留  行长减一不大于 头部 + 尾部 时该行不变; 否则尾部为 0 只保留\n"
      "        行结束符, 尾部为负数时不保留尾部和行结束符 (与下一行相连)。"}},
    {Message::HelpExitStatus,
     {"Exit status: 0 after a complete run, 1 when a run reports an error,\n"
      "2 for bad usage, 130 after Ctrl-C (SIGINT), 143 after SIGTERM.",
      "退出状态: 运行完成为 0, 运行出错为 1, 用法错误为 2,\n"
      "Ctrl-C (SIGINT) 后为 130, SIGTERM 后为 143。"}},
    {Message::ReplaceToFirst,
     {"-t (--replace-to) %s comes before any -r (--replace)",
      "-t (--replace-to) %s 出现在任何 -r (--replace) 之前"}},
    {Message::InvertAlone,
     {"--invert needs -f or --filter-file", "--invert 需要 -f 或 --filter-file"}},
    {Message::NotASize,
     {"%s \"%s\": needs a size of 1 or more (K, M, G allowed)",
      "%s \"%s\": 需要 1 或更大的大小 (可用 K, M, G)"}},
    {Message::BadPattern,
     {"bad regular expression or replacement \"%s\": %s", "正则表达式或替换文字 \"%s\" 有误: %s"}},
    {Message::ReplaceFileUnreadable,
     {"cannot read the replace file \"%s\": %s", "无法读取替换词对文件 \"%s\": %s"}},
    {Message::ReplaceFileNoTab,
     {"%s:%d: no tab between FROM and TO", "%s:%d: FROM 和 TO 之间没有制表符"}},
    {Message::ReplaceFileEmptyFrom, {"%s:%d: FROM is empty", "%s:%d: FROM 为空"}},
    {Message::ReplaceFileNotConvertible,
     {"%s:%d: cannot be written in %s", "%s:%d: 无法转换为 %s"}},
    {Message::ReplaceFileWithoutPairs,
     {"the replace file %s holds no pairs", "替换词对文件 %s 中没有词对"}},
    {Message::LineTooLong,
     {"line %d (at byte %d) has %d bytes, more than --line-limit allows (%d); the run stopped",
      "第 %d 行 (位于字节 %d) 有 %d 字节, 超过 --line-limit 允许的 %d; 运行已中止"}},
    {Message::LineTooLongAt,
     {"the line at byte %d has %d bytes, more than --line-limit allows (%d); the run stopped",
      "位于字节 %d 的行有 %d 字节, 超过 --line-limit 允许的 %d; 运行已中止"}},
};

// A row of the outcome table, with the same shape as MessageEntry: an engine outcome and its two
// texts.
struct RunOutcomeEntry {
  RunOutcome outcome;
  MessageText text;
};

// The Success text takes the number of lines written for its %d. The other outcomes take no
// arguments, and any outcome missing from this table gets the Success text.
constexpr RunOutcomeEntry RUN_OUTCOME_TEXTS[] = {
    {RunOutcome::Success, {"Finished; lines written: %d", "查找结束，共发现%d条"}},
    {RunOutcome::SourcePathInvalid, {"The source file path is not valid", "TXT源文件有误"}},
    {RunOutcome::SavePathInvalid, {"The save file's folder is not valid", "保存文件目录有误"}},
    {RunOutcome::SameFile,
     {"The source file and the save file must not be the same", "TXT源文件和保存文件不可以相同"}},
    {RunOutcome::SourceMissing, {"The source file does not exist", "TXT源文件不存在"}},
    {RunOutcome::SourceReadError, {"The source file could not be read", "TXT源文件读取错误"}},
    {RunOutcome::SaveWriteError, {"The save file could not be written", "保存文件写文件错误"}},
    {RunOutcome::Cancelled, {"Cancelled; nothing was saved", "已取消，未保存任何内容"}},
    {RunOutcome::OutOfMemory, {"Not enough memory; nothing was saved", "内存不足，未保存任何内容"}},
    {RunOutcome::BadPattern, {"A regular expression is not valid", "正则表达式有误"}},
    {RunOutcome::LineTooLong,
     {"A line is too long to match whole", "有一行太长, 无法整行匹配"}},
    {RunOutcome::SourceNotDecodable,
     {"The source file is not UTF-16; nothing was saved", "TXT源文件不是 UTF-16; 未保存任何内容"}},
    {RunOutcome::SaveNotEncodable,
     {"The save file's character set lacks a character; nothing was saved",
      "保存文件的字符集缺少某个字符; 未保存任何内容"}},
};

}  // namespace

// A Message with no row gets the first row's texts, the usage hint, instead of a failure. The
// returned reference points into the constexpr table, so it stays valid for the whole program.
const MessageText& TextOf(Message message) {
  for (const MessageEntry& entry : MESSAGES) {
    if (entry.message == message) return entry.text;
  }
  return MESSAGES[0].text;
}

// The same search over the outcome table. An outcome with no row gets the Success pattern,
// together with its %d.
const MessageText& TextOf(RunOutcome outcome) {
  for (const RunOutcomeEntry& entry : RUN_OUTCOME_TEXTS) {
    if (entry.outcome == outcome) return entry.text;
  }
  return RUN_OUTCOME_TEXTS[0].text;
}

// The Message rows come first, then the outcome rows, each in table order. The list is copied out
// of the tables, so the caller may change it freely.
std::vector<MessageText> AllMessageTexts() {
  std::vector<MessageText> texts;
  for (const MessageEntry& entry : MESSAGES) texts.push_back(entry.text);
  for (const RunOutcomeEntry& entry : RUN_OUTCOME_TEXTS) texts.push_back(entry.text);
  return texts;
}

// Reads the pattern once from left to right. A % followed by s or d takes the next argument whole
// and skips both characters. Once the arguments run out, any further %s and %d are copied as they
// stand; extra arguments are never used; any other % is copied. Example: "file %d/%d" with {"3",
// "10"} gives "file 3/10", and with {"3"} alone it gives "file 3/%d".
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // The i + 1 test keeps a % at the very end of the pattern from reading past it, so such a % is
    // copied as it stands.
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == 's' || pattern[i + 1] == 'd') && next != args.end()) {
      out += *next++;
      // Skips the s or d so that it is not copied after the argument.
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace quillet::cli
