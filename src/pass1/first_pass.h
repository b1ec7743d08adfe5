// The first reading of the configuration file and the checks that follow it.
#ifndef ZOOCHECK_PASS1_FIRST_PASS_H_
#define ZOOCHECK_PASS1_FIRST_PASS_H_

#include "profile/animal_profile.h"

namespace zoocheck {

class LineScanner;
class Emitter;

// Reads every line once: the settings survey and the `v` totals take their keys first, then headers
// open sections, and the remaining lines are recorded as actions or sounds.
void runFirstPass(LineScanner& scanner, AnimalProfile& profile, Emitter& emitter);

// The checks made from what the first pass recorded; they also put the "1" defaults in place of
// missing counts and fix the habitat index, the exhibit adult count and the exhibit size.
void firstPassChecks(AnimalProfile& profile, Emitter& emitter);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS1_FIRST_PASS_H_
