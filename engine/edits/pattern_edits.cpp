#include "edits/pattern_edits.h"

#include <algorithm>

namespace quillet {

void ContentEdit::Apply(std::string& line, std::string& scratch) const {
  const std::string_view end = TakeTerminator(line);
  scratch.clear();
  ReplaceContent(line, scratch);
  scratch.append(end);
  line.swap(scratch);
}

bool ContentEdit::ApplyToBlock(char* data, size_t size, EditedOutput& out) const {
  if (makesLineEnds_) return out.EachLine(data, size);
  return ForEachContent(data, size, out, [&](std::string_view content, bool crLf) {
    edited_.clear();
    ReplaceContent(content, edited_);
    return out.Emit(edited_, {}, {}, 1, crLf);
  });
}

bool ContentEdit::ApplyToLongLine(LongLine& line, ByteSink& out, LongLineWork& work) const {
  std::string text;
  if (!work.ReadWhole(line, text)) return false;
  std::string scratch;
  Apply(text, scratch);
  return out.Put(text);
}

RegexReplaceEdit::RegexReplaceEdit(const std::string& from, const std::string& to,
                                   bool ignoreCase, const CodePage& codePage)
    : characters_(codePage) {
  makesLineEnds_ = to.find('\n') != std::string::npos;
  RegexSearch::Compiled compiled = RegexSearch::Compile(from, codePage, ignoreCase);
  if (!compiled.search) return;
  search_ = std::move(compiled.search);
  RegexReplacement::Parsed parsed = RegexReplacement::Parse(to, *search_, codePage);
  replacement_ = std::move(parsed.replacement);
}

void RegexReplaceEdit::ReplaceContent(std::string_view content, std::string& out) const {
  size_t copied = 0;  // the bytes before it are in `out`
  size_t from = 0;    // where the next match may start
  size_t lastEnd = std::string_view::npos;
  while (from <= content.size() && search_->Find(content, from, match_)) {
    size_t begin = 0;
    size_t end = 0;
    match_.Group(0, begin, end);
    if (begin == end && begin == lastEnd) {
      // An empty match where the last one ended: step over one character.
      if (begin == content.size()) break;
      from = begin + characters_.LengthWithin(content.data() + begin, content.size() - begin);
      continue;
    }
    out.append(content.data() + copied, begin - copied);
    replacement_->AppendTo(out, content, match_);
    copied = end;
    lastEnd = end;
    if (begin < end) {
      from = end;
    } else if (end < content.size()) {
      from = end + characters_.LengthWithin(content.data() + end, content.size() - end);
    } else {
      break;
    }
  }
  out.append(content.data() + copied, content.size() - copied);
}

std::vector<GlossaryPair> GlossaryEdit::PairsOf(const std::vector<ReplacePair>& pairs) {
  std::vector<GlossaryPair> out;
  out.reserve(pairs.size());
  for (const ReplacePair& pair : pairs) out.push_back({pair.from, pair.to});
  return out;
}

GlossaryEdit::GlossaryEdit(const std::vector<ReplacePair>& pairs, bool ignoreCase,
                           const CodePage& codePage, SimdLevel level)
    : glossary_(PairsOf(pairs), codePage, ignoreCase ? LetterCase::Ignore : LetterCase::Exact,
                level),
      empty_(std::none_of(pairs.begin(), pairs.end(),
                          [](const ReplacePair& pair) { return !pair.from.empty(); })) {
  makesLineEnds_ = std::any_of(pairs.begin(), pairs.end(), [](const ReplacePair& pair) {
    return pair.to.find('\n') != std::string::npos;
  });
}

// The block's lines are searched as one text: no FROM holds a line end, so a match lies
// within a line, and the place after each LF starts a character (GlossaryMatches). On a
// block whose lines are saved with the line ends they have, the edited text is written
// over the block's bytes already searched, and the block is written at once: only when a
// TO would reach bytes still to be searched is the edited text written out first.
bool GlossaryEdit::ApplyToBlock(char* data, size_t size, EditedOutput& out) const {
  if (makesLineEnds_ || glossary_.FromHoldsLineEnd()) return out.EachLine(data, size);
  int64_t lines = 0;
  if (out.KeepsLineEnds()) {
    lines = CountAllLineEnds(data, size);
  } else if (CountLineEnds(data, size, lines) != size) {
    return out.EachLine(data, size);
  }
  GlossaryMatches matches(glossary_, data, size);
  size_t written = 0;  // the edited text, from the block's first byte
  size_t copied = 0;   // the source bytes before it are edited
  GlossaryMatch match{};
  while (matches.Next(match)) {
    CopyForward(data + written, data + copied, match.pos - copied);
    written += match.pos - copied;
    copied = match.pos + match.length;
    if (written + match.to.size() > copied) {
      if (!out.WriteRaw(data, written)) return false;
      written = 0;
      if (match.to.size() > copied) {
        if (!out.WriteRaw(match.to.data(), match.to.size())) return false;
        continue;
      }
    }
    PutPiece(data + written, match.to);
    written += match.to.size();
  }
  CopyForward(data + written, data + copied, size - copied);
  written += size - copied;
  if (written > 0 && !out.WriteRaw(data, written)) return false;
  out.CountLines(lines);
  return true;
}

}  // namespace quillet
