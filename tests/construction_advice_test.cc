/*
 * Compares the exhibit construction text that printConstructionAdvice writes with exact expected
 * strings. plainAnimal gives a small valid exhibit, each test changes the fields it looks at, and
 * adviceOf returns the whole printed text. The foliage and rock tables cut their section out of
 * that text with foliageAdvice and rockAdvice, which find it by a heading that holds the exhibit
 * size. Most of the tables deal with how percentages of the exhibit turn into whole squares, rocks
 * and plants, and the last test repeats this with numbers too large for a double.
 */
#include "report/construction_advice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "profile/animal_profile.h"

namespace zoocheck {
namespace {

// An animal for 2 adults in 40 squares on 20 Sand, 12 Grass and 8 Dirt that needs no foliage, rocks or
// elevation; each test sets what it looks at.
std::unique_ptr<AnimalProfile> plainAnimal() {
  // The numbers agree with each other: 2 adults at 20 squares each make 40, and so do 20 Sand, 12
  // Grass and 8 Dirt. The printer takes them as they are, so a test that changes one field need
  // not adjust the others.
  auto p = std::make_unique<AnimalProfile>();
  p->cNumberAnimalsMin.text.assign("1");
  p->cNumberAnimalsMax.text.assign("6");
  p->cAnimalDensity.text.assign("20");
  p->exhibitAdultCount = 2;
  p->exhibitSize = 40;
  p->mainTerrain = "Sand";
  p->mainTerrainSquares = 20;
  p->terrainList.add("12 Grass");
  p->terrainList.add("8 Dirt");
  return p;
}

std::string adviceOf(const AnimalProfile& p) {
  std::ostringstream out;
  printConstructionAdvice(p, out);
  return out.str();
}

// The text between the foliage heading and the rocks heading.
std::string foliageAdvice(const AnimalProfile& p) {
  // The heading is searched without the line break before it, so it is also found inside "Tank
  // Foliage". The result keeps the line break that ends the last foliage line and leaves out the
  // one that makes the blank line before the rocks.
  std::string all = adviceOf(p);
  std::string heading = "Foliage (for exhibit with " + std::to_string(p.exhibitSize) + " grid squares):\n";
  std::size_t start = all.find(heading);
  std::size_t end = all.find("\nRocks (for exhibit with ");
  // Returning the whole text makes the comparison fail with something readable. Without this
  // check, substr could throw or end - start could wrap round to a huge length.
  if (start == std::string::npos || end == std::string::npos || end < start) return "heading missing: " + all;
  start += heading.size();
  return all.substr(start, end - start);
}

// Everything after the rocks heading.
std::string rockAdvice(const AnimalProfile& p) {
  // The text runs to the end of the block, so an elevation line is part of the result. Tests that
  // want rocks alone leave elevationPreference at 0.
  std::string all = adviceOf(p);
  std::string heading = "\nRocks (for exhibit with " + std::to_string(p.exhibitSize) + " grid squares):\n";
  std::size_t start = all.find(heading);
  if (start == std::string::npos) return "heading missing: " + all;
  return all.substr(start + heading.size());
}

TEST(ConstructionAdvice, WholeBlock) {
  // Foliage is 3 percent of 40, or 1.2, which gives 1 square. Rocks are 10 percent, or 4 squares;
  // that is 16 quarter squares, and a rock of size 4 fills 4 of them, so 4 rocks. Elevation is a
  // quarter of 50 percent of 40, which is 5.
  auto p = plainAnimal();
  p->treePreference = 3;
  p->bestFoliage = "Elm Tree";
  p->bestFoliageScore = 750;
  p->rockPreference = 10;
  p->mostLikedRock = "Large Rock";
  p->mostLikedRockScore = 1000;
  p->mostLikedRockSize = 4;
  p->bestSmallRock = "Small Rock";
  p->bestSmallRockScore = 500;
  p->elevationPreference = 50;
  EXPECT_EQ(
      "\n[b]Exhibit Construction:[/b]\n\n"
      "Number of animals allowed per exhibit: 1-6 with 20 squares for each adult\n"
      "\nExhibit size (for 2 adults): 40 grid squares\n"
      "\nTerrain (for exhibit with 40 grid squares):\n"
      " 20 Sand, 12 Grass, 8 Dirt\n"
      "\nFoliage (for exhibit with 40 grid squares):\n"
      " 1 grid square should contain foliage.\n"
      " Foliage that would give the most happiness: Elm Tree\n"
      "\nRocks (for exhibit with 40 grid squares):\n"
      " 4 Large Rock, which is its most liked rock\n"
      "\nElevation: Of the 40 squares, 5 nonadjacent squares should be elevated.",
      adviceOf(*p));
}

// Foliage and rocks keep their headings and say that none should be used, while an elevation
// preference of 0 drops the elevation line. The block ends without a line break.
TEST(ConstructionAdvice, NothingNeeded) {
  auto p = plainAnimal();
  EXPECT_EQ(
      "\n[b]Exhibit Construction:[/b]\n\n"
      "Number of animals allowed per exhibit: 1-6 with 20 squares for each adult\n"
      "\nExhibit size (for 2 adults): 40 grid squares\n"
      "\nTerrain (for exhibit with 40 grid squares):\n"
      " 20 Sand, 12 Grass, 8 Dirt\n"
      "\nFoliage (for exhibit with 40 grid squares):\n"
      " No foliage should be used.\n"
      "\nRocks (for exhibit with 40 grid squares):\n"
      " No rocks should be used.",
      adviceOf(*p));
}

TEST(ConstructionAdvice, CountTextsArePrintedAsTheyStand) {
  // The minimum, maximum and density are printed from their texts, so "02" keeps its zero and
  // "%s%n" is not taken as a format. Adult count and exhibit size come from their own number
  // fields and are not worked out again from those texts, which is why a size of 0 can stand
  // beside 2 adults.
  auto p = plainAnimal();
  p->cNumberAnimalsMin.text.assign("02");
  p->cNumberAnimalsMax.text.assign("+6x");
  p->cAnimalDensity.text.assign("%s%n");
  p->exhibitAdultCount = 2;
  p->exhibitSize = 0;
  std::string all = adviceOf(*p);
  EXPECT_NE(std::string::npos,
            all.find("Number of animals allowed per exhibit: 02-+6x with %s%n squares for each adult\n"
                     "\nExhibit size (for 2 adults): 0 grid squares\n"))
      << all;
}

TEST(ConstructionAdvice, UnderwaterOnlyAnimalGetsATankHeading) {
  auto p = plainAnimal();
  // The flag adds "Tank" to the foliage heading; the advice below it is worded as for other
  // animals.
  p->underwaterOnly = true;
  std::string all = adviceOf(*p);
  EXPECT_NE(std::string::npos,
            all.find(" 20 Sand, 12 Grass, 8 Dirt\n\nTank Foliage (for exhibit with 40 grid squares):\n No foliage"))
      << all;
}

TEST(ConstructionAdvice, TerrainLine) {
  struct Case {
    std::string name, mainTerrain;
    std::int64_t squares;
    std::vector<std::string> others;
    std::string expected;
  };
  // The main terrain comes first and is printed even with an empty name or a count below zero: 43
  // Grass in 40 squares leaves -3 for Sand. In the wrapped row the first line has 77 characters,
  // and "5 Brown Stone" would make it 92. The break replaces the comma, and the next line starts
  // with a space like the first.
  const Case kCases[] = {
      {"main terrain and others", "Sand", 20, {"12 Grass", "8 Dirt"}, " 20 Sand, 12 Grass, 8 Dirt\n"},
      {"main terrain alone", "Grass", 40, {}, " 40 Grass\n"},
      {"no terrain liked", "", 40, {}, " 40 \n"},
      {"wrapped at a comma",
       "Savannah Grass",
       10,
       {"5 Rainforest Floor", "5 Coniferous Floor", "5 Deciduous Floor", "5 Brown Stone", "5 Gray Stone",
        "5 Fresh Water"},
       " 10 Savannah Grass, 5 Rainforest Floor, 5 Coniferous Floor, 5 Deciduous Floor\n"
       " 5 Brown Stone, 5 Gray Stone, 5 Fresh Water\n"},
      {"squares below zero", "Sand", -3, {"43 Grass"}, " -3 Sand, 43 Grass\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto p = plainAnimal();
    p->mainTerrain = c.mainTerrain;
    p->mainTerrainSquares = c.squares;
    // plainAnimal has already added Grass and Dirt, so the list is replaced before the row's own
    // items go in.
    p->terrainList = ItemList();
    for (const std::string& item : c.others) p->terrainList.add(item);
    std::string all = adviceOf(*p);
    std::string heading = "\nTerrain (for exhibit with 40 grid squares):\n";
    // Including the start of the foliage heading proves that nothing else follows the expected
    // terrain lines.
    EXPECT_NE(std::string::npos, all.find(heading + c.expected + "\nFoliage (for exhibit")) << all;
  }
}

TEST(ConstructionAdvice, FoliageAdvice) {
  struct Case {
    std::string name;
    std::int64_t size, treePreference;
    std::string_view best;
    std::int64_t bestScore;
    std::string_view smallPlant, expected;
  };
  // The count is the percentage of the size, with halves rounded up: 3 percent of 50 is 1.5 and
  // gives 2, 3 percent of 45 is 1.35 and gives 1. At 4 percent of 10 the count is 0, so the plant
  // is named as one for "when needed" and the small plant note is dropped. Foliage is advised when
  // the tree preference is nonzero and the best score is above zero, for which a score of 1 is
  // enough.
  const Case kCases[] = {
      {"3 percent of 40", 40, 3, "Elm Tree", 750, "?",
       " 1 grid square should contain foliage.\n Foliage that would give the most happiness: Elm Tree\n"},
      {"one small plant", 40, 3, "Bonsai", 3000, "Bonsai",
       " 1 grid square should contain foliage.\n Foliage that would give the most happiness: Bonsai\n"
       " Since this is a small plant, greatest happiness will occur\n"
       " if the grid square contains 4 of this plant.\n"},
      {"30 percent of 40", 40, 30, "Elm Tree", 750, "Bonsai",
       " 12 grid squares should contain foliage.\n Foliage that would give the most happiness: Elm Tree\n"},
      {"31 percent of 40", 40, 31, "Bonsai", 3000, "Bonsai",
       " 12 grid squares should contain foliage.\n Foliage that would give the most happiness: Bonsai\n"
       " Since this is a small plant, greatest happiness will occur\n"
       " if each of the 12 grid squares contains 4 of this plant.\n"},
      {"32 percent of 40", 40, 32, "Elm Tree", 1, "?",
       " 13 grid squares should contain foliage.\n Foliage that would give the most happiness: Elm Tree\n"},
      {"half a square goes up", 50, 3, "Elm Tree", 750, "?",
       " 2 grid squares should contain foliage.\n Foliage that would give the most happiness: Elm Tree\n"},
      {"less than half goes down", 45, 3, "Elm Tree", 750, "?",
       " 1 grid square should contain foliage.\n Foliage that would give the most happiness: Elm Tree\n"},
      {"all of one square", 1, 100, "Bonsai", 3000, "Bonsai",
       " 1 grid square should contain foliage.\n Foliage that would give the most happiness: Bonsai\n"
       " Since this is a small plant, greatest happiness will occur\n"
       " if the grid square contains 4 of this plant.\n"},
      {"all of 40", 40, 100, "Elm Tree", 750, "?",
       " 40 grid squares should contain foliage.\n Foliage that would give the most happiness: Elm Tree\n"},
      {"no square", 10, 4, "Bonsai", 3000, "Bonsai",
       " 0 grid squares should contain foliage.\n"
       " Foliage that would give the most happiness when needed: Bonsai\n"},
      {"no tree preference", 40, 0, "Elm Tree", 750, "?", " No foliage should be used.\n"},
      {"no liked foliage", 40, 50, "?", 0, "?", " No foliage should be used.\n"},
      {"disliked foliage only", 40, 50, "Elm Tree", -5, "?", " No foliage should be used.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto p = plainAnimal();
    p->exhibitSize = c.size;
    p->treePreference = c.treePreference;
    p->bestFoliage = c.best;
    p->bestFoliageScore = c.bestScore;
    // The small plant note depends on this name being equal to the best foliage. The "30 percent
    // of 40" row has Bonsai here but Elm Tree as the best, so no note is expected.
    p->bestSmallPlant = c.smallPlant;
    EXPECT_EQ(c.expected, foliageAdvice(*p));
  }
}

TEST(ConstructionAdvice, RockAdvice) {
  struct Case {
    std::string name;
    std::int64_t size, rockPreference;
    std::string_view rock;
    std::int64_t rockScore, rockSize;
    std::string_view smallRock;
    std::int64_t smallScore;
    std::string_view expected;
  };
  // Rocks are counted in quarter squares, rounded to the nearest: 11 percent of 40 squares is 17.6
  // quarters, so 18. With a liked small rock, whole large rocks are taken first and small ones
  // fill the rest: 4 of size 4 use 16, and 2 small ones remain. Without one, the number of large
  // rocks is itself rounded: 5 percent of 30 squares is 6 quarters, and 6 / 4 = 1.5 gives 2.
  const Case kCases[] = {
      {"large rocks cover it", 40, 10, "Large Rock", 1000, 4, "Small Rock", 500,
       " 4 Large Rock, which is its most liked rock"},
      {"small rocks fill the rest", 40, 11, "Large Rock", 1000, 4, "Small Rock", 500,
       " 4 Large Rock, which is its most liked rock,\n and 2 Small Rock"},
      {"no small rock liked", 40, 10, "Large Rock", 1000, 4, "?", 0, "4 Large Rock, which is its most liked rock"},
      {"small rock not liked", 40, 10, "Large Rock", 1000, 4, "Small Rock", 0,
       "4 Large Rock, which is its most liked rock"},
      {"small rock disliked", 40, 10, "Large Rock", 1000, 4, "Small Rock", -3,
       "4 Large Rock, which is its most liked rock"},
      {"most liked rock is small", 40, 10, "Small Rock", 1000, 1, "Small Rock", 1000,
       " 16 Small Rock, which is its most liked rock"},
      {"no large rock at all", 40, 2, "Large Rock", 1000, 4, "Small Rock", 500,
       " 0 Large Rock, which is its most liked rock,\n and 3 Small Rock"},
      // Whole large rocks of the quarter squares, and large rocks of the rounded quarter squares.
      {"rounded by rocks", 30, 5, "Large Rock", 1000, 4, "?", 0, "2 Large Rock, which is its most liked rock"},
      {"rounded by quarter squares", 30, 5, "Large Rock", 1000, 4, "Small Rock", 500,
       " 1 Large Rock, which is its most liked rock,\n and 2 Small Rock"},
      {"big formation alone", 40, 10, "Rainforest Rock Formation", 200, 24, "?", 0,
       "1 Rainforest Rock Formation, which is its most liked rock"},
      {"big formation and small rocks", 40, 10, "Rainforest Rock Formation", 200, 24, "Small Rock", 500,
       " 0 Rainforest Rock Formation, which is its most liked rock,\n and 16 Small Rock"},
      {"no rock preference", 40, 0, "Large Rock", 1000, 4, "Small Rock", 500, " No rocks should be used."},
      {"no liked rock", 40, 10, "?", 0, 4, "?", 0, " No rocks should be used."},
      {"disliked rocks", 40, 10, "Large Rock", -1, 4, "?", 0, " No rocks should be used."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto p = plainAnimal();
    p->exhibitSize = c.size;
    p->rockPreference = c.rockPreference;
    p->mostLikedRock = c.rock;
    p->mostLikedRockScore = c.rockScore;
    p->mostLikedRockSize = c.rockSize;
    // A small rock is used for filling when its score is above zero; 0 and -3 give the same advice
    // as having none. If it is itself the most liked rock, with size 1, nothing is left to fill
    // and the second line is missing.
    p->bestSmallRock = c.smallRock;
    p->bestSmallRockScore = c.smallScore;
    EXPECT_EQ(c.expected, rockAdvice(*p));
  }
}

TEST(ConstructionAdvice, ElevationLine) {
  struct Case {
    std::int64_t size, elevationPreference;
    std::string_view expected;
  };
  // The count is a quarter of the percentage of the size, with halves rounded up: 15 percent of 40
  // is 6, a quarter of that is 1.5, so 2. A small nonzero preference still prints the line, as
  // with 1 percent of 1 square, which gives 0 and keeps the plural wording.
  constexpr Case kCases[] = {
      {40, 50, "\n\nElevation: Of the 40 squares, 5 nonadjacent squares should be elevated."},
      {40, 0, ""},
      {80, 15, "\n\nElevation: Of the 80 squares, 3 nonadjacent squares should be elevated."},
      {40, 15, "\n\nElevation: Of the 40 squares, 2 nonadjacent squares should be elevated."},
      {20, 50, "\n\nElevation: Of the 20 squares, 3 nonadjacent squares should be elevated."},
      {40, 100, "\n\nElevation: Of the 40 squares, 10 nonadjacent squares should be elevated."},
      {1, 1, "\n\nElevation: Of the 1 squares, 0 nonadjacent squares should be elevated."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.elevationPreference));
    auto p = plainAnimal();
    p->exhibitSize = c.size;
    p->elevationPreference = c.elevationPreference;
    // plainAnimal has no rock preference, so the rock advice is this one sentence, and what
    // follows it is the elevation line with its blank line.
    EXPECT_EQ(" No rocks should be used." + std::string(c.expected), rockAdvice(*p));
  }
}

// 8-digit counts give an exhibit of 99999999 x 99999999 squares; every count is exact.
TEST(ConstructionAdvice, LargeExhibitCountsAreExact) {
  // 99999999 squared. It is odd and lies above 2 to the 53rd power, so a double can't hold it
  // exactly, and arithmetic through floating point would show up as wrong last digits. Multiplied
  // by 100 and by 4 it is still about 4 * 10^18, which fits in 64 signed bits.
  constexpr std::int64_t kSize = 9'999'999'800'000'001;
  auto p = plainAnimal();
  p->cNumberAnimalsMin.text.assign("99999999");
  p->cNumberAnimalsMax.text.assign("99999999");
  p->cAnimalDensity.text.assign("99999999");
  p->exhibitAdultCount = 99'999'999;
  p->exhibitSize = kSize;
  p->mainTerrain = "Grass";
  p->mainTerrainSquares = kSize;
  p->terrainList = ItemList();
  p->treePreference = 37;
  p->bestFoliage = "Elm Tree";
  p->bestFoliageScore = 750;
  p->rockPreference = 37;
  p->mostLikedRock = "Large Rock";
  p->mostLikedRockScore = 1000;
  p->mostLikedRockSize = 4;
  p->bestSmallRock = "Small Rock";
  p->bestSmallRockScore = 500;
  p->elevationPreference = 37;
  // 37 percent of the size is 3699999926000000.37, which gives the foliage count. In quarter
  // squares it is 14799999704000001.48, rounded down to 14799999704000001; divided by 4 that
  // leaves the one small rock. The elevation count is a quarter of the 37 percent,
  // 924999981500000.09.
  EXPECT_EQ(
      "\n[b]Exhibit Construction:[/b]\n\n"
      "Number of animals allowed per exhibit: 99999999-99999999 with 99999999 squares for each adult\n"
      "\nExhibit size (for 99999999 adults): 9999999800000001 grid squares\n"
      "\nTerrain (for exhibit with 9999999800000001 grid squares):\n"
      " 9999999800000001 Grass\n"
      "\nFoliage (for exhibit with 9999999800000001 grid squares):\n"
      " 3699999926000000 grid squares should contain foliage.\n"
      " Foliage that would give the most happiness: Elm Tree\n"
      "\nRocks (for exhibit with 9999999800000001 grid squares):\n"
      " 3699999926000000 Large Rock, which is its most liked rock,\n and 1 Small Rock\n"
      "\nElevation: Of the 9999999800000001 squares, 924999981500000 nonadjacent squares should be elevated.",
      adviceOf(*p));

  struct Case {
    std::string name;
    std::int64_t preference, rockSize;
    std::string_view smallRock;
    std::int64_t smallScore;
    std::string_view expected;
  };
  // At 100 percent there are 39999999200000004 quarter squares. Divided by 24 that is
  // 1666666633333333.5: formations alone round up to a last digit of 4, while with small rocks the
  // whole part ends in 3 and 12 quarters are left over.
  const Case kCases[] = {
      {"all quarter squares in large rocks", 100, 4, "Small Rock", 500,
       " 9999999800000001 Large Rock, which is its most liked rock"},
      {"large rocks alone", 100, 4, "?", 0, "9999999800000001 Large Rock, which is its most liked rock"},
      {"formations alone", 100, 24, "?", 0, "1666666633333334 Large Rock, which is its most liked rock"},
      {"formations and small rocks", 100, 24, "Small Rock", 500,
       " 1666666633333333 Large Rock, which is its most liked rock,\n and 12 Small Rock"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The profile from the first check is used again, so its elevation is switched off to make the
    // rock advice end with the rocks.
    p->elevationPreference = 0;
    p->rockPreference = c.preference;
    p->mostLikedRockSize = c.rockSize;
    p->bestSmallRock = c.smallRock;
    p->bestSmallRockScore = c.smallScore;
    EXPECT_EQ(c.expected, rockAdvice(*p));
  }
  // At 100 percent the count must equal the size to the last digit. The foliage fields still hold
  // the values set at the start of the test.
  p->treePreference = 100;
  EXPECT_EQ(
      " 9999999800000001 grid squares should contain foliage.\n"
      " Foliage that would give the most happiness: Elm Tree\n",
      foliageAdvice(*p));
  // A quarter of the size is 2499999950000000.25, so the fraction is dropped.
  p->elevationPreference = 100;
  EXPECT_NE(std::string::npos, adviceOf(*p).find("Of the 9999999800000001 squares, 2499999950000000 nonadjacent"));
}

}  // namespace
}  // namespace zoocheck
