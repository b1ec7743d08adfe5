#include "profile/numbers.h"

namespace zoocheck {

std::int64_t textNumber(std::string_view text) {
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

}  // namespace zoocheck
