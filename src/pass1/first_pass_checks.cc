/*
 * Judges the finished profile of the first pass, reports what is missing or contradictory, and
 * fills in values derived from it. It must run after the whole file is read, since the tests rely
 * on what was seen anywhere in it. The order inside matters too: the density gets its default
 * before checkExhibit multiplies by it. Findings go to the reporter in the order of the checks.
 */
#include "driver/reporter.h"
#include "findings/rule_catalogue.h"
#include "pass1/first_pass.h"
#include "profile/fix_lines.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

// Each finding names the line of the setting or section it is about (none for a missing one).
void checkFamilyAndName(const AnimalProfile& profile, Reporter& reporter) {
  // A missing family is reported as missing only; the else keeps it from being reported as below
  // 5200 as well.
  std::int64_t line = profile.cFamily.line;
  if (profile.cFamily.text.empty()) {
    reporter.report(ruleNamed("no-family"), line);
  } else if (textNumber(profile.cFamily.text.view()) < 5200) {
    reporter.report(ruleNamed("family-below-5200"), line);
  }
  line = profile.cNameID.line;
  if (profile.cNameID.text.empty()) {
    reporter.report(ruleNamed("no-name-id"), line);
  } else if (profile.cNameID.text == "19000") {
    // 19000 is the id of an animal whose names come from its own language section.
    if (!profile.defaultLcidSeen) reporter.report(ruleNamed("own-names-without-default-lcid"), line);
    if (profile.LCID.text.empty()) reporter.report(ruleNamed("own-names-without-lcid"), line);
    if (profile.availableAtStartupIsZero) reporter.report(ruleNamed("own-names-not-available-at-startup"), line);
    if (isNonZero(profile.cIsSpecialAnimal.flag)) reporter.report(ruleNamed("own-names-special-animal"), line);
  }
}

// Applies only when cSwims is non-zero. The tests are independent, so one animal can get several
// findings, all placed at the cSwims line because that setting is what calls for the rest.
void checkSwimming(const AnimalProfile& profile, Reporter& reporter) {
  if (!isNonZero(profile.cSwims.flag)) return;
  std::int64_t line = profile.cSwims.line;
  if (!profile.actionsSeen.water_idle) reporter.report(ruleNamed("swimmer-without-water-idle"), line);
  if (!profile.actionsSeen.swim) reporter.report(ruleNamed("swimmer-without-swim"), line);
  if (!profile.ambientAnimsWaterSeen) reporter.report(ruleNamed("swimmer-without-ambient-water"), line);
  if (isNotGreaterThanZero(profile.cEnterLandChance.text.view())) {
    reporter.report(ruleNamed("swimmer-never-leaves-water"), line);
  }
  if (isNotGreaterThanZero(profile.cEnterWaterChance.text.view())) {
    reporter.report(ruleNamed("swimmer-never-enters-water"), line);
  }
  // Only the presence of these two settings counts here, not their values.
  if (!profile.cLandNeeded.present) reporter.report(ruleNamed("swimmer-without-land-needed"), line);
  if (!profile.cWaterNeeded.present) reporter.report(ruleNamed("swimmer-without-water-needed"), line);
  if (!profile.behaviourSets.bInWater) reporter.report(ruleNamed("swimmer-without-in-water"), line);
}

void checkHabitat(AnimalProfile& profile, Reporter& reporter) {
  bool allNegative = true;
  // A single value of 0 or more is enough to clear allNegative.
  for (std::int64_t value : profile.habitatValues) allNegative = allNegative && value < 0;
  if (allNegative) reporter.report(ruleNamed("all-habitats-disliked"), profile.lines.suitableObjectsHeader);

  std::int64_t line = profile.cHabitat.line;
  if (profile.cHabitat.text.empty()) {
    reporter.report(ruleNamed("no-habitat"), line);
    // The same index that a habitat number of 0 would give, so a missing habitat leaves a negative
    // index.
    profile.habitatIndex = -9400;
    return;
  }
  std::int64_t habitat = textNumber(profile.cHabitat.text.view());
  // Stored before the range is tested, so it can fall outside 0 to 14: 9403 gives 3, but 9399
  // gives -1 and 9415 gives 15. Code that indexes with it has to test the range first.
  profile.habitatIndex = habitat - 9400;
  if (habitat < 9400) {
    reporter.report(ruleNamed("habitat-below-9400"), line);
  } else if (habitat > 9414) {
    // The two range tests come before the lookup so that habitatValues is indexed with 0 to 14
    // only. The lookup compares values, not indexes, so a habitat that ties for the largest value
    // is accepted.
    reporter.report(ruleNamed("habitat-above-9414"), line);
  } else if (profile.habitatValues[habitat - 9400] != profile.largestHabitatValue) {
    reporter.report(ruleNamed("habitat-not-best-liked"), line);
  }
}

