#include "driver/reporter.h"
#include "findings/rule_catalogue.h"
#include "pass2/second_pass.h"
#include "profile/fix_lines.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

bool textIsNonZero(const Setting& setting) {
  return !setting.text.empty() && !isExactlyZero(setting.text.view());
}

void warnUnless(bool condition, std::string_view text, Reporter& reporter) {
  if (!condition) reporter.warning(text);
}

// Each finding names the line of the setting or section it is about (none for a missing one).
void checkBashStrength(const AnimalProfile& p, Reporter& reporter) {
  reporter.setLine(p.cBashStrength.line);
  if (p.cBashStrength.text.empty()) {
    reporter.error("There is no cBashStrength setting");
  } else if (!p.bashStrengthInDefaultSection) {
    reporter.warning("No cBashStrength in DefaultSubtype's '/Characteristics/Integers]'");
  }
}

void landChecks(const AnimalProfile& p, Reporter& reporter) {
  reporter.setLine(p.cOnlyUnderwater.line);
  warnUnless(p.behaviourSets.bEscaped, "cOnlyUnderwater is 0, but no BehaviorSet\\bEscaped] section", reporter);
  warnUnless(p.behaviourSets.bRattle, "cOnlyUnderwater is 0, but no BehaviorSet\\bRattle] section", reporter);
  warnUnless(p.actionsSeen.box_idle, "cOnlyUnderwater is 0, but there is no 'box_idle=' action setting", reporter);
  warnUnless(p.actionsSeen.walk, "cOnlyUnderwater is 0, but there is no 'walk=' action setting", reporter);
}

// Surface and underwater animals need their own actions and sections; land animals theirs. An animal
// that lives only under water skips the land checks.
void checkWaterSettings(const AnimalProfile& p, Reporter& reporter) {
  bool surface = isNonZero(p.cSurface.flag);
  bool underwater = isNonZero(p.cUnderwater.flag);
  bool onlyUnderwater = isNonZero(p.cOnlyUnderwater.flag);
  auto surfaceSection = [&] {
    reporter.setLine(p.cSurface.line);
    if (surface && !p.ambientAnimsSurfaceSeen) reporter.warning("cSurface is not 0, but there is no [AmbientAnimsSurface]");
  };
  reporter.setLine(p.cOnlyUnderwater.line);
  if (!surface && !underwater) {
    if (onlyUnderwater) {
      reporter.warning("cOnlyUnderwater is not 0, but cUnderwater = 0");
    } else {
      landChecks(p, reporter);
    }
    return;
  }
  reporter.setLine(underwater ? p.cUnderwater.line : p.cSurface.line);
  warnUnless(p.actionsSeen.surfidle, "cUnderwater or cSurface not 0, but no 'surfidle=' action setting", reporter);
  warnUnless(p.actionsSeen.surfswim, "cUnderwater or cSurface not 0, but no 'surfswim=' action setting", reporter);
  if (!underwater) {
    if (onlyUnderwater) {
      reporter.setLine(p.cOnlyUnderwater.line);
      reporter.warning("cOnlyUnderwater is not 0, but cUnderwater = 0");
      surfaceSection();
    } else {
      surfaceSection();
      landChecks(p, reporter);
    }
    return;
  }
  reporter.setLine(p.cUnderwater.line);
  if (!surface) {
    warnUnless(p.actionsSeen.subidle, "cUnderwater not 0 + cSurface=0, but no 'subidle=' action setting", reporter);
    warnUnless(p.actionsSeen.subswim, "cUnderwater not 0 + cSurface=0, but no 'subswim=' action setting", reporter);
    warnUnless(p.actionsSeen.dive, "cUnderwater not 0 + cSurface = 0, but no 'dive=' action setting", reporter);
    warnUnless(p.actionsSeen.rise, "cUnderwater not 0 + cSurface = 0, but no 'rise=' action setting", reporter);
    warnUnless(p.ambientAnimsUnderwaterSeen, "cUnderwater not 0 + cSurface = 0, but no [AmbientAnimsUnderwater]",
               reporter);
  }
  if (onlyUnderwater) {
    reporter.setLine(p.cOnlyUnderwater.line);
    if (p.keeper != 9552) reporter.warning("cUnderwater not 0 + cOnlyUnderwater not 0, but cKeeper not 9552");
    if (p.behaviour.keeperArgumentSeen) {
      reporter.warning("cUnderwater not 0 + cOnlyUnderwater not 0, but file has '(keeper,'");
    }
    surfaceSection();
    return;
  }
  if (isNotGreaterThanZero(p.cEnterTankChance.text.view())) {
    reporter.warning("cUnderwater not 0 + cOnlyUnderwater=0, but cEnterTankChance not >0");
  }
  warnUnless(p.cUnderwaterNeeded.present, "cUnderwater not 0 + cOnlyUnderwater = 0, but no cUnderwaterNeeded",
             reporter);
  surfaceSection();
  landChecks(p, reporter);
}

