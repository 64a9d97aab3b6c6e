// The glossary on arbitrary pairs and texts. Input: code page, whether letter case is
// ignored, the size of the reader's blocks (64 to 4144 bytes), the number of pairs (up to
// 7), each pair's FROM and TO (up to 15 bytes each; an LF in a TO is dropped, as the line
// ends it makes are the writer's), then the source.
//
// Properties: a run's line loop with the glossary alone (its block form, on the blocks of
// complete lines the reader hands out) writes each line of the source as read in text
// mode (up to the first 0x1A byte) as the plain rule (reference_glossary.h) edits it,
// each line's own end kept; and the line form at every vector level the processor runs
// edits the whole source, taken as one line, so too.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "io/text_line_reader.h"
#include "io/text_line_writer.h"
#include "quillet/memory_files.h"
#include "reference_glossary.h"
#include "run/line_loop.h"
#include "search/glossary.h"
#include "simd/simd_level.h"

namespace {

using quillet::CodePage;
using namespace quillet::fuzz;

std::string WithoutLineFeeds(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const CodePage codePage = input.PickSearchCodePage();
  const bool ignoreCase = (input.Byte() & 1) != 0;
  const quillet::LetterCase letterCase =
      ignoreCase ? quillet::LetterCase::Ignore : quillet::LetterCase::Exact;
  const size_t blockBytes = 64 + size_t{input.Byte()} * 16;
  std::vector<ReferencePair> pairs(input.Byte() % 8);
  for (ReferencePair& pair : pairs) {
    pair.from = input.ShortText();
    pair.to = WithoutLineFeeds(input.ShortText());
  }
  const std::string source = input.Rest();

  quillet::LineOptions options;
  options.lineEnd = quillet::LineEnd::Keep;
  options.replace.on = true;
  options.replace.ignoreCase = ignoreCase;
  quillet::ReplaceStep step;
  step.kind = quillet::ReplaceKind::Glossary;
  for (const ReferencePair& pair : pairs) step.pairs.push_back({pair.from, pair.to});
  options.replace.then = {step};
  std::string saved;
  quillet::TextInput in(source);
  quillet::TextOutput out(saved);
  quillet::TextLineReader reader(in, blockBytes);
  quillet::TextLineWriter writer(out);
  const quillet::LineLoopResult loop = quillet::RunLineLoop(reader, writer, options, codePage);
  FUZZ_CHECK(!loop.failure.failed());
  FUZZ_CHECK(writer.Close());
  const std::string_view text = std::string_view(source).substr(0, source.find('\x1A'));
  FUZZ_CHECK(saved == ReferenceGlossaryText(pairs, text, codePage, ignoreCase));

  std::vector<quillet::GlossaryPair> glossaryPairs;
  for (const ReferencePair& pair : pairs) glossaryPairs.push_back({pair.from, pair.to});
  const std::string expectedWhole = ReferenceGlossaryLine(pairs, source, codePage, ignoreCase);
  for (const quillet::SimdLevel level : quillet::RunnableSimdLevels()) {
    const quillet::Glossary glossary(glossaryPairs, codePage, letterCase, level);
    std::string whole;
    glossary.ReplaceAll(source, whole);
    FUZZ_CHECK(whole == expectedWhole);
  }
  return 0;
}
