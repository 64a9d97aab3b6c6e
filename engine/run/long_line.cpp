/*
 * Helpers for a line too long to hold in memory, read piece by piece from the source or a scratch
 * copy. LongLineWork creates scratch files and records failures; FileLine and TextThenLine give
 * reads at any offset of a line's bytes. CopyLineBytes, LastByteOf and LineHoldsByte walk those
 * reads in chunks of chunkBytes.
 */
#include "run/long_line.h"

#include <algorithm>
#include <cstring>

#include "simd/byte_scan.h"

namespace quillet {

std::unique_ptr<ScratchFile> LongLineWork::NewScratch() {
  SystemError error = 0;
  std::unique_ptr<ScratchFile> file = scratchFiles_.CreateScratch(error);
  if (file == nullptr) Fail(RunFile::Scratch, error);
  return file;
}

bool LongLineWork::ReadWhole(LongLine& line, std::string& text) {
  // A line beyond wholeLineLimit_ is recorded as a too-long failure of the source, unless an
  // earlier failure is already recorded.
  if (line.Size() > wholeLineLimit_) {
    if (!failure_.failed()) failure_ = {RunFile::Source, 0, true};
    return false;
  }
  text.resize(static_cast<size_t>(line.Size()));
  return text.empty() || line.ReadAt(0, &text[0], text.size());
}

bool FileLine::ReadAt(uint64_t offset, char* buffer, size_t size) {
  // Only bytes inside the body come from the input; a read past it gives the line end. Example:
  // bodyBytes 10, offset 8 and size 3 read 2 bytes and put '\n' third.
  const size_t fromBody =
      offset >= bodyBytes_ ? 0 : static_cast<size_t>(std::min<uint64_t>(size, bodyBytes_ - offset));
  size_t done = 0;
  while (done < fromBody) {
    const std::ptrdiff_t got = input_.ReadAt(offset_ + offset + done, buffer + done, fromBody - done);
    if (got <= 0) {
      // A file that ends before the line did was cut short while being read.
      work_.Fail(file_, got < 0 ? input_.LastError() : 0);
      return false;
    }
    done += static_cast<size_t>(got);
  }
  if (done < size) buffer[done] = '\n';  // the line end, the last byte of the text
  return true;
}

bool TextThenLine::ReadAt(uint64_t offset, char* buffer, size_t size) {
  size_t done = 0;
  if (offset < text_.size()) {
    done = std::min(size, text_.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, text_.data() + offset, done);
  }
  if (done == size) return true;
  // Offsets past text_ map into the line: with a 4-byte text_, offset 2 and size 5 copy 2 bytes of
  // text_ and read line bytes 0 to 2.
  return line_.ReadAt(offset + done - text_.size(), buffer + done, size - done);
}

bool ScratchSink::Put(std::string_view bytes) {
  if (file_.Append(bytes.data(), bytes.size())) return true;
  work_.Fail(RunFile::Scratch, file_.LastError());
  return false;
}

bool CopyLineBytes(LongLine& line, uint64_t from, uint64_t size, ByteSink& out,
                   LongLineWork& work) {
  // The buffer is no bigger than the bytes to copy, so a short copy does not allocate a whole
  // chunk.
  std::vector<char> chunk(static_cast<size_t>(std::min<uint64_t>(size, work.chunkBytes())));
  for (uint64_t done = 0; done < size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - done));
    if (!line.ReadAt(from + done, chunk.data(), n) || !out.Put({chunk.data(), n})) return false;
    done += n;
  }
  return true;
}

bool LastByteOf(LongLine& line, char& last) { return line.ReadAt(line.Size() - 1, &last, 1); }

bool LineHoldsByte(LongLine& line, uint64_t size, char byte, LongLineWork& work, bool& found) {
  found = false;
  std::vector<char> chunk(static_cast<size_t>(std::min<uint64_t>(size, work.chunkBytes())));
  // The scan stops after the first chunk holding byte; false means only a failed read, and found
  // gives the answer.
  for (uint64_t done = 0; done < size && !found;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - done));
    if (!line.ReadAt(done, chunk.data(), n)) return false;
    found = FindByte(chunk.data(), n, byte) != nullptr;
    done += n;
  }
  return true;
}

}  // namespace quillet