void checkDustBall(const AnimalProfile& p, Reporter& reporter) {
  if (!p.behaviour.fDustBallSeen) return;
  reporter.setLine(p.lines.fDustBall);
  warnUnless(p.actionsSeen.dustball, "Has fDustBall, but there is no 'dustball=' action setting", reporter);
  if (p.soundsHaveEntries && !p.soundDustballSeen) {
    reporter.warning("Has fDustBall and sound, but no 'dustball=' sound setting");
  }
  if (isNonZero(p.cSwims.flag)) {
    warnUnless(p.actionsSeen.waterball, "Has fDustBall + cSwims not 0, but no 'waterball=' action setting", reporter);
    if (p.soundsHaveEntries && !p.soundWaterballSeen) {
      reporter.warning("Has fDustBall, sound, + cSwims not 0, but no 'waterball=' sound");
    }
  }
}

void checkKeeperFood(const AnimalProfile& p, Reporter& reporter) {
  reporter.setLine(p.cKeeperFoodType.line);
  if (p.cKeeperFoodType.text.empty()) {
    reporter.warning("cKeeperFoodType has no number setting in an Integers section");
    return;
  }
  std::int64_t food = textNumber(p.cKeeperFoodType.text.view());
  bool tankFood = food >= 9 && food <= 12;
  if (tankFood && p.keeper != 9552) reporter.warning("cKeeperFoodType is set to tank food, but cKeeper is not 9552");
  if (!tankFood && p.keeper == 9552) {
    reporter.warning("cKeeperFoodType is set to land food, but cKeeper is set to 9552");
  }
}

void checkMovementRates(const AnimalProfile& p, Reporter& reporter) {
  std::string_view fast = p.cFastRate.text.view(), medium = p.cMediumRate.text.view(), slow = p.cSlowRate.text.view();
  reporter.setLine(0);
  if (fast.empty()) reporter.warning("cFastRate has no setting");
  reporter.setLine(p.cMediumRate.line);
  if (medium.empty()) {
    reporter.warning("cMediumRate has no setting");
  } else if (!fast.empty() && textNumber(medium) > textNumber(fast)) {
    reporter.warning("cMediumRate setting is greater than cFastRate setting");
  }
  reporter.setLine(p.cSlowRate.line);
  if (slow.empty()) {
    reporter.warning("cSlowRate has no setting");
  } else if (!medium.empty() && textNumber(slow) > textNumber(medium)) {
    reporter.warning("cSlowRate setting is greater than cMediumRate setting");
  }
}

struct ContentFact {
  bool BehaviourFacts::*fact;
  std::int64_t FactLines::*line;
  std::string_view message;
};

constexpr ContentFact kContentFacts[] = {
    {&BehaviourFacts::undefinedSeen, &FactLines::undefined, "uca/ai file contains the word 'Undefined'"},
    {&BehaviourFacts::fPlaySeen, &FactLines::fPlay, "uca/ai file contains 'fPlay()'"},
    {&BehaviourFacts::fPlayPingPongSeen, &FactLines::fPlayPingPong, "uca/ai file contains 'fPlayPingPong()'"},
    {&BehaviourFacts::fPlayReverseSeen, &FactLines::fPlayReverse, "uca/ai file contains 'fPlayReverse()'"},
    {&BehaviourFacts::fPlaySpecialSeen, &FactLines::fPlaySpecial, "uca/ai file contains 'fPlaySpecial()'"},
    {&BehaviourFacts::fPlayStopAtEndSeen, &FactLines::fPlayStopAtEnd, "uca/ai file contains 'fPlayStopAtEnd()'"},
    {&BehaviourFacts::fPlayTimeSeen, &FactLines::fPlayTime, "uca/ai file contains 'fPlayTime()'"},
    {&BehaviourFacts::fPlayWithSoundSeen, &FactLines::fPlayWithSound, "uca/ai file contains 'fPlayWithSound()'"},
    {&BehaviourFacts::fPlayWithSoundWithoutComma, &FactLines::fPlayWithSoundWithoutComma,
     "uca/ai file has 'fPlayWithSound(' without comma"},
    {&BehaviourFacts::duplicateFPlaySetLines, &FactLines::duplicateFPlaySet,
     "BehaviorSet sections contain duplicate lines"},
};

