// Cuts a fuzzer's input into the values a target needs, and the check that
// stops a run when a property does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/code_page.h"
#include "quillet/line_options.h"
#include "quillet/option_table.h"

namespace quillet::fuzz {

// Aborts, so that libFuzzer keeps the input and a replay under GoogleTest fails.
[[noreturn]] inline void PropertyFailed(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: property violated: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::quillet::fuzz::PropertyFailed(__FILE__, __LINE__, #condition))

// Takes values from the front of the input; once it is used up every value is 0
// or empty, so any input, however short, gives a complete set of values.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const uint8_t byte = static_cast<uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }

  // Mostly small numbers around zero, where the edits' thresholds lie; now and
  // then any 32-bit value.
  int32_t Count() {
    const uint8_t selector = Byte();
    if (selector < 0xF0) return static_cast<int32_t>(selector % 48) - 8;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return static_cast<int32_t>(value);
  }

  // A text of up to 15 bytes, its length in the low bits of the first byte.
  std::string ShortText() { return Text(Byte() % 16); }

  // The next `length` bytes, or as many as are left.
  std::string Text(size_t length) {
    const std::string_view text = bytes_.substr(0, length);
    bytes_.remove_prefix(text.size());
    return std::string(text);
  }

  // The double-byte code page the product is made for, a single-byte one, one
  // with two lead-byte ranges, GB18030 with its four-byte characters, UTF-8, or
  // EUC-JP with its three-byte ones.
  CodePage PickCodePage() {
    switch (Byte() % 6) {
      case 0: return CodePage::FromNumber(936);
      case 1: return CodePage::FromNumber(1252);
      case 2: return CodePage::FromNumber(932);
      case 3: return CodePage::FromNumber(65001);
      case 4: return CodePage::FromNumber(51932);
      default: return CodePage::FromNumber(54936);
    }
  }

  // The same sets, for the searches.
  CodePage PickSearchCodePage() { return PickCodePage(); }

  // The run-wide switches: ignore case and count characters, one bit each.
  MatchRules Rules() {
    const uint8_t bits = Byte();
    return {(bits & 1) != 0, (bits & 2) != 0};
  }

  std::string Rest() {
    std::string rest(bytes_);
    bytes_ = {};
    return rest;
  }

 private:
  std::string_view bytes_;
};

// Options read from the input by walking the option table, so that every
// option, a new one too, is fuzzed: for each option whether it is on (one in
// four), then its fields in the table's order: a text, a list of up to three
// texts, or a count. The switches come from FuzzInput::Rules. Without filter
// words, the words' list is left empty and takes no input.
enum class WithFilterWords { No, Yes };

inline LineOptions ReadOptions(FuzzInput& input, WithFilterWords words) {
  LineOptions options;
  for (const OptionEntry& entry : LINE_OPTION_TABLE) {
    *entry.on(options) = input.Byte() % 4 == 1;
    for (size_t k = 0; k < entry.fieldCount; ++k) {
      const OptionField& field = entry.fields[k];
      switch (field.kind) {
        case FieldKind::Text: *field.text(options) = input.ShortText(); break;
        case FieldKind::Words:
          if (words == WithFilterWords::Yes) {
            for (int n = input.Byte() % 4; n > 0; --n) field.words(options)->push_back(input.ShortText());
          }
          break;
        case FieldKind::Count: *field.count(options) = input.Count(); break;
        case FieldKind::Switch: break;
      }
    }
  }
  return options;
}

}  // namespace quillet::fuzz
