/*
 * Turns raw setting texts, flags and worked-out values of an AnimalProfile into sentences, reading
 * the profile without changing it. printCharacteristics() writes the heading and the general facts
 * itself, then hands over to the helpers for breeding, fences and keepers, and abilities, so the
 * order of its calls is the order of the output. Settings that are absent or zero mostly just
 * leave their phrase out. Where a name lookup comes back empty, the code itself is printed as user
 * made.
 */
#include "report/characteristics_block.h"

#include <ostream>
#include <string>

#include "catalogue/name_tables.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

// Looks at the text and not its number, so "00" and "abc" count as set.
bool isSet(std::string_view text) { return !text.empty() && !isExactlyZero(text); }

// A family or genus name, or the code as the file gives it for a user made one.
void printNameOrCode(std::string_view name, std::string_view code, std::ostream& out) {
  if (name.empty()) {
    out << "user made (" << code << ')';
  } else {
    out << name;
  }
}

void printBreeding(const AnimalProfile& p, std::ostream& out) {
  std::string_view offspring = p.cOffspring.text.view();
  // Text without leading digits also reads as 0, so "abc" ends here just as "0" does.
  if (offspring.empty() || textNumber(offspring) == 0) {
    out << "This animal does not breed.\n";
    return;
  }
  // A missing chance reads as 0 too. There is no return here: the happiness line still follows,
  // since breeding may become possible later.
  if (textNumber(p.cReproductionChance.text.view()) == 0) {
    out << "This animal does not breed initially,\nbut might if appropriate research is completed in ZT.\n";
  }
  out << "Minimum happiness needed for chance of breeding: " << p.cHappyReproduceThreshold.text.view() << '\n';
}

// Collects up to two output lines in one string, so that separators go only between phrases that
// are really present and an empty line is never printed.
void printFenceAndKeeper(const AnimalProfile& p, std::ostream& out) {
  std::string work;
  std::string_view crushes = p.cCrushesFences.text.view();
  if (isSet(crushes)) {
    if (crushes == "1") {
      work = "Crushes fences up to 1 level.";
    } else {
      work.append("Crushes fences up to ").append(crushes).append(" levels.");
    }
  }
  if (isSet(p.cTestFenceChance.text.view())) {
    if (!work.empty()) work += ' ';
    work += "Tests if fence is electrified.";
  }
  if (!work.empty()) out << work << '\n';

  work.clear();
  if (p.keeper == 9551) work = "Needs Scientist";
  if (p.keeper == 9552) work = "Needs Marine Specialist";
  // The phrases carry no final full stop; it is added when the line is printed. Keeper 9551 with
  // this flag gives "Needs Scientist. Zoo can use DRT Base if animal escapes."
  if (isNonZero(p.cHeliRecovery.flag)) {
    if (!work.empty()) work += ". ";
    work += "Zoo can use DRT Base if animal escapes";
  }
  if (!work.empty()) out << work << ".\n";
}

void printAbilities(const AnimalProfile& p, std::ostream& out) {
  bool swims = isNonZero(p.cSwims.flag);
  if (swims) out << "Animal can swim in water terrain.\n";
  if (isNonZero(p.cSurface.flag) || isNonZero(p.cUnderwater.flag)) {
    out << "Animal can swim in tanks";
    std::string_view depth = p.cDepthMin.text.view();
    // A depth of "1" is left out like an absent one; "3" adds " with minimum depth of 3 levels".
    if (!depth.empty() && depth != "1" && !isExactlyZero(depth)) out << " with minimum depth of " << depth << " levels";
    // Left out for an animal that also swims in water terrain, as it would contradict the sentence
    // above.
    if (isNonZero(p.cOnlyUnderwater.flag) && !swims) out << " and must stay in tanks";
    out << ".\n";
  }
  if (p.jumper) out << "Animal can jump.\n";
  if (p.climber) out << "Animal can climb objects.\n";
  if (p.cliffClimber) out << "Animal can climb cliffs.\n";
  if (isNonZero(p.cTall.flag)) out << "Animal can walk over small objects.\n";
  std::string_view food = p.cKeeperFoodType.text.view();
  // Compared as a number: "9" and "-1" draw the note, while "abc" reads as 0 and does not.
  if (!food.empty() && (textNumber(food) > 5 || textNumber(food) < 0)) {
    out << "Cannot be used in original Zoo Tycoon: cKeeperFoodType (" << food << ") is not 0 to 5.\n";
  }
}

}  // namespace

void printCharacteristics(const AnimalProfile& p, std::ostream& out) {
  out << "\n[b]Animal Characteristics:[/b]\n\nHabitat: " << habitatName(p.habitatIndex) << "; Location: ";
  std::string_view location = locationName(p.location);
  if (location.empty()) {
    out << "user made (" << p.location << ')';
  } else {
    out << location;
  }
  std::string_view era = eraText(p.era);
  // Only the fallback adds the separator, label and line end. A known era's text is printed as it
  // stands, so it has to bring its own.
  if (era.empty()) {
    out << "; Era: user made (" << p.era << ")\n";
  } else {
    out << era;
  }
  out << "Cost: " << p.highestPurchaseCost << "; Crowd number: " << p.lowestCrowd;
  if (p.highestBashStrength != 0) out << "; Bash strength: " << p.highestBashStrength;
  out << "\nZT Family: ";
  printNameOrCode(familyName(textNumber(p.cFamily.text.view())), p.cFamily.text.view(), out);
  out << "; ZT Genus: ";
  printNameOrCode(genusName(textNumber(p.cGenus.text.view())), p.cGenus.text.view(), out);
  if (isNonZero(p.cLaysEggs.flag)) out << "; Lays eggs";
  out << '\n';
  printBreeding(p, out);
  if (p.preferredShelter != "?") {
    out << "Preferred shelter: " << p.preferredShelter << '\n';
    // Printed only when it adds something: "?" stands for no shelter to name, and an equal name
    // would repeat the line above.
    if (p.preferredZtShelter != p.preferredShelter && p.preferredZtShelter != "?") {
      out << "Preferred ZT shelter allowing any animal without hack: " << p.preferredZtShelter << '\n';
    }
  }
  printFenceAndKeeper(p, out);
  printAbilities(p, out);
}

}  // namespace zoocheck
