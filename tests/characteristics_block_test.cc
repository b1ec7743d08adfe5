/*
 * Compares the text that printCharacteristics writes for an animal with whole expected strings, so
 * a change in wording, order or line breaks fails a test. Profiles are filled by hand and no
 * animal file is read: blockWith makes a fresh profile, lets the test's lambda set fields, and
 * returns the printed block through blockOf. When one of the first lines is tested, the expected
 * block is joined from the empty-animal constants with that line replaced. When the tested lines
 * come after the breeding line, tail puts the unchanged start in front of them.
 */
#include "report/characteristics_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "profile/animal_profile.h"

namespace zoocheck {
namespace {

// The block of an animal about which nothing was recorded, line by line.
constexpr std::string_view kHeading = "\n[b]Animal Characteristics:[/b]\n\n";
constexpr std::string_view kNoHabitatLine = "Habitat: ?; Location: not set\n";
// 9999 is what an untouched profile holds as its crowd number, so it appears here although no
// crowd was recorded; a recorded 0 prints as 0.
constexpr std::string_view kNoCostLine = "Cost: 0; Crowd number: 9999\n";
// The brackets hold the family and genus texts as they stand, so an empty text leaves empty
// brackets.
constexpr std::string_view kNoFamilyLine = "ZT Family: user made (); ZT Genus: user made ()\n";
constexpr std::string_view kNoBreedingLine = "This animal does not breed.\n";

std::string blockOf(const AnimalProfile& p) {
  std::ostringstream out;
  printCharacteristics(p, out);
  return out.str();
}

// The block of an otherwise empty animal after `set` has changed it.
std::string blockWith(const std::function<void(AnimalProfile&)>& set) {
  // Each call starts from a new profile, so a field set for one table row can't leak into the
  // next.
  auto p = std::make_unique<AnimalProfile>();
  set(*p);
  return blockOf(*p);
}

// What an otherwise empty animal prints after its breeding line.
std::string tail(std::string_view lines) {
  // This fits only tests that leave the habitat, cost, family and breeding fields alone, because
  // the four lines for those are taken from the constants. Pass an empty string to expect nothing
  // after the breeding line.
  return std::string(kHeading) + std::string(kNoHabitatLine) + std::string(kNoCostLine) + std::string(kNoFamilyLine) +
         std::string(kNoBreedingLine) + std::string(lines);
}

// Sets the flag and leaves the setting's text untouched. Nothing here derives one from the other,
// so a test has to set whichever of the two the printed line depends on: flags for yes/no
// abilities, text for numbers and names.
void setFlag(Setting& setting, SettingFlag flag) { setting.flag = flag; }

// This is the baseline that the other tests build on. If a default line changes, this test fails
// together with those that use the constants, so look here first.
TEST(Characteristics, EmptyAnimal) {
  auto p = std::make_unique<AnimalProfile>();
  EXPECT_EQ(tail(""), blockOf(*p));
}

TEST(Characteristics, HabitatLocationAndEraLine) {
  struct Case {
    std::int64_t habitat, location, era;
    std::string_view expected;
  };
  // Index 0 and index 14 have names, while their neighbours -1 and 15 print a question mark.
  // Locations 9615 and 9630 share one name. A location of 0 is "not set", and an unlisted one such
  // as 9619 or -5 shows its number in brackets. Era 0 drops the era part altogether; 9620 to 9623
  // have names, and other nonzero values, even -3 or 1, print as user made.
  constexpr Case kCases[] = {
      {-9400, 0, 0, "Habitat: ?; Location: not set\n"},
      {0, 9600, 0, "Habitat: Savannah; Location: Africa\n"},
      {14, 9633, 0, "Habitat: Bad-habitat; Location: Many Oceans Worldwide\n"},
      {15, 9615, 0, "Habitat: ?; Location: Pacific Ocean\n"},
      {-1, 9630, 0, "Habitat: ?; Location: Pacific Ocean\n"},
      {5, 9619, 0, "Habitat: Rainforest; Location: user made (9619)\n"},
      {5, -5, 0, "Habitat: Rainforest; Location: user made (-5)\n"},
      {13, 0, 9620, "Habitat: Aquatic; Location: not set; Era: Triassic\n"},
      {13, 9625, 9621, "Habitat: Aquatic; Location: Tropical Oceans Worldwide; Era: Jurassic\n"},
      {9, 9614, 9622, "Habitat: Desert; Location: North Africa; Era: Cretaceous\n"},
      {8, 9608, 9623, "Habitat: Tundra; Location: Arctic; Era: Ice Age\n"},
      {8, 9608, 9624, "Habitat: Tundra; Location: Arctic; Era: user made (9624)\n"},
      {8, 9608, -3, "Habitat: Tundra; Location: Arctic; Era: user made (-3)\n"},
      {8, 9608, 1, "Habitat: Tundra; Location: Arctic; Era: user made (1)\n"},
  };
  for (const Case& c : kCases) {
    // The rows share one EXPECT_EQ, so the trace is what tells which row failed.
    SCOPED_TRACE(std::to_string(c.habitat) + " " + std::to_string(c.location) + " " + std::to_string(c.era));
    std::string block = blockWith([&](AnimalProfile& p) {
      p.habitatIndex = c.habitat;
      p.location = c.location;
      p.era = c.era;
    });
    // The lines after the habitat line must keep their defaults, which shows that habitat,
    // location and era change no other line.
    EXPECT_EQ(std::string(kHeading) + std::string(c.expected) + std::string(kNoCostLine) + std::string(kNoFamilyLine) +
                  std::string(kNoBreedingLine),
              block);
  }
}

TEST(Characteristics, CostCrowdAndBashStrengthLine) {
  struct Case {
    std::int64_t cost, crowd, bash;
    std::string_view expected;
  };
  // A bash strength of 0 leaves that part out, but -20 is printed, so the test is for nonzero and
  // not for above zero. Cost and crowd number are printed whatever their value, including 0 and
  // -4.
  constexpr Case kCases[] = {
      {0, 9999, 0, "Cost: 0; Crowd number: 9999\n"},
      {2000, 3, 140, "Cost: 2000; Crowd number: 3; Bash strength: 140\n"},
      {500, 0, -20, "Cost: 500; Crowd number: 0; Bash strength: -20\n"},
      {99999999, -4, 99999999, "Cost: 99999999; Crowd number: -4; Bash strength: 99999999\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    std::string block = blockWith([&](AnimalProfile& p) {
      p.highestPurchaseCost = c.cost;
      p.lowestCrowd = c.crowd;
      p.highestBashStrength = c.bash;
    });
    EXPECT_EQ(std::string(kHeading) + std::string(kNoHabitatLine) + std::string(c.expected) +
                  std::string(kNoFamilyLine) + std::string(kNoBreedingLine),
              block);
  }
}

TEST(Characteristics, FamilyAndGenusLine) {
  struct Case {
    std::string_view family, genus;
    SettingFlag eggs;
    std::string_view expected;
  };
  using F = SettingFlag;
  // The lookup goes by the number at the start of the text: "5206abc" counts as 5206 and " 5106"
  // as 5106. If the number has no name, the brackets show the text as it was given, so "abc" stays
  // "abc". 5202 is Bear as a family and as a genus, and so is genus 5102. The eggs part needs
  // kNonZero; kZeroOnly prints nothing. The row with percent signs checks that setting text is
  // never used as a format string.
  constexpr Case kCases[] = {
      {"5206", "5107", F::kNotSet, "ZT Family: Cat; ZT Genus: Tiger\n"},
      {"5206abc", " 5106", F::kNotSet, "ZT Family: Cat; ZT Genus: Lion\n"},
      {"5209", "5202", F::kNotSet, "ZT Family: user made (5209); ZT Genus: Bear\n"},
      {"5202", "5102", F::kNotSet, "ZT Family: Bear; ZT Genus: Bear\n"},
      {"abc", "5190", F::kNotSet, "ZT Family: user made (abc); ZT Genus: user made (5190)\n"},
      {"", "", F::kNonZero, "ZT Family: user made (); ZT Genus: user made (); Lays eggs\n"},
      {"5211", "5122", F::kNonZero, "ZT Family: Bird; ZT Genus: Ostrich; Lays eggs\n"},
      {"5211", "5122", F::kZeroOnly, "ZT Family: Bird; ZT Genus: Ostrich\n"},
      {"%s%n", "%d", F::kNotSet, "ZT Family: user made (%s%n); ZT Genus: user made (%d)\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    std::string block = blockWith([&](AnimalProfile& p) {
      // The texts are assigned directly and their flags stay as in a fresh profile, so the family
      // and genus names are shown to come from the text.
      p.cFamily.text.assign(c.family);
      p.cGenus.text.assign(c.genus);
      setFlag(p.cLaysEggs, c.eggs);
    });
    EXPECT_EQ(std::string(kHeading) + std::string(kNoHabitatLine) + std::string(kNoCostLine) + std::string(c.expected) +
                  std::string(kNoBreedingLine),
              block);
  }
}

