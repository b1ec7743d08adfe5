/*
 * Turns numeric codes into names in two ways. Habitats and eras sit in dense arrays that are
 * indexed after a range check, the eras with their first code subtracted. Locations, families,
 * genera and species sit in rows sorted by code, which share one binary search. The genus rows are
 * merged at compile time from the genera of their own and the families. Compile-time assertions
 * prove the order of the sorted rows, so the lookups rely on it and do not test it at run time.
 */
#include "catalogue/name_tables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <span>

namespace zoocheck {
namespace {

// One row of a sorted table. The name views a string literal, so a view copied out of a row
// outlives the lookup.
struct CodeName {
  int code;
  std::string_view name;
};

// Lookups binary-search the coded tables, so each must be strictly ascending by code.
constexpr bool strictlyAscending(std::span<const CodeName> rows) {
  // Looks for the first neighbouring pair whose left code is not below its right one; finding none
  // means the order holds. Using >= rather than > makes equal codes fail too, so 5201, 5201 is
  // rejected. A table of no rows or one row passes.
  return std::adjacent_find(rows.begin(), rows.end(),
                            [](const CodeName& a, const CodeName& b) { return a.code >= b.code; }) == rows.end();
}

// Shared lookup for the sorted tables: gives the row's name, or an empty view when no row has the
// code. The key stays 64 bits wide, so a code beyond the range of int is compared as it is and
// cannot wrap onto a row.
std::string_view findName(std::span<const CodeName> rows, std::int64_t code) {
  // Stops at the first row whose code is not below the key, which need not be a match: 5209 in
  // kFamilies stops at 5210, Marsupial.
  const auto found = std::lower_bound(rows.begin(), rows.end(), code,
                                      [](const CodeName& row, std::int64_t key) { return row.code < key; });
  // The end test must come first, since a code above the last row, such as 6000, leaves nothing to
  // dereference. The equality test then turns a stop at a higher code into an empty view.
  return found != rows.end() && found->code == code ? found->name : std::string_view();
}

// By habitat index; the comments give the cHabitat codes.
constexpr std::string_view kHabitats[] = {
    "Savannah",           // 9400
    "Grassland",          // 9401
    "Deciduous Forest",   // 9402
    "Coniferous Forest",  // 9403
    "Boreal Forest",      // 9404
    "Rainforest",         // 9405
    "Scrub",              // 9406
    "Highland",           // 9407
    "Tundra",             // 9408
    "Desert",             // 9409
    "Non-habitat",        // 9410
    "Many",               // 9411
    "Null Habitat",       // 9412
    "Aquatic",            // 9413
    "Bad-habitat",        // 9414
};

// Names repeat, so a name does not identify a code: 9615 and 9630 are both Pacific Ocean. The
// codes jump from 9618 to 9625, and the era codes fall in that gap.
constexpr CodeName kLocations[] = {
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

// Code of the first row of kEras. Changing it shifts the meaning of every row, because a row's
// code is this number plus its position.
constexpr int kFirstEra = 9620;
constexpr std::string_view kEras[] = {
    "; Era: Triassic\n",
    "; Era: Jurassic\n",
    "; Era: Cretaceous\n",
    "; Era: Ice Age\n",
};

// These rows also serve as genera through mergeGenera, so a row added or renamed here changes
// genusName as well. There is no 5209, which is why the table is searched and not indexed.
constexpr CodeName kFamilies[] = {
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

// The genera of their own; every family is a genus as well (kGenera below).
constexpr CodeName kOwnGenera[] = {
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

// Builds the genus table from two inputs that are each sorted already, as std::merge requires. The
// array's size is the sum of both, and merging drops nothing, so every slot is filled.
constexpr std::array<CodeName, std::size(kOwnGenera) + std::size(kFamilies)> mergeGenera() {
  std::array<CodeName, std::size(kOwnGenera) + std::size(kFamilies)> genera{};
  // A code present in both inputs would be kept twice, side by side; the order assertion on
  // kGenera catches that.
  std::merge(std::begin(kOwnGenera), std::end(kOwnGenera), std::begin(kFamilies), std::end(kFamilies), genera.begin(),
             [](const CodeName& a, const CodeName& b) { return a.code < b.code; });
  return genera;
}

// Being constexpr, the merge runs in the compiler, so the table needs no initialisation at
// start-up and can be tested by static_assert.
constexpr auto kGenera = mergeGenera();

// Has gaps, such as 5044, and repeated names: 5022 and 5506 are both Orangutan.
constexpr CodeName kSpecies[] = {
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

// Catches a habitat row added or lost, but not two rows swapped; their order has to be kept by
// hand.
static_assert(std::size(kHabitats) == 15);
// A row inserted out of order stops the build here; without this the binary search could miss rows
// that exist.
static_assert(strictlyAscending(kLocations));
static_assert(strictlyAscending(kFamilies));
static_assert(strictlyAscending(kOwnGenera));
// Needed besides the two input checks: each input can be strictly ascending while both hold the
// same code.
static_assert(strictlyAscending(kGenera), "a genus code is also a family code");
static_assert(strictlyAscending(kSpecies));

}  // namespace

std::string_view habitatName(std::int64_t index) {
  // Both bounds are tested before indexing, with the size cast so that the comparison stays
  // signed. 14 gives Bad-habitat, while 15 and -1 give a question mark, not the empty view of the
  // coded lookups.
  if (index < 0 || index >= static_cast<std::int64_t>(std::size(kHabitats))) return "?";
  return kHabitats[index];
}

std::string_view locationName(std::int64_t code) {
  // 0 is what an absent cLocation records; it is no game code.
  if (code == 0) return "not set";
  // 9617 gives Western USA; 9619 has no row and gives an empty view.
  return findName(kLocations, code);
}

std::string_view eraText(std::int64_t code) {
  // Must precede the range test, which would take 0 for an unknown code and return an empty view.
  if (code == 0) return "\n";
  // The upper bound is exclusive: with four rows it is 9624, so 9623 is the last code accepted.
  if (code < kFirstEra || code >= kFirstEra + static_cast<std::int64_t>(std::size(kEras))) return {};
  // The offset is now 0 to 3; 9622 gives 2, the Cretaceous row.
  return kEras[code - kFirstEra];
}

std::string_view familyName(std::int64_t code) { return findName(kFamilies, code); }

// Searches the merged table, so 5106 gives Lion and the family code 5206 gives Cat; familyName has
// no row for 5106.
std::string_view genusName(std::int64_t code) { return findName(kGenera, code); }

// Species codes are separate from genus codes: Lion is 5006 here but 5106 as a genus.
std::string_view speciesName(std::int64_t code) { return findName(kSpecies, code); }

}  // namespace zoocheck
