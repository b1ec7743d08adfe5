/*
 * Checks which foliage and rocks an animal likes and which are picked as its best. Each test fills
 * an AnimalProfile with values for habitats and single objects, runs evaluateFoliageAndRocks on it
 * and reads the lists and choices from the same profile. An object's score is its habitat value
 * plus its own value, times 100, divided by its size. Only scores above zero count, and equal
 * scores are settled by table order or, for foliage, by the preferred icon.
 */
#include "pass2/foliage_rock_evaluation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalogue/object_catalogue.h"

namespace zoocheck {
namespace {

// Habitat values are stored by the id's distance from 9400, so 9405 goes to index 5. The index is
// not checked, so habitat must be an id the array covers.
void setHabitat(AnimalProfile& profile, int habitat, std::int64_t value) {
  profile.habitatValues[habitat - 9400] = value;
}

// Looks up where the object stands in the catalogue, as own values are stored by that position and
// not by id. An unknown id gives a negative position; the assertion then leaves this helper before
// the array is touched, but the calling test goes on.
void setOwnValue(AnimalProfile& profile, int id, std::int64_t value) {
  int position = findObjectPosition(id);
  ASSERT_GE(position, 0) << id;
  profile.objectOwnValues[position] = value;
}

// An animal whose values put savannah foliage first and rainforest out.
std::unique_ptr<AnimalProfile> savannahAnimal() {
  auto profile = std::make_unique<AnimalProfile>();
  setHabitat(*profile, 9400, 30);
  setHabitat(*profile, 9405, -10);
  return profile;
}

// The list holds all liked foliage whatever its size, in table order and not by score. Acacia
// Caffra Tree and Thorn Acacia Tree both reach 30 * 100 / 1 = 3000, and the earlier row is chosen.
TEST(FoliageRockEvaluation, ListsEveryLikedFoliageOfALikedHabitatInTableOrder) {
  auto profile = savannahAnimal();
  evaluateFoliageAndRocks(*profile);
  EXPECT_EQ(
      "Acacia Caffra Tree, Thorn Acacia Tree, Eucalyptus Tree, Hard Quandong Tree, Red Gum Tree, Thorn Bush, "
      "Yellow Fever Tree, Baobab Tree, Umbrella Thorn Tree, Tall Grass, Grass Tree, Khejri Tree, "
      "Sigillaria Tree (DD), Senegal Date Palm (ES)",
      profile->foliageList.text());
  EXPECT_EQ("Acacia Caffra Tree", profile->bestFoliage);
  EXPECT_EQ(3000, profile->bestFoliageScore);
  EXPECT_EQ("Acacia Caffra Tree", profile->bestSmallPlant);
  EXPECT_EQ(3000, profile->bestSmallPlantScore);
  // Rocks of the habitat count as well: 30 * 100 / 4 and 30 * 100 / 16.
  EXPECT_EQ("Medium Savannah Rock (DD), Termite Mound (ES)", profile->rocksList.text());
  EXPECT_EQ("Medium Savannah Rock (DD)", profile->mostLikedRock);
  EXPECT_EQ(750, profile->mostLikedRockScore);
  EXPECT_EQ(4, profile->mostLikedRockSize);
  // Both liked rocks are larger than one quarter square, so there is no small one and the
  // placeholder stays.
  EXPECT_EQ("?", profile->bestSmallRock);
  EXPECT_EQ(0, profile->bestSmallRockScore);
}

TEST(FoliageRockEvaluation, ThePreferredIconsPlantWinsATie) {
  auto profile = savannahAnimal();
  // The icon is set as text, as in an animal's file; the evaluation itself turns it into
  // iconNumber. Thorn Acacia Tree then wins over the earlier row with the same 3000.
  profile->cPrefIconID.text.assign("7001");
  evaluateFoliageAndRocks(*profile);
  EXPECT_EQ(7001, profile->iconNumber);
  EXPECT_EQ("Thorn Acacia Tree", profile->bestFoliage);
  EXPECT_EQ(3000, profile->bestFoliageScore);
  EXPECT_EQ("Thorn Acacia Tree", profile->bestSmallPlant);
}

TEST(FoliageRockEvaluation, ThePreferredIconsPlantWinsATieForTheBestSmallPlant) {
  // Hard Quandong Tree (size 4) scores (100 + 30) * 100 / 4 = 3250 and becomes the best foliage; the
  // small plants behind it tie at 3000 and the icon's Red Gum Tree, a later row, takes the small place.
  auto profile = savannahAnimal();
  setOwnValue(*profile, 7019, 100);
  profile->cPrefIconID.text.assign("7030");
  evaluateFoliageAndRocks(*profile);
  EXPECT_EQ("Hard Quandong Tree", profile->bestFoliage);
  EXPECT_EQ(3250, profile->bestFoliageScore);
  // The two places are settled separately: a plant of size 4 can be the best foliage but not the
  // best small plant, so the icon still decides the tie for the second place.
  EXPECT_EQ("Red Gum Tree", profile->bestSmallPlant);
  EXPECT_EQ(3000, profile->bestSmallPlantScore);
}

TEST(FoliageRockEvaluation, AnIconThatScoresLessDoesNotWin) {
  auto profile = savannahAnimal();
  // The own value lifts Acacia Caffra Tree to (10 + 30) * 100 / 1 = 4000, above the icon's plant
  // at 3000. The icon only settles ties.
  setOwnValue(*profile, 7000, 10);
  profile->cPrefIconID.text.assign("7001");
  evaluateFoliageAndRocks(*profile);
  EXPECT_EQ("Acacia Caffra Tree", profile->bestFoliage);
  EXPECT_EQ(4000, profile->bestFoliageScore);
  EXPECT_EQ("Acacia Caffra Tree", profile->bestSmallPlant);
}

TEST(FoliageRockEvaluation, AnUnderwaterOnlyAnimalGetsOnlyTankFoliageAsItsBest) {
  // Bamboo scores 100 * 100 / 4 = 2500, above the tank foliage of habitat 9413 at 2000.
  struct Case {
    const char* animal;
    bool onlyUnderwater;
    const char* bestFoliage;
    std::int64_t bestScore;
  };
  const Case kCases[] = {
      {"underwater only", true, "Water Lily", 2000},
      {"also on land", false, "Bamboo", 2500},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.animal);
    auto profile = std::make_unique<AnimalProfile>();
    // Set in both rows, so cOnlyUnderwater alone makes the difference between them.
    profile->cUnderwater.flag = SettingFlag::kNonZero;
    if (c.onlyUnderwater) profile->cOnlyUnderwater.flag = SettingFlag::kNonZero;
    setHabitat(*profile, 9413, 20);
    setOwnValue(*profile, 7016, 100);
    evaluateFoliageAndRocks(*profile);
    EXPECT_EQ(c.onlyUnderwater, profile->underwaterOnly);
    // Bamboo stays in the list in both rows; being underwater only limits the choice of the best,
    // not what is listed. The rest of the list does not matter here, so only its start is
    // compared.
    EXPECT_TRUE(profile->foliageList.text().starts_with("Bamboo, Water Lily, Water Reed, Bald Cypress Tree (DD), "))
        << profile->foliageList.text();
    EXPECT_EQ(c.bestFoliage, profile->bestFoliage);
    EXPECT_EQ(c.bestScore, profile->bestFoliageScore);
    // Bamboo has size 4 and cannot take the small place, so Water Lily has it in both rows.
    EXPECT_EQ("Water Lily", profile->bestSmallPlant);
    EXPECT_EQ(2000, profile->bestSmallPlantScore);
  }
}

// cOnlyUnderwater without cUnderwater has no effect, so Bamboo is still allowed as the best
// foliage.
TEST(FoliageRockEvaluation, UnderwaterOnlyNeedsBothSettings) {
  auto profile = std::make_unique<AnimalProfile>();
  profile->cOnlyUnderwater.flag = SettingFlag::kNonZero;
  setOwnValue(*profile, 7016, 100);
  evaluateFoliageAndRocks(*profile);
  EXPECT_FALSE(profile->underwaterOnly);
  EXPECT_EQ("Bamboo", profile->bestFoliage);
}

TEST(FoliageRockEvaluation, AHabitatRocksEarlierRowKeepsTheTie) {
  // The icon number plays no part for rocks.
  auto profile = std::make_unique<AnimalProfile>();
  setHabitat(*profile, 9411, 10);
  profile->cPrefIconID.text.assign("9205");
  evaluateFoliageAndRocks(*profile);
  EXPECT_EQ(
      "Large Rock, Large Rock - 2, Small Rock, Medium Rock, Atlantean Undersea Ruin (AT), "
      "Atlantean Undersea Ruin - 2 (AT), Atlantean Undersea Ruin - 3 (AT)",
      profile->rocksList.text());
  // Large Rock stands earlier but has size 4 and scores 10 * 100 / 4 = 250, while Small Rock gets
  // 10 * 100 / 1 = 1000. Being first helps only between equal scores.
  EXPECT_EQ("Small Rock", profile->mostLikedRock);
  EXPECT_EQ(1000, profile->mostLikedRockScore);
  EXPECT_EQ(1, profile->mostLikedRockSize);
  EXPECT_EQ("Small Rock", profile->bestSmallRock);
  EXPECT_EQ(1000, profile->bestSmallRockScore);
  // The same habitat value applies to foliage, so the habitat's one tree is listed although the
  // test is about rocks.
  EXPECT_EQ("Holiday Tree", profile->foliageList.text());
}

// Large Rock scores 40 * 100 / 4 = 1000 and Small Rock 5 * 100 / 1 = 500. The small place goes to
// the best rock of size 1, even when a larger one scores more.
TEST(FoliageRockEvaluation, ALargeRockCanBeMostLikedWhileASmallOneIsBestSmall) {
  auto profile = std::make_unique<AnimalProfile>();
  setOwnValue(*profile, 9200, 40);
  setOwnValue(*profile, 9206, 5);
  evaluateFoliageAndRocks(*profile);
  EXPECT_EQ("Large Rock, Small Rock", profile->rocksList.text());
  EXPECT_EQ("Large Rock", profile->mostLikedRock);
  EXPECT_EQ(1000, profile->mostLikedRockScore);
  EXPECT_EQ(4, profile->mostLikedRockSize);
  EXPECT_EQ("Small Rock", profile->bestSmallRock);
  EXPECT_EQ(500, profile->bestSmallRockScore);
}

TEST(FoliageRockEvaluation, RecordsTheSizeOfTheMostLikedRock) {
  auto profile = std::make_unique<AnimalProfile>();
  setOwnValue(*profile, 9215, 80);  // Stone Ruins, size 8
  evaluateFoliageAndRocks(*profile);
  EXPECT_EQ("Stone Ruins", profile->mostLikedRock);
  EXPECT_EQ(1000, profile->mostLikedRockScore);
  EXPECT_EQ(8, profile->mostLikedRockSize);
  EXPECT_EQ("?", profile->bestSmallRock);
}

TEST(FoliageRockEvaluation, AnOwnValueCanCancelTheHabitatValue) {
  auto profile = std::make_unique<AnimalProfile>();
  setHabitat(*profile, 9411, 30);
  // These are the seven rocks that habitat 9411 brings in. 30 - 30 = 0 is not liked, so each of
  // them drops out; the tree below falls to -1.
  for (int rock : {9200, 9201, 9205, 9206, 6701, 6702, 6703}) setOwnValue(*profile, rock, -30);
  setOwnValue(*profile, 7077, -31);  // Holiday Tree
  evaluateFoliageAndRocks(*profile);
  EXPECT_EQ("", profile->rocksList.text());
  EXPECT_EQ("", profile->foliageList.text());
  EXPECT_EQ("?", profile->mostLikedRock);
  EXPECT_EQ("?", profile->bestFoliage);
}

// The value is multiplied by 100 before the division, and the remainder is dropped: 1 * 100 / 40
// gives 2, and 7 * 100 / 16 = 43.75 gives 43. Dividing first would turn small values into 0. With
// no habitat value set, the own value alone decides.
TEST(FoliageRockEvaluation, ScoresAreTruncatedPerQuarterSquare) {
  struct Case {
    int id;
    std::int64_t value;
    std::int64_t score;
  };
  const Case kCases[] = {
      {7016, 3, 75},  // Bamboo, size 4
      {7427, 1, 2},   // Fallen Rainforest Tree (ES), size 40
      {7429, 7, 43},  // Rainforest Stump (ES), size 16
      {7041, 1, 25},  // Bushwillow Tree, size 4, no habitat
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    auto profile = std::make_unique<AnimalProfile>();
    setOwnValue(*profile, c.id, c.value);
    evaluateFoliageAndRocks(*profile);
    EXPECT_EQ(c.score, profile->bestFoliageScore);
  }
}

TEST(FoliageRockEvaluation, NothingLikedLeavesTheQuestionMarks) {
  auto profile = std::make_unique<AnimalProfile>();
  setHabitat(*profile, 9400, -5);
  setOwnValue(*profile, 7000, 5);  // cancelled exactly
  // Left over from nowhere: the evaluation starts its choices afresh.
  profile->bestFoliage = "stale";
  profile->bestFoliageScore = 77;
  profile->mostLikedRockSize = 9;
  evaluateFoliageAndRocks(*profile);
  EXPECT_EQ("", profile->foliageList.text());
  EXPECT_EQ("", profile->rocksList.text());
  EXPECT_EQ("?", profile->bestFoliage);
  EXPECT_EQ(0, profile->bestFoliageScore);
  EXPECT_EQ("?", profile->bestSmallPlant);
  EXPECT_EQ(0, profile->bestSmallPlantScore);
  EXPECT_EQ("?", profile->mostLikedRock);
  EXPECT_EQ(0, profile->mostLikedRockScore);
  // With no liked rock the size goes back to 4, not to 0 like the scores.
  EXPECT_EQ(4, profile->mostLikedRockSize);
  EXPECT_EQ("?", profile->bestSmallRock);
  EXPECT_EQ(0, profile->bestSmallRockScore);
  EXPECT_EQ(0, profile->iconNumber);
}

// The shelter has a positive value and still appears in neither list, so the kind of object
// decides before its score does.
TEST(FoliageRockEvaluation, OtherObjectsAndSheltersAreNotJudgedHere) {
  auto profile = std::make_unique<AnimalProfile>();
  setOwnValue(*profile, 8100, 50);  // Rock Cave, a shelter
  evaluateFoliageAndRocks(*profile);
  EXPECT_EQ("", profile->foliageList.text());
  EXPECT_EQ("", profile->rocksList.text());
}

}  // namespace
}  // namespace zoocheck
