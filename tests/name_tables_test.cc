/*
 * Checks the lookups that turn a numeric code into the text for a habitat, location, era, family,
 * genus or species. Some tests compare sampled rows and codes at or past the edges of a table; the
 * others walk ranges of codes with namedCodes and compare the complete set of answers. An empty
 * text is what marks a code without a row, and the scans rest on that, so they leave out
 * habitatName, which answers "?" instead. The expected rows are spelled out in the tests, so
 * adding, removing or renaming a row means changing the lists and counts that cover it.
 */
#include "catalogue/name_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <vector>

namespace zoocheck {
namespace {

// The two ends of the code type. Arithmetic on them can overflow, as kMin64 - 9600 does, so a
// lookup has to check such a code against its bounds before computing an index from it.
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
// Added to a code with a row, this changes nothing in the low 32 bits: 9600 + 4294967296 is
// 4294976896, which cut to 32 bits is 9600 again. A lookup that narrowed its argument first would
// answer "Africa" where the cases expect an empty text.
constexpr std::int64_t kTwoToThe32 = std::int64_t{1} << 32;

// One expected answer: the argument of a lookup and the text it must give. The name is only a
// view, so it has to point at storage that outlives the case; the tables below use string
// literals, which last as long as the program.
struct CodeCase {
  std::int64_t code;
  std::string_view name;
};

// The codes from first to last (inclusive) that the lookup gives a name for.
std::vector<std::int64_t> namedCodes(std::string_view (*lookup)(std::int64_t), std::int64_t first, std::int64_t last) {
  std::vector<std::int64_t> codes;
  // Going up one code at a time makes the result ascending and free of repeats, so the vectors it
  // is compared with must be ascending too. The last value has to lie below kMax64, because code
  // is raised once more after it before the loop ends.
  for (std::int64_t code = first; code <= last; ++code) {
    // Any text that is not empty counts as a name. That takes in code 0 of locationName, "not
    // set", and of eraText, a bare line break.
    if (!lookup(code).empty()) codes.push_back(code);
  }
  return codes;
}

using CodesByName = std::map<std::string_view, std::set<std::int64_t>>;

// The names that more than one of these codes give, with the codes that give them.
CodesByName sharedNames(std::string_view (*lookup)(std::int64_t), const std::vector<std::int64_t>& codes) {
  // Groups the codes by their text, then drops the groups of one. The keys are views of what the
  // lookup returned, so that text has to stay alive as long as the map does.
  CodesByName by_name;
  for (std::int64_t code : codes) by_name[lookup(code)].insert(code);
  // The set holds a code once however often it is listed, so only different codes make a group of
  // two. For locations {9615, 9630} stays under "Pacific Ocean", while {9600} under "Africa" goes.
  std::erase_if(by_name, [](const auto& entry) { return entry.second.size() < 2; });
  return by_name;
}

// Counts both ends: 9600 to 9618 gives 9618 - 9600 + 1 = 19 codes, in the same ascending order as
// namedCodes.
std::vector<std::int64_t> codeRange(std::int64_t first, std::int64_t last) {
  std::vector<std::int64_t> codes;
  for (std::int64_t code = first; code <= last; ++code) codes.push_back(code);
  return codes;
}

TEST(NameTables, HabitatNameByIndex) {
  // The argument is an index from 0 to 14, not an id such as 9400, and the codes tried outside
  // that range give "?" and not an empty text. kTwoToThe32 is among them because its low 32 bits
  // are 0, the index of "Savannah".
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
    // Adds the code to the message of a failure in the loop, which would otherwise not say which
    // case it was. EXPECT_EQ does not stop the loop, so one run reports each case that differs.
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.name, habitatName(c.code));
  }
}

TEST(NameTables, LocationNameByCode) {
  // Samples both ends of the two runs, 9600 to 9618 and 9625 to 9633, and the codes right beside
  // them. Code 0 has a text of its own, "not set", so a caller can tell it from a code without a
  // row.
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
  // The second run goes after the first to keep the vector ascending; 19 and 9 codes make the 28.
  for (std::int64_t code : codeRange(9625, 9633)) expected.push_back(code);
  ASSERT_EQ(28u, expected.size());
  // The scan is split around 0, whose answer "not set" is not empty and would turn up as a code
  // too many.
  EXPECT_EQ(expected, namedCodes(&locationName, 1, 20000));
  EXPECT_TRUE(namedCodes(&locationName, -20000, -1).empty());
  const CodesByName shared = {{"Pacific Ocean", {9615, 9630}}};
  EXPECT_EQ(shared, sharedNames(&locationName, expected));
}

