/*
 * Scores the catalogue's plants and rocks for the animal and keeps the best of each, overall and
 * among those of size 1. It needs the own values and habitat values that the preference pairs
 * leave in the profile, so it has to run after the last line is read. checkTerrainAndPlants()
 * later reads the scores and underwaterOnly.
 */
#include "pass2/foliage_rock_evaluation.h"

#include "catalogue/object_catalogue.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

void judgeFoliage(const CatalogueEntry& row, std::int64_t score, AnimalProfile& p) {
  p.foliageList.add(row.name);
  // An animal that lives only under water can use only tank foliage.
  if (p.underwaterOnly && row.kind == 'f') return;
  // The preferred icon's own plant wins a tie; otherwise the earlier row keeps its place.
  bool isIcon = row.id == p.iconNumber;
  // The best small plant never scores above the best plant, so a size 1 row that takes the first
  // place takes both.
  if (score > p.bestFoliageScore || (score == p.bestFoliageScore && isIcon)) {
    p.bestFoliage = row.name;
    p.bestFoliageScore = score;
    if (row.size == 1) {
      p.bestSmallPlant = row.name;
      p.bestSmallPlantScore = score;
    }
  } else if (row.size == 1 && (score > p.bestSmallPlantScore || (score == p.bestSmallPlantScore && isIcon))) {
    p.bestSmallPlant = row.name;
    p.bestSmallPlantScore = score;
  }
}

void judgeRock(const CatalogueEntry& row, std::int64_t score, AnimalProfile& p) {
  p.rocksList.add(row.name);
  // A tie keeps the earlier rock; the preferred icon has no say here.
  if (score > p.mostLikedRockScore) {
    p.mostLikedRock = row.name;
    p.mostLikedRockScore = score;
    p.mostLikedRockSize = row.size;
    if (row.size == 1) {
      p.bestSmallRock = row.name;
      p.bestSmallRockScore = score;
    }
  } else if (row.size == 1 && score > p.bestSmallRockScore) {
    p.bestSmallRock = row.name;
    p.bestSmallRockScore = score;
  }
}

}  // namespace

void evaluateFoliageAndRocks(AnimalProfile& p) {
  p.underwaterOnly = isNonZero(p.cOnlyUnderwater.flag) && isNonZero(p.cUnderwater.flag);
  p.iconNumber = p.cPrefIconID.text.empty() ? 0 : textNumber(p.cPrefIconID.text.view());
  p.bestFoliage = p.bestSmallPlant = p.mostLikedRock = p.bestSmallRock = "?";
  // Rows that score 0 or less are skipped below, so a "?" that remains means nothing was liked.
  p.bestFoliageScore = p.bestSmallPlantScore = p.mostLikedRockScore = p.bestSmallRockScore = 0;
  p.mostLikedRockSize = 4;
  std::span<const CatalogueEntry> rows = catalogueRows();
  for (std::size_t position = 0; position < rows.size(); ++position) {
    const CatalogueEntry& row = rows[position];
    if (row.kind != 'f' && row.kind != 't' && row.kind != 'r') continue;
    std::int64_t habitat = row.habitat >= 9400 && row.habitat <= 9414 ? p.habitatValues[row.habitat - 9400] : 0;
    // Own value 5 and habitat value 3 at size 4 give 8 * 100 / 4 = 200; at size 1 they give 800.
    std::int64_t score = (p.objectOwnValues[position] + habitat) * 100 / row.size;
    if (score <= 0) continue;
    if (row.kind == 'r') {
      judgeRock(row, score, p);
    } else {
      judgeFoliage(row, score, p);
    }
  }
}

}  // namespace zoocheck
