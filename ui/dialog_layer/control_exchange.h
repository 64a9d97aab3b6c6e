// One exchange between a dialog's controls and the values they stand for, in one direction:
// collecting (controls to values) or showing (values to controls).
//
// Each step does one control. Collecting an integer that the integer rules reject shows
// "请键入一个整数。" in a box captioned with the display name, puts the focus on the field
// with its whole text selected, and returns false; the caller stops the exchange there.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace dialog_layer {

// "请键入一个整数。": the message for a rejected integer.
extern const char* const INTEGER_REQUIRED_MESSAGE;

enum class ExchangeDirection { Collect, Show };

class ControlExchange {
 public:
  ControlExchange(HWND dialog, ExchangeDirection direction, const std::wstring& displayName)
      : dialog_(dialog), collect_(direction == ExchangeDirection::Collect),
        displayName_(displayName) {}

  // False once a field was rejected; every step then does nothing.
  bool succeeded() const { return !failed_; }

  // A check box and a flag: ticked is 1, unticked 0.
  bool Check(int id, int32_t& flag);
  // A text control and its whole text, bytes of the ANSI code page.
  bool Text(int id, std::string& text);
  // A text control that holds a path, and the path in the file layer's form: the control's
  // UTF-16 text as UTF-8 (path_text.h), whatever the ANSI code page holds.
  bool Path(int id, std::string& path);
  // An integer field and a count.
  bool Count(int id, int32_t& count);

 private:
  bool RejectField(HWND field);

  HWND dialog_;
  bool collect_;
  const std::wstring& displayName_;
  bool failed_ = false;
};

}  // namespace dialog_layer
