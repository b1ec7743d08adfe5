#include "profile/line_keys.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "profile/byte_words.h"

namespace zoocheck {
namespace {

constexpr std::size_t kKeyCount = std::size(kLineKeys);
static_assert(std::is_sorted(std::begin(kLineKeys), std::end(kLineKeys),
                             [](const LineKey& a, const LineKey& b) { return a.key < b.key; }));

// A key is told apart by its length and its first 32 bytes, read as four words with the bytes past its
// end masked to zeros: the same words whatever follows the key, and all of the key up to 32 bytes, the
// longest listed.
constexpr std::size_t kWindow = 32;
constexpr std::size_t kWords = kWindow / 8;
struct KeyWords {
  std::uint64_t word[kWords] = {};
};
static_assert(std::all_of(std::begin(kLineKeys), std::end(kLineKeys),
                          [](const LineKey& key) { return key.key.size() <= kWindow; }),
              "a key longer than 32 bytes needs more words");

// For each length, the masks that keep that many bytes of the window. They are found by the length
// modulo 64, without a test: a key longer than the window matches no entry whatever its words.
constexpr std::size_t kMaskRows = 64;
static_assert(kMaskRows > kWindow);
constexpr auto kKeepMasks = [] {
  std::array<KeyWords, kMaskRows> masks{};
  for (std::size_t size = 0; size < kMaskRows; ++size) {
    for (std::size_t i = 0; i < size && i < kWindow; ++i)
      masks[size].word[i / 8] |= std::uint64_t{0xFF} << (8 * (i % 8));
  }
  return masks;
}();

// Reads the 32 bytes from p. Every line's key goes through here, and keys of every length follow each
// other, so that branches on the length would often be foretold wrong: whole-word loads and masks
// picked by the length take them all down the same path.
constexpr KeyWords wordsOf(const char* p, std::size_t size) {
  const KeyWords& keep = kKeepMasks[size % kMaskRows];
  return {{loadWord(p) & keep.word[0], loadWord(p + 8) & keep.word[1], loadWord(p + 16) & keep.word[2],
           loadWord(p + 24) & keep.word[3]}};
}

constexpr std::size_t kSlots = 1024;

// One product and its top bits. The first 16 bytes and the length tell the listed keys apart (no
// multiplier below would give every key a slot of its own otherwise), so the last words need not go in.
constexpr std::size_t slotOf(const KeyWords& words, std::size_t size, std::uint64_t multiplier) {
  return static_cast<std::size_t>(((words.word[0] ^ (words.word[1] + size)) * multiplier) >> 54);
}
static_assert(kSlots == std::size_t{1} << 10);

// A look-up reads all of one entry: one cache line each.
struct alignas(64) KeyEntry {
  KeyWords words;
  std::size_t size = ~std::size_t{0};  // no key's: the entries of the free slots match none
  std::uint16_t classBits = 0;         // the kind in the low byte, the row in the high one: masked at once
};

// The entries sit in the slots themselves rather than behind an index of slots: every line waits on
// its look-up, and one load fewer shortens that wait. The table is larger (64 KiB), but a file touches
// only the slots of the keys it holds, one cache line each, as many as with an index.
struct KeyTable {
  KeyEntry entries[kSlots] = {};
  std::uint64_t multiplier = 0;  // 0 when none was found
};

// Tries multipliers until every key has a slot of its own.
constexpr KeyTable buildTable() {
  KeyEntry keys[kKeyCount] = {};
  std::size_t settings = 0, characteristics = 0;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const LineKey& key = kLineKeys[i];
    std::size_t row = 0;
    if (isSettingKind(key.kind)) row = settings++;
    if (key.kind == KeyKind::kCharacteristic) row = characteristics++;
    char window[kWindow] = {};  // the bytes past the key as wordsOf() reads them, here zeros
    std::copy(key.key.begin(), key.key.end(), window);
    keys[i] = {wordsOf(window, key.key.size()), key.key.size(),
               static_cast<std::uint16_t>(static_cast<unsigned>(key.kind) | row << 8)};
  }
  KeyTable table;
  for (std::uint64_t seed = 1; seed < 10'000; ++seed) {
    std::uint64_t multiplier = (seed * 0x9E3779B97F4A7C15u) | 1;
    bool taken[kSlots] = {};
    bool clash = false;
    for (std::size_t i = 0; i < kKeyCount && !clash; ++i) {
      bool& slot = taken[slotOf(keys[i].words, keys[i].size, multiplier)];
      clash = slot;
      slot = true;
    }
    if (!clash) {
      for (const KeyEntry& key : keys) table.entries[slotOf(key.words, key.size, multiplier)] = key;
      table.multiplier = multiplier;
      return table;
    }
  }
  return table;
}

constexpr KeyTable kTable = buildTable();
static_assert(kTable.multiplier != 0, "no multiplier gives every key a slot of its own");

}  // namespace

KeyClass classifyKey(std::string_view key) {
  if (key.size() > kWindow) return {};
  char window[kWindow] = {};
  std::copy(key.begin(), key.end(), window);
  return classifyScannedKey(std::string_view(window, key.size()));
}

// The candidate is compared with one test of all its words, and the class is masked by the outcome
// rather than chosen by a branch, which would be as hard to foretell as the kind that the caller then
// switches on.
KeyClass classifyScannedKey(std::string_view key) {
  KeyWords words = wordsOf(key.data(), key.size());
  const KeyEntry& candidate = kTable.entries[slotOf(words, key.size(), kTable.multiplier)];
  std::uint64_t differ = (candidate.size ^ key.size()) | (candidate.words.word[0] ^ words.word[0]) |
                         (candidate.words.word[1] ^ words.word[1]) | (candidate.words.word[2] ^ words.word[2]) |
                         (candidate.words.word[3] ^ words.word[3]);
  unsigned found = candidate.classBits & (0 - static_cast<unsigned>(differ == 0));
  return {static_cast<KeyKind>(found & 0xFF), static_cast<std::uint8_t>(found >> 8)};
}

}  // namespace zoocheck