TEST(Characteristics, BreedingLines) {
  struct Case {
    std::string_view offspring, chance, threshold, expected;
  };
  // Offspring is looked at first: a text that reads as 0, such as "", "00" or "abc", means no
  // breeding, whatever the chance says. "-2" is nonzero and so counts as breeding. With offspring
  // but a chance that reads as 0, as "0" and "x" do, the research sentence comes first and the
  // happiness line still follows. The threshold is printed as text, so "%s" comes out unchanged.
  constexpr Case kCases[] = {
      {"", "0", "0", "This animal does not breed.\n"},
      {"0", "10", "50", "This animal does not breed.\n"},
      {"00", "10", "50", "This animal does not breed.\n"},
      {"abc", "10", "50", "This animal does not breed.\n"},
      {"1", "10", "50", "Minimum happiness needed for chance of breeding: 50\n"},
      {"-2", "10", "50", "Minimum happiness needed for chance of breeding: 50\n"},
      {"1", "0", "0",
       "This animal does not breed initially,\nbut might if appropriate research is completed in ZT.\n"
       "Minimum happiness needed for chance of breeding: 0\n"},
      {"2", "x", "%s",
       "This animal does not breed initially,\nbut might if appropriate research is completed in ZT.\n"
       "Minimum happiness needed for chance of breeding: %s\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.offspring) + "|" + std::string(c.chance));
    std::string block = blockWith([&](AnimalProfile& p) {
      p.cOffspring.text.assign(c.offspring);
      p.cReproductionChance.text.assign(c.chance);
      p.cHappyReproduceThreshold.text.assign(c.threshold);
    });
    EXPECT_EQ(std::string(kHeading) + std::string(kNoHabitatLine) + std::string(kNoCostLine) +
                  std::string(kNoFamilyLine) + std::string(c.expected),
              block);
  }
}

TEST(Characteristics, ShelterLines) {
  struct Case {
    std::string_view shelter, ztShelter, expected;
  };
  // A question mark stands for no shelter found. The second line needs a preferred shelter and a
  // ZT shelter that differs from it: equal names give one line, and a ZT shelter without a
  // preferred one gives none.
  constexpr Case kCases[] = {
      {"?", "?", ""},
      {"Rock Cave", "?", "Preferred shelter: Rock Cave\n"},
      {"Small Wood Shelter", "Small Wood Shelter", "Preferred shelter: Small Wood Shelter\n"},
      {"Rock Cave", "Small Wood Shelter",
       "Preferred shelter: Rock Cave\nPreferred ZT shelter allowing any animal without hack: Small Wood Shelter\n"},
      {"?", "Small Wood Shelter", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.shelter) + "|" + std::string(c.ztShelter));
    std::string block = blockWith([&](AnimalProfile& p) {
      p.preferredShelter = c.shelter;
      p.preferredZtShelter = c.ztShelter;
    });
    EXPECT_EQ(tail(c.expected), block);
  }
}

