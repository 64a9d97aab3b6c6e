// The names of temporary save files, the same on every system.
#pragma once

#include <cstddef>
#include <string>

#include "quillet/file_system.h"

namespace quillet {

// The longest file name the file systems take: 255 bytes, and on Windows 255 UTF-16
// units, which a name of 255 UTF-8 bytes never exceeds.
constexpr size_t NAME_LIMIT = 255;

// `.NAME.quillet-TAIL` in `folder` (empty, or ending in its separator), with NAME cut at
// the start of a UTF-8 character so that the whole name fits in NAME_LIMIT bytes,
// whatever NAME's length.
inline std::string TemporaryName(const std::string& folder, const std::string& name,
                                 const std::string& tail) {
  const size_t room =
      NAME_LIMIT - 1 - std::char_traits<char>::length(TEMPORARY_SAVE_MARK) - tail.size();
  size_t kept = name.size();
  if (kept > room) {
    kept = room;
    while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  }
  return folder + "." + name.substr(0, kept) + TEMPORARY_SAVE_MARK + tail;
}

}  // namespace quillet