// Settles the minimum first, then the maximum against it, then the adult count and the size. A
// missing count is reported and replaced by "1", so the later reads find a number.
void checkExhibit(AnimalProfile& profile, Reporter& reporter) {
  if (profile.cNumberAnimalsMin.text.empty()) {
    reporter.report(ruleNamed("no-animals-min"), profile.cNumberAnimalsMin.line);
    profile.cNumberAnimalsMin.text.assign("1");
  }
  std::int64_t minimum = textNumber(profile.cNumberAnimalsMin.text.view());
  std::int64_t line = profile.cNumberAnimalsMax.line;
  if (profile.cNumberAnimalsMax.text.empty()) {
    reporter.report(ruleNamed("no-animals-max"), line);
    profile.cNumberAnimalsMax.text.assign("1");
  } else if (textNumber(profile.cNumberAnimalsMax.text.view()) < minimum) {
    // At most one finding is made for the maximum. A minimum of 1 with a maximum of 0 is reported
    // here; the test against 1 is reached only when the minimum is itself below 1, as with 0 and
    // 0.
    reporter.report(ruleNamed("animals-max-below-min"), line);
  } else if (textNumber(profile.cNumberAnimalsMax.text.view()) < 1) {
    reporter.report(ruleNamed("animals-max-below-one"), line);
  }
  // Read again because the text may just have been replaced by "1".
  std::int64_t maximum = textNumber(profile.cNumberAnimalsMax.text.view());
  if (minimum > 1) {
    // A minimum above 1 decides alone, even if the maximum is smaller: 3 and 2 give 3 adults.
    // Otherwise the count is a pair if the maximum allows it: 1 and 5 give 2, 1 and 1 give 1.
    profile.exhibitAdultCount = minimum;
  } else {
    profile.exhibitAdultCount = maximum >= 2 ? 2 : 1;
  }
  // Both factors come from texts of at most 8 characters, so the product is exact in 64 bits.
  profile.exhibitSize = textNumber(profile.cAnimalDensity.text.view()) * profile.exhibitAdultCount;
}

}  // namespace

void firstPassChecks(AnimalProfile& profile, Reporter& reporter) {
  checkFamilyAndName(profile, reporter);
  checkSwimming(profile, reporter);
  // Missing and below one are separate findings but both leave "1", so the size computed in
  // checkExhibit is at least the adult count.
  if (profile.cAnimalDensity.text.empty()) {
    reporter.report(ruleNamed("no-animal-density"), profile.cAnimalDensity.line);
    profile.cAnimalDensity.text.assign("1");
  } else if (textNumber(profile.cAnimalDensity.text.view()) < 1) {
    reporter.report(ruleNamed("animal-density-below-one"), profile.cAnimalDensity.line);
    profile.cAnimalDensity.text.assign("1");
  }
  if (!profile.actionsSeen.idle) reporter.report(ruleNamed("no-idle-action"), 0);
  if (profile.emptySectionSeen) {
    // The edits come from fixLines, which may be null; the finding is then reported with an empty
    // list.
    reporter.report(ruleNamed("empty-section-name"), profile.lines.emptySectionHeader, {},
                    profile.fixLines != nullptr ? profile.fixLines->emptyNamedSections() : std::vector<Edit>());
  }
  // The index i picks the same subtype in the seen flags, the header lines and kSubtypeLetters.
  // The letter is passed as a view of length 1, since a single character has no terminator to rely
  // on.
  for (int i = 0; i < 3; ++i) {
    if (profile.characteristicsStringsSeen[i] && !profile.cPrefIconSeen[i]) {
      reporter.report(ruleNamed("missing-pref-icon"), profile.lines.characteristicsStringsHeader[i],
                      {std::string_view(&kSubtypeLetters[i], 1)});
    }
  }
  // Unlike the icon test before it, this one does not ask whether a section was seen: an id number
  // of 0 is enough for a finding.
  for (int i = 0; i < 3; ++i) {
    if (profile.cPrefIconIdNumber[i] == 0) {
      reporter.report(ruleNamed("missing-pref-icon-id"), profile.lines.characteristicsIntegersHeader[i],
                      {std::string_view(&kSubtypeLetters[i], 1)});
    }
  }
  if (!profile.cCompatibleAnimalsSeen) reporter.report(ruleNamed("no-compatible-animals"), 0);
  checkHabitat(profile, reporter);
  checkExhibit(profile, reporter);
}

}  // namespace zoocheck
