#include "pass1/preference_totals.h"

#include "profile/numbers.h"

namespace zoocheck {

void PreferenceTotals::totalPreferencePair(const ScannedLine& line, FirstPassSection section, AnimalProfile& profile) {
  if (section.kind != FirstPassKind::kSuitableObjects && section.kind != FirstPassKind::kCompatibleTerrain) return;
  std::int64_t number = textNumber(line.value);
  if (!idPending_) {
    idPending_ = true;
    pendingId_ = number;
    return;
  }
  idPending_ = false;
  if (section.kind == FirstPassKind::kCompatibleTerrain) {
    if (number > 0) profile.terrainSum += number;
    return;
  }
  if (pendingId_ >= 9400 && pendingId_ <= 9414) {
    profile.habitatValues[pendingId_ - 9400] = number;
    if (number > profile.largestHabitatValue) profile.largestHabitatValue = number;
  }
}

}  // namespace zoocheck
