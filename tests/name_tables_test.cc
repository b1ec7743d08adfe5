#include "catalogue/name_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace zoocheck {
namespace {

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kTwoToThe32 = std::int64_t{1} << 32;

struct CodeCase {
  std::int64_t code;
  std::string_view name;
};

// The codes from first to last (inclusive) that the lookup gives a name for.
std::vector<std::int64_t> namedCodes(std::string_view (*lookup)(std::int64_t), std::int64_t first, std::int64_t last) {
  std::vector<std::int64_t> codes;
  for (std::int64_t code = first; code <= last; ++code) {
    if (!lookup(code).empty()) codes.push_back(code);
  }
  return codes;
}

using CodesByName = std::map<std::string_view, std::set<std::int64_t>>;

// The names that more than one of these codes give, with the codes that give them.
CodesByName sharedNames(std::string_view (*lookup)(std::int64_t), const std::vector<std::int64_t>& codes) {
  CodesByName by_name;
  for (std::int64_t code : codes) by_name[lookup(code)].insert(code);
  std::erase_if(by_name, [](const auto& entry) { return entry.second.size() < 2; });
  return by_name;
}

std::vector<std::int64_t> codeRange(std::int64_t first, std::int64_t last) {
  std::vector<std::int64_t> codes;
  for (std::int64_t code = first; code <= last; ++code) codes.push_back(code);
  return codes;
}

TEST(NameTables, HabitatNameByIndex) {
  constexpr CodeCase kCases[] = {
      {0, "Savannah"},
      {1, "Grassland"},
      {2, "Deciduous Forest"},
      {3, "Coniferous Forest"},
      {4, "Boreal Forest"},
      {5, "Rainforest"},
      {6, "Scrub"},
      {7, "Highland"},
      {8, "Tundra"},
      {9, "Desert"},
      {10, "Non-habitat"},
      {11, "Many"},
      {12, "Null Habitat"},
      {13, "Aquatic"},
      {14, "Bad-habitat"},
      // No cHabitat at all, a code just below 9400, and indices past the table.
      {-9400, "?"},
      {-1, "?"},
      {15, "?"},
      {9400, "?"},
      {kTwoToThe32, "?"},
      {kMin64, "?"},
      {kMax64, "?"},
  };
  for (const CodeCase& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.name, habitatName(c.code));
  }
}

TEST(NameTables, LocationNameByCode) {
  constexpr CodeCase kCases[] = {
      {0, "not set"},
      {9600, "Africa"},
      {9603, "Southeast Asia"},
      {9615, "Pacific Ocean"},
      {9618, "Many"},
      {9625, "Tropical Oceans Worldwide"},
      {9628, "Northern Atlantic Ocean"},
      {9630, "Pacific Ocean"},
      {9633, "Many Oceans Worldwide"},
      // No row: the caller prints the user made form.
      {9619, ""},
      {9624, ""},
      {9599, ""},
      {9634, ""},
      {-9600, ""},
      {-1, ""},
      {9600 + kTwoToThe32, ""},
      {kMin64, ""},
      {kMax64, ""},
  };
  for (const CodeCase& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.name, locationName(c.code));
  }
}

TEST(NameTables, LocationRowsAreTwoRunsOfCodesWithOneSharedName) {
  std::vector<std::int64_t> expected = codeRange(9600, 9618);
  for (std::int64_t code : codeRange(9625, 9633)) expected.push_back(code);
  ASSERT_EQ(28u, expected.size());
  EXPECT_EQ(expected, namedCodes(&locationName, 1, 20000));
  EXPECT_TRUE(namedCodes(&locationName, -20000, -1).empty());
  const CodesByName shared = {{"Pacific Ocean", {9615, 9630}}};
  EXPECT_EQ(shared, sharedNames(&locationName, expected));
}

TEST(NameTables, EraTextEndsTheLine) {
  constexpr CodeCase kCases[] = {
      {0, "\n"},
      {9620, "; Era: Triassic\n"},
      {9621, "; Era: Jurassic\n"},
      {9622, "; Era: Cretaceous\n"},
      {9623, "; Era: Ice Age\n"},
      // No row: the caller prints the user made form.
      {9619, ""},
      {9624, ""},
      {1, ""},
      {-1, ""},
      {-9620, ""},
      {9620 + kTwoToThe32, ""},
      {kMin64, ""},
      {kMax64, ""},
  };
  for (const CodeCase& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.name, eraText(c.code));
  }
}

