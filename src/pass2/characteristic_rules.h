// The second pass's rules for the animal characteristics: ranges, settings that the game reads only from
// the default subtype, settings given twice, and the values the summary prints.
#ifndef ZOOCHECK_PASS2_CHARACTERISTIC_RULES_H_
#define ZOOCHECK_PASS2_CHARACTERISTIC_RULES_H_

#include "profile/animal_profile.h"
#include "profile/line_keys.h"
#include "scan/line_scanner.h"
#include "scan/second_pass_sections.h"

namespace zoocheck {

class Reporter;

// Applies the rule of a line whose key classifyKey() finds a characteristic (kCharacteristic or kName;
// cPrefIcon has checks of its own); returns whether it was one, so that no other key handler looks at
// the line. The second form classifies the key itself.
bool checkCharacteristic(const ScannedLine& line, KeyClass key, SecondPassSection section, AnimalProfile& profile,
                         Reporter& reporter);
bool checkCharacteristic(const ScannedLine& line, SecondPassSection section, AnimalProfile& profile,
                         Reporter& reporter);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_CHARACTERISTIC_RULES_H_
