#include "profile/line_keys.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace zoocheck {
namespace {

constexpr std::size_t kKeyCount = std::size(kLineKeys);
static_assert(std::is_sorted(std::begin(kLineKeys), std::end(kLineKeys),
                             [](const LineKey& a, const LineKey& b) { return a.key < b.key; }));

// A key of up to 16 bytes is told apart by its length and two words: its first and last 8 bytes, or for
// a shorter key its first and last 4, or its first, middle and last byte. A longer one (up to 32
// bytes) also by two words more, its bytes 8 to 15 and the 8 before its last 8, which with the first
// two cover all of it: compared in line rather than by a call of memcmp for each line with a long key.
struct KeyWords {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};
constexpr std::size_t kLongestKey = 32;
static_assert(std::all_of(std::begin(kLineKeys), std::end(kLineKeys),
                          [](const LineKey& key) { return key.key.size() <= kLongestKey; }),
              "a key longer than 32 bytes needs more words");

// The bytes from p as a little-endian number, as the look-up of a line's key loads them.
constexpr std::uint64_t loadBytes(const char* p, std::size_t count) {
  if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, count);
    return word;
  }
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i)
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return word;
}

constexpr KeyWords wordsOf(std::string_view key) {
  const char* p = key.data();
  std::size_t n = key.size();
  if (n >= 8) return {loadBytes(p, 8), loadBytes(p + n - 8, 8)};
  if (n >= 4) return {loadBytes(p, 4) | loadBytes(p + n - 4, 4) << 32, 0};
  if (n > 0) return {loadBytes(p, 1) | loadBytes(p + n / 2, 1) << 8 | loadBytes(p + n - 1, 1) << 16, 0};
  return {};
}

// The other two words of a key of 17 to 32 bytes.
constexpr KeyWords middleWordsOf(std::string_view key) {
  return {loadBytes(key.data() + 8, 8), loadBytes(key.data() + key.size() - 16, 8)};
}

constexpr std::size_t kSlots = 1024;

// Two products that do not wait for each other, and their top bits: a short chain for the one look-up
// that every line makes.
constexpr std::size_t slotOf(const KeyWords& words, std::size_t size, std::uint64_t seed) {
  std::uint64_t hash = (words.first ^ seed) * 0x9E3779B97F4A7C15u + ((words.last + size) ^ seed) * 0xC2B2AE3D27D4EB4Fu;
  return static_cast<std::size_t>(hash >> 54);
}
static_assert(kSlots == std::size_t{1} << 10);

struct KeyEntry {
  KeyWords words;
  KeyWords middle;  // of a key longer than 16 bytes
  std::size_t size = 0;
  KeyClass keyClass;
};

struct KeyTable {
  std::uint64_t seed = 0;           // 0 when no seed was found
  std::uint8_t slots[kSlots] = {};  // entry + 1; 0 marks a free slot
  KeyEntry entries[kKeyCount] = {};
};

// Tries seeds until every key has a slot of its own.
constexpr KeyTable buildTable() {
  KeyTable table;
  std::size_t settings = 0, characteristics = 0;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const LineKey& key = kLineKeys[i];
    std::size_t row = 0;
    if (isSettingKind(key.kind)) row = settings++;
    if (key.kind == KeyKind::kCharacteristic) row = characteristics++;
    KeyWords middle = key.key.size() > 16 ? middleWordsOf(key.key) : KeyWords{};
    table.entries[i] = {wordsOf(key.key), middle, key.key.size(), {key.kind, static_cast<std::uint8_t>(row)}};
  }
  for (std::uint64_t seed = 1; seed < 10'000; ++seed) {
    for (std::uint8_t& slot : table.slots) slot = 0;
    bool clash = false;
    for (std::size_t i = 0; i < kKeyCount && !clash; ++i) {
      std::uint8_t& slot = table.slots[slotOf(table.entries[i].words, table.entries[i].size, seed)];
      clash = slot != 0;
      slot = static_cast<std::uint8_t>(i + 1);
    }
    if (!clash) {
      table.seed = seed;
      return table;
    }
  }
  return table;
}

constexpr KeyTable kTable = buildTable();
static_assert(kTable.seed != 0, "no seed gives every key a slot of its own");
static_assert(kKeyCount < 255);

}  // namespace

KeyClass classifyKey(std::string_view key) {
  KeyWords words = wordsOf(key);
  std::size_t entry = kTable.slots[slotOf(words, key.size(), kTable.seed)];
  if (entry == 0) return {};
  const KeyEntry& candidate = kTable.entries[entry - 1];
  if (candidate.size != key.size() || candidate.words.first != words.first || candidate.words.last != words.last) {
    return {};
  }
  if (key.size() > 16) {
    KeyWords middle = middleWordsOf(key);
    if (candidate.middle.first != middle.first || candidate.middle.last != middle.last) return {};
  }
  return candidate.keyClass;
}

}  // namespace zoocheck
