/*
 * Maps a shell open result to an English explanation by a linear search of a fixed table, and puts
 * the heading in front for the message box.
 */
#include "open_failure_text.h"

#include <array>
#include <string_view>

namespace quillet::ui {

namespace {

struct FailureText {
  int code;
  std::string_view text;
};

// Codes are matched exactly; a code not in the table, such as 4, gets the unknown-error text
// instead.
constexpr std::array<FailureText, 13> FAILURE_TEXTS = {{
    {0, "The operating system is out\nof memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not\nbe completed because other DDE transactions\n"
         "were being processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
}};

// The two newlines end the heading line and leave the empty line before the explanation.
constexpr std::string_view MESSAGE_HEADING = "Unable to open hyperlink:\n\n";

}  // namespace

std::string OpenFailureText(int code) {
  for (const FailureText& entry : FAILURE_TEXTS) {
    if (entry.code == code) return std::string(entry.text);
  }
  // For example, code 4 gives "Unknown Error (4) occurred.".
  return "Unknown Error (" + std::to_string(code) + ") occurred.";
}

std::string OpenFailureMessage(int code) {
  return std::string(MESSAGE_HEADING) + OpenFailureText(code);
}

}  // namespace quillet::ui
