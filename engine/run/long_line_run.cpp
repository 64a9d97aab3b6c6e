/*
 * Runs one line too long for memory through the filter and then the edits. Passes decides whether
 * the line is kept before any edit runs. Each edit but the last writes into a new scratch file,
 * which a ScratchLine wraps as the next edit's input; the last edit writes to the save file
 * through WriterSink. With no edits, the line is copied to the save file one chunk at a time.
 * Failures are recorded in the shared LongLineWork, so the result only says Written, Dropped or
 * Failed.
 */
#include "run/long_line_run.h"

#include "search/long_line_search.h"

namespace quillet {
namespace {

// The save file, in text mode.
class WriterSink : public ByteSink {
 public:
  explicit WriterSink(TextLineWriter& writer) : writer_(writer) {}
  bool Put(std::string_view bytes) override { return writer_.Write(bytes); }

 private:
  TextLineWriter& writer_;
};

// The literal words' answer for a line, as WordFilter::Matches gives it in memory.
bool HoldsWord(LongLine& line, const WordFilter& filter, const CodePage& codePage,
               LongLineWork& work, bool& holds) {
  // An empty word gives a match at once, unless the line is empty and the code page is
  // double-byte; that case falls through to the chunked search.
  holds = filter.HasEmptyWord() && (line.Size() > 0 || !codePage.IsDoubleByte());
  if (holds) return true;
  return LongLineHoldsWord(line, filter.search(), filter.search().longest(), CharacterRule(codePage),
                           work, holds);
}

// The filter's answer for a line, as LineFilter::Keeps gives it in memory:
// regular expressions see the line whole.
bool Passes(LongLine& line, const LineFilter& filter, const CodePage& codePage,
            LongLineWork& work, bool& passes) {
  bool matches = false;
  if (const WordFilter* words = filter.Words()) {
    if (!HoldsWord(line, *words, codePage, work, matches)) return false;
  } else {
    // A regular-expression filter must have the whole line in memory, so a line over the work's
    // whole-line limit fails here.
    std::string text;
    if (!work.ReadWhole(line, text)) return false;
    // Keeps already gives the final answer, so Inverted is applied only on the word path below.
    passes = filter.Keeps(text);
    return true;
  }
  passes = matches != filter.Inverted();
  return true;
}

}  // namespace

LongLineResult RunLongLine(LongLine& line, const std::vector<std::unique_ptr<LineEditRule>>& edits,
                           const LineFilter* filter, const CodePage& codePage,
                           TextLineWriter& writer, LongLineWork& work) {
  if (filter != nullptr) {
    bool passes = false;
    if (!Passes(line, *filter, codePage, work, passes)) return LongLineResult::Failed;
    if (!passes) return LongLineResult::Dropped;
  }
  WriterSink save(writer);
  LongLine* current = &line;
  std::unique_ptr<ScratchLine> previous;
  for (size_t k = 0; k < edits.size(); ++k) {
    // The last edit writes straight to the save file, so it needs no scratch file.
    if (k + 1 == edits.size()) {
      return edits[k]->ApplyToLongLine(*current, save, work) ? LongLineResult::Written
                                                             : LongLineResult::Failed;
    }
    std::unique_ptr<ScratchFile> scratch = work.NewScratch();
    if (scratch == nullptr) return LongLineResult::Failed;
    ScratchSink sink(*scratch, work);
    if (!edits[k]->ApplyToLongLine(*current, sink, work)) return LongLineResult::Failed;
    // Moving the new line into previous frees the scratch file read by the edit just run. With
    // three edits: edit 0 writes A, edit 1 reads A and writes B (A is freed), and edit 2 reads B
    // and writes the save file.
    auto next = std::make_unique<ScratchLine>(std::move(scratch), work);
    current = next.get();
    previous = std::move(next);  // the scratch file before it is no longer needed
  }
  // This is reached only when there are no edits, and it copies the line unchanged.
  return CopyLineBytes(*current, 0, current->Size(), save, work) ? LongLineResult::Written
                                                                : LongLineResult::Failed;
}

}  // namespace quillet