TEST(Characteristics, FenceLine) {
  struct Case {
    std::string_view crushes, testChance, expected;
  };
  // Singular "level" depends on the text being exactly "1"; "01" is the same number but prints "01
  // levels". Both "" and "0" leave a sentence out, while a test chance of "-5" is nonzero and
  // prints. The two sentences are independent and share one line, joined by a space when both
  // apply.
  constexpr Case kCases[] = {
      {"", "", ""},
      {"0", "0", ""},
      {"1", "25", "Crushes fences up to 1 level. Tests if fence is electrified.\n"},
      {"1", "", "Crushes fences up to 1 level.\n"},
      {"3", "", "Crushes fences up to 3 levels.\n"},
      {"01", "0", "Crushes fences up to 01 levels.\n"},
      {"12345678", "99999999", "Crushes fences up to 12345678 levels. Tests if fence is electrified.\n"},
      {"0", "15", "Tests if fence is electrified.\n"},
      {"", "-5", "Tests if fence is electrified.\n"},
      {"%s", "", "Crushes fences up to %s levels.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.crushes) + "|" + std::string(c.testChance));
    std::string block = blockWith([&](AnimalProfile& p) {
      p.cCrushesFences.text.assign(c.crushes);
      p.cTestFenceChance.text.assign(c.testChance);
    });
    EXPECT_EQ(tail(c.expected), block);
  }
}

TEST(Characteristics, KeeperLine) {
  struct Case {
    std::int64_t keeper;
    SettingFlag heli;
    std::string_view expected;
  };
  using F = SettingFlag;
  // 9551 and 9552 name a specialist, and the neighbours 9550 and 9553 print nothing, the same as
  // 0. The DRT Base sentence depends on the flag alone, so it also stands on its own line start
  // when no specialist is named. No stray space or empty line may be left when one half is
  // missing.
  constexpr Case kCases[] = {
      {0, F::kNotSet, ""},
      {9550, F::kZeroOnly, ""},
      {9551, F::kNotSet, "Needs Scientist.\n"},
      {9552, F::kNotSet, "Needs Marine Specialist.\n"},
      {9552, F::kNonZero, "Needs Marine Specialist. Zoo can use DRT Base if animal escapes.\n"},
      {9551, F::kNonZero, "Needs Scientist. Zoo can use DRT Base if animal escapes.\n"},
      {0, F::kNonZero, "Zoo can use DRT Base if animal escapes.\n"},
      {9553, F::kNonZero, "Zoo can use DRT Base if animal escapes.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keeper);
    std::string block = blockWith([&](AnimalProfile& p) {
      p.keeper = c.keeper;
      setFlag(p.cHeliRecovery, c.heli);
    });
    EXPECT_EQ(tail(c.expected), block);
  }
}

TEST(Characteristics, FenceThenKeeperLine) {
  std::string block = blockWith([](AnimalProfile& p) {
    p.cCrushesFences.text.assign("2");
    p.cTestFenceChance.text.assign("15");
    p.keeper = 9551;
    setFlag(p.cHeliRecovery, SettingFlag::kNonZero);
  });
  // Fences and keeper are each built from two optional sentences. With all four present, the fence
  // line must end before the keeper line begins instead of the sentences running together.
  EXPECT_EQ(tail("Crushes fences up to 2 levels. Tests if fence is electrified.\n"
                 "Needs Scientist. Zoo can use DRT Base if animal escapes.\n"),
            block);
}

TEST(Characteristics, SwimmingLines) {
  struct Case {
    std::string name;
    SettingFlag swims, surface, underwater, onlyUnderwater;
    std::string_view depth, expected;
  };
  using F = SettingFlag;
  // The water terrain line depends on cSwims, and the tank line needs cSurface or cUnderwater. The
  // depth is left out for "", "0" and "1" and is compared as text, so "01" and even "%s" are
  // printed as a minimum depth. "Must stay in tanks" needs the tank line and cOnlyUnderwater, and
  // is dropped when the animal also swims in water terrain: with depth "3", the "swims and tanks"
  // row ends at "3 levels."
  const Case kCases[] = {
      {"swims", F::kNonZero, F::kNotSet, F::kNotSet, F::kNotSet, "", "Animal can swim in water terrain.\n"},
      {"swims 0", F::kZeroOnly, F::kZeroOnly, F::kZeroOnly, F::kNonZero, "3", ""},
      {"must stay in deep tanks", F::kNotSet, F::kNotSet, F::kNonZero, F::kNonZero, "3",
       "Animal can swim in tanks with minimum depth of 3 levels and must stay in tanks.\n"},
      {"swims and tanks", F::kNonZero, F::kNotSet, F::kNonZero, F::kNonZero, "3",
       "Animal can swim in water terrain.\nAnimal can swim in tanks with minimum depth of 3 levels.\n"},
      {"depth 1", F::kNotSet, F::kNonZero, F::kNotSet, F::kNotSet, "1", "Animal can swim in tanks.\n"},
      {"depth 0", F::kNotSet, F::kNonZero, F::kNotSet, F::kNotSet, "0", "Animal can swim in tanks.\n"},
      {"no depth", F::kNotSet, F::kNonZero, F::kNotSet, F::kNonZero, "",
       "Animal can swim in tanks and must stay in tanks.\n"},
      {"depth 01", F::kNotSet, F::kNonZero, F::kNotSet, F::kNotSet, "01",
       "Animal can swim in tanks with minimum depth of 01 levels.\n"},
      {"depth text", F::kNotSet, F::kNonZero, F::kNotSet, F::kZeroOnly, "%s",
       "Animal can swim in tanks with minimum depth of %s levels.\n"},
      {"only underwater without tanks", F::kNotSet, F::kNotSet, F::kNotSet, F::kNonZero, "3", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string block = blockWith([&](AnimalProfile& p) {
      setFlag(p.cSwims, c.swims);
      setFlag(p.cSurface, c.surface);
      setFlag(p.cUnderwater, c.underwater);
      setFlag(p.cOnlyUnderwater, c.onlyUnderwater);
      // The depth is set in every row, even those that print no tank line, to show that a depth
      // alone prints nothing.
      p.cDepthMin.text.assign(c.depth);
    });
    EXPECT_EQ(tail(c.expected), block);
  }
}

TEST(Characteristics, AbilityLinesInOrder) {
  // The fields are set in a different order from the one expected below, which makes plain that
  // the printer fixes the order of the lines.
  std::string block = blockWith([](AnimalProfile& p) {
    setFlag(p.cTall, SettingFlag::kNonZero);
    p.cliffClimber = true;
    p.climber = true;
    p.jumper = true;
    setFlag(p.cSwims, SettingFlag::kNonZero);
    setFlag(p.cSurface, SettingFlag::kNonZero);
  });
  EXPECT_EQ(tail("Animal can swim in water terrain.\nAnimal can swim in tanks.\nAnimal can jump.\n"
                 "Animal can climb objects.\nAnimal can climb cliffs.\nAnimal can walk over small objects.\n"),
            block);
  // One ability alone prints one line, so climbing cliffs does not imply climbing objects.
  EXPECT_EQ(tail("Animal can climb cliffs.\n"), blockWith([](AnimalProfile& p) { p.cliffClimber = true; }));
  // A cTall setting whose flag is kZeroOnly was present but zero, and it counts as not tall.
  EXPECT_EQ(tail(""), blockWith([](AnimalProfile& p) { setFlag(p.cTall, SettingFlag::kZeroOnly); }));
}

TEST(Characteristics, KeeperFoodNote) {
  struct Case {
    std::string_view food, expected;
  };
  // The note appears when the number at the start of the text lies outside 0 to 5: "05" reads as 5
  // and passes, while "6abc" reads as 6 and fails. The brackets repeat the text and not the number
  // read from it. Text without a number, such as "x" or "", gives no note.
  constexpr Case kCases[] = {
      {"", ""},
      {"0", ""},
      {"5", ""},
      {"05", ""},
      {"6", "Cannot be used in original Zoo Tycoon: cKeeperFoodType (6) is not 0 to 5.\n"},
      {"12", "Cannot be used in original Zoo Tycoon: cKeeperFoodType (12) is not 0 to 5.\n"},
      {"6abc", "Cannot be used in original Zoo Tycoon: cKeeperFoodType (6abc) is not 0 to 5.\n"},
      {"-1", "Cannot be used in original Zoo Tycoon: cKeeperFoodType (-1) is not 0 to 5.\n"},
      {"x", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.food);
    std::string block = blockWith([&](AnimalProfile& p) {
      p.cKeeperFoodType.text.assign(c.food);
      // Jumping puts a line in front of the note, so the rows also check that the note follows the
      // abilities directly.
      p.jumper = true;
    });
    EXPECT_EQ(tail("Animal can jump.\n" + std::string(c.expected)), block);
  }
}

TEST(Characteristics, WholeBlockInOrder) {
  // Every optional line is switched on here, with values that pick the longer variants: a zero
  // chance with offspring gives the research sentence, and two different shelters give both
  // shelter lines.
  std::string block = blockWith([](AnimalProfile& p) {
    p.habitatIndex = 5;
    p.location = 9601;
    p.era = 9623;
    p.highestPurchaseCost = 2000;
    p.lowestCrowd = 2;
    p.highestBashStrength = 140;
    p.cFamily.text.assign("5206");
    p.cGenus.text.assign("5107");
    setFlag(p.cLaysEggs, SettingFlag::kNonZero);
    p.cOffspring.text.assign("2");
    p.cReproductionChance.text.assign("0");
    p.cHappyReproduceThreshold.text.assign("90");
    p.preferredShelter = "Rock Cave";
    p.preferredZtShelter = "Small Wood Shelter";
    p.cCrushesFences.text.assign("2");
    p.cTestFenceChance.text.assign("15");
    p.keeper = 9552;
    setFlag(p.cHeliRecovery, SettingFlag::kNonZero);
    setFlag(p.cSwims, SettingFlag::kNonZero);
    setFlag(p.cUnderwater, SettingFlag::kNonZero);
    setFlag(p.cOnlyUnderwater, SettingFlag::kNonZero);
    p.cDepthMin.text.assign("2");
    p.jumper = true;
    p.climber = true;
    p.cliffClimber = true;
    setFlag(p.cTall, SettingFlag::kNonZero);
    p.cKeeperFoodType.text.assign("7");
  });
  // Written out in full instead of using the constants, so an error in a constant can't hide
  // itself. cOnlyUnderwater is set, yet "must stay in tanks" is absent because cSwims is set too.
  EXPECT_EQ(
      "\n[b]Animal Characteristics:[/b]\n\n"
      "Habitat: Rainforest; Location: India; Era: Ice Age\n"
      "Cost: 2000; Crowd number: 2; Bash strength: 140\n"
      "ZT Family: Cat; ZT Genus: Tiger; Lays eggs\n"
      "This animal does not breed initially,\n"
      "but might if appropriate research is completed in ZT.\n"
      "Minimum happiness needed for chance of breeding: 90\n"
      "Preferred shelter: Rock Cave\n"
      "Preferred ZT shelter allowing any animal without hack: Small Wood Shelter\n"
      "Crushes fences up to 2 levels. Tests if fence is electrified.\n"
      "Needs Marine Specialist. Zoo can use DRT Base if animal escapes.\n"
      "Animal can swim in water terrain.\n"
      "Animal can swim in tanks with minimum depth of 2 levels.\n"
      "Animal can jump.\n"
      "Animal can climb objects.\n"
      "Animal can climb cliffs.\n"
      "Animal can walk over small objects.\n"
      "Cannot be used in original Zoo Tycoon: cKeeperFoodType (7) is not 0 to 5.\n",
      block);
}

}  // namespace
}  // namespace zoocheck
