#include "profile/name_list.h"

#include <bit>
#include <cstring>

#include "profile/byte_words.h"

namespace zoocheck {

// A name's first and last 8 bytes (all of a shorter one) are loaded once, for the hash, the search for
// the separator and the comparisons with entries; the bytes between them are hashed only for the rare
// name of more than 16.
NameKey::NameKey(std::string_view name) : text(name) {
  const char* p = name.data();
  std::size_t size = name.size();
  EndWords words = endWordsOf(name);
  first = words.first;
  last = words.last;
  // Each product's top half depends on every bit it was made from; a rotation brings it down before the
  // next word is mixed in, and the slot is taken from the top bits of the last product.
  std::uint64_t mixed = (first + size) * 0x9E3779B97F4A7C15u;
  if (size > 8) {
    for (std::size_t at = 8; at + 8 < size; at += 8)
      mixed = (std::rotl(mixed, 32) ^ loadWord(p + at)) * 0xC2B2AE3D27D4EB4Fu;
    mixed = (std::rotl(mixed, 32) ^ last) * 0xC2B2AE3D27D4EB4Fu;
  }
  hash = static_cast<std::uint32_t>(mixed >> 32);
}

bool NameKey::holds(char c) const {
  if (text.size() > 16) return text.find(c) != std::string_view::npos;
  return wordHoldsByte(first, c) || (text.size() > 8 && wordHoldsByte(last, c));
}

NameList::NameList(char separator) : separator_(separator) { text_.append(std::string_view(&separator_, 1)); }

bool NameList::searchesText(const NameKey& name) const { return entryHoldsSeparator_ || name.holds(separator_); }

bool NameList::textContains(std::string_view name) const {
  std::string_view text = text_.view();
  std::size_t from = 0;
  while (true) {
    std::size_t at = text.find(separator_, from);
    if (at == std::string_view::npos || text.size() - at < name.size() + 2) return false;
    if (text.compare(at + 1, name.size(), name) == 0 && text[at + 1 + name.size()] == separator_) return true;
    from = at + 1;
  }
}

// Whether the entry at offset is the name: compared as the name's words where it has at most 16 bytes.
template <bool kLong>
bool NameList::entryIs(std::size_t offset, const NameKey& name) const {
  std::string_view text = text_.view();
  std::size_t size = name.text.size();
  if (text.size() - offset <= size || text[offset + size] != separator_) return false;
  const char* entry = text.data() + offset;
  if constexpr (kLong) return std::memcmp(entry, name.text.data(), size) == 0;
  if (size <= 8) return loadBytes(entry, size) == name.first;
  return loadWord(entry) == name.first && loadWord(entry + size - 8) == name.last;
}

template <bool kLong>
std::size_t NameList::probe(const NameKey& name) const {
  std::size_t slot = name.hash >> (32 - kSlotBits);
  while (slots_[slot] != 0 && !entryIs<kLong>(slots_[slot] - 1u, name)) slot = (slot + 1) & (kSlots - 1);
  return slot;
}

// Names of more than 16 bytes, rare, probe apart: their call of memcmp would otherwise make the probe of
// every short name save and restore registers around it.
[[gnu::noinline]] std::size_t NameList::slotForLong(const NameKey& name) const { return probe<true>(name); }

std::size_t NameList::slotFor(const NameKey& name) const {
  if (name.text.size() > 16) return slotForLong(name);
  return probe<false>(name);
}

// An entry found in the set is in the text whatever the separators, so only a name that the set does
// not know has to be tested for them: a name met again costs one look-up.
bool NameList::contains(const NameKey& name) const {
  if (slots_[slotFor(name)] != 0) return true;
  return searchesText(name) && textContains(name.text);
}

bool NameList::append(const NameKey& name) {
  std::size_t offset = text_.size();
  if (name.text.size() + 1 > kMaxLength - offset) return false;
  text_.append(name.text);
  text_.append(std::string_view(&separator_, 1));
  if (name.holds(separator_)) entryHoldsSeparator_ = true;
  if (!entryHoldsSeparator_) {
    std::size_t slot = slotFor(name);
    if (slots_[slot] == 0) slots_[slot] = static_cast<std::uint16_t>(offset + 1);
  }
  return true;
}

bool NameList::addOnce(std::string_view text) {
  // The subtypes of an animal list the same names in the same order, and the text holds them in the
  // order they were first met: the entry after the one found last is tried before the hash set. While no
  // entry holds the separator every entry is in the set too, so this answers as the set would. The
  // guess is made for names of up to 16 bytes only, without hashing the name, and everything else is
  // done out of line, so that a name guessed right costs a few compares and no saving of registers.
  std::size_t size = text.size();
  std::string_view entries = text_.view();
  if (!entryHoldsSeparator_ && size <= 16 && entries.size() - nextEntry_ > size &&
      entries[nextEntry_ + size] == separator_) {
    const char* entry = entries.data() + nextEntry_;
    const char* p = text.data();
    bool same = size <= 8 ? loadBytes(entry, size) == loadBytes(p, size)
                          : loadWord(entry) == loadWord(p) && loadWord(entry + size - 8) == loadWord(p + size - 8);
    if (same) {
      nextEntry_ += size + 1;
      return true;
    }
  }
  return addOnceUnguessed(text);
}

[[gnu::noinline]] bool NameList::addOnceUnguessed(std::string_view text) {
  NameKey name(text);
  std::size_t slot = slotFor(name);
  if (slots_[slot] != 0) {
    nextEntry_ = slots_[slot] + name.text.size();
    return true;
  }
  if (searchesText(name)) {
    if (!textContains(name.text)) append(name);
    return false;
  }
  std::size_t offset = text_.size();
  if (name.text.size() + 1 > kMaxLength - offset) return false;
  text_.append(name.text);
  text_.append(std::string_view(&separator_, 1));
  slots_[slot] = static_cast<std::uint16_t>(offset + 1);
  return false;
}

}  // namespace zoocheck
