/*
 * Turns what the first pass gathered in the profile into findings, and fills in values derived
 * from it on the way. It must run after the whole file has been read, because many of its tests
 * ask whether something was never seen. The animal density is settled before checkExhibit, which
 * multiplies by it, and each finding about a missing setting is emitted before a default takes the
 * setting's place.
 */
#include "findings/emitter.h"
#include "findings/rule_catalogue.h"
#include "pass1/first_pass.h"
#include "profile/fix_lines.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

// Each finding names the line of the setting or section it is about (none for a missing one).
void checkFamilyAndName(const AnimalProfile& profile, Emitter& emitter) {
  std::int64_t line = profile.cFamily.line;
  if (profile.cFamily.text.empty()) {
    emitter.emit(ruleNamed("no-family"), line);
  } else if (textNumber(profile.cFamily.text.view()) < 5200) {
    emitter.emit(ruleNamed("family-below-5200"), line);
  }
  line = profile.cNameID.line;
  if (profile.cNameID.text.empty()) {
    // Compared as text, not as a number, so only exactly these five characters select the tests
    // below. Those are independent of each other, and one file can get several of the findings.
    emitter.emit(ruleNamed("no-name-id"), line);
  } else if (profile.cNameID.text == "19000") {
    // 19000 is the id of an animal whose names come from its own language section.
    if (!profile.defaultLcidSeen) emitter.emit(ruleNamed("own-names-without-default-lcid"), line);
    if (profile.LCID.text.empty()) emitter.emit(ruleNamed("own-names-without-lcid"), line);
    if (profile.availableAtStartupIsZero) emitter.emit(ruleNamed("own-names-not-available-at-startup"), line);
    if (isNonZero(profile.cIsSpecialAnimal.flag)) emitter.emit(ruleNamed("own-names-special-animal"), line);
  }
}

void checkSwimming(const AnimalProfile& profile, Emitter& emitter) {
  // The rest applies only to an animal that swims. Each finding carries the line of cSwims, the
  // setting that makes the other ones necessary, even when it is about another setting or an
  // action.
  if (!isNonZero(profile.cSwims.flag)) return;
  std::int64_t line = profile.cSwims.line;
  if (!profile.actionsSeen.water_idle) emitter.emit(ruleNamed("swimmer-without-water-idle"), line);
  if (!profile.actionsSeen.swim) emitter.emit(ruleNamed("swimmer-without-swim"), line);
  if (!profile.ambientAnimsWaterSeen) emitter.emit(ruleNamed("swimmer-without-ambient-water"), line);
  if (isNotGreaterThanZero(profile.cEnterLandChance.text.view())) {
    emitter.emit(ruleNamed("swimmer-never-leaves-water"), line);
  }
  if (isNotGreaterThanZero(profile.cEnterWaterChance.text.view())) {
    emitter.emit(ruleNamed("swimmer-never-enters-water"), line);
  }
  if (!profile.cLandNeeded.present) emitter.emit(ruleNamed("swimmer-without-land-needed"), line);
  if (!profile.cWaterNeeded.present) emitter.emit(ruleNamed("swimmer-without-water-needed"), line);
  if (!profile.behaviourSets.bInWater) emitter.emit(ruleNamed("swimmer-without-in-water"), line);
}

void checkHabitat(AnimalProfile& profile, Emitter& emitter) {
  bool allNegative = true;
  // One value of 0 or more is enough to prevent the finding; a habitat at 0 does not count as
  // disliked.
  for (std::int64_t value : profile.habitatValues) allNegative = allNegative && value < 0;
  if (allNegative) emitter.emit(ruleNamed("all-habitats-disliked"), profile.lines.suitableObjectsHeader);

  std::int64_t line = profile.cHabitat.line;
  if (profile.cHabitat.text.empty()) {
    emitter.emit(ruleNamed("no-habitat"), line);
    // The same index that the number 0 would give, 0 - 9400, and so outside the 15 entries of
    // habitatValues.
    profile.habitatIndex = -9400;
    return;
  }
  std::int64_t habitat = textNumber(profile.cHabitat.text.view());
  // Stored before the range is tested, so it can lie outside 0 to 14 when a finding below reports
  // the habitat; a user of it as an array index has to check.
  profile.habitatIndex = habitat - 9400;
  if (habitat < 9400) {
    emitter.emit(ruleNamed("habitat-below-9400"), line);
  } else if (habitat > 9414) {
    // This test and the one before it also guard the array access that follows: only 9400 to 9414
    // get there, giving indexes 0 to 14. Habitats that tie for the largest value all pass.
    emitter.emit(ruleNamed("habitat-above-9414"), line);
  } else if (profile.habitatValues[habitat - 9400] != profile.largestHabitatValue) {
    emitter.emit(ruleNamed("habitat-not-best-liked"), line);
  }
}

