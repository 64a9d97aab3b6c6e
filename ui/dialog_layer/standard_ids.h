// Command ids that the framework itself gives meaning to.
#pragma once

namespace dialog_layer {

constexpr unsigned HELP_COMMAND_ID = 57670;  // ID_HELP: what F1 sends to the main window

}  // namespace dialog_layer
