/*
 * Gives a path chosen for saving its stored form: lower-cased, with the text extension added when
 * it is missing.
 */
#include "save_path.h"

#include <string_view>

namespace quillet::ui {

namespace {
constexpr std::string_view TEXT_EXTENSION = ".txt";
}

std::string FinishBrowsedSavePath(std::string path, const LowerCaseBytes& lowerCase) {
  // Lower-casing runs first, so "A.TXT" becomes "a.txt" and does not gain a second extension.
  lowerCase(path);
  const bool hasExtension =
      path.size() >= TEXT_EXTENSION.size() &&
      std::string_view(path).substr(path.size() - TEXT_EXTENSION.size()) == TEXT_EXTENSION;
  if (!hasExtension) path += TEXT_EXTENSION;
  return path;
}

}  // namespace quillet::ui
