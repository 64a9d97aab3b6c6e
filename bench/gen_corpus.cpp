// Writes a deterministic GBK text corpus for the benchmark.
//
// Usage: gen_corpus OUTPUT [BYTES] [SEED]   (BYTES defaults to 1 GiB; K, M, G suffixes)
//
// Lines hold 10 to 200 bytes before their CR LF: two-byte GB2312 characters
// (lead 0xB0-0xF7, trail 0xA1-0xFE), ASCII words, numbers and punctuation.
// Every line starts with a time stamp ("hh:mm:ss "), so cutting a few bytes
// at the head never leaves half a character. About 2 % of the lines
// hold "error" or the GBK bytes of 警告 (BE AF B8 E6).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 32) % n); }

 private:
  uint64_t state_;
};

const char* const WORDS[] = {
    "the",    "table",  "about",  "label",  "data",   "file",    "line",   "value",
    "cabin",  "fabric", "probe",  "status", "update", "server",  "client", "request",
    "ok",     "time",   "user",   "abc",    "flag",   "number",  "stable", "lab",
    "record", "index",  "alpha",  "beta",   "cache",  "kernel",  "disk",   "batch",
};
constexpr size_t WORD_COUNT = sizeof(WORDS) / sizeof(WORDS[0]);
const char PUNCTUATION[] = ",.;:!?-()/=\"'";
const char WARNING_GBK[] = "\xBE\xAF\xB8\xE6";  // 警告

uint64_t ParseSize(const char* text) {
  char* end = nullptr;
  uint64_t value = std::strtoull(text, &end, 10);
  switch (end != nullptr ? *end : 0) {
    case 'K': case 'k': value <<= 10; break;
    case 'M': case 'm': value <<= 20; break;
    case 'G': case 'g': value <<= 30; break;
    default: break;
  }
  return value;
}

// Appends one token that fits in `room` bytes; returns false when none fits.
bool AppendToken(Random& random, std::string& line, size_t room) {
  const uint32_t kind = random.Below(100);
  if (kind < 45) {  // a run of Chinese characters
    const size_t chars = 1 + random.Below(8);
    if (room < 2) return false;
    for (size_t i = 0; i < chars && room >= 2; ++i, room -= 2) {
      line += static_cast<char>(0xB0 + random.Below(0xF7 - 0xB0 + 1));
      line += static_cast<char>(0xA1 + random.Below(0xFE - 0xA1 + 1));
    }
    return true;
  }
  std::string token;
  if (kind < 75) {
    token = WORDS[random.Below(WORD_COUNT)];
  } else if (kind < 88) {
    token = std::to_string(random.Below(100000));
  } else {
    token = PUNCTUATION[random.Below(sizeof(PUNCTUATION) - 1)];
  }
  if (random.Below(3) == 0) token += ' ';
  if (token.size() > room) return false;
  line += token;
  return true;
}

void MakeLine(Random& random, uint64_t index, std::string& line) {
  const size_t length = 10 + random.Below(191);
  line.clear();
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02u:%02u:%02u ", static_cast<unsigned>(index / 3600 % 24),
                static_cast<unsigned>(index / 60 % 60), static_cast<unsigned>(index % 60));
  line += stamp;
  const bool marked = random.Below(100) < 2;
  const size_t markAt = marked ? random.Below(static_cast<uint32_t>(length - 4)) : 0;
  bool markDone = !marked;
  while (line.size() < length) {
    if (!markDone && line.size() >= markAt) {
      line += random.Below(2) == 0 ? "error" : WARNING_GBK;
      markDone = true;
      continue;
    }
    if (!AppendToken(random, line, length - line.size())) {
      line += static_cast<char>('a' + random.Below(26));
    }
  }
  line += "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_corpus OUTPUT [BYTES] [SEED]\n");
    return 2;
  }
  const uint64_t target = argc > 2 ? ParseSize(argv[2]) : uint64_t{1} << 30;
  Random random(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> block;
  block.reserve(1 << 20);
  std::string line;
  uint64_t written = 0;
  for (uint64_t index = 0; written < target; ++index) {
    MakeLine(random, index, line);
    block.insert(block.end(), line.begin(), line.end());
    written += line.size();
    if (block.size() >= (1 << 20) - 256) {
      std::fwrite(block.data(), 1, block.size(), out);
      block.clear();
    }
  }
  std::fwrite(block.data(), 1, block.size(), out);
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
