// What a run must leave behind, shared by the hardening tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "dialog_run.h"

namespace quillet::testing {

// The save file of a run with every option off: the data up to the first 0x1A,
// with a CR put before each LF that has none.
inline std::string WrittenBack(std::string_view data) {
  data = data.substr(0, data.find('\x1A'));
  std::string out;
  out.reserve(data.size() + data.size() / 8);
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r')) out += '\r';
    out += data[i];
  }
  return out;
}

// The complete lines (each up to its LF) at the start of `data`.
inline std::string_view CompleteLines(std::string_view data) {
  const size_t lastLf = data.rfind('\n');
  return data.substr(0, lastLf == std::string_view::npos ? 0 : lastLf + 1);
}

inline size_t CountLines(std::string_view data) {
  size_t lines = 0;
  for (char c : data) lines += c == '\n';
  return lines + (!data.empty() && data.back() != '\n');
}

// The message box type every report asks for: MB_OK, one OK button and no icon.
constexpr unsigned MB_OK_TYPE = 0;

// A failed run: the outcome, its own message under "错误", and no count
// dressed up as success. (The dialog's texts themselves are checked with the
// dialog's run, tests/ui_logic/dialog_run_test.cpp.)
inline void ExpectFailure(const RunReport& report, RunOutcome outcome) {
  EXPECT_EQ(report.outcome, outcome) << report.message;
  EXPECT_EQ(report.message, MakeRunReport(outcome).message);
  EXPECT_EQ(report.title, "错误");
  EXPECT_EQ(report.boxType, MB_OK_TYPE);
}

// A complete run: the count in plain decimal, with no sign, separator or
// leading zero, between the report's two fixed texts.
inline void ExpectSuccess(const RunReport& report, size_t lines) {
  EXPECT_EQ(report.outcome, RunOutcome::Success) << report.message;
  EXPECT_EQ(report.title, "成功");
  EXPECT_EQ(report.boxType, MB_OK_TYPE);
  EXPECT_EQ(report.linesWritten, static_cast<int64_t>(lines));
  const std::string_view before = "查找结束\r\n共发现";
  const std::string_view after = "条";
  const std::string_view message = report.message;
  ASSERT_GT(message.size(), before.size() + after.size()) << report.message;
  ASSERT_EQ(message.substr(0, before.size()), before) << report.message;
  ASSERT_EQ(message.substr(message.size() - after.size()), after) << report.message;
  const std::string_view digits =
      message.substr(before.size(), message.size() - before.size() - after.size());
  size_t shown = 0;
  for (char c : digits) {
    ASSERT_TRUE(c >= '0' && c <= '9') << report.message;
    shown = shown * 10 + static_cast<size_t>(c - '0');
  }
  EXPECT_TRUE(digits == "0" || digits.front() != '0') << report.message;
  EXPECT_EQ(shown, lines) << report.message;
}

}  // namespace quillet::testing
