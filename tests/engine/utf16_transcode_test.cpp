// The block transcoder at every vector level this processor runs, held to text built
// one code point at a time here: random mixes of every length of character around the
// vector widths, inputs handed over in blocks that cut characters and surrogate pairs,
// output room that runs out, and errors at every position with their offsets.
#include "simd/utf16_transcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quillet {
namespace {

std::string Utf8Of(uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

std::string UnitBytes(uint32_t unit, ByteOrder order) {
  const char low = static_cast<char>(unit & 0xFF);
  const char high = static_cast<char>(unit >> 8);
  return order == ByteOrder::LittleEndian ? std::string{low, high} : std::string{high, low};
}

std::string Utf16Of(uint32_t code, ByteOrder order) {
  if (code < 0x10000) return UnitBytes(code, order);
  return UnitBytes(0xD800 + ((code - 0x10000) >> 10), order) +
         UnitBytes(0xDC00 + ((code - 0x10000) & 0x3FF), order);
}

struct Text {
  std::string utf8;
  std::string utf16;
};

Text TextOf(const std::vector<uint32_t>& codes, ByteOrder order) {
  Text text;
  for (const uint32_t code : codes) {
    text.utf8 += Utf8Of(code);
    text.utf16 += Utf16Of(code, order);
  }
  return text;
}

// Code points at the edges of each UTF-8 length and of the surrogates, and common ones.
const std::vector<uint32_t> EDGES = {0x00,   0x0A,   0x0D,   0x41,   0x7F,    0x80,    0xE9,
                                     0x7FF,  0x800,  0x4E2D, 0x8B66, 0xD7FF,  0xE000,  0xFEFF,
                                     0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};

// Runs of ASCII and of Chinese, and now and then any edge code point: every kind of
// character falls at every place of a vector step over enough rounds. Runs of units
// whose low byte is zero look like ASCII in the other byte order.
std::vector<uint32_t> RandomCodes(std::mt19937& random, size_t count) {
  std::vector<uint32_t> codes;
  while (codes.size() < count) {
    const uint32_t kind = random() % 9;
    const size_t run = 1 + random() % 40;
    for (size_t k = 0; k < run && codes.size() < count; ++k) {
      if (kind < 3) {
        codes.push_back(0x20 + random() % 0x5F);
      } else if (kind < 6) {
        codes.push_back(0x4E00 + random() % 0x5200);
      } else if (kind == 6) {
        codes.push_back(0x80 + random() % 0x780);
      } else if (kind == 7) {
        codes.push_back(EDGES[random() % EDGES.size()]);
      } else {
        codes.push_back(0x100 * (1 + random() % 0x7F));
      }
    }
  }
  return codes;
}

using Step = TranscodeResult (*)(const char*, size_t, char*, size_t, ByteOrder, SimdLevel);

struct Outcome {
  std::string out;
  TranscodeStop stop;
  size_t at;  // input bytes used
};

bool operator==(const Outcome& a, const Outcome& b) {
  return a.out == b.out && a.stop == b.stop && a.at == b.at;
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "stop " << static_cast<int>(o.stop) << " at " << o.at << ", " << o.out.size()
            << " bytes out";
}

// Feeds `in` to the block function as a caller does: `block` more bytes a call, as
// they arrive, the unused rest given again; `room` bytes of output a call.
Outcome InBlocks(Step step, const std::string& in, size_t block, size_t room, ByteOrder order,
                 SimdLevel level) {
  Outcome whole{{}, TranscodeStop::End, 0};
  // A guard after the room: the function writes no byte past it.
  std::string buffer(room + 64, '\x5A');
  size_t given = 0;
  for (;;) {
    given = std::min(in.size(), given + std::min(block, in.size()));
    const TranscodeResult r = step(in.data() + whole.at, given - whole.at, &buffer[0], room, order, level);
    EXPECT_LE(r.written, room);
    EXPECT_EQ(buffer.substr(room), std::string(64, '\x5A')) << "written past the room";
    whole.out.append(buffer, 0, r.written);
    whole.at += r.read;
    const bool allGiven = given == in.size();
    if (r.stop == TranscodeStop::Invalid || (r.stop != TranscodeStop::Full && allGiven)) {
      whole.stop = r.stop;
      return whole;
    }
    if (r.read == 0 && r.written == 0 && r.stop == TranscodeStop::Full) {
      ADD_FAILURE() << "no progress with room " << room;
      return whole;
    }
  }
}

const ByteOrder ORDERS[] = {ByteOrder::LittleEndian, ByteOrder::BigEndian};

TEST(Utf16Transcode, EveryLevelConvertsRandomTextBothWays) {
  std::mt19937 random(1612);
  for (int round = 0; round < 300; ++round) {
    const std::vector<uint32_t> codes = RandomCodes(random, random() % 300);
    for (const ByteOrder order : ORDERS) {
      const Text text = TextOf(codes, order);
      for (const SimdLevel level : RunnableSimdLevels()) {
        SCOPED_TRACE(std::string(SimdLevelName(level)) + " round " + std::to_string(round));
        const Outcome decoded = InBlocks(Utf16ToUtf8, text.utf16, SIZE_MAX, 4096, order, level);
        EXPECT_EQ(decoded, (Outcome{text.utf8, TranscodeStop::End, text.utf16.size()}));
        const Outcome encoded = InBlocks(Utf8ToUtf16, text.utf8, SIZE_MAX, 4096, order, level);
        EXPECT_EQ(encoded, (Outcome{text.utf16, TranscodeStop::End, text.utf8.size()}));
      }
    }
  }
}

// Blocks of every size up to past two vector steps, and room that runs out: a
// character or surrogate pair cut by a block's end is left whole for the next call.
TEST(Utf16Transcode, BlocksAndRoomOfAnySizeGiveTheSameText) {
  std::mt19937 random(27);
  for (int round = 0; round < 20; ++round) {
    const std::vector<uint32_t> codes = RandomCodes(random, 150);
    for (const ByteOrder order : ORDERS) {
      const Text text = TextOf(codes, order);
      for (const SimdLevel level : RunnableSimdLevels()) {
        SCOPED_TRACE(SimdLevelName(level));
        for (size_t block = 1; block <= 70; ++block) {
          SCOPED_TRACE("block " + std::to_string(block));
          EXPECT_EQ(InBlocks(Utf16ToUtf8, text.utf16, block, 4096, order, level).out, text.utf8);
          EXPECT_EQ(InBlocks(Utf8ToUtf16, text.utf8, block, 4096, order, level).out, text.utf16);
        }
        for (size_t room : {4, 5, 7, 63, 64, 65, 100}) {
          SCOPED_TRACE("room " + std::to_string(room));
          EXPECT_EQ(InBlocks(Utf16ToUtf8, text.utf16, SIZE_MAX, room, order, level).out, text.utf8);
          EXPECT_EQ(InBlocks(Utf8ToUtf16, text.utf8, SIZE_MAX, room, order, level).out, text.utf16);
        }
      }
    }
  }
}

// Valid text of `before` characters, `bad`, then more valid text: the conversion stops
// at `bad`'s first byte with the text before it written.
struct Fault {
  const char* what;
  std::string bytes;
  TranscodeStop stop;
  bool atEnd;  // `bad` ends the input (a cut character)
};

void ExpectStopsAtFault(Step step, const Fault& fault, bool utf8, ByteOrder order) {
  std::mt19937 random(99);
  for (size_t before = 0; before < 80; ++before) {
    // ASCII, Chinese or a mix before the fault, so that it falls in every kind of step.
    std::vector<uint32_t> codes;
    for (size_t k = 0; k < before; ++k) {
      codes.push_back(before % 3 == 0 ? 0x61 : before % 3 == 1 ? 0x4E2D : (random() % 2 ? 0x62 : 0x8B66));
    }
    const Text head = TextOf(codes, order);
    const Text tail = TextOf(RandomCodes(random, 60), order);
    const std::string& valid = utf8 ? head.utf8 : head.utf16;
    const std::string in = valid + fault.bytes + (fault.atEnd ? "" : utf8 ? tail.utf8 : tail.utf16);
    for (const SimdLevel level : RunnableSimdLevels()) {
      SCOPED_TRACE(std::string(fault.what) + ", " + SimdLevelName(level) + ", " +
                   std::to_string(before) + " before");
      const Outcome outcome = InBlocks(step, in, SIZE_MAX, 4096, order, level);
      EXPECT_EQ(outcome, (Outcome{utf8 ? head.utf16 : head.utf8, fault.stop, valid.size()}));
    }
  }
}

TEST(Utf16Transcode, BytesThatAreNoUtf8StopTheEncodingWhereTheyStart) {
  const std::vector<Fault> faults = {
      {"a lone continuation byte", "\x80", TranscodeStop::Invalid, false},
      {"an overlong two-byte form", "\xC0\x80", TranscodeStop::Invalid, false},
      {"an overlong C1 form", "\xC1\xBF", TranscodeStop::Invalid, false},
      {"an overlong three-byte form", "\xE0\x80\x80", TranscodeStop::Invalid, false},
      {"an overlong E0 9F form", "\xE0\x9F\xBF", TranscodeStop::Invalid, false},
      {"a high surrogate in UTF-8 form", "\xED\xA0\x80", TranscodeStop::Invalid, false},
      {"a low surrogate in UTF-8 form", "\xED\xBF\xBF", TranscodeStop::Invalid, false},
      {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", TranscodeStop::Invalid, false},
      {"beyond the last code point", "\xF4\x90\x80\x80", TranscodeStop::Invalid, false},
      {"a lead byte no character has", "\xF5\x80\x80\x80", TranscodeStop::Invalid, false},
      {"an FF byte", "\xFF", TranscodeStop::Invalid, false},
      {"a lead before a letter", "\xE4" "a", TranscodeStop::Invalid, false},
      {"a two-byte lead before a lead", "\xC3\xC3\xA9", TranscodeStop::Invalid, false},
      {"a three-byte character short of a byte", "\xE4\xB8" "ab", TranscodeStop::Invalid, false},
      {"a three-byte character cut by the end", "\xE4\xB8", TranscodeStop::Cut, true},
      {"a four-byte character cut by the end", "\xF0\x9F\x98", TranscodeStop::Cut, true},
      {"a lead at the end", "\xC3", TranscodeStop::Cut, true},
  };
  for (const Fault& fault : faults) {
    for (const ByteOrder order : ORDERS) ExpectStopsAtFault(Utf8ToUtf16, fault, true, order);
  }
}

TEST(Utf16Transcode, UnpairedSurrogatesStopTheDecodingWhereTheyStart) {
  for (const ByteOrder order : ORDERS) {
    const std::vector<Fault> faults = {
        {"a lone low surrogate", UnitBytes(0xDC00, order) + UnitBytes(0x41, order),
         TranscodeStop::Invalid, false},
        {"a low surrogate before a high one", UnitBytes(0xDFFF, order) + UnitBytes(0xD800, order),
         TranscodeStop::Invalid, false},
        {"a high surrogate before a letter", UnitBytes(0xD83D, order) + UnitBytes(0x41, order),
         TranscodeStop::Invalid, false},
        {"two high surrogates", UnitBytes(0xDBFF, order) + UnitBytes(0xD800, order),
         TranscodeStop::Invalid, false},
        {"a high surrogate at the end", UnitBytes(0xD83D, order), TranscodeStop::Cut, true},
        {"a single byte at the end", "\x41", TranscodeStop::Cut, true},
        {"a high surrogate and a byte at the end", UnitBytes(0xD83D, order) + std::string(1, '\0'),
         TranscodeStop::Cut, true},
    };
    for (const Fault& fault : faults) ExpectStopsAtFault(Utf16ToUtf8, fault, false, order);
  }
}

}  // namespace
}  // namespace quillet