TEST(NameTables, FamilyNameByCode) {
  constexpr CodeCase kCases[] = {
      {5200, "Primitive Ungulate"},
      {5202, "Bear"},
      {5204, "Odd-Toed Ungulate"},
      {5206, "Cat"},
      {5208, "Hyena"},
      {5210, "Marsupial"},
      {5217, "Fantastic Creature"},
      {5231, "Atlantean"},
      {5237, "Rajiformes"},
      {5209, ""},
      {5199, ""},
      {5238, ""},
      {0, ""},
      {-5206, ""},
      {5206 + kTwoToThe32, ""},
      {kMin64, ""},
      {kMax64, ""},
  };
  for (const CodeCase& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.name, familyName(c.code));
  }
}

TEST(NameTables, FamilyRowsRunFrom5200To5237Without5209) {
  std::vector<std::int64_t> expected = codeRange(5200, 5237);
  expected.erase(std::find(expected.begin(), expected.end(), 5209));
  ASSERT_EQ(37u, expected.size());
  EXPECT_EQ(expected, namedCodes(&familyName, -20000, 20000));
}

TEST(NameTables, GenusNameByCode) {
  constexpr CodeCase kCases[] = {
      {5050, "Hawk"},
      {5055, "Vulture"},
      {5100, "Elephant"},
      {5102, "Bear"},
      {5131, "Sea Lion"},
      {5136, "Saber-toothed Cat"},
      {5162, "Lion's Mane Jelly"},
      {5163, "Northern Elephant Seal"},
      {5179, "North Atlantic Swordfish"},
      {5189, "Sawfish"},
      // Family codes are genera too.
      {5200, "Primitive Ungulate"},
      {5202, "Bear"},
      {5237, "Rajiformes"},
      {5049, ""},
      {5056, ""},
      {5099, ""},
      {5190, ""},
      {5199, ""},
      {5209, ""},
      {5238, ""},
      {-5102, ""},
      {5102 + kTwoToThe32, ""},
      {kMin64, ""},
      {kMax64, ""},
  };
  for (const CodeCase& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.name, genusName(c.code));
  }
}

TEST(NameTables, GenusRowsAreItsOwnAndTheFamilies) {
  std::vector<std::int64_t> expected = codeRange(5050, 5055);
  for (std::int64_t code : codeRange(5100, 5189)) expected.push_back(code);
  ASSERT_EQ(96u, expected.size());
  for (std::int64_t code : namedCodes(&familyName, 5200, 5237)) expected.push_back(code);
  ASSERT_EQ(133u, expected.size());
  EXPECT_EQ(expected, namedCodes(&genusName, -20000, 20000));
  for (std::int64_t code = 5200; code <= 5237; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(familyName(code), genusName(code));
  }
}

TEST(NameTables, SpeciesNameByCode) {
  constexpr CodeCase kCases[] = {
      {5000, "African Elephant"},
      {5005, "Thomson's Gazelle"},
      {5022, "Orangutan"},
      {5506, "Orangutan"},
      {5301, "Llama"},
      {5502, "Llama"},
      {5045, "White Bengal Tiger"},
      {5085, "Tyrannosaurus rex"},
      {5340, "Magnet"},
      {5403, "Lion's Mane Jelly"},
      {5509, "Przewalski's Wild Horse"},
      {5517, "Bowhead Whale"},
      {5044, ""},
      {5082, ""},
      {5518, ""},
      {4999, ""},
      {5050, ""},
      {5200, ""},
      {0, ""},
      {-5000, ""},
      {5000 + kTwoToThe32, ""},
      {kMin64, ""},
      {kMax64, ""},
  };
  for (const CodeCase& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.name, speciesName(c.code));
  }
}

TEST(NameTables, SpeciesRowsLieBetween5000And5517) {
  const std::vector<std::int64_t> codes = namedCodes(&speciesName, -20000, 20000);
  ASSERT_EQ(122u, codes.size());
  EXPECT_EQ(5000, codes.front());
  EXPECT_EQ(5517, codes.back());

  // Only two names are shared, each by two codes; the longest name has 23 characters.
  const CodesByName expected = {{"Orangutan", {5022, 5506}}, {"Llama", {5301, 5502}}};
  EXPECT_EQ(expected, sharedNames(&speciesName, codes));
  std::size_t longest = 0;
  for (std::int64_t code : codes) longest = std::max(longest, speciesName(code).size());
  EXPECT_EQ(23u, longest);
}

}  // namespace
}  // namespace zoocheck
