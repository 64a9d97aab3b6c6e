// Control ids of the dialog program's main dialog, as a driver addresses them.
#pragma once

enum : int {
  kModify = 1,
  kExit = 2,
  kSourcePath = 1000,
  kSavePath = 1001,
  kBrowseSource = 1002,
  kBrowseSave = 1003,
  kFilterBox = 1004,
  kAddBox = 1005,
  kDeleteBox = 1006,
  kFilterWords = 1007,
  kReplaceBox = 1008,
  kReplaceFrom = 1009,
  kKeepBox = 1010,
  kReplaceTo = 1011,
  kAddHead = 1012,
  kAddTail = 1013,
  kDeleteHead = 1014,
  kDeleteTail = 1015,
  kKeepHead = 1016,
  kKeepTail = 1017,
  kAboutButton = 57664,
  kAboutLink = 1009,  // in the About box
};
