// The first pass's record of the actions named in the Animations sections and the sounds of [Sounds].
#ifndef ZOOCHECK_PASS1_ACTION_RECORDS_H_
#define ZOOCHECK_PASS1_ACTION_RECORDS_H_

#include "profile/animal_profile.h"
#include "scan/first_pass_sections.h"
#include "scan/line_scanner.h"

namespace zoocheck {

// Takes a first-pass line that is neither a known setting nor a header: in an Animations section its
// key is an action, in [Sounds] a sound; elsewhere, or with an empty value, nothing is recorded.
void recordActionOrSound(const ScannedLine& line, FirstPassSection section, AnimalProfile& profile);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS1_ACTION_RECORDS_H_
