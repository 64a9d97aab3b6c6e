// Failed expectations of the dialog tests: thrown from a step, caught per scenario.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

std::string Utf8(const std::wstring& text);

// Shows control characters so that texts with line ends read on one line.
std::string Quoted(const std::wstring& text);

class CheckFailure : public std::runtime_error {
 public:
  explicit CheckFailure(const std::string& what) : std::runtime_error(what) {}
};

inline void Check(bool condition, const std::string& what) {
  if (!condition) throw CheckFailure(what);
}

inline void CheckEqual(const std::wstring& actual, const std::wstring& expected, const std::string& what) {
  if (actual != expected) throw CheckFailure(what + ": got " + Quoted(actual) + ", expected " + Quoted(expected));
}

inline void CheckEqual(long long actual, long long expected, const std::string& what) {
  if (actual != expected) {
    throw CheckFailure(what + ": got " + std::to_string(actual) + ", expected " + std::to_string(expected));
  }
}
