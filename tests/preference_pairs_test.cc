/*
 * Checks how the second pass turns the "v = id", "v = value" lines of a configuration into facts
 * about an animal. Most tests prepare a profile with the values the first pass would have left,
 * run secondPassOver() on a short text, and compare the messages it returns and the fields it
 * fills in that same profile; a second run on one profile builds on the first. The last tests send
 * a whole configuration through both passes with reportOf() and look at the printed report.
 */
#include "pass2/preference_pairs.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/object_catalogue.h"
#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass2/second_pass.h"
#include "scan/line_scanner.h"
#include "test_util.h"

namespace zoocheck {
namespace {

// A profile as the first pass and its checks leave it: an exhibit of 40 squares and a terrain sum of 100.
std::unique_ptr<AnimalProfile> profileFor(std::int64_t exhibitSize = 40, std::int64_t terrainSum = 100) {
  auto profile = std::make_unique<AnimalProfile>();
  profile->DefaultSubtype.text.assign("m");
  profile->exhibitSize = exhibitSize;
  profile->terrainSum = terrainSum;
  return profile;
}

// "v = id\nv = value\n" for each pair.
std::string pairs(const std::vector<std::pair<std::string, std::string>>& idsAndValues) {
  std::string text;
  // The vector keeps order and repeated ids, which a map would lose; many cases depend on both.
  for (const auto& [id, value] : idsAndValues) text += "v = " + id + "\nv = " + value + "\n";
  return text;
}

// A failed EXPECT does not end the test, so the return below guards against indexing with a
// negative position when the catalogue has no such id.
std::int64_t ownValueOf(const AnimalProfile& profile, int id) {
  int position = findObjectPosition(id);
  EXPECT_GE(position, 0) << id;
  return position < 0 ? 0 : profile.objectOwnValues[position];
}

// Returns a reference, so that a test can set the value directly. Habitats are numbered from 9400:
// 9410 is index 10.
std::int64_t& habitatValue(AnimalProfile& profile, int habitat) { return profile.habitatValues[habitat - 9400]; }

// The messages end in a newline, so expected output is built by joining them, and an exact
// comparison also catches a message too many.
const std::string kMissingEquals = "*** Warning: 'v' is missing an '=' after it.\n";
std::string notANumber(std::string_view value) {
  return "*** Warning: 'v =' value of '" + std::string(value) + "' is not a valid number.\n";
}
std::string multipleSettings(int id) {
  return "*** Warning: Item id " + std::to_string(id) + " has multiple settings in [cSuitableObjects].\n";
}

// A 'v' line without '=' is reported and otherwise passed over. In each case 8100 still gets the
// value 10 and its shelter is liked; had the bad line been taken as the value, the 10 would have
// become the next id.
TEST(PreferencePairs, MissingEqualsLeavesThePendingIdPending) {
  struct Case {
    std::string text;
    std::string messages;
  };
  const Case kCases[] = {
      {"v = 8100\nv\nv = 10\n", kMissingEquals},
      {"v = 8100\nv 99\nv = 10\n", kMissingEquals},
      {"v = 8100\nv ; no value\nv\nv = 10\n", kMissingEquals + kMissingEquals},
      {"v\nv = 8100\nv = 10\n", kMissingEquals},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    auto profile = profileFor();
    EXPECT_EQ(c.messages, secondPassOver("[cSuitableObjects]\n" + c.text, *profile));
    EXPECT_EQ("Rock Cave", profile->likedShelters.text());
  }
  // In any section, and before the first header.
  auto profile = profileFor();
  // The warning does not depend on the section: the first line stands before any header, the
  // second in [cCompatibleAnimals].
  EXPECT_EQ(kMissingEquals + kMissingEquals, secondPassOver("v\n[cCompatibleAnimals]\nv\n", *profile));
}

TEST(PreferencePairs, ValuesThatAreNoNumber) {
  // The pair 8100 = value, then the pair 8104 = 4: a dropped pair leaves no id pending, so the second
  // pair is read as it stands.
  struct Case {
    std::string value;
    std::string messages;
    std::string_view likedShelters;
    bool zeroPair;
  };
  // In these cases a value that starts with a digit or '-' keeps its pair, with a warning if
  // something unreadable follows: "12x" goes on as 12, "5.5" as 5. Other starts, and an empty
  // value, drop the pair. zeroPair tells the two apart where no shelter appears: "--5" and "0x10"
  // are kept as 0 and set it, while "x12" is dropped and does not.
  const Case kCases[] = {
      {"x12", notANumber("x12"), "Small Lean-to", false},
      {"12x", notANumber("12x"), "Rock Cave, Small Lean-to", false},  // goes on with 12
      {"", notANumber(""), "Small Lean-to", false},
      {"; comment", notANumber(""), "Small Lean-to", false},
      {"+5", notANumber("+5"), "Small Lean-to", false},
      {".5", notANumber(".5"), "Small Lean-to", false},
      {"-", "", "Small Lean-to", true},  // no later character, the number 0
      {"--5", notANumber("--5"), "Small Lean-to", true},
      {"1-2", notANumber("1-2"), "Rock Cave, Small Lean-to", false},
      {"5.5", notANumber("5.5"), "Rock Cave, Small Lean-to", false},
      {"-5", "", "Small Lean-to", false},
      {"0x10", notANumber("0x10"), "Small Lean-to", true},
      {"%s%d%n", notANumber("%s%d%n"), "Small Lean-to", false},  // the value is text, never a format
      {"123456789", "", "Rock Cave, Small Lean-to", false},      // cut to 12345678
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    auto profile = profileFor();
    // 8104 = 4 follows each value as a probe: if the dropped pair had left 8100 waiting, 8104
    // would be read as its value and Small Lean-to would be missing.
    std::string text = "[cSuitableObjects]\nv = 8100\nv = " + c.value + "\n" + pairs({{"8104", "4"}});
    EXPECT_EQ(c.messages, secondPassOver(text, *profile));
    EXPECT_EQ(c.likedShelters, profile->likedShelters.text());
    EXPECT_EQ(c.zeroPair, profile->zeroObjectPairSeen);
  }
}

TEST(PreferencePairs, PairsNeverSpanAHeader) {
  auto profile = profileFor();
  // A header clears a waiting id, even a header of the same section. Otherwise the first 8100
  // would take 8104 as its value, and the second 8100 would take the terrain id 2, leaving 50 to
  // wait as an id.
  EXPECT_EQ("", secondPassOver("[cSuitableObjects]\nv = 8100\n[cSuitableObjects]\n" + pairs({{"8104", "4"}}) +
                                   "v = 8100\n[cCompatibleTerrain]\nv = 2\nv = 50\n",
                               *profile));
  EXPECT_EQ("Small Lean-to", profile->likedShelters.text());
  EXPECT_EQ("Sand", profile->mainTerrain);
}

TEST(PreferencePairs, OtherLinesBetweenIdAndValueLeaveThePairWhole) {
  auto profile = profileFor();
  // The key must be exactly "v": "V", "vv" and a comment do not fill the pair. cCrowd is still
  // read for its own sake while the pair is open.
  EXPECT_EQ("", secondPassOver("[cSuitableObjects]\nv = 8100\ncCrowd = 4\nV = 99\nvv = 99\n; v = 99\nx = 1\n"
                               "v = 10\n",
                               *profile));
  EXPECT_EQ("Rock Cave", profile->likedShelters.text());
  EXPECT_EQ(4, profile->lowestCrowd);
}

TEST(PreferencePairs, ValuesOfTheAnimalsOwnFamilyGenusNameAndType) {
  auto profile = profileFor();
  profile->cFamily.text.assign("5300");
  profile->cGenus.text.assign("5400");
  profile->cNameID.text.assign("5600");
  profile->Type.text.assign("lion");
  // Ids are compared with the animal's own settings as text: "05600" is not "5600" and "Lion" is
  // not "lion", so the values 7 and 4 stay. The first pair stands before any header and counts
  // too, until 20 replaces its -9.
  EXPECT_EQ("", secondPassOver(pairs({{"5300", "-9"}}) + "[cCompatibleAnimals]\n" +
                                   pairs({{"5300", "20"}, {"5400", "-3"}, {"5600", "7"}, {"lion", "4"}}) +
                                   "[cSuitableObjects]\n" + pairs({{"05600", "1"}, {"Lion", "1"}}),
                               *profile));
  EXPECT_EQ(20, profile->familyValue);
  EXPECT_EQ(-3, profile->genusValue);
  EXPECT_EQ(7, profile->nameIdValue);
  EXPECT_EQ(4, profile->typeValue);

  // The last pair wins, in any section; a dropped pair sets nothing.
  EXPECT_EQ(notANumber("x"),
            secondPassOver("[cCompatibleTerrain]\n" + pairs({{"5300", "-1"}, {"5400", "x"}}), *profile));
  // The profile is the one from the run above: 5300 goes from 20 to -1, while the pair with value
  // "x" is dropped and leaves genusValue at -3.
  EXPECT_EQ(-1, profile->familyValue);
  EXPECT_EQ(-3, profile->genusValue);
}

// cGenus is left unset, so its text is empty and equals the id of "v =", which has its '=' and
// draws no warning. The three settings that are filled in do not match and keep 0.
TEST(PreferencePairs, EmptyIdEqualsTheTextOfAMissingSetting) {
  auto profile = profileFor();
  profile->cFamily.text.assign("5300");
  profile->cNameID.text.assign("5600");
  profile->Type.text.assign("lion");
  EXPECT_EQ("", secondPassOver("[cCompatibleAnimals]\nv =\nv = -7\n", *profile));
  EXPECT_EQ(-7, profile->genusValue);
  EXPECT_EQ(0, profile->familyValue);
  EXPECT_EQ(0, profile->nameIdValue);
  EXPECT_EQ(0, profile->typeValue);
}

// The same pair sets a different flag depending on the section it stands in, and none in
// [cCompatibleAnimals] or before the first header.
TEST(PreferencePairs, ZeroPairsAreNotedInTheirSection) {
  struct Case {
    std::string section;
    bool objects, terrain;
  };
  const Case kCases[] = {{"[cSuitableObjects]\n", true, false},
                         {"[cCompatibleTerrain]\n", false, true},
                         {"[cCompatibleAnimals]\n", false, false},
                         {"", false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.section);
    auto profile = profileFor();
    EXPECT_EQ("", secondPassOver(c.section + pairs({{"6100", "0"}}), *profile));
    EXPECT_EQ(c.objects, profile->zeroObjectPairSeen);
    EXPECT_EQ(c.terrain, profile->zeroTerrainPairSeen);
  }
}

TEST(PreferencePairs, TerrainSharesOfTheExhibit) {
  struct Case {
    std::int64_t exhibitSize;
    std::vector<std::pair<std::string, std::string>> terrain;
    std::string_view mainTerrain;
    std::int64_t mainSquares;
    std::string_view list;
  };
  // A share is value * squares / sum, rounded half up as (value * squares * 2 + sum) / (2 * sum).
  // The terrain with the highest value gets no share of its own but what the others leave: 40 - 12
  // - 8 = 20. Values of 0 or less are not listed, and with none above 0 the main terrain has no
  // name and keeps all 40 squares.
  const Case kCases[] = {
      // (30 * 40 * 2 + 100) / 200 = 12 and (20 * 40 * 2 + 100) / 200 = 8.
      {40, {{"0", "30"}, {"2", "50"}, {"3", "20"}}, "Sand", 20, "12 Grass, 8 Dirt"},
      // 7.5 squares go up to 8.
      {30, {{"2", "75"}, {"0", "25"}}, "Sand", 22, "8 Grass"},
      // The first of two equal values stays the main terrain.
      {40, {{"0", "50"}, {"2", "50"}}, "Grass", 20, "20 Sand"},
      // A terrain is listed when it loses the lead.
      {40, {{"3", "10"}, {"0", "20"}, {"2", "70"}}, "Sand", 28, "4 Dirt, 8 Grass"},
      {40, {{"17", "60"}, {"-1", "40"}}, "?", 24, "16 ?"},
      {40, {{"x", "100"}}, "Grass", 40, ""},
      {40, {{"13", "70"}, {"16", "30"}}, "Coniferous Floor", 28, "12 Trampled"},
      {40, {{"0", "0"}, {"2", "-5"}, {"3", "100"}}, "Dirt", 40, ""},
      {1, {{"0", "70"}, {"2", "30"}}, "Grass", 1, "0 Sand"},
      {40, {{"2", "0"}}, "", 40, ""},
  };
  // The sum given to the profile is 100 for each case, whatever the pairs add up to; in a whole
  // run it comes from the first pass.
  for (const Case& c : kCases) {
    std::string text = "[cCompatibleTerrain]\n" + pairs(c.terrain);
    SCOPED_TRACE(text);
    auto profile = profileFor(c.exhibitSize, 100);
    EXPECT_EQ("", secondPassOver(text, *profile));
    EXPECT_EQ(c.mainTerrain, profile->mainTerrain);
    EXPECT_EQ(c.mainSquares, profile->mainTerrainSquares);
    EXPECT_EQ(c.list, profile->terrainList.text());
  }
}

// A share that cannot be used is neither listed nor taken from the main terrain, which then keeps
// the whole exhibit.
TEST(PreferencePairs, TerrainSharesOutsideZeroTo32767AreNotUsed) {
  struct Case {
    std::int64_t exhibitSize, terrainSum;
    std::vector<std::pair<std::string, std::string>> terrain;
    std::int64_t mainSquares;
    std::string_view list;
  };
  // The first two cases stand on either side of the limit: (50 * 65534 * 2 + 100) / 200 = 32767 is
  // used, and with 65536 squares the result is 32768 and is not. In the fourth, the main terrain
  // keeps 99999999 - 29991 = 99970008.
  const Case kCases[] = {
      {65534, 100, {{"0", "50"}, {"2", "50"}}, 32767, "32767 Sand"},
      {65536, 100, {{"0", "50"}, {"2", "50"}}, 65536, ""},
      // A terrain sum of 0 (the first pass paired the lines differently) makes every share unusable.
      {40, 0, {{"0", "50"}, {"2", "30"}}, 40, ""},
      // Exact arithmetic: 30000 * 99999999 * 2 is far beyond 32 bits; the share is 29991.
      {99999999, 100029999, {{"0", "99999999"}, {"2", "30000"}}, 99970008, "29991 Sand"},
      // 1660207 * 9999999800000001 * 2 needs more than 64 bits; wrapped to 64 bits it would give a
      // usable 15935, while the true share is about 1.6e14.
      {9999999800000001, 101660206, {{"0", "99999999"}, {"2", "1660207"}}, 9999999800000001, ""},
  };
  for (const Case& c : kCases) {
    std::string text = "[cCompatibleTerrain]\n" + pairs(c.terrain);
    SCOPED_TRACE(text);
    auto profile = profileFor(c.exhibitSize, c.terrainSum);
    EXPECT_EQ("", secondPassOver(text, *profile));
    EXPECT_EQ("Grass", profile->mainTerrain);
    EXPECT_EQ(c.mainSquares, profile->mainTerrainSquares);
    EXPECT_EQ(c.list, profile->terrainList.text());
  }
}

TEST(PreferencePairs, TerrainListKeepsRoomForTheShare) {
  // One square and a sum of 100: values up to 49 get 0 squares, 50 gets 1.
  auto profile = profileFor(1, 100);
  // With the highest value first, no later terrain takes the lead, so each one goes straight to
  // the list in the order given.
  std::vector<std::pair<std::string, std::string>> terrain = {{"5", "99"}};  // Brown Stone stays the main terrain
  for (int i = 0; i < 5; ++i) terrain.push_back({"0", "1"});                 // "0 Grass"
  for (int i = 0; i < 368; ++i) terrain.push_back({"2", "1"});               // "0 Sand"
  // The list now holds 5 * 7 + 368 * 6 + 372 * 2 = 2987 characters. "1 Grass" would fit by the plain
  // rule (2987 + 7 + 2), but the terrain list wants room for a five-digit share: 2987 + 5 + 8 > 2999.
  // Its square is still handed out.
  terrain.push_back({"0", "50"});
  // "Snow" fits: 2987 + 4 + 8 = 2999; after it nothing more does.
  terrain.push_back({"8", "1"});
  // The list is now at 2995 characters, and another Snow would need 4 + 8 more.
  terrain.push_back({"8", "1"});
  secondPassOver("[cCompatibleTerrain]\n" + pairs(terrain), *profile);
  std::string_view list = profile->terrainList.text();
  // 2987 characters and ", 0 Snow" make 2995. The share is written with its one digit, although
  // room for five was asked for.
  EXPECT_EQ(2995u, list.size());
  EXPECT_TRUE(list.starts_with("0 Grass, 0 Grass, 0 Grass, 0 Grass, 0 Grass, 0 Sand, ")) << list.substr(0, 60);
  EXPECT_TRUE(list.ends_with(", 0 Sand, 0 Sand, 0 Snow")) << list.substr(list.size() - 40);
  EXPECT_EQ(std::string_view::npos, list.find("1 Grass"));
  EXPECT_EQ("Brown Stone", profile->mainTerrain);
  // The 50 for Grass gives (50 * 1 * 2 + 100) / 200 = 1 square. It is taken from the main terrain
  // although "1 Grass" found no room in the list, which leaves 1 - 1 = 0.
  EXPECT_EQ(0, profile->mainTerrainSquares);
}

// Here a name needs its own length and 2 for the separator, with no room kept for a number.
TEST(PreferencePairs, OtherListsKeepTo2999Characters) {
  auto profile = profileFor();
  std::vector<std::pair<std::string, std::string>> objects;
  for (int i = 0; i < 292; ++i) objects.push_back({"abcdefgh", "1"});
  for (int i = 0; i < 8; ++i) objects.push_back({"abcdefg", "1"});
  // 292 * 8 + 8 * 7 + 299 * 2 = 2990 characters: an 8-character name needs 3000, a 7-character one 2999.
  objects.push_back({"zzzzzzzz", "1"});
  // A name that does not fit is left out by itself and does not close the list: after the refused
  // 8 letters, 7 letters still fit, with 2990 + 2 + 7 = 2999. The "z" after that would need 3002.
  objects.push_back({"zzzzzzz", "1"});
  objects.push_back({"z", "1"});
  secondPassOver("[cSuitableObjects]\n" + pairs(objects), *profile);
  std::string_view list = profile->userMadeObjectNames.text();
  EXPECT_EQ(2999u, list.size());
  EXPECT_TRUE(list.ends_with(", abcdefg, zzzzzzz")) << list.substr(list.size() - 40);
}

TEST(PreferencePairs, InternalNamesOfUserMadeObjects) {
  struct Case {
    std::string id, value;
    bool listed;
  };
  // An id is taken as an internal name if a letter comes first or after one or two digits: "4x"
  // and "12ab" are names, while "123ab", "1-a" and ids starting with '-' or '_' are not. A name is
  // listed when its value is above 0.
  const Case kCases[] = {
      {"abc", "5", true},    {"4x", "5", true},   {"12ab", "5", true}, {"A", "1", true},
      {"zz9", "1", true},    {"9x", "1", true},   {"abc", "0", false}, {"abc", "-5", false},
      {"123ab", "5", false}, {"1-a", "5", false}, {"-ab", "5", false}, {"_ab", "5", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id + " = " + c.value);
    auto profile = profileFor();
    // The icon is set to the id under test, so that an id that is read as a number leaves a mark
    // even without a catalogue row.
    profile->cPrefIconID.text.assign(c.id);
    EXPECT_EQ("", secondPassOver("[cSuitableObjects]\n" + pairs({{c.id, c.value}}), *profile));
    EXPECT_EQ(c.listed ? c.id : "", profile->userMadeObjectNames.text());
    // An id that is no internal name is a number, which can be the icon object (row or no row).
    EXPECT_EQ(!c.listed && c.value == "5", profile->iconObjectLiked);
  }
  auto profile = profileFor();
  // Names are listed in the order of the pairs, not by value or alphabet.
  secondPassOver("[cSuitableObjects]\n" + pairs({{"abc", "5"}, {"4x", "1"}, {"12ab", "2"}}), *profile);
  EXPECT_EQ("abc, 4x, 12ab", profile->userMadeObjectNames.text());
}

// Characters after the leading digits are passed over without a warning, as are leading zeros:
// "8100ab" finds 8100 and "06100" finds 6100. "123ab" is read as 123, which adds nothing to any of
// the lists.
TEST(PreferencePairs, NumberIdsAreReadForTheirLeadingNumber) {
  auto profile = profileFor();
  EXPECT_EQ(
      "", secondPassOver("[cSuitableObjects]\n" + pairs({{"123ab", "5"}, {"8100ab", "10"}, {"06100", "5"}}), *profile));
  EXPECT_EQ("Rock Cave", profile->likedShelters.text());
  EXPECT_EQ("Swinging Log", profile->otherLikedObjects.text());
  EXPECT_EQ("", profile->userMadeObjectNames.text());
}

TEST(PreferencePairs, IconObjectLikedByItsIdText) {
  struct Case {
    std::string cPrefIconID, text;
    bool liked;
  };
  // The id must match as text, so "06025" does not count although it is the same number. The value
  // must be above 0 and the pair must stand in [cSuitableObjects]. Once set, the flag stays: the
  // later -5 in the last case does not take it back.
  const Case kCases[] = {
      {"6025", "[cSuitableObjects]\n" + pairs({{"6025", "5"}}), true},
      {"6025", "[cSuitableObjects]\n" + pairs({{"6025", "0"}}), false},
      {"6025", "[cSuitableObjects]\n" + pairs({{"6025", "-1"}}), false},
      {"6025", "[cSuitableObjects]\n" + pairs({{"06025", "5"}}), false},
      {"6025", "[cSuitableObjects]\n" + pairs({{"6025", "x"}}), false},
      {"6025", "[cCompatibleAnimals]\n" + pairs({{"6025", "5"}}), false},
      {"6025", "[cCompatibleTerrain]\n" + pairs({{"6025", "5"}}), false},
      {"9999", "[cSuitableObjects]\n" + pairs({{"9999", "1"}}), true},  // no catalogue row needed
      {"6025", "[cSuitableObjects]\n" + pairs({{"6025", "5"}, {"6025", "-5"}}), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    auto profile = profileFor();
    profile->cPrefIconID.text.assign(c.cPrefIconID);
    secondPassOver(c.text, *profile);
    EXPECT_EQ(c.liked, profile->iconObjectLiked);
  }
}

TEST(PreferencePairs, FoliageAndRocksKeepTheirOwnValues) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> objects;
    int id;
    std::string messages;
    std::int64_t ownValue;
  };
  // The last value wins, and each pair that finds a value other than 0 draws the warning, even if
  // it repeats the same value. A stored 0 looks like no value at all: 50, 0, 3 warns at the 0 but
  // not at the 3, while 5, -5, 3 warns twice. "07000" and "7000" are the same object here.
  const Case kCases[] = {
      {{{"7000", "50"}, {"7000", "20"}}, 7000, multipleSettings(7000), 20},
      {{{"7000", "0"}, {"7000", "20"}}, 7000, "", 20},
      {{{"07000", "5"}, {"7000", "6"}}, 7000, multipleSettings(7000), 6},
      {{{"7000", "50"}, {"7000", "0"}, {"7000", "3"}}, 7000, multipleSettings(7000), 3},
      {{{"9200", "5"}, {"9200", "-5"}, {"9200", "3"}}, 9200, multipleSettings(9200) + multipleSettings(9200), 3},
      {{{"7061", "5"}, {"7061", "5"}}, 7061, multipleSettings(7061), 5},
      {{{"7061", "5"}, {"7062", "5"}}, 7061, "", 5},
      {{{"7000", "-4"}}, 7000, "", -4},
  };
  for (const Case& c : kCases) {
    std::string text = "[cSuitableObjects]\n" + pairs(c.objects);
    SCOPED_TRACE(text);
    auto profile = profileFor();
    EXPECT_EQ(c.messages, secondPassOver(text, *profile));
    EXPECT_EQ(c.ownValue, ownValueOf(*profile, c.id));
    // These objects are kept apart from the shelters and the other objects, so a value above 0
    // adds them to neither list.
    EXPECT_TRUE(profile->likedShelters.empty());
    EXPECT_TRUE(profile->otherLikedObjects.empty());
  }
  // Only [cSuitableObjects] gives them values.
  auto profile = profileFor();
  // The pair is given twice, so a warning about multiple settings would show if this section were
  // counted as well.
  EXPECT_EQ("", secondPassOver("[cCompatibleAnimals]\n" + pairs({{"7000", "5"}, {"7000", "6"}}), *profile));
  EXPECT_EQ(0, ownValueOf(*profile, 7000));
}

TEST(PreferencePairs, ShelterScores) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> objects;
    std::int64_t habitat9410;
    std::string_view liked, tolerated, preferred;
    std::int64_t preferredScore;
    std::string_view preferredZt;
    std::int64_t preferredZtScore;
  };
  // The score is (own value + habitat value) * 100 / size, rounded down, with size 24 for 8100 and
  // 8 for 8104, 8107 and 8110. A sum above 0 makes a shelter liked; a sum of 0 makes it tolerated
  // if its own value is above 0. The best score starts at -1 with the name "?" and is replaced by
  // a higher one, not an equal one.
  const Case kCases[] = {
      // 40 - 40 = 0: tolerated, and as the score beats -1 the preferred shelter of both kinds.
      {{{"8107", "40"}}, -40, "", "Small Concrete Shelter", "Small Concrete Shelter", 0, "Small Concrete Shelter", 0},
      // 1000 / 24.
      {{{"8100", "10"}}, 0, "Rock Cave", "", "Rock Cave", 41, "?", -1},
      {{{"8100", "10"}, {"8104", "4"}}, 0, "Rock Cave, Small Lean-to", "", "Small Lean-to", 50, "?", -1},
      // A tie keeps the earlier shelter.
      {{{"8104", "4"}, {"8113", "4"}}, 0, "Small Lean-to, Small Stable", "", "Small Lean-to", 50, "?", -1},
      {{{"8100", "10"}, {"8100", "10"}}, 0, "Rock Cave, Rock Cave", "", "Rock Cave", 41, "?", -1},
      {{{"8100", "-10"}}, 0, "", "", "?", -1, "?", -1},
      // A value of 0 is not tolerated, but its score of 0 still beats -1.
      {{{"8100", "0"}}, 0, "", "", "Rock Cave", 0, "?", -1},
      // The habitat's value is added.
      {{{"8104", "5"}}, 5, "Small Lean-to", "", "Small Lean-to", 125, "?", -1},
      {{{"8104", "-2"}}, 10, "Small Lean-to", "", "Small Lean-to", 100, "?", -1},
      {{{"8104", "2"}}, -10, "", "", "?", -1, "?", -1},
      // The ZT shelter is the best of kind z only.
      {{{"8107", "8"}, {"8100", "48"}},
       0,
       "Small Concrete Shelter, Rock Cave",
       "",
       "Rock Cave",
       200,
       "Small Concrete Shelter",
       100},
      {{{"8100", "48"}, {"8107", "8"}, {"8110", "16"}},
       0,
       "Rock Cave, Small Concrete Shelter, Small Wood Shelter",
       "",
       "Rock Cave",
       200,
       "Small Wood Shelter",
       200},
      // Exact scores: 99999999 * 100 is beyond 32 bits.
      {{{"8100", "99999999"}, {"8104", "20000000"}},
       0,
       "Rock Cave, Small Lean-to",
       "",
       "Rock Cave",
       416666662,
       "?",
       -1},
  };
  for (const Case& c : kCases) {
    std::string text = "[cSuitableObjects]\n" + pairs(c.objects);
    SCOPED_TRACE(text + "9410 = " + std::to_string(c.habitat9410));
    auto profile = profileFor();
    // Sets the habitat's value directly in the profile, so the text under test needs no pair for
    // 9410.
    habitatValue(*profile, 9410) = c.habitat9410;
    EXPECT_EQ("", secondPassOver(text, *profile));
    EXPECT_EQ(c.liked, profile->likedShelters.text());
    EXPECT_EQ(c.tolerated, profile->toleratedShelters.text());
    EXPECT_EQ(c.preferred, profile->preferredShelter);
    EXPECT_EQ(c.preferredScore, profile->preferredShelterScore);
    // The preferred shelter and the ZT one are tracked separately: with 8100 at 200, a later 8110
    // at 200 does not replace Rock Cave, but it does replace 8107, which had 100 among the ZT
    // shelters.
    EXPECT_EQ(c.preferredZt, profile->preferredZtShelter);
    EXPECT_EQ(c.preferredZtScore, profile->preferredZtShelterScore);
  }
}

