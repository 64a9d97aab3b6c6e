// The Modify command's check that every text the run will use survives the conversion into
// the encoding the run takes its texts in (typed_text_encoding.h): the system's ANSI code
// page, or UTF-8 for a UTF-8 or UTF-16 source. A character that the ANSI code page lacks
// would otherwise reach the run as a default character ("?") and change the result without
// a word.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "modify_settings.h"

namespace quillet::ui {

// Why Modify does not run: the field to put the focus on and the message box to show.
struct RefusedTextField {
  int fieldId = 0;
  std::string message;  // UTF-8, "<label>: 含有当前代码页无法表示的字符"
  std::string title;    // UTF-8, "错误"
};

// True when the text that the dialog's field `fieldId` holds can be written exactly in the
// encoding of the run's texts, with no default or best-fit character (TypedTextFits).
using FieldFitsCodePage = std::function<bool(int fieldId)>;

// The first text field of an option that is on (flag 1) whose text does not fit, in the
// dialog's order: filter words, replace from, replace to, add at head, add at tail. Fields of
// options that are off are not asked about, as the run does not use them. nullopt: the run
// may go on.
std::optional<RefusedTextField> FindUnrepresentableText(const ModifySettings& settings,
                                                        const FieldFitsCodePage& fits);

}  // namespace quillet::ui
