// Whether a text control can show a byte string as it is.
#include "platform/rtl/showabletext.h"

#include "platform/rtl/strings.h"

bool IsShowableText(std::string_view bytes) {
  return bytes.find('\0') == std::string_view::npos && IsValidUtf8(bytes);
}
