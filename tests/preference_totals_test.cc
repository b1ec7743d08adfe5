/*
 * Feeds short config texts through the first pass and checks what the `v` lines leave in the
 * profile. Within a section two successive `v` lines form a pair, an id and then its value. Pairs
 * under `[cSuitableObjects]` fill the habitat values and their largest, while pairs under
 * `[cCompatibleTerrain]` add to the terrain sum. Each test parses its own text, so the profile
 * starts afresh and no pending id carries over between calls.
 */
#include "pass1/preference_totals.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass1/first_pass.h"
#include "profile/animal_profile.h"
#include "scan/line_scanner.h"
#include "test_util.h"

namespace zoocheck {
namespace {

// The index is the id less 9400, so 9400 reads slot 0 and 9414 slot 14. Nothing checks the range
// here, so pass only ids from 9400 to 9414.
std::int64_t habitatValue(const FirstPass& pass, int id) { return pass.profile->habitatValues[id - 9400]; }

TEST(PreferenceTotals, LastPairSetsTheHabitatValueAndTheLargestCountsReplacedValues) {
  FirstPass pass = firstPassOf("[cSuitableObjects]\nv = 9400\nv = 30\nv = 9400\nv = -10\n");
  EXPECT_EQ(-10, habitatValue(pass, 9400));
  // The largest value is kept as pairs are read, not worked out from the final slots: 30 stays
  // although -10 has replaced it in the slot.
  EXPECT_EQ(30, pass.profile->largestHabitatValue);
  EXPECT_EQ("", pass.messages);
}

TEST(PreferenceTotals, LargestHabitatValueIsNeverBelowZero) {
  FirstPass pass = firstPassOf("[cSuitableObjects]\nv = 9405\nv = -5\nv = 9407\nv = -2\n");
  EXPECT_EQ(-5, habitatValue(pass, 9405));
  EXPECT_EQ(-2, habitatValue(pass, 9407));
  // The largest starts from 0, so with only -5 and -2 it stays 0 rather than becoming -2.
  EXPECT_EQ(0, pass.profile->largestHabitatValue);
}

TEST(PreferenceTotals, OnlyTheFifteenHabitatIdsCount) {
  FirstPass pass = firstPassOf(
      "[cSuitableObjects]\n"
      "v = 9399\nv = 70\n"
      "v = 9415\nv = 80\n"
      "v = 7000\nv = 50\n"
      "v = 9414\nv = 20\n"
      "v = 9400abc\nv = 10\n");
  // The loop stops before 9414, which holds 20. Slot 9400 is 10 because `9400abc` is read up to
  // its first non-digit, and the values 70, 80 and 50 of the other ids land nowhere.
  for (int id = 9400; id < 9414; ++id) EXPECT_EQ(id == 9400 ? 10 : 0, habitatValue(pass, id)) << id;
  EXPECT_EQ(20, habitatValue(pass, 9414));
  EXPECT_EQ(20, pass.profile->largestHabitatValue);
  EXPECT_EQ(0, pass.profile->terrainSum);
}

// An id is read as the game reads numbers: a sign and leading zeros still name the habitat.
TEST(PreferenceTotals, HabitatIdsWithSignsOrLeadingZerosCount) {
  FirstPass pass = firstPassOf(
      "[cSuitableObjects]\n"
      "v = +9401\nv = 11\n"
      "v = 09402\nv = 12\n"
      "v = 00009403\nv = 13\n"
      "v = -9404\nv = 14\n"
      "v = 19405\nv = 15\n"
      "v = x9406\nv = 16\n"
      "v = 9407\nv = 17\n");
  for (int id = 9400; id <= 9414; ++id) {
    // The ids 9401 to 9403 expect 11 to 13, for example 10 + (9402 - 9400) = 12. The slots of
    // -9404, 19405 and x9406 stay 0, since those texts read as other numbers.
    int expected = id >= 9401 && id <= 9403 ? 10 + (id - 9400) : id == 9407 ? 17 : 0;
    EXPECT_EQ(expected, habitatValue(pass, id)) << id;
  }
  EXPECT_EQ(17, pass.profile->largestHabitatValue);
}

TEST(PreferenceTotals, TerrainSumAddsTheValuesAboveZero) {
  // The pairs are (0, 60), (2, 50), (3, -10) and (4, 0). The sum is 60 + 50 = 110; taking in the
  // -10 would give 100.
  FirstPass pass = firstPassOf("[cCompatibleTerrain]\nv = 0\nv = 60\nv = 2\nv = 50\nv = 3\nv = -10\nv = 4\nv = 0\n");
  EXPECT_EQ(110, pass.profile->terrainSum);
  // Terrain pairs are no habitat pairs, whatever their ids.
  FirstPass habitatId = firstPassOf("[cCompatibleTerrain]\nv = 9400\nv = 60\n");
  EXPECT_EQ(60, habitatId.profile->terrainSum);
  EXPECT_EQ(0, habitatValue(habitatId, 9400));
  EXPECT_EQ(0, habitatId.profile->largestHabitatValue);
}

TEST(PreferenceTotals, PairLinesOutsideTheTwoSectionsAreNotLookedAt) {
  const std::string_view kTexts[] = {
      "v = 9400\nv = 30\n",
      "[cCompatibleAnimals]\nv = 9400\nv = 30\n",
      "[m/Characteristics/Integers]\nv = 9400\nv = 30\n",
      "[Sounds]\nv = 9400\nv = 30\n",
      "[m/Animations]\nv = 9400\nv = 30\n",
  };
  for (std::string_view text : kTexts) {
    SCOPED_TRACE(text);
    // The terrain section added at the end shows that the earlier lines leave no half pair behind:
    // 1 is taken as the id and 30 as its value.
    FirstPass pass = firstPassOf(std::string(text) + "[cCompatibleTerrain]\nv = 1\nv = 30\n");
    EXPECT_EQ(0, habitatValue(pass, 9400));
    EXPECT_EQ(0, pass.profile->largestHabitatValue);
    EXPECT_EQ(30, pass.profile->terrainSum);
    EXPECT_EQ("=", pass.profile->actionNames.text());
    EXPECT_EQ("=", pass.profile->soundNames.text());
  }
}

TEST(PreferenceTotals, NoPairSpansAHeader) {
  // The id 9400 is left pending at the header; 30 then starts a new pair with 40.
  FirstPass pass = firstPassOf("[cSuitableObjects]\nv = 9400\n[cCompatibleTerrain]\nv = 30\nv = 40\n");
  EXPECT_EQ(40, pass.profile->terrainSum);
  EXPECT_EQ(0, habitatValue(pass, 9400));

  // A repeated header also drops the pending id. If 9401 were kept, it would take 9402 as its
  // value and leave 25 without a partner.
  FirstPass same = firstPassOf("[cSuitableObjects]\nv = 9401\n[cSuitableObjects]\nv = 9402\nv = 25\n");
  EXPECT_EQ(0, habitatValue(same, 9401));
  EXPECT_EQ(25, habitatValue(same, 9402));

  // Any header ends the pair, a header the first pass does not know too.
  FirstPass unknown = firstPassOf("[cSuitableObjects]\nv = 9401\n[Unknown]\n[cSuitableObjects]\nv = 9402\nv = 25\n");
  EXPECT_EQ(0, habitatValue(unknown, 9401));
  EXPECT_EQ(25, habitatValue(unknown, 9402));
}

TEST(PreferenceTotals, LineWithoutEqualsStillTakesPartInAPair) {
  // The bare "v" is an id of 0 paired with 9401, so 9402 and 40 form the next pair.
  FirstPass pass = firstPassOf("[cSuitableObjects]\nv\nv = 9401\nv = 9402\nv = 40\n");
  EXPECT_EQ(0, habitatValue(pass, 9401));
  EXPECT_EQ(40, habitatValue(pass, 9402));
  EXPECT_EQ(40, pass.profile->largestHabitatValue);

  // The empty `v =` counts as the value 0 and completes the pair of 9403. If it were skipped, 9403
  // would get the value 9404.
  FirstPass empty = firstPassOf("[cSuitableObjects]\nv = 9403\nv =\nv = 9404\nv = 15\n");
  EXPECT_EQ(0, habitatValue(empty, 9403));
  EXPECT_EQ(15, habitatValue(empty, 9404));
  EXPECT_EQ("", empty.messages);  // `v` draws no "has nothing after '='"
}

TEST(PreferenceTotals, ValuesAreReadAsTheirNumbers) {
  // A sign is accepted and reading stops at the first character that is no digit, so `12abc` gives
  // 12 and `abc` gives 0. A form feed before the digits is not skipped, so that value is 0 as
  // well.
  FirstPass pass = firstPassOf(
      "[cSuitableObjects]\n"
      "v = 9401\nv = +15\n"
      "v = 9402\nv = 12abc\n"
      "v = 9403\nv = abc\n"
      "v = 9404\nv = \f50\n");
  EXPECT_EQ(15, habitatValue(pass, 9401));
  EXPECT_EQ(12, habitatValue(pass, 9402));
  EXPECT_EQ(0, habitatValue(pass, 9403));
  EXPECT_EQ(0, habitatValue(pass, 9404));
  EXPECT_EQ(15, pass.profile->largestHabitatValue);
}

TEST(PreferenceTotals, KeyMustBeExactlyV) {
  // Both spellings carry a full pair of 9400 and 30, so accepting either one would show up as 30
  // in the slot and in the largest value.
  FirstPass pass = firstPassOf("[cSuitableObjects]\nV = 9400\nV = 30\nvv = 9400\nvv = 30\n");
  EXPECT_EQ(0, habitatValue(pass, 9400));
  EXPECT_EQ(0, pass.profile->largestHabitatValue);
}

}  // namespace
}  // namespace zoocheck
