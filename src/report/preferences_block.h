// The exhibit preferences of the summary: the foliage, rocks, shelters and objects the animal likes or
// tolerates, as comma-separated lists wrapped at 77 columns.
#ifndef ZOOCHECK_REPORT_PREFERENCES_BLOCK_H_
#define ZOOCHECK_REPORT_PREFERENCES_BLOCK_H_

#include <iosfwd>
#include <string_view>

#include "profile/animal_profile.h"

namespace zoocheck {

void printPreferences(const AnimalProfile& profile, std::ostream& out);

// Prints a comma-separated list on lines of a space and at most 77 characters, breaking only at commas
// (each break drops the comma and one space after it). A piece of more than 77 characters without a
// comma to break at is cut after 77 characters, so nothing is lost.
void printWrappedList(std::string_view text, std::ostream& out);

}  // namespace zoocheck

#endif  // ZOOCHECK_REPORT_PREFERENCES_BLOCK_H_