TEST(PreferencePairs, UserMadeShelterUsesItsOwnHabitat) {
  // 2585 is a user made shelter of 2 quarter squares in habitat 9411.
  auto profile = profileFor();
  // The -100 is a trap: if the shelter were scored with 9410, the sum would be -99. With 9411 it
  // is (1 + 1) * 100 / 2 = 100.
  habitatValue(*profile, 9410) = -100;
  habitatValue(*profile, 9411) = 1;
  EXPECT_EQ("", secondPassOver("[cSuitableObjects]\n" + pairs({{"2585", "1"}}), *profile));
  EXPECT_EQ("Natural Shelter (User made)", profile->likedShelters.text());
  EXPECT_EQ("Natural Shelter (User made)", profile->preferredShelter);
  EXPECT_EQ(100, profile->preferredShelterScore);
  EXPECT_EQ("?", profile->preferredZtShelter);
}

TEST(PreferencePairs, OtherObjects) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> objects;
    std::int64_t habitat9412;
    std::string_view liked, tolerated;
  };
  // 6100 is the Swinging Log (no habitat), 6062 the Poo (habitat 9412).
  const Case kCases[] = {
      {{{"6100", "5"}}, -50, "Swinging Log", ""},
      {{{"6100", "-1"}}, 50, "", ""},
      {{{"6100", "5"}, {"6100", "1"}}, 0, "Swinging Log, Swinging Log", ""},
      {{{"6062", "5"}}, -5, "", "Poo"},
      {{{"6062", "-5"}}, 10, "Poo", ""},
      {{{"6062", "0"}}, 0, "", ""},
      {{{"6062", "5"}}, -6, "", ""},
      {{{"6062", "1"}}, 0, "Poo", ""},
  };
  for (const Case& c : kCases) {
    std::string text = "[cSuitableObjects]\n" + pairs(c.objects);
    SCOPED_TRACE(text + "9412 = " + std::to_string(c.habitat9412));
    auto profile = profileFor();
    habitatValue(*profile, 9412) = c.habitat9412;
    EXPECT_EQ("", secondPassOver(text, *profile));
    EXPECT_EQ(c.liked, profile->otherLikedObjects.text());
    EXPECT_EQ(c.tolerated, profile->otherToleratedObjects.text());
    // Objects that are no shelters do not compete for the preferred one, however high their value.
    EXPECT_EQ("?", profile->preferredShelter);
  }
}

