// The first pass's reading of the `v` pairs of [cSuitableObjects] and [cCompatibleTerrain]: the values
// of the 15 habitats, the largest habitat value and the sum of the terrain percentages, which must be
// known before the second pass judges any object or terrain.
#ifndef ZOOCHECK_PASS1_PREFERENCE_TOTALS_H_
#define ZOOCHECK_PASS1_PREFERENCE_TOTALS_H_

#include <cstdint>

#include "profile/animal_profile.h"
#include "scan/first_pass_sections.h"
#include "scan/line_scanner.h"

namespace zoocheck {

// The pairing state of the first pass: an id line waits for its value line.
class PreferenceTotals {
 public:
  // Takes a line whose key is "v". Lines outside the two sections are not looked at; whether the line
  // has an "=" is not examined (without one its value is empty, number 0).
  void totalPreferencePair(const ScannedLine& line, FirstPassSection section, AnimalProfile& profile);

  // A section header: no pair spans it.
  void endSection() { idPending_ = false; }

 private:
  bool idPending_ = false;
  int pendingHabitat_ = -1;  // the habitat index (id - 9400) of the pending id of an object; -1 for none
};

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS1_PREFERENCE_TOTALS_H_
