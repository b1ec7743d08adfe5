// The second reading of the configuration file, the evaluation at its end and the checks that follow.
#ifndef ZOOCHECK_PASS2_SECOND_PASS_H_
#define ZOOCHECK_PASS2_SECOND_PASS_H_

#include "profile/animal_profile.h"

namespace zoocheck {

class LineScanner;
class Emitter;

// Reads every line again, from the start of the scanner's input. For each line: a header is compared
// with the language section; every line goes through the content scan; a characteristic key, cPrefIcon,
// `v` or `f` goes to its handler; a header then closes the section's state and opens the next section.
void runSecondPass(LineScanner& scanner, AnimalProfile& profile, Emitter& emitter);

// The checks made from what both passes recorded, including the Efficiency messages; they also put "0"
// in place of a missing cHappyReproduceThreshold and cReproductionChance.
void secondPassChecks(AnimalProfile& profile, Emitter& emitter);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_SECOND_PASS_H_
