// StrReplaceAll.
#include "controls/drawing/textreplace.h"

namespace tarnel::controls {

// Works in one pass: "aaa" with "aa" replaced by "b" gives "ba".
std::string StrReplaceAll(std::string_view source, std::string_view search, std::string_view replacement) {
  // An empty text would be found at `from` forever without advancing it, so the loop would never
  // end.
  if (search.empty()) return std::string(source);
  std::string result;
  size_t from = 0;
  for (;;) {
    size_t at = source.find(search, from);
    if (at == std::string_view::npos) {
      result.append(source.substr(from));
      return result;
    }
    result.append(source.substr(from, at - from));
    result.append(replacement);
    from = at + search.size();
  }
}

}  // namespace tarnel::controls
