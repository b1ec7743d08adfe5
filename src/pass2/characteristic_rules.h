// The second pass's rules for the animal characteristics: ranges, settings that the game reads only from
// the default subtype, settings given twice, and the values the summary prints.
#ifndef ZOOCHECK_PASS2_CHARACTERISTIC_RULES_H_
#define ZOOCHECK_PASS2_CHARACTERISTIC_RULES_H_

#include <optional>
#include <string_view>
#include <vector>

#include "profile/animal_profile.h"
#include "profile/line_keys.h"
#include "scan/line_scanner.h"
#include "scan/second_pass_sections.h"

namespace zoocheck {

class Emitter;

// Applies the rule of a line whose key classifyKey() finds a characteristic (kCharacteristic or kName;
// cPrefIcon has checks of its own); returns whether it was one, so that no other key handler looks at
// the line. The second form classifies the key itself.
bool checkCharacteristic(const ScannedLine& line, KeyClass key, SecondPassSection section, AnimalProfile& profile,
                         Emitter& emitter);
bool checkCharacteristic(const ScannedLine& line, SecondPassSection section, AnimalProfile& profile, Emitter& emitter);

// What the rules know of a characteristic, for the editor's help: its key, the values it takes and where
// the game reads it. The views point into constant data; an aspect with nothing to say is empty.
struct CharacteristicFacts {
  std::string_view key;
  std::string_view values;
  std::string_view placement;
};

// Every characteristic with a rule, sorted by key, and the one with this key (nullopt when it has none).
std::vector<CharacteristicFacts> characteristics();
std::optional<CharacteristicFacts> findCharacteristic(std::string_view key);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_CHARACTERISTIC_RULES_H_
