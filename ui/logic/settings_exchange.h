// The main dialog's sixteen bound controls and the order they are exchanged in.
//
// Both directions walk the controls in the order of the fields of
// ModifySettings. `Exchange` supplies one step per kind of control:
//   bool Check(int controlId, int32_t& flag);
//   bool Text(int controlId, std::string& text);   // bytes of the ANSI code page
//   bool Path(int controlId, std::string& path);   // the file layer's form (UTF-8 on Windows)
//   bool Count(int controlId, int32_t& count);
// A step returns false when the exchange must stop there (a rejected integer
// text); the steps after it do not run, so their fields keep their values.
#pragma once

#include "modify_settings.h"
#include "resource.h"

namespace quillet::ui {

template <typename Exchange>
bool ExchangeSettings(Exchange& dx, ModifySettings& s) {
  return dx.Check(IDC_ADD_CHECK, s.addEnabled) &&
         dx.Check(IDC_DELETE_CHECK, s.deleteEnabled) &&
         dx.Check(IDC_REPLACE_CHECK, s.replaceEnabled) &&
         dx.Check(IDC_FILTER_CHECK, s.filterEnabled) &&
         dx.Text(IDC_ADD_TAIL, s.addTail) &&
         dx.Text(IDC_ADD_HEAD, s.addHead) &&
         dx.Count(IDC_DELETE_TAIL_COUNT, s.deleteTailCount) &&
         dx.Count(IDC_DELETE_HEAD_COUNT, s.deleteHeadCount) &&
         dx.Text(IDC_REPLACE_TO, s.replaceTo) &&
         dx.Text(IDC_REPLACE_FROM, s.replaceFrom) &&
         dx.Path(IDC_SAVE_PATH, s.savePath) &&
         dx.Text(IDC_FILTER_WORDS, s.filterWords) &&
         dx.Path(IDC_SOURCE_PATH, s.sourcePath) &&
         dx.Check(IDC_KEEP_CHECK, s.keepEnabled) &&
         dx.Count(IDC_KEEP_TAIL_COUNT, s.keepTailCount) &&
         dx.Count(IDC_KEEP_HEAD_COUNT, s.keepHeadCount);
}

}  // namespace quillet::ui
