/*
 * Replays the line loop one line at a time for inspection: each source line's raw bytes, whether
 * the filter keeps it, and the exact bytes the writer puts out for it go to a visitor.
 * TraceSourceLines first decodes UTF-16 or skips a byte order mark. TraceLines then reads blocks
 * of complete lines and the rest after the last LF, and stops early when the visitor returns
 * false.
 */
#include "quillet/line_trace.h"

#include <optional>
#include <string>

#include "quillet/memory_files.h"
#include "edits/line_edit.h"
#include "edits/line_edit_rule.h"
#include "io/byte_order_mark.h"
#include "io/text_line_reader.h"
#include "io/text_line_writer.h"
#include "io/utf16_text.h"
#include "search/line_filter.h"

namespace quillet {

TraceResult TraceLines(InputFile& input, const LineOptions& options, const CodePage& codePage,
                       const std::function<bool(const TracedLine&)>& visit) {
  TextLineReader reader(input);
  LineEditor editor(options, codePage);
  const std::optional<LineFilter> filter = LineFilterOf(options.filter, codePage);
  std::string saved;
  TextOutput output(saved);  // what the writer puts out, one line at a time
  TextLineWriter writer(output, 64);
  SavedLineEnds lineEnds(options.lineEnd, writer);
  std::string raw;

  // One line: its raw bytes as read, and its line text (its CR LF folded to
  // LF in place), the line's own form set for the writer when it has an LF.
  const auto step = [&](char* data, size_t start, size_t end) {
    // raw is copied before LineTextOf folds CR LF in data, so source shows the bytes as read.
    raw.assign(data + start, end - start);
    std::string_view text = raw;
    if (end > start && data[end - 1] == '\n') {
      lineEnds.BeforeLine(end - 1 > start && data[end - 2] == '\r');
      text = LineTextOf(data, start, end - 1);
    }
    TracedLine traced;
    traced.source = raw;
    traced.kept = !filter || filter->Keeps(text);
    // saved is cleared for each line and the writer flushed after it, so saved holds only this
    // line's output; a dropped line gets an empty saved.
    saved.clear();
    if (traced.kept) {
      writer.Write(editor.Apply(text));
      writer.Flush();
    }
    traced.saved = saved;
    return visit(traced);
  };

  std::string block;
  for (ByteSpan lines = reader.CompleteLines(); lines.size > 0; lines = reader.CompleteLines()) {
    // The bytes are copied out of the reader's buffer before Consume, and step may change them in
    // place.
    block.assign(lines.data, lines.size);
    reader.Consume(lines.size);
    size_t start = 0;
    while (start < block.size()) {
      const size_t lf = block.find('\n', start);
      // A visitor's false ends the trace with an empty TraceResult, without reading the reader's
      // failure state.
      if (!step(&block[0], start, lf + 1)) return {};
      start = lf + 1;
    }
  }
  std::string rest(reader.TakeRest());
  // The rest has no LF, so step sets no line form and the writer keeps the one from the line
  // before it.
  if (!rest.empty() && !step(&rest[0], 0, rest.size())) return {};
  TraceResult result;
  result.readFailed = reader.Failed();
  result.error = reader.Error();
  return result;
}

TraceResult TraceSourceLines(InputFile& source, const LineOptions& options,
                             const CodePage& codePage,
                             const std::function<bool(const TracedLine&)>& visit) {
  if (codePage.IsUtf16()) {
    Utf16DecodingInput decoded(source, ByteOrderOf(codePage));
    // The decoded text is UTF-8, so the recursive call takes the other branch and does not decode
    // again; a coding error is reported by its offset.
    TraceResult result = TraceSourceLines(decoded, Utf16LineOptions(options),
                                          CodePage::FromNumber(CodePage::UTF8), visit);
    if (decoded.CodingError()) {
      result.undecodable = true;
      result.undecodableOffset = decoded.CodingError()->offset;
    }
    return result;
  }
  MarkSkippingInput unmarked(source, ByteOrderMarkOf(codePage));
  return TraceLines(unmarked, options, codePage, visit);
}

}  // namespace quillet