TEST(PreferencePairs, HabitatValueAloneBringsNoObject) {
  auto profile = profileFor();
  habitatValue(*profile, 9410) = 50;
  habitatValue(*profile, 9412) = 50;
  // The habitats themselves appear as ids with a value above 0, and their values in the profile
  // are 50 as well. An object still has to be named by a pair of its own to be liked.
  EXPECT_EQ("", secondPassOver("[cSuitableObjects]\n" + pairs({{"9410", "50"}, {"9412", "50"}}), *profile));
  EXPECT_TRUE(profile->likedShelters.empty());
  EXPECT_TRUE(profile->otherLikedObjects.empty());
  EXPECT_EQ("?", profile->preferredShelter);
}

// Whole runs: the totals come from the first pass and the summary shows the facts.

// An animal that draws no message of its own; S = 40 squares unless counts says otherwise.
std::string animal(std::string_view objects, std::string_view terrain,
                   std::string_view counts = "cAnimalDensity = 20\ncNumberAnimalsMin = 1\ncNumberAnimalsMax = 2\n") {
  // A density of 20 and at most 2 animals give the 40 squares. The icon id 6025 is given a value
  // of 10 ahead of the caller's objects. The objects and the terrain are put in as they are, each
  // closed by the next header, so an id left waiting at the end of one does not reach into the
  // other.
  return "[Global]\nType = Fixture\nDefaultSubtype = m\ncFamily = 5300\ncGenus = 5400\ncNameID = 5600\n"
         "cHabitat = 9400\n" +
         std::string(counts) +
         "[cCompatibleAnimals]\n"
         "[m/Characteristics/Integers]\ncPrefIconID = 6025\ncBashStrength = 5\ncKeeperFoodType = 2\n"
         "cFastRate = 10\ncMediumRate = 5\ncSlowRate = 2\n"
         "[f/Characteristics/Integers]\ncPrefIconID = 6025\n"
         "[y/Characteristics/Integers]\ncPrefIconID = 6025\n"
         "[m/Animations]\nidle = m_idle\nbox_idle = m_box\nwalk = m_walk\n"
         "[cSuitableObjects]\nv = 6025\nv = 10\n" +
         std::string(objects) + "[cCompatibleTerrain]\n" + std::string(terrain) +
         "[BehaviorSet\\bEscaped]\n[BehaviorSet\\bRattle]\n[BehaviorSet\\bDie]\n[BehaviorSet\\bEat]\n"
         "[BehaviorSet\\bRun]\n[BehaviorSet\\bRunFromPredator]\n[BehaviorSet\\bSleep]\n[BehaviorSet\\bWalk]\n";
}

