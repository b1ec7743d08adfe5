/*
 * Prints those preference lists of the profile that have entries, each under its label, and wraps
 * them at commas. A table pairs each label with a profile member, and printPreferences() walks it
 * in order. The wrapping works on any comma-separated text, so other report blocks can call it
 * too.
 */
#include "report/preferences_block.h"

#include <ostream>

namespace zoocheck {
namespace {

constexpr std::size_t kWidth = 77;

struct LabelledList {
  std::string_view label;
  // A pointer to member, so the constant table can name a list before any profile exists.
  ItemList AnimalProfile::*list;
};

constexpr LabelledList kLists[] = {
    {"\nFoliage:\n", &AnimalProfile::foliageList},
    {"\nRocks:\n", &AnimalProfile::rocksList},
    {"\nSpecifically liked shelters:\n", &AnimalProfile::likedShelters},
    {"\nSpecifically tolerated shelters:\n", &AnimalProfile::toleratedShelters},
    {"\nOther specifically liked objects:\n", &AnimalProfile::otherLikedObjects},
    {"\nOther specifically tolerated objects:\n", &AnimalProfile::otherToleratedObjects},
    {"\nInternal names of specifically liked user made objects:\n", &AnimalProfile::userMadeObjectNames},
};

}  // namespace

void printWrappedList(std::string_view text, std::ostream& out) {
  if (text.empty()) return;
  while (text.size() > kWidth) {
    // A comma right after the 77th character lets a full 77 characters stand on the line;
    // otherwise the last comma within them is taken.
    std::size_t cut = text[kWidth] == ',' ? kWidth : text.substr(0, kWidth).find_last_of(',');
    // A comma at position 0 counts as none, since breaking there would print an empty piece.
    if (cut == 0 || cut == std::string_view::npos) {
      // No comma to break at: cut the piece, drop nothing.
      out << ' ' << text.substr(0, kWidth) << '\n';
      text.remove_prefix(kWidth);
      continue;
    }
    out << ' ' << text.substr(0, cut) << '\n';
    std::size_t next = cut + 1;
    if (next < text.size() && text[next] == ' ') ++next;
    // The text ended with the comma just dropped; going on would print a line holding only a
    // space.
    if (next >= text.size()) return;
    text.remove_prefix(next);
  }
  out << ' ' << text << '\n';
}

void printPreferences(const AnimalProfile& profile, std::ostream& out) {
  out << "\n[b]Exhibit Preferences:[/b]\n";
  for (const LabelledList& entry : kLists) {
    const ItemList& list = profile.*(entry.list);
    if (list.empty()) continue;
    out << entry.label;
    printWrappedList(list.text(), out);
  }
}

}  // namespace zoocheck