TEST(NameTables, EraTextEndsTheLine) {
  // The text brings its own line break and, for an era, the separator in front, so it can be
  // appended to a line as it stands. The codes 9620 to 9623 sit in the gap that the location rows
  // leave between 9618 and 9625; 9619 and 9624 are in neither table.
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
  // Code 0 has no text here, unlike in locationName and eraText. 5209 is a hole inside the run;
  // 5199 and 5238 lie just outside it.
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
  // erase must not be given end(), which find returns for a missing value. 5209 lies within 5200
  // to 5237, so it is found, and 38 codes become 37.
  expected.erase(std::find(expected.begin(), expected.end(), 5209));
  ASSERT_EQ(37u, expected.size());
  EXPECT_EQ(expected, namedCodes(&familyName, -20000, 20000));
}

TEST(NameTables, GenusNameByCode) {
  // The codes come in three stretches: 5050 to 5055, 5100 to 5189 and those of the families. 5102
  // and 5202 both give "Bear", so a name alone does not identify a code.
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
  // Takes the codes from familyName itself, so the genera are held against the families that
  // lookup really has. They lie above 5189, which keeps the vector ascending, and the 37 of them
  // bring 96 to 133.
  for (std::int64_t code : namedCodes(&familyName, 5200, 5237)) expected.push_back(code);
  ASSERT_EQ(133u, expected.size());
  EXPECT_EQ(expected, namedCodes(&genusName, -20000, 20000));
  // The scan above shows only that these codes have some name; this shows that it is the family's.
  // 5209 is visited too, where both must be empty.
  for (std::int64_t code = 5200; code <= 5237; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(familyName(code), genusName(code));
  }
}

TEST(NameTables, SpeciesNameByCode) {
  // The empty answers include holes inside the range, such as 5044 and 5082, and codes that mean
  // something to another lookup: 5050 is the genus "Hawk" and 5200 a family, yet neither is a
  // species.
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
  // An assertion, because front() and back() need a vector that is not empty. As the codes ascend,
  // those two are the smallest and the largest with a name.
  ASSERT_EQ(122u, codes.size());
  EXPECT_EQ(5000, codes.front());
  EXPECT_EQ(5517, codes.back());

  // Only two names are shared, each by two codes; the longest name has 23 characters.
  const CodesByName expected = {{"Orangutan", {5022, 5506}}, {"Llama", {5301, 5502}}};
  EXPECT_EQ(expected, sharedNames(&speciesName, codes));
  std::size_t longest = 0;
  // The 23 come from "Przewalski's Wild Horse": 12 + 1 + 4 + 1 + 5.
  for (std::int64_t code : codes) longest = std::max(longest, speciesName(code).size());
  EXPECT_EQ(23u, longest);
}

