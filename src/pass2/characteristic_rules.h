// The second pass's rules for the animal characteristics: ranges, settings that the game reads only from
// the default subtype, settings given twice, and the values the summary prints.
#ifndef ZOOCHECK_PASS2_CHARACTERISTIC_RULES_H_
#define ZOOCHECK_PASS2_CHARACTERISTIC_RULES_H_

#include "profile/animal_profile.h"
#include "scan/line_scanner.h"
#include "scan/second_pass_sections.h"

namespace zoocheck {

class Reporter;

// Applies the rule of the line's key when it is a characteristic key (cPrefIcon excepted); returns
// whether it was, so that no other key handler looks at the line.
bool checkCharacteristic(const ScannedLine& line, SecondPassSection section, AnimalProfile& profile,
                         Reporter& reporter);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_CHARACTERISTIC_RULES_H_
