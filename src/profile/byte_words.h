// Short texts read as machine words: the names that the name lists look up again and again are
// loaded into one or two 64-bit words and hashed and compared there, in line, rather than byte by byte
// or by a call of memchr or memcmp.
#ifndef ZOOCHECK_PROFILE_BYTE_WORDS_H_
#define ZOOCHECK_PROFILE_BYTE_WORDS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace zoocheck {

inline constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101u;

// Whether words hold bytes in text order (first byte lowest); the fast paths need it, and fall back to
// plain loops where it does not hold.
inline constexpr bool kLittleEndianWords = std::endian::native == std::endian::little;

// The `count` bytes at p (at most 8) as a little-endian number, zero above them. Only those bytes are
// read: overlapping loads of 4 bytes, or single bytes for the shortest texts, instead of a call of
// memcpy for a variable size. Byte by byte when tables are built at compile time.
constexpr std::uint64_t loadBytes(const char* p, std::size_t count) {
  auto byte = [p](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
  if (std::is_constant_evaluated() || !kLittleEndianWords) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) word |= byte(i) << (8 * i);
    return word;
  }
  if (count >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + count - 4, 4);
    return low | static_cast<std::uint64_t>(high) << (8 * (count - 4));
  }
  if (count == 0) return 0;
  return byte(0) | byte(count / 2) << (8 * (count / 2)) | byte(count - 1) << (8 * (count - 1));
}

// The 8 bytes at p as a little-endian number.
constexpr std::uint64_t loadWord(const char* p) {
  if (std::is_constant_evaluated() || !kLittleEndianWords) return loadBytes(p, 8);
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// A text's first 8 bytes and its last 8 (overlapping for 9 to 15 bytes); a text of up to 8 bytes is
// all in `first`, and `last` repeats it. With its size they tell apart every text of up to 16 bytes.
struct EndWords {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  constexpr bool operator==(const EndWords&) const = default;
};

constexpr EndWords endWordsOf(std::string_view text) {
  const char* p = text.data();
  std::size_t size = text.size();
  if (size <= 8) {
    std::uint64_t all = loadBytes(p, size);
    return {all, all};
  }
  return {loadWord(p), loadWord(p + size - 8)};
}

// Whether any byte of word equals c (exact: the borrows of the test never make a byte look equal).
inline bool wordHoldsByte(std::uint64_t word, char c) {
  std::uint64_t x = word ^ (kEveryByte * static_cast<unsigned char>(c));
  return ((x - kEveryByte) & ~x & (kEveryByte * 0x80)) != 0;
}

}  // namespace zoocheck

#endif  // ZOOCHECK_PROFILE_BYTE_WORDS_H_
