#include "scan/text_kind.h"

namespace zoocheck {

TextKind textKindOf(std::string_view start) {
  if (start.size() > kTextKindBytes) start = start.substr(0, kTextKindBytes);
  if (start.starts_with("\xff\xfe") || start.starts_with("\xfe\xff")) return TextKind::kUtf16;
  if (start.starts_with("\xef\xbb\xbf")) return TextKind::kUtf8WithMark;
  std::size_t even = start.size() / 2 * 2;
  if (even < 4) return TextKind::kAnsi;
  // Which half of the byte pairs is NUL: 0 the first (big-endian text), 1 the second (little-endian).
  for (std::size_t nulHalf = 0; nulHalf < 2; ++nulHalf) {
    bool utf16 = true;
    for (std::size_t i = 0; i < even && utf16; i += 2) {
      utf16 = start[i + nulHalf] == '\0' && start[i + 1 - nulHalf] != '\0';
    }
    if (utf16) return TextKind::kUtf16;
  }
  return TextKind::kAnsi;
}

}  // namespace zoocheck
