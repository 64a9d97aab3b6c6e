// The system's code page on POSIX systems: the locale's character set.
#include <langinfo.h>

#include "quillet/code_page.h"

namespace quillet {

void CodePage::AskSystemForLeadBytes(CodePage&) {}

CodePage CodePage::SystemDefault() {
  const char* charset = nl_langinfo(CODESET);
  if (charset != nullptr) {
    if (std::optional<CodePage> page = FromName(charset)) return *page;
  }
  return CodePage();
}

}  // namespace quillet
