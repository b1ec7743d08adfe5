#include "report/construction_advice.h"

#include <ostream>
#include <string>

#include "report/preferences_block.h"

namespace zoocheck {
namespace {

// Every count below is a percentage of the exhibit's squares (or quarter squares), rounded to the
// nearest whole one with halves going up. The exhibit size can be the product of two 8-digit
// numbers, so the products are kept in 64 bits, where they fit with room to spare.

void printTerrain(const AnimalProfile& p, std::ostream& out) {
  std::string line = std::to_string(p.mainTerrainSquares);
  line.append(" ").append(p.mainTerrain);
  if (!p.terrainList.empty()) line.append(", ").append(p.terrainList.text());
  printWrappedList(line, out);
}

void printFoliage(const AnimalProfile& p, std::ostream& out) {
  std::int64_t size = p.exhibitSize, preference = p.treePreference;
  if (p.bestFoliageScore <= 0 || preference == 0) {
    out << " No foliage should be used.\n";
    return;
  }
  std::int64_t squares = (size * preference / 10 + 5) / 10;
  bool smallPlant = p.bestFoliage == p.bestSmallPlant;
  if (squares == 1) {
    out << " 1 grid square should contain foliage.\n"
        << " Foliage that would give the most happiness: " << p.bestFoliage << '\n';
    if (smallPlant) {
      out << " Since this is a small plant, greatest happiness will occur\n"
             " if the grid square contains 4 of this plant.\n";
    }
    return;
  }
  out << ' ' << squares << " grid squares should contain foliage.\n";
  if (squares == 0) {
    out << " Foliage that would give the most happiness when needed: " << p.bestFoliage << '\n';
    return;
  }
  out << " Foliage that would give the most happiness: " << p.bestFoliage << '\n';
  if (smallPlant) {
    out << " Since this is a small plant, greatest happiness will occur\n"
        << " if each of the " << squares << " grid squares contains 4 of this plant.\n";
  }
}

void printRocks(const AnimalProfile& p, std::ostream& out) {
  std::int64_t preference = p.rockPreference;
  if (p.mostLikedRockScore <= 0 || preference == 0) {
    out << " No rocks should be used.";
    return;
  }
  std::int64_t quarters = p.exhibitSize * preference * 4;
  std::int64_t covered = (quarters / 10 + 5) / 10;
  std::int64_t rockSize = p.mostLikedRockSize;
  constexpr std::string_view kMostLiked = ", which is its most liked rock";
  if (p.mostLikedRock == p.bestSmallRock) {
    out << ' ' << covered << ' ' << p.mostLikedRock << kMostLiked;
  } else if (p.bestSmallRockScore <= 0) {
    // The one form without a leading space.
    out << ((quarters / rockSize) / 10 + 5) / 10 << ' ' << p.mostLikedRock << kMostLiked;
  } else {
    // Large rocks cover what they can; small rocks, a quarter square each, fill the rest.
    std::int64_t large = covered / rockSize, small = covered % rockSize;
    out << ' ' << large << ' ' << p.mostLikedRock << kMostLiked;
    if (small > 0) out << ",\n and " << small << ' ' << p.bestSmallRock;
  }
}

}  // namespace

void printConstructionAdvice(const AnimalProfile& p, std::ostream& out) {
  std::int64_t size = p.exhibitSize;
  out << "\n[b]Exhibit Construction:[/b]\n\n"
      << "Number of animals allowed per exhibit: " << p.cNumberAnimalsMin.text.view() << '-'
      << p.cNumberAnimalsMax.text.view() << " with " << p.cAnimalDensity.text.view() << " squares for each adult"
      << "\n\nExhibit size (for " << p.exhibitAdultCount << " adults): " << size << " grid squares\n"
      << "\nTerrain (for exhibit with " << size << " grid squares):\n";
  printTerrain(p, out);
  out << (p.underwaterOnly ? "\nTank " : "\n") << "Foliage (for exhibit with " << size << " grid squares):\n";
  printFoliage(p, out);
  out << "\nRocks (for exhibit with " << size << " grid squares):\n";
  printRocks(p, out);
  if (p.elevationPreference != 0) {
    out << "\n\nElevation: Of the " << size << " squares, " << (size * p.elevationPreference / 40 + 5) / 10
        << " nonadjacent squares should be elevated.";
  }
}

}  // namespace zoocheck