// Every row of each table as a whole, so that a misspelt name anywhere in one is caught, not only in the
// rows sampled above; no code within the ranges gives a name but these.
TEST(NameTables, HoldsEveryRowExactly) {
  constexpr CodeCase kLocations[] = {
      {9600, "Africa"},
      {9601, "India"},
      {9602, "Siberia"},
      {9603, "Southeast Asia"},
      {9604, "Himalayas"},
      {9605, "China"},
      {9606, "South America"},
      {9607, "North America"},
      {9608, "Arctic"},
      {9609, "Antarctica"},
      {9610, "Eurasia"},
      {9611, "Australia"},
      {9612, "Asia"},
      {9613, "Europe"},
      {9614, "North Africa"},
      {9615, "Pacific Ocean"},
      {9616, "Eastern USA"},
      {9617, "Western USA"},
      {9618, "Many"},
      {9625, "Tropical Oceans Worldwide"},
      {9626, "Arctic Ocean"},
      {9627, "Northern Pacific Ocean"},
      {9628, "Northern Atlantic Ocean"},
      {9629, "Atlantic Coast"},
      {9630, "Pacific Ocean"},
      {9631, "Pacific Coast"},
      {9632, "Atlantic Ocean"},
      {9633, "Many Oceans Worldwide"},
  };
  constexpr CodeCase kFamilies[] = {
      {5200, "Primitive Ungulate"},
      {5201, "Raccoon"},
      {5202, "Bear"},
      {5203, "Primate"},
      {5204, "Odd-Toed Ungulate"},
      {5205, "Even-Toed Ungulate"},
      {5206, "Cat"},
      {5207, "Canine"},
      {5208, "Hyena"},
      {5210, "Marsupial"},
      {5211, "Bird"},
      {5212, "Seal"},
      {5213, "Crocodile"},
      {5214, "Edentate"},
      {5215, "Pig"},
      {5216, "Dinosaur"},
      {5217, "Fantastic Creature"},
      {5218, "Cetacea"},
      {5219, "Lamniformes"},
      {5220, "Invertebrates"},
      {5221, "Carcharhiniformes"},
      {5222, "Anguilliformes"},
      {5223, "Pinniped"},
      {5224, "Sirenia"},
      {5225, "Myliobatidae"},
      {5226, "Testudinae"},
      {5227, "Octopodidae"},
      {5228, "Architeuthidae"},
      {5229, "Perciformes"},
      {5230, "Mustelidae"},
      {5231, "Atlantean"},
      {5232, "Monitor Lizard"},
      {5233, "Orectolobiformes"},
      {5234, "Tapiridae"},
      {5235, "Equidae"},
      {5236, "Bovinidae"},
      {5237, "Rajiformes"},
  };
  // Holds the 96 rows that are genera alone. The family rows, which genusName answers as well, are
  // added through the field more of the table below.
  constexpr CodeCase kGenera[] = {
      {5050, "Hawk"},
      {5051, "Bluejay"},
      {5052, "Crow"},
      {5053, "Seagull"},
      {5054, "Parrot"},
      {5055, "Vulture"},
      {5100, "Elephant"},
      {5101, "Panda"},
      {5102, "Bear"},
      {5103, "Ape"},
      {5104, "Horse"},
      {5105, "Gazelle"},
      {5106, "Lion"},
      {5107, "Tiger"},
      {5108, "Cheetah"},
      {5109, "Leopard"},
      {5110, "Jaguar"},
      {5111, "Wolf"},
      {5112, "Monkey"},
      {5113, "Kangaroo"},
      {5114, "Rhinoceros"},
      {5115, "Wildebeest"},
      {5116, "Bison"},
      {5117, "Giraffe"},
      {5118, "Buffalo"},
      {5119, "Camel"},
      {5120, "Hippopotamus"},
      {5121, "Flamingo"},
      {5122, "Ostrich"},
      {5123, "Crocodile"},
      {5124, "Anteater"},
      {5125, "Pig"},
      {5126, "Penguin"},
      {5127, "Sheep"},
      {5128, "Goat"},
      {5129, "Deer"},
      {5130, "Hyena"},
      {5131, "Sea Lion"},
      {5132, "Antelope"},
      {5133, "Dinosaur"},
      {5134, "Monster"},
      {5135, "Tyrannosaurus"},
      {5136, "Saber-toothed Cat"},
      {5137, "Ankylosaurus"},
      {5138, "Gallimimus"},
      {5139, "Iguanodon"},
      {5140, "Lambeosaurus"},
      {5141, "Spinosaurus"},
      {5142, "Styracosaurus"},
      {5143, "Velociraptor"},
      {5144, "Allosaurus"},
      {5145, "Camptosaurus"},
      {5146, "Caudipteryx"},
      {5147, "Kentrosaurus"},
      {5148, "Plesiosaurus"},
      {5149, "Stegosaurus"},
      {5150, "Apatosaurus"},
      {5151, "Coelophysis"},
      {5152, "Herrerasaurus"},
      {5153, "Plateosaurus"},
      {5154, "Mammuthus"},
      {5155, "Coelodonta"},
      {5156, "Meiolania"},
      {5157, "Triceratops"},
      {5158, "Deinosuchus"},
      {5159, "Orca"},
      {5160, "Great White Shark"},
      {5161, "Bottlenose Dolphin"},
      {5162, "Lion's Mane Jelly"},
      {5163, "Northern Elephant Seal"},
      {5164, "Humpback Whale"},
      {5165, "Sperm Whale"},
      {5166, "Narwhal"},
      {5167, "Harbor Porpoise"},
      {5168, "Great Hammerhead Shark"},
      {5169, "Tiger Shark"},
      {5170, "Shortfin Mako Shark"},
      {5171, "Green Moray Eel"},
      {5172, "Beluga"},
      {5173, "Southern Sea Otter"},
      {5174, "Giant Pacific Octopus"},
      {5175, "West Indian Manatee"},
      {5176, "Pacific Walrus"},
      {5177, "Manta Ray"},
      {5178, "Green Sea Turtle"},
      {5179, "North Atlantic Swordfish"},
      {5180, "Giant Squid"},
      {5181, "Bluefin Tuna"},
      {5182, "Great Barracuda"},
      {5183, "Mermaid"},
      {5184, "Komodo Dragon"},
      {5185, "Whale Shark"},
      {5186, "Macrauchenia"},
      {5187, "Bowhead Whale"},
      {5188, "Tapir"},
      {5189, "Sawfish"},
  };
  constexpr CodeCase kSpecies[] = {
      {5000, "African Elephant"},
      {5001, "Giant Panda"},
      {5002, "Polar Bear"},
      {5003, "Chimpanzee"},
      {5004, "Plains Zebra"},
      {5005, "Thomson's Gazelle"},
      {5006, "Lion"},
      {5007, "Bengal Tiger"},
      {5008, "Siberian Tiger"},
      {5009, "Cheetah"},
      {5010, "Leopard"},
      {5011, "Black Leopard"},
      {5012, "Snow Leopard"},
      {5013, "Clouded Leopard"},
      {5014, "Jaguar"},
      {5015, "Gray Wolf"},
      {5016, "Grizzly Bear"},
      {5017, "Black Bear"},
      {5018, "Spotted Hyena"},
      {5019, "Olive Baboon"},
      {5020, "Mandrill"},
      {5021, "Lowland Gorilla"},
      {5022, "Orangutan"},
      {5023, "Red Kangaroo"},
      {5024, "Black Rhinoceros"},
      {5025, "Common Wildebeest"},
      {5026, "American Bison"},
      {5027, "Ibex"},
      {5028, "Okapi"},
      {5029, "Moose"},
      {5030, "African Buffalo"},
      {5031, "Gemsbok"},
      {5032, "American Bighorn Sheep"},
      {5033, "Giraffe"},
      {5034, "Dromedary Camel"},
      {5035, "Hippopotamus"},
      {5036, "Markhor"},
      {5037, "Greater Flamingo"},
      {5038, "Ostrich"},
      {5039, "Emperor Penguin"},
      {5040, "California Sea Lion"},
      {5041, "Saltwater Crocodile"},
      {5042, "Giant Anteater"},
      {5043, "African Warthog"},
      {5045, "White Bengal Tiger"},
      {5046, "Triceratops"},
      {5047, "Yeti"},
      {5048, "Arctic Wolf"},
      {5049, "Unicorn"},
      {5076, "Blackbuck"},
      {5077, "Bongo"},
      {5078, "Mountain Lion"},
      {5079, "Sable Antelope"},
      {5080, "Asian Black Bear"},
      {5081, "Asian Elephant"},
      {5085, "Tyrannosaurus rex"},
      {5086, "Saber-toothed Cat"},
      {5087, "Ankylosaurus"},
      {5088, "Gallimimus"},
      {5089, "Iguanodon"},
      {5090, "Lambeosaurus"},
      {5091, "Spinosaurus"},
      {5092, "Styracosaurus"},
      {5093, "Velociraptor"},
      {5094, "Allosaurus"},
      {5095, "Camptosaurus"},
      {5096, "Caudipteryx"},
      {5097, "Kentrosaurus"},
      {5098, "Plesiosaurus"},
      {5099, "Stegosaurus"},
      {5300, "Reindeer"},
      {5301, "Llama"},
      {5325, "Apatosaurus"},
      {5326, "Coelophysis"},
      {5327, "Herrerasaurus"},
      {5328, "Plateosaurus"},
      {5329, "Wooly Mammoth"},
      {5330, "Wooly Rhino"},
      {5331, "Giant Tortoise"},
      {5332, "Deinosuchus"},
      {5340, "Magnet"},
      {5400, "Orca"},
      {5401, "Great White Shark"},
      {5402, "Bottlenose Dolphin"},
      {5403, "Lion's Mane Jelly"},
      {5404, "Elephant Seal"},
      {5405, "Humpback Whale"},
      {5406, "Sperm Whale"},
      {5407, "Narwhal"},
      {5408, "Harbor Porpoise"},
      {5409, "Hammerhead Shark"},
      {5410, "Tiger Shark"},
      {5411, "Shortfin Mako Shark"},
      {5412, "Green Moray Eel"},
      {5413, "Beluga"},
      {5414, "Southern Sea Otter"},
      {5415, "Pacific Octopus"},
      {5416, "West Indian Manatee"},
      {5417, "Pacific Walrus"},
      {5418, "Manta Ray"},
      {5419, "Green Sea Turtle"},
      {5420, "Atlantic Swordfish"},
      {5421, "Giant Squid"},
      {5422, "Bluefin Tuna"},
      {5423, "Great Barracuda"},
      {5424, "Mermaid"},
      {5500, "African Wild Dog"},
      {5501, "Giant Ground Sloth"},
      {5502, "Llama"},
      {5503, "Komodo Dragon"},
      {5504, "Whale Shark"},
      {5505, "Macrauchenia"},
      {5506, "Orangutan"},
      {5507, "Malaysian Tapir"},
      {5508, "Japanese Serow"},
      {5509, "Przewalski's Wild Horse"},
      {5510, "Common Sawfish"},
      {5511, "Javan Rhinoceros"},
      {5514, "Bigfoot"},
      {5515, "Loch Ness Monster"},
      {5516, "Mexican Gray Wolf"},
      {5517, "Bowhead Whale"},
  };
  constexpr CodeCase kEras[] = {
      {0, "\n"},
      {9620, "; Era: Triassic\n"},
      {9621, "; Era: Jurassic\n"},
      {9622, "; Era: Cretaceous\n"},
      {9623, "; Era: Ice Age\n"},
  };
  // Pairs a lookup with the rows it must give. rows is a span and owns nothing, so the arrays
  // above have to outlive the tables, which they do as locals of the same test; more holds copies.
  // habitatName has no entry: its "?" would make codes without a row look named, and
  // HabitatNameByIndex lists its 15 rows already.
  struct Table {
    std::string_view what;
    std::string_view (*lookup)(std::int64_t);
    std::span<const CodeCase> rows;
    std::vector<CodeCase> more;  // rows that another table lends
  };
  std::vector<CodeCase> familyRows(std::begin(kFamilies), std::end(kFamilies));
  const Table kTables[] = {
      {"location", &locationName, kLocations, {{0, "not set"}}},
      {"era", &eraText, kEras, {}},
      {"family", &familyName, kFamilies, {}},
      {"genus", &genusName, kGenera, familyRows},
      {"species", &speciesName, kSpecies, {}},
  };
  for (const Table& table : kTables) {
    SCOPED_TRACE(table.what);
    std::map<std::int64_t, std::string_view> expected;
    // emplace keeps the first entry of a code and ignores a later one, so a code should appear
    // only once in rows and more together.
    for (const CodeCase& row : table.rows) expected.emplace(row.code, row.name);
    for (const CodeCase& row : table.more) expected.emplace(row.code, row.name);
    std::map<std::int64_t, std::string_view> found;
    // Collects what the lookup really answers, for 0 and negative codes too. Comparing whole maps
    // makes a missing row, an extra row and a wrong name fail alike.
    for (std::int64_t code = -20000; code <= 20000; ++code) {
      if (!table.lookup(code).empty()) found.emplace(code, table.lookup(code));
    }
    EXPECT_EQ(expected, found);
  }
}

}  // namespace
}  // namespace zoocheck
