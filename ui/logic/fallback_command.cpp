/*
 * Builds the command line for the registered .htm program: the registered command cut before its
 * placeholder, then a space and the address.
 */
#include "fallback_command.h"

namespace quillet::ui {

bool AddressFitsFallbackCommand(std::string_view address) {
  const size_t longestCommand = REGISTRY_VALUE_BYTES - 1;
  // The longest command is 259 bytes, so 259 + 1 space + the address + 1 NUL must be at most 520:
  // an address of up to 259 bytes fits.
  return longestCommand + 1 + address.size() + 1 <= FALLBACK_COMMAND_BYTES;
}

std::string CutAtPlaceholder(std::string_view registeredCommand, const CodePage& codePage) {
  // The quoted form is searched over the whole command before the bare one, so a quoted
  // placeholder loses its quotes too.
  for (std::string_view placeholder : {std::string_view("\"%1\""), std::string_view("%1")}) {
    const size_t at = FindAtCharacterStart(registeredCommand, placeholder, 0, codePage);
    if (at != std::string_view::npos) return std::string(registeredCommand.substr(0, at));
  }
  return std::string(registeredCommand);
}

std::string BuildFallbackCommand(std::string_view registeredCommand, std::string_view address,
                                 const CodePage& codePage) {
  std::string command = CutAtPlaceholder(registeredCommand, codePage);
  command += ' ';
  command += address;
  return command;
}

}  // namespace quillet::ui