TEST(PreferencePairs, TerrainLineOfTheReport) {
  // The values add up to 100, which keeps the terrain sum warning away. The main terrain is
  // printed first with what the others leave, 40 - 12 - 8 = 20, and the list follows it.
  std::string report = reportOf(animal("", pairs({{"0", "30"}, {"2", "50"}, {"3", "20"}})));
  EXPECT_EQ("No Errors or Warnings to show.\n", messagesOf(report));
  EXPECT_NE(std::string::npos,
            report.find("\nTerrain (for exhibit with 40 grid squares):\n 20 Sand, 12 Grass, 8 Dirt\n"))
      << report;
}

TEST(PreferencePairs, SheltersInTheReport) {
  // The habitat's -40 is now read from the text and not set by the test. 40 - 40 = 0 makes the
  // shelter tolerated and, with a score of 0 above -1, both the preferred and the preferred ZT
  // one. As the two are the same, the report has no separate ZT line.
  std::string report = reportOf(animal(pairs({{"9410", "-40"}, {"8107", "40"}}), pairs({{"0", "100"}})));
  EXPECT_EQ("No Errors or Warnings to show.\n", messagesOf(report));
  EXPECT_NE(std::string::npos, report.find("\nPreferred shelter: Small Concrete Shelter\n")) << report;
  EXPECT_EQ(std::string::npos, report.find("Preferred ZT shelter")) << report;
  EXPECT_NE(std::string::npos, report.find("\nSpecifically tolerated shelters:\n Small Concrete Shelter\n")) << report;
}

