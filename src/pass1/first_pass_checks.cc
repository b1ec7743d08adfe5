#include "driver/reporter.h"
#include "findings/rule_catalogue.h"
#include "pass1/first_pass.h"
#include "profile/fix_lines.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

// Each finding names the line of the setting or section it is about (none for a missing one).
void checkFamilyAndName(const AnimalProfile& profile, Reporter& reporter) {
  reporter.setLine(profile.cFamily.line);
  if (profile.cFamily.text.empty()) {
    reporter.error("There is no cFamily setting");
  } else if (textNumber(profile.cFamily.text.view()) < 5200) {
    reporter.error("cFamily setting is less than 5200");
  }
  reporter.setLine(profile.cNameID.line);
  if (profile.cNameID.text.empty()) {
    reporter.warning("There is no cNameID setting");
  } else if (profile.cNameID.text == "19000") {
    // 19000 is the id of an animal whose names come from its own language section.
    if (!profile.defaultLcidSeen) reporter.error("cNameID is set to 19000, but there is no [defaultLCID] section");
    if (profile.LCID.text.empty()) reporter.error("cNameID is set to 19000, but there is no LCID setting");
    if (profile.availableAtStartupIsZero) {
      reporter.warning("cNameID is set to 19000, but AvailableAtStartup is set to 0");
    }
    if (isNonZero(profile.cIsSpecialAnimal.flag)) {
      reporter.warning("cNameID is set to 19000, but cIsSpecialAnimal is not set to 0");
    }
  }
}

void checkSwimming(const AnimalProfile& profile, Reporter& reporter) {
  if (!isNonZero(profile.cSwims.flag)) return;
  reporter.setLine(profile.cSwims.line);
  if (!profile.actionsSeen.water_idle) reporter.error("cSwims is not 0, but there is no 'water_idle=' action setting");
  if (!profile.actionsSeen.swim) reporter.error("cSwims setting is not 0, but there is no 'swim=' action setting");
  if (!profile.ambientAnimsWaterSeen) reporter.error("cSwims is not 0, but there is no [AmbientAnimsWater] section");
  if (isNotGreaterThanZero(profile.cEnterLandChance.text.view())) {
    reporter.warning("cSwims is not 0, but cEnterLandChance is not greater than 0");
  }
  if (isNotGreaterThanZero(profile.cEnterWaterChance.text.view())) {
    reporter.warning("cSwims is not 0, but cEnterWaterChance is not greater than 0");
  }
  if (!profile.cLandNeeded.present) reporter.warning("cSwims is not 0, but there is no cLandNeeded setting");
  if (!profile.cWaterNeeded.present) reporter.warning("cSwims is not 0, but there is no cWaterNeeded setting");
  if (!profile.behaviourSets.bInWater) {
    reporter.warning("cSwims is not 0, but there is no BehaviorSet\\bInWater] section");
  }
}

constexpr std::string_view kMissingPrefIcon[] = {
    "[m/Characteristics/Strings] section is missing cPrefIcon setting",
    "[f/Characteristics/Strings] section is missing cPrefIcon setting",
    "[y/Characteristics/Strings] section is missing cPrefIcon setting",
};
constexpr std::string_view kMissingPrefIconId[] = {
    "No cPrefIconID in [m/Characteristics/Integers] section",
    "No cPrefIconID in [f/Characteristics/Integers] section",
    "No cPrefIconID in [y/Characteristics/Integers] section",
};

void checkHabitat(AnimalProfile& profile, Reporter& reporter) {
  bool allNegative = true;
  for (std::int64_t value : profile.habitatValues) allNegative = allNegative && value < 0;
  reporter.setLine(profile.lines.suitableObjectsHeader);
  if (allNegative) reporter.warning("All 15 habitats have values < 0 in [cSuitableObjects]");

  reporter.setLine(profile.cHabitat.line);

  if (profile.cHabitat.text.empty()) {
    reporter.warning("There is no cHabitat setting");
    profile.habitatIndex = -9400;
    return;
  }
  std::int64_t habitat = textNumber(profile.cHabitat.text.view());
  profile.habitatIndex = habitat - 9400;
  if (habitat < 9400) {
    reporter.warning("cHabitat setting is less than 9400");
  } else if (habitat > 9414) {
    reporter.warning("cHabitat setting is greater than 9414");
  } else if (profile.habitatValues[habitat - 9400] != profile.largestHabitatValue) {
    reporter.warning("cHabitat does not have max [cSuitableObjects] habitat value");
  }
}

void checkExhibit(AnimalProfile& profile, Reporter& reporter) {
  reporter.setLine(profile.cNumberAnimalsMin.line);
  if (profile.cNumberAnimalsMin.text.empty()) {
    reporter.warning("There is no cNumberAnimalsMin setting");
    profile.cNumberAnimalsMin.text.assign("1");
  }
  std::int64_t minimum = textNumber(profile.cNumberAnimalsMin.text.view());
  reporter.setLine(profile.cNumberAnimalsMax.line);
  if (profile.cNumberAnimalsMax.text.empty()) {
    reporter.warning("There is no cNumberAnimalsMax setting");
    profile.cNumberAnimalsMax.text.assign("1");
  } else if (textNumber(profile.cNumberAnimalsMax.text.view()) < minimum) {
    reporter.warning("cNumberAnimalsMaxNumber is less than cNumberAnimalsMinNumber");
  } else if (textNumber(profile.cNumberAnimalsMax.text.view()) < 1) {
    reporter.warning("cNumberAnimalsMax setting is less than 1");
  }
  std::int64_t maximum = textNumber(profile.cNumberAnimalsMax.text.view());
  if (minimum > 1) {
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
  reporter.setLine(profile.cAnimalDensity.line);
  if (profile.cAnimalDensity.text.empty()) {
    reporter.warning("There is no cAnimalDensity setting");
    profile.cAnimalDensity.text.assign("1");
  } else if (textNumber(profile.cAnimalDensity.text.view()) < 1) {
    reporter.warning("cAnimalDensity setting is less than 1");
    profile.cAnimalDensity.text.assign("1");
  }
  reporter.setLine(0);
  if (!profile.actionsSeen.idle) reporter.warning("There is no 'idle=' action setting");
  if (profile.emptySectionSeen) {
    reporter.report(ruleNamed("empty-section-name"), profile.lines.emptySectionHeader, {},
                    profile.fixLines != nullptr ? profile.fixLines->emptyNamedSections() : std::vector<Edit>());
  }
  for (int i = 0; i < 3; ++i) {
    reporter.setLine(profile.lines.characteristicsStringsHeader[i]);
    if (profile.characteristicsStringsSeen[i] && !profile.cPrefIconSeen[i]) reporter.warning(kMissingPrefIcon[i]);
  }
  for (int i = 0; i < 3; ++i) {
    reporter.setLine(profile.lines.characteristicsIntegersHeader[i]);
    if (profile.cPrefIconIdNumber[i] == 0) reporter.warning(kMissingPrefIconId[i]);
  }
  reporter.setLine(0);
  if (!profile.cCompatibleAnimalsSeen) reporter.warning("There is no [cCompatibleAnimals] section");
  checkHabitat(profile, reporter);
  checkExhibit(profile, reporter);
  reporter.setLine(0);
}

}  // namespace zoocheck
