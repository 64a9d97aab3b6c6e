// The system's code page on Windows: the ANSI code page, with the lead bytes
// the system reports for code pages the built-in table does not know.
#include <windows.h>

#include "quillet/code_page.h"

namespace quillet {

void CodePage::AskSystemForLeadBytes(CodePage& page) {
  CPINFO info;
  if (page.number_ == CP_UTF8 || !GetCPInfo(static_cast<UINT>(page.number_), &info) ||
      info.MaxCharSize != 2) {
    return;
  }
  for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
    for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b) page.lead_[b] = true;
    page.doubleByte_ = true;
  }
}

CodePage CodePage::SystemDefault() { return FromNumber(static_cast<int>(GetACP())); }

}  // namespace quillet
