// One exchange between a dialog's controls and the fields they are bound to.
//
// Each routine does one control in the direction of the exchange. Collecting
// an integer that the integer rules reject shows the framework's message,
// puts the focus on the field with its whole text selected, and returns
// false; the caller stops the exchange there.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace dialog_layer {

class CDialog;
class CAttachedControl;

// "请键入一个整数。": the framework's message for a rejected integer.
extern const char* const INTEGER_REQUIRED_MESSAGE;

class CDataExchange {
 public:
  CDataExchange(CDialog& dialog, bool saveAndValidate)
      : dialog_(dialog), saveAndValidate_(saveAndValidate) {}

  // False once a field was rejected; every routine then does nothing.
  bool succeeded() const { return !failed_; }

  // A check box and a flag: ticked is 1, unticked 0.
  bool Check(int id, int32_t& flag);
  // A text control and its whole text, bytes of the ANSI code page.
  bool Text(int id, std::string& text);
  // A text control that holds a path, and the path in the file layer's form:
  // the control's UTF-16 text as UTF-8 (path_text.h), whatever the ANSI code
  // page holds.
  bool Path(int id, std::string& path);
  // An integer field and a count.
  bool Count(int id, int32_t& count);
  // Binds a control object to the item the first time; later calls do nothing.
  bool Control(int id, CAttachedControl& control);

 private:
  bool RejectField(HWND field);

  CDialog& dialog_;
  bool saveAndValidate_;
  bool failed_ = false;
};

}  // namespace dialog_layer
