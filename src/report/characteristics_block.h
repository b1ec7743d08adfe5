// The animal's characteristics in plain sentences: habitat, location and era, cost, family and genus,
// breeding, shelters, fences, keepers, swimming, climbing and the keeper food note.
#ifndef ZOOCHECK_REPORT_CHARACTERISTICS_BLOCK_H_
#define ZOOCHECK_REPORT_CHARACTERISTICS_BLOCK_H_

#include <iosfwd>

#include "profile/animal_profile.h"

namespace zoocheck {

void printCharacteristics(const AnimalProfile& profile, std::ostream& out);

}  // namespace zoocheck

#endif  // ZOOCHECK_REPORT_CHARACTERISTICS_BLOCK_H_
