#include "profile/name_list.h"

#include <cstring>

namespace zoocheck {
namespace {

std::size_t hashName(std::string_view name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

NameList::NameList(char separator) : separator_(separator) { text_.append(std::string_view(&separator_, 1)); }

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

std::size_t NameList::slotFor(std::string_view name) const {
  std::string_view text = text_.view();
  std::size_t slot = hashName(name) & (kSlots - 1);
  while (slots_[slot] != 0) {
    std::size_t offset = slots_[slot] - 1;
    if (text.size() - offset > name.size() && text.compare(offset, name.size(), name) == 0 &&
        text[offset + name.size()] == separator_) {
      return slot;
    }
    slot = (slot + 1) & (kSlots - 1);
  }
  return slot;
}

bool NameList::contains(std::string_view name) const {
  if (entryHoldsSeparator_ || name.find(separator_) != std::string_view::npos) return textContains(name);
  return slots_[slotFor(name)] != 0;
}

bool NameList::append(std::string_view name) {
  std::size_t offset = text_.size();
  if (name.size() + 1 > kMaxLength - offset) return false;
  text_.append(name);
  text_.append(std::string_view(&separator_, 1));
  if (name.find(separator_) != std::string_view::npos) entryHoldsSeparator_ = true;
  if (!entryHoldsSeparator_) {
    std::size_t slot = slotFor(name);
    if (slots_[slot] == 0) slots_[slot] = static_cast<std::uint16_t>(offset + 1);
  }
  return true;
}

}  // namespace zoocheck
