#include "quillet/line_trace.h"

#include <optional>
#include <string>

#include "edits/line_edit.h"
#include "io/text_line_reader.h"
#include "search/word_filter.h"

namespace quillet {
namespace {

// The text as the writer puts it out: each LF as `lineEnd` (CR LF or LF).
void AppendSaved(std::string& out, std::string_view text, bool crLf) {
  for (const char c : text) {
    if (c == '\n' && crLf) out += '\r';
    out += c;
  }
}

}  // namespace

TraceResult TraceLines(InputFile& input, const LineOptions& options, const CodePage& codePage,
                       const std::function<bool(const TracedLine&)>& visit) {
  TextLineReader reader(input);
  LineEditor editor(options, codePage);
  std::optional<WordFilter> filter;
  if (options.filter.on) {
    filter.emplace(options.filter.words, codePage, WordSearchMethod::Automatic,
                   options.filter.ignoreCase ? LetterCase::Ignore : LetterCase::Exact);
  }
  bool crLf = options.lineEnd != LineEnd::Lf;
  std::string raw, text, saved;

  // One line: its raw bytes and its line text (CR LF folded to LF).
  const auto step = [&](std::string_view line) {
    raw.assign(line);
    text.assign(line);
    if (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\r') {
      text.erase(text.size() - 2, 1);
    }
    if (options.lineEnd == LineEnd::Keep && !raw.empty() && raw.back() == '\n') {
      crLf = text.size() < raw.size();
    }
    TracedLine traced;
    traced.source = raw;
    traced.kept = !filter || filter->Matches(text);
    saved.clear();
    if (traced.kept) AppendSaved(saved, editor.Apply(text), crLf);
    traced.saved = saved;
    return visit(traced);
  };

  for (ByteSpan lines = reader.CompleteLines(); lines.size > 0; lines = reader.CompleteLines()) {
    const std::string block(lines.data, lines.size);
    reader.Consume(lines.size);
    size_t start = 0;
    while (start < block.size()) {
      const size_t lf = block.find('\n', start);
      if (!step(std::string_view(block).substr(start, lf + 1 - start))) return {};
      start = lf + 1;
    }
  }
  const std::string_view rest = reader.TakeRest();
  if (!rest.empty() && !step(rest)) return {};
  TraceResult result;
  result.readFailed = reader.Failed();
  result.error = reader.Error();
  return result;
}

}  // namespace quillet