void checkContentFacts(const AnimalProfile& p, Reporter& reporter) {
  for (const ContentFact& row : kContentFacts) {
    if (!(p.behaviour.*(row.fact))) continue;
    reporter.setLine(p.lines.*(row.line));
    reporter.warning(row.message);
  }
}

void checkPrey(const AnimalProfile& p, Reporter& reporter) {
  reporter.setLine(p.lines.preysOnAnimals);
  if (p.preysOnAnimals) {
    warnUnless(p.secondPassSets.bChasePrey, "Has animal cPrey, but no BehaviorSet\\bChasePrey] section", reporter);
    if (!p.secondPassSets.bCaughtPrey) {
      reporter.warning("Has animal cPrey, but no BehaviorSet\\bCaughtPrey] section");
    } else if (!p.behaviour.bCaughtPreyHasFDustBall) {
      reporter.warning("Has animal cPrey, but no 'f=fDustBall()' in 'bCaughtPrey'");
    }
  }
  reporter.setLine(p.lines.bChasePreyHeader);
  if (p.secondPassSets.bChasePrey && !p.behaviour.bChasePreyHasPrey) {
    reporter.warning("BehaviorSet\\bChasePrey] section does not have '(prey,'");
  }
}

void checkEggs(const AnimalProfile& p, Reporter& reporter) {
  if (!isNonZero(p.cLaysEggs.flag)) return;
  reporter.setLine(p.cLaysEggs.line);
  if (!p.secondPassSets.bEatenEgg) {
    reporter.warning("cLaysEggs is not 0, but there is no BehaviorSet\\bEatenEgg]");
  } else if (!p.behaviour.bEatenEggHasFPlayStopAtEnd) {
    reporter.warning("cLaysEggs is not 0, but no 'f=fPlayStopAtEnd(' in 'bEatenEgg'");
  }
  if (!p.secondPassSets.bHatch) {
    reporter.warning("cLaysEggs is not 0, but there is no BehaviorSet\\bHatch] section");
  } else if (!p.behaviour.bHatchHasFHatch) {
    reporter.warning("cLaysEggs is not 0, but there is no 'f=fHatch()' in 'bHatch'");
  }
  warnUnless(p.actionsSeen.egg_idle, "cLaysEggs is not 0, but there is no 'egg_idle=' action setting", reporter);
}

struct ZeroOnlySetting {
  Setting AnimalProfile::*setting;
  std::string_view key;
  const Rule* rule;
};

constexpr const Rule* kZeroSetting = &ruleNamed("zero-setting-not-needed");
constexpr const Rule* kZeroMurkyChange = &ruleNamed("zero-murky-water-change-not-needed");
constexpr const Rule* kZeroMurkyHealthChange = &ruleNamed("zero-murky-water-health-change-not-needed");
constexpr const Rule* kZeroMurkyThreshold = &ruleNamed("zero-murky-water-threshold-not-needed");

