#include "profile/name_list.h"

#include <cstring>

namespace zoocheck {

// Eight bytes at a time: names are short, and most fit in one word.
NameKey::NameKey(std::string_view name) : text(name) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = name.size() * kMultiplier;
  const char* p = name.data();
  std::size_t left = name.size();
  for (; left >= 8; left -= 8, p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 32;
  }
  std::uint64_t tail = 0;
  for (std::size_t i = 0; i < left; ++i)
    tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  hash = (hash ^ tail) * kMultiplier;
  this->hash = static_cast<std::uint32_t>(hash >> 32);
}

NameList::NameList(char separator) : separator_(separator) { text_.append(std::string_view(&separator_, 1)); }

bool NameList::searchesText(const NameKey& name) const {
  return entryHoldsSeparator_ || name.text.find(separator_) != std::string_view::npos;
}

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

std::size_t NameList::slotFor(const NameKey& name) const {
  std::string_view text = text_.view();
  std::size_t size = name.text.size();
  std::size_t slot = name.hash & (kSlots - 1);
  while (slots_[slot] != 0) {
    std::size_t offset = slots_[slot] - 1;
    if (text.size() - offset > size && text[offset + size] == separator_ &&
        (size == 0 || std::memcmp(text.data() + offset, name.text.data(), size) == 0)) {
      return slot;
    }
    slot = (slot + 1) & (kSlots - 1);
  }
  return slot;
}

bool NameList::contains(const NameKey& name) const {
  if (searchesText(name)) return textContains(name.text);
  return slots_[slotFor(name)] != 0;
}

bool NameList::append(const NameKey& name) {
  std::size_t offset = text_.size();
  if (name.text.size() + 1 > kMaxLength - offset) return false;
  text_.append(name.text);
  text_.append(std::string_view(&separator_, 1));
  if (name.text.find(separator_) != std::string_view::npos) entryHoldsSeparator_ = true;
  if (!entryHoldsSeparator_) {
    std::size_t slot = slotFor(name);
    if (slots_[slot] == 0) slots_[slot] = static_cast<std::uint16_t>(offset + 1);
  }
  return true;
}

void NameList::addOnce(std::string_view text) {
  NameKey name(text);
  if (searchesText(name)) {
    if (!textContains(name.text)) append(name);
    return;
  }
  std::size_t slot = slotFor(name);
  if (slots_[slot] != 0) return;
  std::size_t offset = text_.size();
  if (name.text.size() + 1 > kMaxLength - offset) return;
  text_.append(name.text);
  text_.append(std::string_view(&separator_, 1));
  slots_[slot] = static_cast<std::uint16_t>(offset + 1);
}

}  // namespace zoocheck
