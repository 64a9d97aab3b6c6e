// The file an overlay mount shows, found in the folders the overlay is made of.
//
// A file of an overlay's merged view has the overlay's own device number and
// an inode number that, once the file was copied up, is no longer that of the
// upper file it now is. The mount's options (in /proc/self/mountinfo) name the
// upper and lower folders, and the same relative path in the first of them
// that holds it is the file itself.
#include "platform/overlay_file_posix.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include <fstream>
#include <sstream>
#include <vector>

namespace quillet {
namespace {

constexpr long OVERLAY_MAGIC = 0x794c7630;

// mountinfo writes space, tab, newline and backslash as \ and three octal digits.
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Splits at `separator` where it is not escaped by a backslash (the overlay
// escapes commas and colons in its folder names).
std::vector<std::string> SplitUnescaped(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      parts.back() += text[++i];
    } else if (text[i] == separator) {
      parts.emplace_back();
    } else {
      parts.back() += text[i];
    }
  }
  return parts;
}

struct OverlayMount {
  std::string root;        // the folder of the overlay mounted there ("/" for all of it)
  std::string mountPoint;
  std::vector<std::string> layers;  // the upper folder first, then the lower ones
};

// The overlay mounts of device `device`.
std::vector<OverlayMount> OverlayMountsOf(dev_t device) {
  std::vector<OverlayMount> mounts;
  std::ifstream info("/proc/self/mountinfo");
  const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::string line;
  while (std::getline(info, line)) {
    std::istringstream fields(line);
    std::string id, parent, numbers, root, mountPoint, field;
    fields >> id >> parent >> numbers >> root >> mountPoint;
    if (numbers != wanted) continue;
    while (fields >> field && field != "-") {
    }
    std::string type, source, options;
    fields >> type >> source >> options;
    if (type != "overlay") continue;
    OverlayMount mount{Unescape(root), Unescape(mountPoint), {}};
    std::vector<std::string> lower;
    for (const std::string& option : SplitUnescaped(Unescape(options), ',')) {
      if (option.rfind("upperdir=", 0) == 0) {
        mount.layers.insert(mount.layers.begin(), option.substr(9));
      } else if (option.rfind("lowerdir=", 0) == 0) {
        for (const std::string& folder : SplitUnescaped(option.substr(9), ':')) lower.push_back(folder);
      } else if (option.rfind("lowerdir+=", 0) == 0) {
        lower.push_back(option.substr(10));
      }
    }
    mount.layers.insert(mount.layers.end(), lower.begin(), lower.end());
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

bool IsUnder(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path.rfind(folder, 0) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

bool OverlayUnderlyingFile(const std::string& path, const struct stat& info, struct stat& real) {
#if defined(__linux__)
  struct statfs fileSystem;
  if (!S_ISREG(info.st_mode) || ::statfs(path.c_str(), &fileSystem) != 0 ||
      static_cast<long>(fileSystem.f_type) != OVERLAY_MAGIC) {
    return false;
  }
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return false;
  const std::string full = resolved;
  for (const OverlayMount& mount : OverlayMountsOf(info.st_dev)) {
    if (!IsUnder(full, mount.mountPoint)) continue;
    const std::string inside =
        (mount.root == "/" ? "" : mount.root) + (mount.mountPoint == "/" ? full : full.substr(mount.mountPoint.size()));
    for (const std::string& layer : mount.layers) {
      if (::lstat((layer + inside).c_str(), &real) == 0) return S_ISREG(real.st_mode);
    }
  }
  return false;
#else
  (void)path;
  (void)info;
  (void)real;
  return false;
#endif
}

}  // namespace quillet
