// The two readings of a setting's text that every stage shares: its number and whether it is exactly 0.
#ifndef ZOOCHECK_PROFILE_NUMBERS_H_
#define ZOOCHECK_PROFILE_NUMBERS_H_

#include <cstdint>
#include <string_view>

namespace zoocheck {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// textNumber() byte by byte with the saturation test, for any text: the reading that the fast path of
// textNumber() for short values agrees with.
std::int64_t textNumberBytewise(std::string_view text);

// The number of a text: spaces and tabs are skipped, an optional sign is taken, then the leading
// decimal digits; 0 when no digit follows. Other characters that C's isspace() knows (a form feed,
// say) are not skipped. Saturates instead of overflowing on absurdly long digit runs.
std::int64_t textNumber(std::string_view text);

// True only for the single character "0" (so "00", "0.0" and "-0" are not exactly 0).
inline bool isExactlyZero(std::string_view text) { return text == "0"; }

// The empty text, a text beginning with "-" and the exact "0" are not greater than 0; anything else
// (00, 0.5, abc) is, since only the text is looked at.
inline bool isNotGreaterThanZero(std::string_view text) {
  return text.empty() || text.front() == '-' || isExactlyZero(text);
}

}  // namespace zoocheck

#endif  // ZOOCHECK_PROFILE_NUMBERS_H_
