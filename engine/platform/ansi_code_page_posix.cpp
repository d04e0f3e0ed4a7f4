// The ANSI code page on POSIX systems: the character set of the user's LC_CTYPE locale.
#include <langinfo.h>
#include <locale.h>

#include "engine/platform/ansi_code_page.h"

namespace tessalin {

const std::string& ansi_code_page() {
  static const std::string name = [] {
    // A locale object of our own: the process-wide locale is not changed.
    locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) user = ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    std::string codeset = user ? ::nl_langinfo_l(CODESET, user) : "ANSI_X3.4-1968";
    if (user) ::freelocale(user);
    return codeset.empty() ? std::string("ANSI_X3.4-1968") : codeset;
  }();
  return name;
}

}  // namespace tessalin
