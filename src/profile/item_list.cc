/*
 * Grows a bounded text item by item.
 */
#include "profile/item_list.h"

namespace zoocheck {

void ItemList::add(std::string_view item, std::size_t roomNeeded) {
  if (text_.empty()) {
    text_.assign(item);
    return;
  }
  // At 2,990 characters a roomNeeded of 7 fits, 8 does not.
  if (text_.size() + roomNeeded + 2 > kMaxLength) return;
  text_.append(", ");
  text_.append(item);
}

}  // namespace zoocheck
