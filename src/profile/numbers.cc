#include "profile/numbers.h"

namespace zoocheck {

std::int64_t textNumberBytewise(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Beyond 18 digits the value no longer fits; no text of the game comes near that.
  constexpr std::int64_t kLimit = 999'999'999'999'999'999;
  std::int64_t value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    value = value > (kLimit - 9) / 10 ? kLimit : value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// Both passes read the number of nearly every value they keep, and a value has at most 8 characters.
// Eight digits cannot overflow, so such a text is read without the saturation test of the general loop.
std::int64_t textNumber(std::string_view text) {
  if (text.empty() || text.size() > 8 || isBlank(text.front())) return textNumberBytewise(text);
  const char* p = text.data();
  const char* end = p + text.size();
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::int64_t value = 0;
  for (; p != end; ++p) {
    unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace zoocheck
