// Finding a line's key in a constant table of keys without a search: the compiler builds a small hash
// index over the table, so that the lookup made for every line of a file costs one hash of a few bytes
// and, as a rule, one comparison, and a key that is not in the table usually none.
#ifndef ZOOCHECK_PROFILE_KEY_INDEX_H_
#define ZOOCHECK_PROFILE_KEY_INDEX_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace zoocheck {

// Mixes the length and the first two and last two bytes of a key: enough to tell the keys of every
// table apart in most cases, and the same work whatever the key's length. At run time the two pairs
// of bytes are loaded as two 16-bit words; the tables, built at compile time, take the same bytes one
// by one.
constexpr std::uint32_t keyHash(std::string_view key) {
  std::size_t n = key.size();
  if (n == 0) return 0;
  std::uint32_t bytes;
  if (!std::is_constant_evaluated() && std::endian::native == std::endian::little && n >= 2) {
    std::uint16_t head, tail;
    std::memcpy(&head, key.data(), 2);
    std::memcpy(&tail, key.data() + n - 2, 2);
    bytes = head | static_cast<std::uint32_t>(tail) << 16;
  } else {
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(key[i])); };
    bytes = byte(0) | byte(n > 1 ? 1 : 0) << 8 | byte(n > 1 ? n - 2 : 0) << 16 | byte(n - 1) << 24;
  }
  std::uint32_t hash = (bytes ^ static_cast<std::uint32_t>(n) * 0x9e3779b9u) * 0x85ebca6bu;
  return hash ^ hash >> 15;
}

// Whether two keys are equal. It is asked for nearly every line, mostly of keys of a few bytes, so a
// key of up to 16 bytes is compared as two overlapping words (or bytes) of each, in line, rather than
// by a call of memcmp.
constexpr bool sameKey(std::string_view a, std::string_view b) {
  std::size_t n = a.size();
  if (n != b.size()) return false;
  if (std::is_constant_evaluated() || n > 16) return a == b;
  const char* p = a.data();
  const char* q = b.data();
  auto differs = [](const char* x, const char* y, auto word) {
    decltype(word) left, right;
    std::memcpy(&left, x, sizeof left);
    std::memcpy(&right, y, sizeof right);
    return left ^ right;
  };
  if (n >= 8) return (differs(p, q, std::uint64_t{}) | differs(p + n - 8, q + n - 8, std::uint64_t{})) == 0;
  if (n >= 4) return (differs(p, q, std::uint32_t{}) | differs(p + n - 4, q + n - 4, std::uint32_t{})) == 0;
  return n == 0 || (p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1]);
}

// An open-addressing index of the rows of a table by key. Slots is a power of two, at least twice the
// number of rows.
template <std::size_t Slots>
struct KeyIndex {
  static_assert(Slots > 0 && (Slots & (Slots - 1)) == 0, "the slot count must be a power of two");
  std::uint16_t slots[Slots] = {};  // row + 1; 0 marks a free slot
};

// Builds the index of rows by the key each row holds in its member `key` (or, for a table of plain
// keys, by the rows themselves).
template <std::size_t Slots, typename Row, std::size_t N>
constexpr KeyIndex<Slots> indexKeys(const Row (&rows)[N], std::string_view Row::*key) {
  static_assert(2 * N <= Slots, "too few slots for the table");
  KeyIndex<Slots> index;
  for (std::size_t row = 0; row < N; ++row) {
    std::size_t slot = keyHash(rows[row].*key) & (Slots - 1);
    while (index.slots[slot] != 0) slot = (slot + 1) & (Slots - 1);
    index.slots[slot] = static_cast<std::uint16_t>(row + 1);
  }
  return index;
}

template <std::size_t Slots, std::size_t N>
constexpr KeyIndex<Slots> indexKeys(const std::string_view (&keys)[N]) {
  static_assert(2 * N <= Slots, "too few slots for the table");
  KeyIndex<Slots> index;
  for (std::size_t row = 0; row < N; ++row) {
    std::size_t slot = keyHash(keys[row]) & (Slots - 1);
    while (index.slots[slot] != 0) slot = (slot + 1) & (Slots - 1);
    index.slots[slot] = static_cast<std::uint16_t>(row + 1);
  }
  return index;
}

// The row whose key equals `wanted`, or nullptr; index must have been built from the same rows and key.
template <std::size_t Slots, typename Row, std::size_t N>
constexpr const Row* findKey(const KeyIndex<Slots>& index, const Row (&rows)[N], std::string_view Row::*key,
                             std::string_view wanted) {
  for (std::size_t slot = keyHash(wanted) & (Slots - 1); index.slots[slot] != 0; slot = (slot + 1) & (Slots - 1)) {
    const Row& row = rows[index.slots[slot] - 1];
    if (sameKey(row.*key, wanted)) return &row;
  }
  return nullptr;
}

template <std::size_t Slots, std::size_t N>
constexpr bool containsKey(const KeyIndex<Slots>& index, const std::string_view (&keys)[N], std::string_view wanted) {
  for (std::size_t slot = keyHash(wanted) & (Slots - 1); index.slots[slot] != 0; slot = (slot + 1) & (Slots - 1)) {
    if (sameKey(keys[index.slots[slot] - 1], wanted)) return true;
  }
  return false;
}

// True when every row is found by its own key: the keys are unique and the index is whole. Tables
// check this with a static_assert.
template <std::size_t Slots, typename Row, std::size_t N>
constexpr bool findsEveryRow(const KeyIndex<Slots>& index, const Row (&rows)[N], std::string_view Row::*key) {
  for (const Row& row : rows) {
    if (findKey(index, rows, key, row.*key) != &row) return false;
  }
  return true;
}

template <std::size_t Slots, std::size_t N>
constexpr bool findsEveryKey(const KeyIndex<Slots>& index, const std::string_view (&keys)[N]) {
  for (std::size_t row = 0; row < N; ++row) {
    for (std::size_t other = row + 1; other < N; ++other) {
      if (keys[row] == keys[other]) return false;
    }
    if (!containsKey(index, keys, keys[row])) return false;
  }
  return true;
}

}  // namespace zoocheck

#endif  // ZOOCHECK_PROFILE_KEY_INDEX_H_