// Settings given only as 0 do what their absence does; the wording of each message is the game
// community's own, irregular spacing included.
constexpr ZeroOnlySetting kZeroOnly[] = {
    {&AnimalProfile::cAvoidEdges, "cAvoidEdges", kZeroSetting},
    {&AnimalProfile::cBreathIncrement, "cBreathIncrement", kZeroSetting},
    {&AnimalProfile::cBreathThreshold, "cBreathThreshold", kZeroSetting},
    {&AnimalProfile::cCrushesFences, "cCrushesFences", kZeroSetting},
    {&AnimalProfile::cDepth, "cDepth", kZeroSetting},
    {&AnimalProfile::cDepthChange, "cDepthChange", kZeroSetting},
    {&AnimalProfile::cDepthMax, "cDepthMax", kZeroSetting},
    {&AnimalProfile::cDepthMin, "cDepthMin", kZeroSetting},
    {&AnimalProfile::cDinoZoodoo, "cDinoZoodoo", kZeroSetting},
    {&AnimalProfile::cExtremelyMurkyWaterChange, "cExtremelyMurkyWaterChange", kZeroMurkyChange},
    {&AnimalProfile::cExtremelyMurkyWaterHealthChange, "cExtremelyMurkyWaterHealthChange", kZeroMurkyHealthChange},
    {&AnimalProfile::cExtremelyMurkyWaterThreshold, "cExtremelyMurkyWaterThreshold", kZeroMurkyThreshold},
    {&AnimalProfile::cHeliRecovery, "cHeliRecovery", kZeroSetting},
    {&AnimalProfile::cIsSpecialAnimal, "cIsSpecialAnimal", kZeroSetting},
    {&AnimalProfile::cKeepMoving, "cKeepMoving", kZeroSetting},
    {&AnimalProfile::cLaysEggs, "cLaysEggs", kZeroSetting},
    {&AnimalProfile::cMurkyWaterChange, "cMurkyWaterChange", kZeroSetting},
    {&AnimalProfile::cMurkyWaterHealthChange, "cMurkyWaterHealthChange", kZeroSetting},
    {&AnimalProfile::cMurkyWaterThreshold, "cMurkyWaterThreshold", kZeroSetting},
    {&AnimalProfile::cRampageChance, "cRampageChance", kZeroSetting},
    {&AnimalProfile::cRampageThreshold, "cRampageThreshold", kZeroSetting},
    {&AnimalProfile::cRampageTimeMin, "cRampageTimeMin", kZeroSetting},
    {&AnimalProfile::cRampageTimeMax, "cRampageTimeMax", kZeroSetting},
    {&AnimalProfile::cSalinityChange, "cSalinityChange", kZeroSetting},
    {&AnimalProfile::cSalinityHealthChange, "cSalinityHealthChange", kZeroSetting},
    {&AnimalProfile::cSmallZoodoo, "cSmallZoodoo", kZeroSetting},
    {&AnimalProfile::cStaySick, "cStaySick", kZeroSetting},
    {&AnimalProfile::cTimeToHatch, "cTimeToHatch", kZeroSetting},
    {&AnimalProfile::cVeryMurkyWaterChange, "cVeryMurkyWaterChange", kZeroSetting},
    {&AnimalProfile::cVeryMurkyWaterThreshold, "cVeryMurkyWaterThreshold", kZeroSetting},
};
static_assert(std::size(kZeroOnly) == 30);

// A subtype whose Animations sections repeat the default subtype's, line for line, can go.
void checkRepeatedAnimations(const AnimalProfile& p, Reporter& reporter) {
  std::string_view letter = p.DefaultSubtype.text.view();
  if (letter.empty()) return;
  int defaultSubtype;
  switch (letter[0]) {
    case 'm': defaultSubtype = 0; break;
    case 'f': defaultSubtype = 1; break;
    case 'y': defaultSubtype = 2; break;
    default: return;
  }
  std::string_view record = p.actionRecords[defaultSubtype].text.view();
  if (record.empty()) return;
  constexpr std::string_view kSubtypes[] = {"m", "f", "y"};
  for (int other = 0; other < 3; ++other) {
    if (other == defaultSubtype || p.actionRecords[other].text.view() != record) continue;
    reporter.report(ruleNamed("animations-repeat-default-subtype"), p.lines.animationsHeader[other],
                    {kSubtypes[other]},
                    p.fixLines != nullptr ? p.fixLines->sections(FixLines::SectionKind::kAnimations, other)
                                          : std::vector<Edit>());
  }
}

}  // namespace