void checkExhibit(AnimalProfile& profile, Emitter& emitter) {
  if (profile.cNumberAnimalsMin.text.empty()) {
    emitter.emit(ruleNamed("no-animals-min"), profile.cNumberAnimalsMin.line);
    // Set before the minimum is read, so the comparisons below work with 1 and not with an empty
    // text.
    profile.cNumberAnimalsMin.text.assign("1");
  }
  std::int64_t minimum = textNumber(profile.cNumberAnimalsMin.text.view());
  std::int64_t line = profile.cNumberAnimalsMax.line;
  if (profile.cNumberAnimalsMax.text.empty()) {
    emitter.emit(ruleNamed("no-animals-max"), line);
    // A missing maximum becomes 1 even when the minimum is larger, and gets only the finding about
    // its absence, since the comparison with the minimum is in the other branch.
    profile.cNumberAnimalsMax.text.assign("1");
  } else if (textNumber(profile.cNumberAnimalsMax.text.view()) < minimum) {
    emitter.emit(ruleNamed("animals-max-below-min"), line);
  } else if (textNumber(profile.cNumberAnimalsMax.text.view()) < 1) {
    emitter.emit(ruleNamed("animals-max-below-one"), line);
  }
  std::int64_t maximum = textNumber(profile.cNumberAnimalsMax.text.view());
  // A minimum above 1 is the count itself; otherwise it is a pair if the maximum allows two, else
  // a single animal. With a minimum of 1, a maximum of 5 and a density of 40, the count is 2 and
  // the exhibit size 80.
  if (minimum > 1) {
    profile.exhibitAdultCount = minimum;
  } else {
    profile.exhibitAdultCount = maximum >= 2 ? 2 : 1;
  }
  // Both factors come from texts of at most 8 characters, so the product is exact in 64 bits.
  profile.exhibitSize = textNumber(profile.cAnimalDensity.text.view()) * profile.exhibitAdultCount;
}

}  // namespace

void firstPassChecks(AnimalProfile& profile, Emitter& emitter) {
  checkFamilyAndName(profile, emitter);
  checkSwimming(profile, emitter);
  if (profile.cAnimalDensity.text.empty()) {
    emitter.emit(ruleNamed("no-animal-density"), profile.cAnimalDensity.line);
    profile.cAnimalDensity.text.assign("1");
  } else if (textNumber(profile.cAnimalDensity.text.view()) < 1) {
    emitter.emit(ruleNamed("animal-density-below-one"), profile.cAnimalDensity.line);
    // With the density at least 1 from here on, the exhibit size computed in checkExhibit is never
    // below the adult count.
    profile.cAnimalDensity.text.assign("1");
  }
  if (!profile.actionsSeen.idle) emitter.emit(ruleNamed("no-idle-action"), 0);
  if (profile.emptySectionSeen) {
    // The edits that go with the finding exist only when fix lines were collected during the pass;
    // otherwise the list is empty.
    emitter.emit(ruleNamed("empty-section-name"), profile.lines.emptySectionHeader, {},
                 profile.fixLines != nullptr ? profile.fixLines->emptyNamedSections() : std::vector<Edit>());
  }
  for (int i = 0; i < 3; ++i) {
    // A subtype is asked for its icon only if its strings section was seen.
    if (profile.characteristicsStringsSeen[i] && !profile.cPrefIconSeen[i]) {
      emitter.emit(ruleNamed("missing-pref-icon"), profile.lines.characteristicsStringsHeader[i],
                   {std::string_view(&kSubtypeLetters[i], 1)});
    }
  }
  for (int i = 0; i < 3; ++i) {
    // An id of 0 counts as missing, and unlike the test above this one is made for all three
    // subtypes, whether or not their section was seen.
    if (profile.cPrefIconIdNumber[i] == 0) {
      emitter.emit(ruleNamed("missing-pref-icon-id"), profile.lines.characteristicsIntegersHeader[i],
                   {std::string_view(&kSubtypeLetters[i], 1)});
    }
  }
  if (!profile.cCompatibleAnimalsSeen) emitter.emit(ruleNamed("no-compatible-animals"), 0);
  checkHabitat(profile, emitter);
  checkExhibit(profile, emitter);
}

}  // namespace zoocheck
