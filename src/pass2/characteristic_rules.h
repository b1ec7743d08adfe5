// The second pass's rules for the animal characteristics: ranges, settings that the game reads only from
// the default subtype, settings given twice, and the values the summary prints.
#ifndef ZOOCHECK_PASS2_CHARACTERISTIC_RULES_H_
#define ZOOCHECK_PASS2_CHARACTERISTIC_RULES_H_

#include <optional>
#include <string_view>
#include <vector>

#include "profile/animal_profile.h"
#include "scan/line_scanner.h"
#include "scan/second_pass_sections.h"

namespace zoocheck {

class Reporter;

// Applies the rule of the line's key when it is a characteristic key (cPrefIcon excepted); returns
// whether it was, so that no other key handler looks at the line.
bool checkCharacteristic(const ScannedLine& line, SecondPassSection section, AnimalProfile& profile,
                         Reporter& reporter);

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
