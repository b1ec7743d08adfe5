// Item lists: the foliage, rocks, shelters, objects and terrains that the summary prints, each a text of
// at most 2,999 characters whose items are joined by ", ".
#ifndef ZOOCHECK_PROFILE_ITEM_LIST_H_
#define ZOOCHECK_PROFILE_ITEM_LIST_H_

#include <string_view>

#include "profile/fixed_text.h"

namespace zoocheck {

class ItemList {
 public:
  static constexpr std::size_t kMaxLength = 2'999;

  // The first item is always stored (cut to kMaxLength should it be longer). Later items are appended
  // after ", " when the list length + roomNeeded + 2 stays within kMaxLength, else dropped silently.
  // roomNeeded is the item's own length unless the caller reserves more (the terrain list reserves
  // room for a number it has not written yet).
  void add(std::string_view item) { add(item, item.size()); }
  void add(std::string_view item, std::size_t roomNeeded);

  std::string_view text() const { return text_.view(); }
  bool empty() const { return text_.empty(); }

 private:
  FixedText<kMaxLength> text_;
};

}  // namespace zoocheck

#endif  // ZOOCHECK_PROFILE_ITEM_LIST_H_
