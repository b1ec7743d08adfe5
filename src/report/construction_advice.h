// The last block of the summary: how to build an exhibit for the animal, worked out from its settings.
#ifndef ZOOCHECK_REPORT_CONSTRUCTION_ADVICE_H_
#define ZOOCHECK_REPORT_CONSTRUCTION_ADVICE_H_

#include <iosfwd>

#include "profile/animal_profile.h"

namespace zoocheck {

// Animals per exhibit, exhibit size, terrain, foliage, rocks and elevation. The last line is left
// without its newline; the run ends it.
void printConstructionAdvice(const AnimalProfile& profile, std::ostream& out);

}  // namespace zoocheck

#endif  // ZOOCHECK_REPORT_CONSTRUCTION_ADVICE_H_
