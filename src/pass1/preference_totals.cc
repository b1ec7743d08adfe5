#include "pass1/preference_totals.h"

#include "profile/numbers.h"

namespace zoocheck {
namespace {

// Whether the id's text can read as a habitat, 9400 to 9414: the number of a text that begins with
// another digit, with "-" or with no digit at all cannot. Most object ids are passed over by this
// test alone, without reading their number.
bool mayNameHabitat(std::string_view id) {
  if (id.empty()) return false;
  char first = id.front();
  return first == '9' || first == '0' || first == '+' || isBlank(first);
}

}  // namespace

void PreferenceTotals::totalPreferencePair(const ScannedLine& line, FirstPassSection section, AnimalProfile& profile) {
  bool terrain = section.kind == FirstPassKind::kCompatibleTerrain;
  if (!terrain && section.kind != FirstPassKind::kSuitableObjects) return;
  // Only the numbers that count are read: a terrain's id is not needed, nor the value of an object that
  // is no habitat. A header ends every pair, so both lines of a pair stand in the same section.
  if (!idPending_) {
    idPending_ = true;
    pendingHabitat_ = -1;
    if (!terrain && mayNameHabitat(line.value)) {
      std::int64_t id = textNumber(line.value);
      if (id >= 9400 && id <= 9414) pendingHabitat_ = static_cast<int>(id - 9400);
    }
    return;
  }
  idPending_ = false;
  if (terrain) {
    std::int64_t number = textNumber(line.value);
    if (number > 0) profile.terrainSum += number;
    return;
  }
  if (pendingHabitat_ >= 0) {
    std::int64_t number = textNumber(line.value);
    profile.habitatValues[pendingHabitat_] = number;
    if (number > profile.largestHabitatValue) profile.largestHabitatValue = number;
  }
}

}  // namespace zoocheck