void secondPassChecks(AnimalProfile& p, Reporter& reporter) {
  reporter.setLine(p.LCID.line);
  if (!p.LCID.text.empty() && !p.languageSectionSeen) {
    reporter.composedError("***** Error: LCID is set to %s, but [%s]", p.LCID.text.view(), " section does not exist.");
  }
  reporter.setLine(p.lines.integerSectionNonNumber);
  if (p.integerSectionNonNumber) reporter.warning("'/Characteristics/Integers]' has setting that is not a number");
  checkBashStrength(p, reporter);
  checkWaterSettings(p, reporter);
  checkDustBall(p, reporter);
  reporter.setLine(p.cRampageChance.line);
  if (textIsNonZero(p.cRampageChance)) {
    warnUnless(p.behaviourSets.bEscapedRampage, "cRampageChance not 0, but no BehaviorSet\\bEscapedRampage] section",
               reporter);
    warnUnless(p.behaviourSets.bHabitatRampage, "cRampageChance not 0, but no BehaviorSet\\bHabitatRampage] section",
               reporter);
  }
  reporter.setLine(p.cSickChance.line);
  if (!p.behaviourSets.bSick && textIsNonZero(p.cSickChance)) {
    reporter.warning("cSickChance is not 0, but there is no BehaviorSet\\bSick] section");
  }
  reporter.setLine(p.cTestFenceChance.line);
  if (!p.behaviourSets.bTestFence && textIsNonZero(p.cTestFenceChance)) {
    reporter.warning("cTestFenceChance not 0, but no BehaviorSet\\bTestFence] section");
  }
  checkKeeperFood(p, reporter);
  reporter.setLine(p.cNeededFood.line);
  if (textIsNonZero(p.cNeededFood)) {
    if (!p.secondPassSets.bFindKeeperFood) {
      reporter.warning("cNeededFood is not 0, but no BehaviorSet\\bFindKeeperFood] section");
    } else if (!p.behaviour.bFindKeeperFoodHasKeeperfood) {
      reporter.warning("cNeededFood is not 0, but no '(keeperfood,' in 'bFindKeeperFood'");
    }
  }
  reporter.setLine(p.cOtherFood.line);
  if (isNonZero(p.cOtherFood.flag)) {
    if (!p.secondPassSets.bFindOtherFood) {
      reporter.warning("cOtherFood is not 0, but no BehaviorSet\\bFindOtherFood] section");
    } else if (!p.behaviour.bFindOtherFoodHasOtherfood) {
      reporter.warning("cOtherFood is not 0, but no '(otherfood,' in 'bFindOtherFood'");
    }
  }
  checkMovementRates(p, reporter);
  reporter.setLine(p.lines.compatibleTerrainHeader);
  if (p.terrainSum != 100) reporter.warning("Terrain sum does not equal 100");
  if (p.largestTerrainValue == 0) reporter.warning("There is no liked terrain");
  reporter.setLine(p.cTreePref.line);
  if (p.treePreference > 0 && p.bestFoliageScore < 1) {
    reporter.warning(p.underwaterOnly ? "Animal needs tank foliage, but there is no liked tank foliage"
                                      : "Animal needs foliage, but there is no liked foliage");
  }
  reporter.setLine(p.cRockPref.line);
  if (p.rockPreference > 0 && p.mostLikedRockScore < 1) reporter.warning("Animal needs rocks, but there is no liked rock");
  reporter.setLine(0);
  if (p.familyValue + p.genusValue + p.nameIdValue + p.typeValue < 0) {
    reporter.warning("Sum of family, genus, and animal id/type values are < 0");
  }
  reporter.setLine(p.cPrefIconID.line);
  if (p.cPrefIconID.text.empty()) {
    reporter.warning("cPrefIconID has no setting");
  } else if (!p.iconObjectLiked) {
    reporter.composedWarning("*** Warning: cPrefIconID %s", p.cPrefIconID.text.view(),
                             " is not in [cSuitableObjects] with value > 0.");
  }
  checkContentFacts(p, reporter);
  checkPrey(p, reporter);
  reporter.setLine(p.cBreathThreshold.line);
  if (textIsNonZero(p.cBreathThreshold)) {
    if (!textIsNonZero(p.cBreathIncrement)) reporter.warning("cBreathThreshold is not 0, but cBreathIncrement = 0");
    warnUnless(p.behaviourSets.bBreathe, "cBreathThreshold is not 0, but there is no BehaviorSet\\bBreathe]", reporter);
  }
  reporter.setLine(p.cEatsEggs.line);
  if (isNonZero(p.cEatsEggs.flag)) {
    if (!p.secondPassSets.bCaughtEgg) {
      reporter.warning("cEatsEggs is not 0, but there is no BehaviorSet\\bCaughtEgg]");
    } else if (!p.behaviour.bCaughtEggHasFCaughtPrey) {
      reporter.warning("cEatsEggs is not 0, but no 'f=fCaughtPrey()' in 'bCaughtEgg'");
    }
  }
  reporter.setLine(p.lines.preysOnGuests);
  if (p.preysOnGuests && !p.behaviourSets.bCaughtGuest) {
    reporter.warning("A cPrey is in 9503-9506 range, but no BehaviorSet\\bCaughtGuest]");
  }
  reporter.setLine(0);
  warnUnless(p.behaviourSets.bDie, "There is no BehaviorSet\\bDie] section", reporter);
  reporter.setLine(p.cStaySick.line);
  if (isNonZero(p.cStaySick.flag) && !p.behaviourSets.bDoneSick) {
    reporter.warning("cStaySick is not 0, but there is no BehaviorSet\\bDoneSick]");
  }
  reporter.setLine(0);
  warnUnless(p.behaviourSets.bEat, "There is no BehaviorSet\\bEat] section", reporter);
  checkEggs(p, reporter);
  reporter.setLine(p.cFlies.line);
  if (isNonZero(p.cFlies.flag) && !p.behaviourSets.bFly) {
    reporter.warning("cFlies is not 0, but there is no BehaviorSet\\bFly] section");
  }
  reporter.setLine(p.cPreattack.line);
  if (isNonZero(p.cPreattack.flag)) {
    warnUnless(p.behaviourSets.bPreattack, "cPreattack is not 0, but there is no BehaviorSet\\bPreattack]", reporter);
    warnUnless(p.behaviourSets.bDefense, "cPreattack is not 0, but there is no BehaviorSet\\bDefense]", reporter);
  }
  reporter.setLine(0);
  warnUnless(p.behaviourSets.bRun, "There is no BehaviorSet\\bRun] section", reporter);
  warnUnless(p.behaviourSets.bRunFromPredator, "There is no BehaviorSet\\bRunFromPredator] section", reporter);
  warnUnless(p.behaviourSets.bSleep, "There is no BehaviorSet\\bSleep] section", reporter);
  warnUnless(p.behaviourSets.bWalk, "There is no BehaviorSet\\bWalk] section", reporter);
  reporter.setLine(p.lines.fPlayTimeWithoutFPlayBefore);
  if (p.behaviour.fPlayTimeWithoutFPlayBefore) reporter.warning("No fPlay... type of line before fPlayTime line");
  reporter.setLine(p.lines.fPlayTimeWithoutFPlayAfter);
  if (p.behaviour.fPlayTimeWithoutFPlayAfter) reporter.warning("No fPlay... type of line or fDie line after fPlayTime line");
  reporter.setLine(p.lines.climber);
  if (p.climber && !p.actionsSeen.climb_up) {
    reporter.warning("cIsClimber is not 0, but there is no 'climb_up=' action setting");
  }
  reporter.setLine(p.lines.jumper);
  if (p.jumper && !p.actionsSeen.jump_high) {
    reporter.warning("cIsJumper is not 0, but there is no 'jump_high=' action setting");
  }
  for (const ZeroOnlySetting& row : kZeroOnly) {
    const Setting& setting = p.*(row.setting);
    if (setting.flag != SettingFlag::kZeroOnly) continue;
    reporter.report(*row.rule, setting.line, {row.key}, p.fixLines != nullptr ? p.fixLines->zeroLines(setting) : std::vector<Edit>());
  }
  if (p.zeroObjectPairSeen) {
    reporter.report(ruleNamed("zero-object-pair"), p.lines.zeroObjectPair, {},
                    p.fixLines != nullptr ? p.fixLines->zeroPairs(true) : std::vector<Edit>());
  }
  if (p.zeroTerrainPairSeen) {
    reporter.report(ruleNamed("zero-terrain-pair"), p.lines.zeroTerrainPair, {},
                    p.fixLines != nullptr ? p.fixLines->zeroPairs(false) : std::vector<Edit>());
  }
  checkRepeatedAnimations(p, reporter);
  if (p.iCharacteristicsSeen) {
    reporter.report(ruleNamed("unused-i-characteristics"), p.lines.iCharacteristicsHeader, {},
                    p.fixLines != nullptr ? p.fixLines->sections(FixLines::SectionKind::kICharacteristics)
                                          : std::vector<Edit>());
  }
  reporter.setLine(0);
  if (p.cHappyReproduceThreshold.text.empty()) p.cHappyReproduceThreshold.text.assign("0");
  if (p.cReproductionChance.text.empty()) p.cReproductionChance.text.assign("0");
}

}  // namespace zoocheck