TEST(PreferencePairs, PassesThatPairTheLinesDifferently) {
  // The first pass pairs (0, v) and (50, 0) and leaves 30 waiting: its terrain sum is 0. The second
  // pass skips the line without "=" and pairs 0 = 50 and 0 = 30, whose share cannot be worked out.
  std::string report = reportOf(animal("", "v = 0\nv\nv = 50\nv = 0\nv = 30\n"));
  // The first message comes from the line without "=", the second from the sum of 0. Grass keeps
  // all 40 squares, since the pair 0 = 30 gets no share when the sum is 0.
  EXPECT_EQ(kMissingEquals + "*** Warning: Terrain sum does not equal 100.\n", messagesOf(report));
  EXPECT_NE(std::string::npos, report.find("\nTerrain (for exhibit with 40 grid squares):\n 40 Grass\n")) << report;
}

TEST(PreferencePairs, EightDigitValuesGiveExactNumbers) {
  // The exhibit is 99999999 * 99999999 = 9999999800000001 squares, far beyond 32 bits, and must be
  // printed to the last digit.
  std::string counts = "cAnimalDensity = 99999999\ncNumberAnimalsMin = 99999999\ncNumberAnimalsMax = 99999999\n";
  // The terrain sum is 99999999 + 1660207 = 101660206. The share of Sand is too large to be used,
  // so it is left out and Grass keeps every square.
  std::string report = reportOf(animal("", pairs({{"0", "99999999"}, {"2", "1660207"}}), counts));
  EXPECT_EQ("*** Warning: Terrain sum does not equal 100.\n", messagesOf(report));
  EXPECT_NE(std::string::npos, report.find("Exhibit size (for 99999999 adults): 9999999800000001 grid squares\n"))
      << report;
  EXPECT_NE(std::string::npos,
            report.find("\nTerrain (for exhibit with 9999999800000001 grid squares):\n 9999999800000001 Grass\n"))
      << report;

  // With one animal the exhibit is 99999999 squares, so the share of Sand now fits: 29991, which
  // leaves 99970008 for Grass.
  counts = "cAnimalDensity = 99999999\ncNumberAnimalsMin = 1\ncNumberAnimalsMax = 1\n";
  report = reportOf(animal("", pairs({{"0", "99999999"}, {"2", "30000"}}), counts));
  EXPECT_NE(std::string::npos,
            report.find("\nTerrain (for exhibit with 99999999 grid squares):\n 99970008 Grass, 29991 Sand\n"))
      << report;
}

}  // namespace
}  // namespace zoocheck
