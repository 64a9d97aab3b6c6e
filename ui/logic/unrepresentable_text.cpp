#include "unrepresentable_text.h"

#include <cstdint>

#include "resource.h"

namespace quillet::ui {

namespace {

struct OptionText {
  int32_t ModifySettings::*flag;
  int fieldId;
  const char* label;  // the field's label in the dialog, without its colon
};

// The filter words have no label of their own; their check box names them.
constexpr OptionText OPTION_TEXTS[] = {
    {&ModifySettings::filterEnabled, IDC_FILTER_WORDS, "筛选词语"},
    {&ModifySettings::replaceEnabled, IDC_REPLACE_FROM, "原字符"},
    {&ModifySettings::replaceEnabled, IDC_REPLACE_TO, "替换字符"},
    {&ModifySettings::addEnabled, IDC_ADD_HEAD, "头部增加"},
    {&ModifySettings::addEnabled, IDC_ADD_TAIL, "尾部增加"},
};

constexpr const char* UNREPRESENTABLE_SUFFIX = ": 含有当前代码页无法表示的字符";
constexpr const char* REFUSAL_TITLE = "错误";

}  // namespace

std::optional<RefusedTextField> FindUnrepresentableText(const ModifySettings& settings,
                                                        const FieldFitsCodePage& fits) {
  for (const OptionText& text : OPTION_TEXTS) {
    if (settings.*text.flag != OPTION_ON) continue;
    if (fits(text.fieldId)) continue;
    return RefusedTextField{text.fieldId, std::string(text.label) + UNREPRESENTABLE_SUFFIX,
                            REFUSAL_TITLE};
  }
  return std::nullopt;
}

}  // namespace quillet::ui
