/*
 * Runs secondPassChecks on AnimalProfile objects built in memory and compares the complete printed
 * text, so a lost, extra, reworded or reordered message fails a test. Most tests start from a
 * baseline animal that prints nothing, change a few fields and expect just the lines those changes
 * cause. The expected text comes from small helpers that add the severity prefix, while another
 * helper runs the checks through a fresh printer and emitter. Later tests also look at values the
 * checks write back into the profile and at the emitter's counts, and the last one compares a
 * normal report with a compact one.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass2/second_pass.h"
#include "test_util.h"

namespace zoocheck {
namespace {

// Adds the prefix and the closing full stop, so the texts passed in must leave both out: "There is
// no cBashStrength setting" becomes "***** Error: There is no cBashStrength setting." with a
// newline after it.
std::string errors(std::initializer_list<const char*> texts) {
  std::string lines;
  for (const char* text : texts) lines += std::string("***** Error: ") + text + ".\n";
  return lines;
}

// Keeps the order of the list. Results joined with + therefore spell out the expected report in
// print order, and two lists joined give the same text as one long list.
std::string warnings(std::initializer_list<const char*> texts) {
  std::string lines;
  for (const char* text : texts) lines += std::string("*** Warning: ") + text + ".\n";
  return lines;
}

// The prefix here must match the literal "* Efficiency: " that later tests search for when they
// pick these lines out of a larger output.
std::string efficiencies(std::initializer_list<const char*> texts) {
  std::string lines;
  for (const char* text : texts) lines += std::string("* Efficiency: ") + text + ".\n";
  return lines;
}

// A land animal that has everything the checks ask for, so that they print nothing.
std::unique_ptr<AnimalProfile> quietAnimal() {
  // Each call builds a new profile that the caller owns, so a test may change it freely without
  // touching another test's animal.
  auto p = std::make_unique<AnimalProfile>();
  p->cBashStrength.text.assign("100");
  // Text and flag are both needed. With the text alone the checks still warn that cBashStrength is
  // not in the DefaultSubtype's integer section.
  p->bashStrengthInDefaultSection = true;
  // These two sets and the two actions on the next line are what the land checks ask for, and they
  // run because no water setting is set here. bare() takes the same four away again.
  p->behaviourSets.bEscaped = p->behaviourSets.bRattle = true;
  p->actionsSeen.box_idle = p->actionsSeen.walk = true;
  // Food 2 goes with a keeper other than 9552. Changing the keeper to 9552 without also changing
  // the food draws the land food warning, so tests that do the first must do the second.
  p->cKeeperFoodType.text.assign("2");
  p->keeper = 9550;
  // The rates must not rise from fast to slow: 30, 20, 10 keeps the order, and equal rates would
  // do so too.
  p->cFastRate.text.assign("30");
  p->cMediumRate.text.assign("20");
  p->cSlowRate.text.assign("10");
  // The sum has to be exactly 100, since 99 already warns, and the largest value has to be above 0
  // to count as liked terrain.
  p->terrainSum = 100;
  p->largestTerrainValue = 60;
  // The icon needs both an ID and the flag that it is liked. Without the flag, the ID 8100 itself
  // turns up in the warning.
  p->cPrefIconID.text.assign("8100");
  p->iconObjectLiked = true;
  // These six sets are asked for whatever the other settings say, so leaving out one of them would
  // add a warning to nearly all expectations in the tests that use this animal.
  p->behaviourSets.bDie = p->behaviourSets.bEat = p->behaviourSets.bRun = true;
  p->behaviourSets.bRunFromPredator = p->behaviourSets.bSleep = p->behaviourSets.bWalk = true;
  return p;
}

// A new stream, printer and emitter for each call keep text and counts of one run out of the next.
// The profile is taken by non-const reference because the checks write into it, as the test on
// reproduction texts shows.
std::string checksOf(AnimalProfile& profile) {
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  secondPassChecks(profile, emitter);
  return out.str();
}

// One row of a table: change is applied to a fresh quiet animal and expected is the entire output.
// Since change is a plain function pointer, the lambdas in the tables cannot capture anything.
struct Case {
  const char* name;
  void (*change)(AnimalProfile&);
  std::string expected;
};

// Gives each case its own quiet animal, so the order of the rows does not matter. EXPECT_EQ lets
// the loop go on after a mismatch, and the trace puts the name of the failing case into its
// message.
void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto profile = quietAnimal();
    c.change(*profile);
    EXPECT_EQ(c.expected, checksOf(*profile));
  }
}

// The baseline for the tables below. If this fails, look here first, because an unwanted message
// from the quiet animal also lands in the output of the cases built on it.
TEST(SecondPassChecks, AQuietAnimalGetsNoMessage) {
  auto profile = quietAnimal();
  EXPECT_EQ("", checksOf(*profile));
}

// Starts from a default profile instead of the quiet one, so settings that are not given warn as
// well. It pins the order across severities: an Error, a Warning, another Error, then the
// remaining Warnings and last the Efficiency lines. Messages that exclude each other, such as a
// section that is absent and the same section without its argument, cannot both appear here and
// have their own tests.
TEST(SecondPassChecks, ReportsEveryStepInItsOrder) {
  auto p = std::make_unique<AnimalProfile>();
  // The flag languageSectionSeen stays off, so the Error appears and shows the number twice, once
  // as the value and once as the section name.
  p->LCID.text.assign("1033");
  // Its Warning is printed between the two Errors, which shows that the output follows the order
  // of the checks and is not sorted by severity.
  p->integerSectionNonNumber = true;
  p->behaviour.fDustBallSeen = true;
  p->cRampageChance.text.assign("5");
  p->cSickChance.text.assign("1");
  p->cTestFenceChance.text.assign("1");
  p->cNeededFood.text.assign("1");
  p->cOtherFood.flag = SettingFlag::kNonZero;
  // A preference for trees or rocks asks for a matching liked object. No foliage or rock score is
  // set here, so both preferences warn.
  p->treePreference = 5;
  p->rockPreference = 5;
  // The other three values of the sum stay untouched, so the sum is below 0 and the warning
  // appears.
  p->familyValue = -1;
  p->behaviour.undefinedSeen = true;
  p->preysOnAnimals = true;
  p->cBreathThreshold.text.assign("1");
  p->cEatsEggs.flag = SettingFlag::kNonZero;
  p->preysOnGuests = true;
  p->cStaySick.flag = SettingFlag::kNonZero;
  p->cLaysEggs.flag = SettingFlag::kNonZero;
  p->cFlies.flag = SettingFlag::kNonZero;
  p->cPreattack.flag = SettingFlag::kNonZero;
  // The facts before and after an fPlayTime line are separate, and each prints its own message.
  p->behaviour.fPlayTimeWithoutFPlayBefore = p->behaviour.fPlayTimeWithoutFPlayAfter = true;
  p->climber = p->jumper = true;
  // kZeroOnly asks for the opposite of kNonZero: not for companions that the setting needs, but
  // for the removal of the setting itself.
  p->cAvoidEdges.flag = SettingFlag::kZeroOnly;
  p->zeroObjectPairSeen = p->zeroTerrainPairSeen = true;
  // Makes record 0 the one that the others are compared with. Record 1 holds the same text and is
  // reported as [f/Animations], while record 2 gets no text and so no message.
  p->DefaultSubtype.text.assign("m");
  p->actionRecords[0].text.append("idle=m_idle;");
  p->actionRecords[1].text.append("idle=m_idle;");
  p->iCharacteristicsSeen = true;
  EXPECT_EQ("***** Error: LCID is set to 1033, but [1033] section does not exist.\n" +
                warnings({"'/Characteristics/Integers]' has setting that is not a number"}) +
                errors({"There is no cBashStrength setting"}) +
                warnings({
                    "cOnlyUnderwater is 0, but no BehaviorSet\\bEscaped] section",
                    "cOnlyUnderwater is 0, but no BehaviorSet\\bRattle] section",
                    "cOnlyUnderwater is 0, but there is no 'box_idle=' action setting",
                    "cOnlyUnderwater is 0, but there is no 'walk=' action setting",
                    "Has fDustBall, but there is no 'dustball=' action setting",
                    "cRampageChance not 0, but no BehaviorSet\\bEscapedRampage] section",
                    "cRampageChance not 0, but no BehaviorSet\\bHabitatRampage] section",
                    "cSickChance is not 0, but there is no BehaviorSet\\bSick] section",
                    "cTestFenceChance not 0, but no BehaviorSet\\bTestFence] section",
                    "cKeeperFoodType has no number setting in an Integers section",
                    "cNeededFood is not 0, but no BehaviorSet\\bFindKeeperFood] section",
                    "cOtherFood is not 0, but no BehaviorSet\\bFindOtherFood] section",
                    "cFastRate has no setting",
                    "cMediumRate has no setting",
                    "cSlowRate has no setting",
                    "Terrain sum does not equal 100",
                    "There is no liked terrain",
                    "Animal needs foliage, but there is no liked foliage",
                    "Animal needs rocks, but there is no liked rock",
                    "Sum of family, genus, and animal id/type values are < 0",
                    "cPrefIconID has no setting",
                    "uca/ai file contains the word 'Undefined'",
                    "Has animal cPrey, but no BehaviorSet\\bChasePrey] section",
                    "Has animal cPrey, but no BehaviorSet\\bCaughtPrey] section",
                    "cBreathThreshold is not 0, but cBreathIncrement = 0",
                    "cBreathThreshold is not 0, but there is no BehaviorSet\\bBreathe]",
                    "cEatsEggs is not 0, but there is no BehaviorSet\\bCaughtEgg]",
                    "A cPrey is in 9503-9506 range, but no BehaviorSet\\bCaughtGuest]",
                    "There is no BehaviorSet\\bDie] section",
                    "cStaySick is not 0, but there is no BehaviorSet\\bDoneSick]",
                    "There is no BehaviorSet\\bEat] section",
                    "cLaysEggs is not 0, but there is no BehaviorSet\\bEatenEgg]",
                    "cLaysEggs is not 0, but there is no BehaviorSet\\bHatch] section",
                    "cLaysEggs is not 0, but there is no 'egg_idle=' action setting",
                    "cFlies is not 0, but there is no BehaviorSet\\bFly] section",
                    "cPreattack is not 0, but there is no BehaviorSet\\bPreattack]",
                    "cPreattack is not 0, but there is no BehaviorSet\\bDefense]",
                    "There is no BehaviorSet\\bRun] section",
                    "There is no BehaviorSet\\bRunFromPredator] section",
                    "There is no BehaviorSet\\bSleep] section",
                    "There is no BehaviorSet\\bWalk] section",
                    "No fPlay... type of line before fPlayTime line",
                    "No fPlay... type of line or fDie line after fPlayTime line",
                    "cIsClimber is not 0, but there is no 'climb_up=' action setting",
                    "cIsJumper is not 0, but there is no 'jump_high=' action setting",
                }) +
                efficiencies({
                    "'cAvoidEdges = 0' is not needed and can be removed",
                    "Line pair with 2nd being 'v=0' not needed in [cSuitableObjects]",
                    "Line pair with 2nd being 'v=0' not needed in cCompatibleTerrain",
                    "[f/Animations] section can be removed; it matches DefaultSubtype",
                    "iCharacteristics/Integers] sections are unused + can be removed",
                }),
            checksOf(*p));
}

// Covers the two checks that open the report. The LCID is copied into the message twice, and the
// case with "%s%d" expects it back unchanged, so the text of a setting must never be used as a
// format string.
TEST(SecondPassChecks, LanguageSectionAndBashStrength) {
  runCases({
      {"LCID without its section", [](AnimalProfile& p) { p.LCID.text.assign("1031"); },
       "***** Error: LCID is set to 1031, but [1031] section does not exist.\n"},
      {"LCID with its section",
       [](AnimalProfile& p) {
         // The number 1033 alone would bring the Error; the flag for the section is what silences
         // it.
         p.LCID.text.assign("1033");
         p.languageSectionSeen = true;
       },
       ""},
      {"LCID with a format in it", [](AnimalProfile& p) { p.LCID.text.assign("%s%d"); },
       "***** Error: LCID is set to %s%d, but [%s%d] section does not exist.\n"},
      {"no cBashStrength",
       [](AnimalProfile& p) {
         // With the setting gone and the flag off as well, only the Error is expected. The Warning
         // about the default section is for a cBashStrength that exists elsewhere.
         p.cBashStrength.text.assign("");
         p.bashStrengthInDefaultSection = false;
       },
       errors({"There is no cBashStrength setting"})},
      {"cBashStrength only outside the default section",
       [](AnimalProfile& p) { p.bashStrengthInDefaultSection = false; },
       warnings({"No cBashStrength in DefaultSubtype's '/Characteristics/Integers]'"})},
  });
}

// An animal with none of the water or land facts of its own.
void bare(AnimalProfile& p) {
  // Clears just the four land facts that quietAnimal sets. The output of a case then shows whether
  // the land checks ran: four more warnings if they did, none if they were skipped.
  p.behaviourSets.bEscaped = p.behaviourSets.bRattle = false;
  p.actionsSeen.box_idle = p.actionsSeen.walk = false;
}

// Expected as soon as cSurface or cUnderwater is non-zero, and printed ahead of the other water
// messages.
const char* const kSurfaceActions[] = {
    "cUnderwater or cSurface not 0, but no 'surfidle=' action setting",
    "cUnderwater or cSurface not 0, but no 'surfswim=' action setting",
};

// Expected whenever cOnlyUnderwater is not non-zero, even if the animal also swims at the surface
// or dives. In the water cases they come after the water messages.
std::string landWarnings() {
  return warnings({
      "cOnlyUnderwater is 0, but no BehaviorSet\\bEscaped] section",
      "cOnlyUnderwater is 0, but no BehaviorSet\\bRattle] section",
      "cOnlyUnderwater is 0, but there is no 'box_idle=' action setting",
      "cOnlyUnderwater is 0, but there is no 'walk=' action setting",
  });
}

// Wraps the two shared texts so that the water cases can join them with +.
std::string surfaceWarnings() { return warnings({kSurfaceActions[0], kSurfaceActions[1]}); }

// Expected only with cUnderwater non-zero and cSurface not. Once both are non-zero these five
// lines drop out, as the cases with surface and underwater together show.
std::string diverWarnings() {
  return warnings({
      "cUnderwater not 0 + cSurface=0, but no 'subidle=' action setting",
      "cUnderwater not 0 + cSurface=0, but no 'subswim=' action setting",
      "cUnderwater not 0 + cSurface = 0, but no 'dive=' action setting",
      "cUnderwater not 0 + cSurface = 0, but no 'rise=' action setting",
      "cUnderwater not 0 + cSurface = 0, but no [AmbientAnimsUnderwater]",
  });
}

// Goes through combinations of cSurface, cUnderwater and cOnlyUnderwater. The expected order is
// the surface actions, the diving facts, the keeper or tank messages, the surface animations and
// finally the land checks. Each combination switches some of these groups off, so a changed
// condition shows up as a group too many or too few.
TEST(SecondPassChecks, WaterSettingsDecideWhichActionsAndLandChecksApply) {
  runCases({
      {"land animal", [](AnimalProfile& p) { bare(p); }, landWarnings()},
      {"zero water settings count as land",
       [](AnimalProfile& p) {
         bare(p);
         // A setting given as zero behaves like one that is not given. These three also draw no
         // Efficiency line for being zero, unlike the settings in the table of removable ones.
         p.cSurface.flag = p.cUnderwater.flag = p.cOnlyUnderwater.flag = SettingFlag::kZeroOnly;
       },
       landWarnings()},
      {"only underwater without underwater",
       [](AnimalProfile& p) {
         bare(p);
         // The contradiction gives a single warning, and the land checks are still skipped because
         // they look at cOnlyUnderwater alone.
         p.cOnlyUnderwater.flag = SettingFlag::kNonZero;
       },
       warnings({"cOnlyUnderwater is not 0, but cUnderwater = 0"})},
      {"underwater only, wrong keeper",
       [](AnimalProfile& p) {
         bare(p);
         // The keeper is still 9550 from the quiet animal, which causes the keeper warning. Food 2
         // suits that keeper, so the food check adds nothing.
         p.cUnderwater.flag = p.cOnlyUnderwater.flag = SettingFlag::kNonZero;
       },
       surfaceWarnings() + diverWarnings() +
           warnings({"cUnderwater not 0 + cOnlyUnderwater not 0, but cKeeper not 9552"})},
      {"underwater only with a keeper argument",
       [](AnimalProfile& p) {
         bare(p);
         p.cUnderwater.flag = p.cOnlyUnderwater.flag = SettingFlag::kNonZero;
         // The right keeper removes the first keeper warning and leaves room for the one on the
         // '(keeper,' argument. The food moves to 9 on the next line because food 2 with keeper
         // 9552 would warn.
         p.keeper = 9552;
         p.cKeeperFoodType.text.assign("9");
         p.behaviour.keeperArgumentSeen = true;
       },
       surfaceWarnings() + diverWarnings() +
           warnings({"cUnderwater not 0 + cOnlyUnderwater not 0, but file has '(keeper,'"})},
      {"keeper argument of a land animal", [](AnimalProfile& p) { p.behaviour.keeperArgumentSeen = true; }, ""},
      {"underwater and on land",
       [](AnimalProfile& p) {
         bare(p);
         // The longest of these outputs, 13 lines: 2 for surface actions, 5 for diving, 2 for
         // entering the tank and 4 for land, since the animal also lives outside the water.
         p.cUnderwater.flag = SettingFlag::kNonZero;
       },
       surfaceWarnings() + diverWarnings() +
           warnings({"cUnderwater not 0 + cOnlyUnderwater=0, but cEnterTankChance not >0",
                     "cUnderwater not 0 + cOnlyUnderwater = 0, but no cUnderwaterNeeded"}) +
           landWarnings()},
      {"surface",
       [](AnimalProfile& p) {
         bare(p);
         // Without cUnderwater neither the diving facts nor the tank settings are asked for, so 2
         // surface actions, 1 animation section and 4 land lines remain.
         p.cSurface.flag = SettingFlag::kNonZero;
       },
       surfaceWarnings() + warnings({"cSurface is not 0, but there is no [AmbientAnimsSurface]"}) + landWarnings()},
      {"surface, only underwater",
       [](AnimalProfile& p) {
         bare(p);
         // The contradiction is reported before the surface animations, and cOnlyUnderwater takes
         // the land lines away.
         p.cSurface.flag = p.cOnlyUnderwater.flag = SettingFlag::kNonZero;
       },
       surfaceWarnings() + warnings({"cOnlyUnderwater is not 0, but cUnderwater = 0",
                                     "cSurface is not 0, but there is no [AmbientAnimsSurface]"})},
      {"surface and underwater, only underwater",
       [](AnimalProfile& p) {
         bare(p);
         // With cSurface also non-zero the five diving lines are gone, but the keeper is still
         // checked, because that check depends on cUnderwater and cOnlyUnderwater only.
         p.cSurface.flag = p.cUnderwater.flag = p.cOnlyUnderwater.flag = SettingFlag::kNonZero;
       },
       surfaceWarnings() + warnings({"cUnderwater not 0 + cOnlyUnderwater not 0, but cKeeper not 9552",
                                     "cSurface is not 0, but there is no [AmbientAnimsSurface]"})},
      {"surface and underwater",
       [](AnimalProfile& p) {
         bare(p);
         // The tank settings are still asked for here although the diving lines are not, so the
         // two groups have different conditions.
         p.cSurface.flag = p.cUnderwater.flag = SettingFlag::kNonZero;
       },
       surfaceWarnings() +
           warnings({"cUnderwater not 0 + cOnlyUnderwater=0, but cEnterTankChance not >0",
                     "cUnderwater not 0 + cOnlyUnderwater = 0, but no cUnderwaterNeeded",
                     "cSurface is not 0, but there is no [AmbientAnimsSurface]"}) +
           landWarnings()},
      {"underwater animal with all it needs",
       [](AnimalProfile& p) {
         p.cUnderwater.flag = p.cOnlyUnderwater.flag = SettingFlag::kNonZero;
         p.keeper = 9552;
         p.cKeeperFoodType.text.assign("9");
         p.actionsSeen.surfidle = p.actionsSeen.surfswim = p.actionsSeen.subidle = p.actionsSeen.subswim = true;
         p.actionsSeen.dive = p.actionsSeen.rise = true;
         p.ambientAnimsUnderwaterSeen = true;
         // Removes the land facts and touches none of the water facts set above it. That the
         // animal stays quiet without them proves that the land checks do not run for it.
         bare(p);
       },
       ""},
      {"surface animal with all it needs",
       [](AnimalProfile& p) {
         // No diving action or underwater animation is set below, and none is asked for, because
         // cSurface is non-zero too. The land facts of the quiet animal stay in place, as the land
         // checks do run.
         p.cSurface.flag = p.cUnderwater.flag = SettingFlag::kNonZero;
         p.actionsSeen.surfidle = p.actionsSeen.surfswim = true;
         // The text "00" passes as greater than zero, which the next test pins together with other
         // texts.
         p.cEnterTankChance.text.assign("00");
         // The check wants the setting to be there and does not look at its value, so marking it
         // as present is enough.
         p.cUnderwaterNeeded.present = true;
         p.ambientAnimsSurfaceSeen = true;
       },
       ""},
  });
}

// Pins which texts pass, and the results agree with a comparison of strings against "0", not of
// numbers. "00" passes because it is longer than "0", "x" because it sorts after it, and "-5"
// fails because the minus sign sorts before the digits. Turning the check into a numeric one would
// change the rows for "00" and "x".
TEST(SecondPassChecks, EnterTankChanceMustBeGreaterThanZero) {
  struct TankCase {
    const char* chance;
    bool warns;
  };
  const TankCase kCases[] = {{"", true}, {"0", true}, {"-5", true}, {"00", false}, {"5", false}, {"x", false}};
  for (const TankCase& c : kCases) {
    SCOPED_TRACE(c.chance);
    auto p = quietAnimal();
    p->cUnderwater.flag = SettingFlag::kNonZero;
    // From here to cUnderwaterNeeded the animal gets all else that a diver who also lives on land
    // needs, so the chance is the only thing left to warn about.
    p->actionsSeen.surfidle = p->actionsSeen.surfswim = p->actionsSeen.subidle = p->actionsSeen.subswim = true;
    p->actionsSeen.dive = p->actionsSeen.rise = true;
    p->ambientAnimsUnderwaterSeen = true;
    p->cUnderwaterNeeded.present = true;
    p->cEnterTankChance.text.assign(c.chance);
    EXPECT_EQ(c.warns ? warnings({"cUnderwater not 0 + cOnlyUnderwater=0, but cEnterTankChance not >0"}) : "",
              checksOf(*p));
  }
}

// The action is asked for as soon as fDustBall is seen, the sound only if the animal has sounds at
// all, and a swimmer needs waterball in addition to dustball. A swimmer with sounds and none of
// the four therefore gets four lines, and one without sounds gets two.
TEST(SecondPassChecks, DustBallNeedsItsActionsAndSounds) {
  runCases({
      {"no dust ball", [](AnimalProfile& p) { p.soundsHaveEntries = true; }, ""},
      {"dust ball", [](AnimalProfile& p) { p.behaviour.fDustBallSeen = true; },
       warnings({"Has fDustBall, but there is no 'dustball=' action setting"})},
      {"dust ball with sounds",
       [](AnimalProfile& p) {
         p.behaviour.fDustBallSeen = true;
         p.soundsHaveEntries = true;
       },
       warnings({"Has fDustBall, but there is no 'dustball=' action setting",
                 "Has fDustBall and sound, but no 'dustball=' sound setting"})},
      {"swimmer's dust ball with sounds",
       [](AnimalProfile& p) {
         p.behaviour.fDustBallSeen = true;
         // Having sounds is not a fault in itself, as the first case shows; it only adds the sound
         // checks for an animal with a dust ball.
         p.soundsHaveEntries = true;
         p.cSwims.flag = SettingFlag::kNonZero;
       },
       warnings({"Has fDustBall, but there is no 'dustball=' action setting",
                 "Has fDustBall and sound, but no 'dustball=' sound setting",
                 "Has fDustBall + cSwims not 0, but no 'waterball=' action setting",
                 "Has fDustBall, sound, + cSwims not 0, but no 'waterball=' sound"})},
      {"swimmer's dust ball without sounds",
       [](AnimalProfile& p) {
         p.behaviour.fDustBallSeen = true;
         p.cSwims.flag = SettingFlag::kNonZero;
       },
       warnings({"Has fDustBall, but there is no 'dustball=' action setting",
                 "Has fDustBall + cSwims not 0, but no 'waterball=' action setting"})},
      {"swimmer's dust ball with all it needs",
       [](AnimalProfile& p) {
         p.behaviour.fDustBallSeen = true;
         // The actions and the sounds are separate facts, so dustball and waterball have to be set
         // in both places.
         p.soundsHaveEntries = p.soundDustballSeen = p.soundWaterballSeen = true;
         p.actionsSeen.dustball = p.actionsSeen.waterball = true;
         p.cSwims.flag = SettingFlag::kNonZero;
       },
       ""},
  });
}

// The chances are compared as text: "0" is quiet, while "00" warns like any other value. The food
// settings are checked in two stages, first for the section and then for the argument in it, and
// only one of the two messages appears at a time.
TEST(SecondPassChecks, ChancesAndFoodNeedTheirBehaviourSets) {
  runCases({
      {"rampage chance", [](AnimalProfile& p) { p.cRampageChance.text.assign("5"); },
       warnings({"cRampageChance not 0, but no BehaviorSet\\bEscapedRampage] section",
                 "cRampageChance not 0, but no BehaviorSet\\bHabitatRampage] section"})},
      {"rampage chance with one set",
       [](AnimalProfile& p) {
         p.cRampageChance.text.assign("5");
         // Each of the two rampage sets is looked at on its own, so having one silences only its
         // own line.
         p.behaviourSets.bEscapedRampage = true;
       },
       warnings({"cRampageChance not 0, but no BehaviorSet\\bHabitatRampage] section"})},
      {"rampage chance 0", [](AnimalProfile& p) { p.cRampageChance.text.assign("0"); }, ""},
      {"rampage chance 00", [](AnimalProfile& p) { p.cRampageChance.text.assign("00"); },
       warnings({"cRampageChance not 0, but no BehaviorSet\\bEscapedRampage] section",
                 "cRampageChance not 0, but no BehaviorSet\\bHabitatRampage] section"})},
      {"sick chance", [](AnimalProfile& p) { p.cSickChance.text.assign("2"); },
       warnings({"cSickChance is not 0, but there is no BehaviorSet\\bSick] section"})},
      {"sick chance with its set",
       [](AnimalProfile& p) {
         p.cSickChance.text.assign("2");
         p.behaviourSets.bSick = true;
       },
       ""},
      {"sick chance 0", [](AnimalProfile& p) { p.cSickChance.text.assign("0"); }, ""},
      {"test fence chance", [](AnimalProfile& p) { p.cTestFenceChance.text.assign("15"); },
       warnings({"cTestFenceChance not 0, but no BehaviorSet\\bTestFence] section"})},
      {"needed food", [](AnimalProfile& p) { p.cNeededFood.text.assign("40"); },
       warnings({"cNeededFood is not 0, but no BehaviorSet\\bFindKeeperFood] section"})},
      {"needed food without its argument",
       [](AnimalProfile& p) {
         p.cNeededFood.text.assign("40");
         // This set is recorded in secondPassSets and not in behaviourSets, and whether the
         // argument was found in it is a third fact in behaviour. All three cases for this food
         // differ only in these two flags.
         p.secondPassSets.bFindKeeperFood = true;
       },
       warnings({"cNeededFood is not 0, but no '(keeperfood,' in 'bFindKeeperFood'"})},
      {"needed food found",
       [](AnimalProfile& p) {
         p.cNeededFood.text.assign("40");
         p.secondPassSets.bFindKeeperFood = true;
         p.behaviour.bFindKeeperFoodHasKeeperfood = true;
       },
       ""},
      {"needed food 0", [](AnimalProfile& p) { p.cNeededFood.text.assign("0"); }, ""},
      {"other food", [](AnimalProfile& p) { p.cOtherFood.flag = SettingFlag::kNonZero; },
       warnings({"cOtherFood is not 0, but no BehaviorSet\\bFindOtherFood] section"})},
      {"other food without its argument",
       [](AnimalProfile& p) {
         // Other food is decided by the flag of the setting, whereas needed food is decided by its
         // text, so the two are switched on in different ways.
         p.cOtherFood.flag = SettingFlag::kNonZero;
         p.secondPassSets.bFindOtherFood = true;
       },
       warnings({"cOtherFood is not 0, but no '(otherfood,' in 'bFindOtherFood'"})},
      {"other food found",
       [](AnimalProfile& p) {
         p.cOtherFood.flag = SettingFlag::kNonZero;
         p.secondPassSets.bFindOtherFood = true;
         p.behaviour.bFindOtherFoodHasOtherfood = true;
       },
       ""},
  });
}

// The rows stand on both sides of the edges of the tank foods: 8 is land food, 9 and 12 are tank
// food and 13 is land food again. Tank food warns with a keeper other than 9552, 0 included, and
// land food warns only with 9552. An absent food prints just the message about its number and is
// not treated as land food.
TEST(SecondPassChecks, KeeperFoodMustSuitTheKeeper) {
  struct FoodCase {
    const char* food;
    std::int64_t keeper;
    std::string expected;
  };
  const FoodCase kCases[] = {
      {"9", 9552, ""},
      {"12", 9552, ""},
      {"9", 9550, warnings({"cKeeperFoodType is set to tank food, but cKeeper is not 9552"})},
      {"12", 0, warnings({"cKeeperFoodType is set to tank food, but cKeeper is not 9552"})},
      {"2", 9552, warnings({"cKeeperFoodType is set to land food, but cKeeper is set to 9552"})},
      {"8", 9552, warnings({"cKeeperFoodType is set to land food, but cKeeper is set to 9552"})},
      {"13", 9552, warnings({"cKeeperFoodType is set to land food, but cKeeper is set to 9552"})},
      {"13", 9550, ""},
      {"", 9552, warnings({"cKeeperFoodType has no number setting in an Integers section"})},
  };
  for (const FoodCase& c : kCases) {
    // The rows have no name, so food and keeper together identify a failing one.
    SCOPED_TRACE(std::string(c.food) + " " + std::to_string(c.keeper));
    auto p = quietAnimal();
    p->cKeeperFoodType.text.assign(c.food);
    p->keeper = c.keeper;
    EXPECT_EQ(c.expected, checksOf(*p));
  }
}

// Adjacent rates are compared only when both are given: with no fast rate, 5 and 8 still warn for
// medium and slow. The comparison is numeric, which the row 9, 10, 11 proves, since as text "10"
// would sort before "9" and the first warning would be lost. Three rates of 20 are fine, so only a
// strictly greater value warns.
TEST(SecondPassChecks, MovementRatesMustBeGivenAndFallInOrder) {
  struct RateCase {
    const char* fast;
    const char* medium;
    const char* slow;
    std::string expected;
  };
  const RateCase kCases[] = {
      {"10", "20", "", warnings({"cMediumRate setting is greater than cFastRate setting", "cSlowRate has no setting"})},
      {"", "5", "8", warnings({"cFastRate has no setting", "cSlowRate setting is greater than cMediumRate setting"})},
      {"", "", "", warnings({"cFastRate has no setting", "cMediumRate has no setting", "cSlowRate has no setting"})},
      {"", "", "5", warnings({"cFastRate has no setting", "cMediumRate has no setting"})},
      {"20", "20", "20", ""},
      {"9", "10", "11",
       warnings({"cMediumRate setting is greater than cFastRate setting",
                 "cSlowRate setting is greater than cMediumRate setting"})},
  };
  for (const RateCase& c : kCases) {
    // Joins the three rates into a label such as 9/10/11, so that a failure shows its row.
    SCOPED_TRACE(std::string(c.fast) + "/" + c.medium + "/" + c.slow);
    auto p = quietAnimal();
    p->cFastRate.text.assign(c.fast);
    p->cMediumRate.text.assign(c.medium);
    p->cSlowRate.text.assign(c.slow);
    EXPECT_EQ(c.expected, checksOf(*p));
  }
}

// Each case upsets one value of the quiet animal, so the limits can be read from the table: the
// terrain sum must equal 100, the sum of own values may be 0 but not less, and a score of 1 is
// enough for foliage or rocks.
TEST(SecondPassChecks, TerrainFoliageRocksValuesAndIcon) {
  runCases({
      {"terrain sum 99", [](AnimalProfile& p) { p.terrainSum = 99; }, warnings({"Terrain sum does not equal 100"})},
      {"no liked terrain", [](AnimalProfile& p) { p.largestTerrainValue = 0; },
       warnings({"There is no liked terrain"})},
      {"needs foliage", [](AnimalProfile& p) { p.treePreference = 10; },
       warnings({"Animal needs foliage, but there is no liked foliage"})},
      {"needs tank foliage",
       [](AnimalProfile& p) {
         p.treePreference = 10;
         // Only the wording changes, from foliage to tank foliage. This is a separate field from
         // the flag of cOnlyUnderwater, so setting it does not bring in the water checks.
         p.underwaterOnly = true;
       },
       warnings({"Animal needs tank foliage, but there is no liked tank foliage"})},
      {"has foliage",
       [](AnimalProfile& p) {
         p.treePreference = 10;
         // The lowest score above zero already counts as liked foliage, whatever the size of the
         // preference.
         p.bestFoliageScore = 1;
       },
       ""},
      {"needs rocks", [](AnimalProfile& p) { p.rockPreference = 1; },
       warnings({"Animal needs rocks, but there is no liked rock"})},
      {"has rocks",
       [](AnimalProfile& p) {
         p.rockPreference = 1;
         p.mostLikedRockScore = 1;
       },
       ""},
      {"negative sum of own values",
       [](AnimalProfile& p) {
         // Together with the values below this gives -5 + 2 + 1 + 1 = -1, just under the limit.
         // All four values take part: without any one of the positive ones the sum would be lower
         // still.
         p.familyValue = -5;
         p.genusValue = 2;
         p.nameIdValue = 1;
         p.typeValue = 1;
       },
       warnings({"Sum of family, genus, and animal id/type values are < 0"})},
      {"zero sum of own values",
       [](AnimalProfile& p) {
         // Here -5 + 5 gives 0, which must not warn, so the check is for less than 0.
         p.familyValue = -5;
         p.typeValue = 5;
       },
       ""},
      {"no cPrefIconID",
       [](AnimalProfile& p) {
         // The icon is also marked as not liked, yet only the message for the absent setting is
         // expected. The second check applies to an ID that is there.
         p.cPrefIconID.text.assign("");
         p.iconObjectLiked = false;
       },
       warnings({"cPrefIconID has no setting"})},
      {"icon not liked", [](AnimalProfile& p) { p.iconObjectLiked = false; },
       "*** Warning: cPrefIconID 8100 is not in [cSuitableObjects] with value > 0.\n"},
  });
}

// Sets a group of independent facts at once to pin their order, since each of them prints its own
// line whether or not the others are set.
TEST(SecondPassChecks, ContentFactsInTheirOrder) {
  auto p = quietAnimal();
  // A reference, so that the assignments below reach the profile that is checked; a copy would
  // leave the animal quiet.
  BehaviourFacts& f = p->behaviour;
  f.undefinedSeen = f.fPlaySeen = f.fPlayPingPongSeen = f.fPlayReverseSeen = f.fPlaySpecialSeen = true;
  // Using fPlayWithSound() and using it without a comma are two facts with two messages, and the
  // first does not hide the second.
  f.fPlayStopAtEndSeen = f.fPlayTimeSeen = f.fPlayWithSoundSeen = f.fPlayWithSoundWithoutComma = true;
  f.duplicateFPlaySetLines = true;
  EXPECT_EQ(warnings({
                "uca/ai file contains the word 'Undefined'",
                "uca/ai file contains 'fPlay()'",
                "uca/ai file contains 'fPlayPingPong()'",
                "uca/ai file contains 'fPlayReverse()'",
                "uca/ai file contains 'fPlaySpecial()'",
                "uca/ai file contains 'fPlayStopAtEnd()'",
                "uca/ai file contains 'fPlayTime()'",
                "uca/ai file contains 'fPlayWithSound()'",
                "uca/ai file has 'fPlayWithSound(' without comma",
                "BehaviorSet sections contain duplicate lines",
            }),
            checksOf(*p));
}

// Many of these checks have two stages: a section that is absent gives one message, and a section
// without the line it needs gives another in its place. Most depend on a setting or on the prey,
// but the '(prey,' check also applies to an animal that has no cPrey.
TEST(SecondPassChecks, PreyEggsAndBreathNeedTheirBehaviourSets) {
  runCases({
      {"preys on animals", [](AnimalProfile& p) { p.preysOnAnimals = true; },
       warnings({"Has animal cPrey, but no BehaviorSet\\bChasePrey] section",
                 "Has animal cPrey, but no BehaviorSet\\bCaughtPrey] section"})},
      {"preys on animals without a dust ball",
       [](AnimalProfile& p) {
         p.preysOnAnimals = true;
         // Both sections exist and the chase names its prey, so the only thing left is the line
         // for the dust ball in bCaughtPrey.
         p.secondPassSets.bChasePrey = p.secondPassSets.bCaughtPrey = true;
         p.behaviour.bChasePreyHasPrey = true;
       },
       warnings({"Has animal cPrey, but no 'f=fDustBall()' in 'bCaughtPrey'"})},
      {"preys on animals, chase without prey",
       [](AnimalProfile& p) {
         p.preysOnAnimals = true;
         // The message on the absent bCaughtPrey comes before the one on the argument in
         // bChasePrey, because the argument is checked after the checks that depend on cPrey.
         p.secondPassSets.bChasePrey = true;
       },
       warnings({"Has animal cPrey, but no BehaviorSet\\bCaughtPrey] section",
                 "BehaviorSet\\bChasePrey] section does not have '(prey,'"})},
      {"chase without prey and without cPrey", [](AnimalProfile& p) { p.secondPassSets.bChasePrey = true; },
       warnings({"BehaviorSet\\bChasePrey] section does not have '(prey,'"})},
      {"preys on animals with all it needs",
       [](AnimalProfile& p) {
         p.preysOnAnimals = true;
         p.secondPassSets.bChasePrey = p.secondPassSets.bCaughtPrey = true;
         p.behaviour.bChasePreyHasPrey = p.behaviour.bCaughtPreyHasFDustBall = true;
       },
       ""},
      {"breath threshold", [](AnimalProfile& p) { p.cBreathThreshold.text.assign("5"); },
       warnings({"cBreathThreshold is not 0, but cBreathIncrement = 0",
                 "cBreathThreshold is not 0, but there is no BehaviorSet\\bBreathe]"})},
      {"breath threshold, increment 0",
       [](AnimalProfile& p) {
         p.cBreathThreshold.text.assign("5");
         // An increment of "0" warns just like one that was not given. The set bBreathe is there,
         // so the second message for the threshold is not expected.
         p.cBreathIncrement.text.assign("0");
         p.behaviourSets.bBreathe = true;
       },
       warnings({"cBreathThreshold is not 0, but cBreathIncrement = 0"})},
      {"breath threshold with all it needs",
       [](AnimalProfile& p) {
         p.cBreathThreshold.text.assign("5");
         p.cBreathIncrement.text.assign("3");
         p.behaviourSets.bBreathe = true;
       },
       ""},
      {"breath threshold 0", [](AnimalProfile& p) { p.cBreathThreshold.text.assign("0"); }, ""},
      {"eats eggs", [](AnimalProfile& p) { p.cEatsEggs.flag = SettingFlag::kNonZero; },
       warnings({"cEatsEggs is not 0, but there is no BehaviorSet\\bCaughtEgg]"})},
      {"eats eggs without catching them",
       [](AnimalProfile& p) {
         p.cEatsEggs.flag = SettingFlag::kNonZero;
         // With the section present the message moves on to the line that it lacks, here
         // 'f=fCaughtPrey()'.
         p.secondPassSets.bCaughtEgg = true;
       },
       warnings({"cEatsEggs is not 0, but no 'f=fCaughtPrey()' in 'bCaughtEgg'"})},
      {"preys on guests", [](AnimalProfile& p) { p.preysOnGuests = true; },
       warnings({"A cPrey is in 9503-9506 range, but no BehaviorSet\\bCaughtGuest]"})},
      {"preys on guests with its set",
       [](AnimalProfile& p) {
         p.preysOnGuests = true;
         // For guests the section alone is enough; unlike prey and eggs, its content is not
         // examined in these cases.
         p.behaviourSets.bCaughtGuest = true;
       },
       ""},
      {"lays eggs", [](AnimalProfile& p) { p.cLaysEggs.flag = SettingFlag::kNonZero; },
       warnings({"cLaysEggs is not 0, but there is no BehaviorSet\\bEatenEgg]",
                 "cLaysEggs is not 0, but there is no BehaviorSet\\bHatch] section",
                 "cLaysEggs is not 0, but there is no 'egg_idle=' action setting"})},
      {"lays eggs, sets without their lines",
       [](AnimalProfile& p) {
         p.cLaysEggs.flag = SettingFlag::kNonZero;
         // Both sections exist without their lines, so each gives its second-stage message. The
         // egg_idle action is set to keep the third check for eggs out of the result.
         p.secondPassSets.bEatenEgg = p.secondPassSets.bHatch = true;
         p.actionsSeen.egg_idle = true;
       },
       warnings({"cLaysEggs is not 0, but no 'f=fPlayStopAtEnd(' in 'bEatenEgg'",
                 "cLaysEggs is not 0, but there is no 'f=fHatch()' in 'bHatch'"})},
      {"lays eggs with all it needs",
       [](AnimalProfile& p) {
         p.cLaysEggs.flag = SettingFlag::kNonZero;
         p.secondPassSets.bEatenEgg = p.secondPassSets.bHatch = true;
         p.behaviour.bEatenEggHasFPlayStopAtEnd = p.behaviour.bHatchHasFHatch = true;
         p.actionsSeen.egg_idle = true;
       },
       ""},
  });
}

// Splits into sets that all animals must have, such as bDie and bEat, and sets or actions asked
// for only by a setting, such as bFly by cFlies. The first kind is tested by removing a fact from
// the quiet animal, the second by adding a setting to it.
TEST(SecondPassChecks, BehaviourSetsEveryAnimalOrSettingNeeds) {
  runCases({
      {"no bDie", [](AnimalProfile& p) { p.behaviourSets.bDie = false; },
       warnings({"There is no BehaviorSet\\bDie] section"})},
      {"no bEat", [](AnimalProfile& p) { p.behaviourSets.bEat = false; },
       warnings({"There is no BehaviorSet\\bEat] section"})},
      {"stays sick", [](AnimalProfile& p) { p.cStaySick.flag = SettingFlag::kNonZero; },
       warnings({"cStaySick is not 0, but there is no BehaviorSet\\bDoneSick]"})},
      {"flies", [](AnimalProfile& p) { p.cFlies.flag = SettingFlag::kNonZero; },
       warnings({"cFlies is not 0, but there is no BehaviorSet\\bFly] section"})},
      {"preattack with its defense",
       [](AnimalProfile& p) {
         p.cPreattack.flag = SettingFlag::kNonZero;
         // Defense and preattack are reported separately, so this one silences the second line and
         // leaves the first.
         p.behaviourSets.bDefense = true;
       },
       warnings({"cPreattack is not 0, but there is no BehaviorSet\\bPreattack]"})},
      {"preattack without either", [](AnimalProfile& p) { p.cPreattack.flag = SettingFlag::kNonZero; },
       warnings({"cPreattack is not 0, but there is no BehaviorSet\\bPreattack]",
                 "cPreattack is not 0, but there is no BehaviorSet\\bDefense]"})},
      {"no movement sets",
       [](AnimalProfile& p) {
         // Four sets are removed together, which also pins their order: bRun, bRunFromPredator,
         // bSleep, bWalk.
         p.behaviourSets.bRun = p.behaviourSets.bRunFromPredator = false;
         p.behaviourSets.bSleep = p.behaviourSets.bWalk = false;
       },
       warnings({"There is no BehaviorSet\\bRun] section", "There is no BehaviorSet\\bRunFromPredator] section",
                 "There is no BehaviorSet\\bSleep] section", "There is no BehaviorSet\\bWalk] section"})},
      {"fPlayTime without fPlay after", [](AnimalProfile& p) { p.behaviour.fPlayTimeWithoutFPlayAfter = true; },
       warnings({"No fPlay... type of line or fDie line after fPlayTime line"})},
      {"climber", [](AnimalProfile& p) { p.climber = true; },
       warnings({"cIsClimber is not 0, but there is no 'climb_up=' action setting"})},
      {"climber who climbs",
       [](AnimalProfile& p) {
         p.climber = true;
         // Climbing and jumping each ask for one action of their own, and setting that action is
         // all it takes to silence the warning.
         p.actionsSeen.climb_up = true;
       },
       ""},
      {"jumper", [](AnimalProfile& p) { p.jumper = true; },
       warnings({"cIsJumper is not 0, but there is no 'jump_high=' action setting"})},
  });
}

// Three flags are tried for each setting, then all settings together. Only kZeroOnly may ask for
// removal: a non-zero setting is in use and one that is not set has no line to remove.
TEST(SecondPassChecks, SettingsGivenOnlyAsZeroCanBeRemoved) {
  struct ZeroCase {
    // A pointer to a member lets one loop set the flag of any listed setting. Such a pointer
    // cannot be applied to a unique_ptr directly, so the loops dereference the profile first.
    Setting AnimalProfile::*setting;
    // Stored in full and not built from the name, because the wording varies: some texts have "=0"
    // without spaces and some shorten "is not needed and" to fit a long name.
    const char* message;
  };
  const ZeroCase kRows[] = {
      {&AnimalProfile::cAvoidEdges, "'cAvoidEdges = 0' is not needed and can be removed"},
      {&AnimalProfile::cBreathIncrement, "'cBreathIncrement = 0' is not needed and can be removed"},
      {&AnimalProfile::cBreathThreshold, "'cBreathThreshold = 0' is not needed and can be removed"},
      {&AnimalProfile::cCrushesFences, "'cCrushesFences = 0' is not needed and can be removed"},
      {&AnimalProfile::cDepth, "'cDepth = 0' is not needed and can be removed"},
      {&AnimalProfile::cDepthChange, "'cDepthChange = 0' is not needed and can be removed"},
      {&AnimalProfile::cDepthMax, "'cDepthMax = 0' is not needed and can be removed"},
      {&AnimalProfile::cDepthMin, "'cDepthMin = 0' is not needed and can be removed"},
      {&AnimalProfile::cDinoZoodoo, "'cDinoZoodoo = 0' is not needed and can be removed"},
      {&AnimalProfile::cExtremelyMurkyWaterChange, "'cExtremelyMurkyWaterChange=0' is not needed and can be removed"},
      {&AnimalProfile::cExtremelyMurkyWaterHealthChange,
       "'cExtremelyMurkyWaterHealthChange=0' not needed + can be removed"},
      {&AnimalProfile::cExtremelyMurkyWaterThreshold,
       "'cExtremelyMurkyWaterThreshold=0' not needed and can be removed"},
      {&AnimalProfile::cHeliRecovery, "'cHeliRecovery = 0' is not needed and can be removed"},
      {&AnimalProfile::cIsSpecialAnimal, "'cIsSpecialAnimal = 0' is not needed and can be removed"},
      {&AnimalProfile::cKeepMoving, "'cKeepMoving = 0' is not needed and can be removed"},
      {&AnimalProfile::cLaysEggs, "'cLaysEggs = 0' is not needed and can be removed"},
      {&AnimalProfile::cMurkyWaterChange, "'cMurkyWaterChange = 0' is not needed and can be removed"},
      {&AnimalProfile::cMurkyWaterHealthChange, "'cMurkyWaterHealthChange = 0' is not needed and can be removed"},
      {&AnimalProfile::cMurkyWaterThreshold, "'cMurkyWaterThreshold = 0' is not needed and can be removed"},
      {&AnimalProfile::cRampageChance, "'cRampageChance = 0' is not needed and can be removed"},
      {&AnimalProfile::cRampageThreshold, "'cRampageThreshold = 0' is not needed and can be removed"},
      {&AnimalProfile::cRampageTimeMin, "'cRampageTimeMin = 0' is not needed and can be removed"},
      {&AnimalProfile::cRampageTimeMax, "'cRampageTimeMax = 0' is not needed and can be removed"},
      {&AnimalProfile::cSalinityChange, "'cSalinityChange = 0' is not needed and can be removed"},
      {&AnimalProfile::cSalinityHealthChange, "'cSalinityHealthChange = 0' is not needed and can be removed"},
      {&AnimalProfile::cSmallZoodoo, "'cSmallZoodoo = 0' is not needed and can be removed"},
      {&AnimalProfile::cStaySick, "'cStaySick = 0' is not needed and can be removed"},
      {&AnimalProfile::cTimeToHatch, "'cTimeToHatch = 0' is not needed and can be removed"},
      {&AnimalProfile::cVeryMurkyWaterChange, "'cVeryMurkyWaterChange = 0' is not needed and can be removed"},
      {&AnimalProfile::cVeryMurkyWaterThreshold, "'cVeryMurkyWaterThreshold = 0' is not needed and can be removed"},
  };
  // Guards against a row lost or added by accident. Whoever changes the table on purpose has to
  // change this number too, or the test does not compile.
  static_assert(std::size(kRows) == 30);

  // Each row alone, and a setting that is set or not set says nothing.
  for (const ZeroCase& row : kRows) {
    SCOPED_TRACE(row.message);
    for (SettingFlag flag : {SettingFlag::kZeroOnly, SettingFlag::kNonZero, SettingFlag::kNotSet}) {
      auto p = quietAnimal();
      ((*p).*(row.setting)).flag = flag;
      // Only the row's own message is expected, so a setting that also triggered the message of a
      // neighbour would fail here.
      std::string expected = flag == SettingFlag::kZeroOnly ? std::string("* Efficiency: ") + row.message + ".\n" : "";
      // A set cStaySick or cLaysEggs draws its own Warnings; only the Efficiency lines are compared.
      std::string output = checksOf(*p);
      std::string efficiencyLines;
      // Walks through the output from one Efficiency prefix to the next; starting the next search
      // at + 1 keeps it from finding the same place again.
      for (std::size_t at = output.find("* Efficiency: "); at != std::string::npos;
           at = output.find("* Efficiency: ", at + 1)) {
        // Copies up to and including the line break. If the prefix is at 10 and the break at 40,
        // the length is 40 + 1 - 10 = 31, which covers positions 10 to 40.
        efficiencyLines += output.substr(at, output.find('\n', at) + 1 - at);
      }
      EXPECT_EQ(expected, efficiencyLines);
    }
  }

  // All of them at once, in the order of the rows.
  auto p = quietAnimal();
  // Built in the order of the rows and compared with the whole output, so the table must list the
  // settings in the order in which the checks print them. It also shows that settings given as
  // zero draw no Warnings.
  std::string expected;
  for (const ZeroCase& row : kRows) {
    ((*p).*(row.setting)).flag = SettingFlag::kZeroOnly;
    expected += std::string("* Efficiency: ") + row.message + ".\n";
  }
  EXPECT_EQ(expected, checksOf(*p));
}

// Each fact alone gives exactly one Efficiency line. Their order relative to the others is pinned
// by the large test above, where the animation message stands between the terrain pair and
// iCharacteristics.
TEST(SecondPassChecks, ZeroPairsAndInternalCharacteristicsCanBeRemoved) {
  runCases({
      {"zero object pair", [](AnimalProfile& p) { p.zeroObjectPairSeen = true; },
       efficiencies({"Line pair with 2nd being 'v=0' not needed in [cSuitableObjects]"})},
      {"zero terrain pair", [](AnimalProfile& p) { p.zeroTerrainPairSeen = true; },
       efficiencies({"Line pair with 2nd being 'v=0' not needed in cCompatibleTerrain"})},
      {"iCharacteristics", [](AnimalProfile& p) { p.iCharacteristicsSeen = true; },
       efficiencies({"iCharacteristics/Integers] sections are unused + can be removed"})},
  });
}

// DefaultSubtype picks one of the three records as the reference and the other two are compared
// with it. The comparison is of the exact text: the same actions in another order, or one extra
// space before a semicolon, do not match. Records that match each other but not the reference are
// not reported, and neither is anything when the default is "x".
TEST(SecondPassChecks, SubtypeAnimationsThatRepeatTheDefaultsCanBeRemoved) {
  struct AnimationCase {
    const char* defaultSubtype;
    const char* m;
    const char* f;
    const char* y;
    std::string expected;
  };
  // The messages come in the order m, f, y with the default left out, so a default of y gives m
  // and then f.
  const char* const kF = "[f/Animations] section can be removed; it matches DefaultSubtype";
  const char* const kM = "[m/Animations] section can be removed; it matches DefaultSubtype";
  const char* const kY = "[y/Animations] section can be removed; it matches DefaultSubtype";
  const AnimationCase kCases[] = {
      {"m", "idle=a;walk=b;", "idle=a;walk=b;", "idle=a;walk=b;", efficiencies({kF, kY})},
      {"y", "idle=a;walk=b;", "idle=a;walk=b;", "idle=a;walk=b;", efficiencies({kM, kF})},
      {"f", "idle=a;walk=b;", "idle=a;walk=b;", "idle=a;walk=b;", efficiencies({kM, kY})},
      {"m", "idle=a;walk=b;", "walk=b;idle=a;", "idle=a;walk=b;", efficiencies({kY})},
      {"m", "idle=a;walk=b;", "idle=a;walk=b ;", "", ""},
      {"m", "", "", "", ""},
      {"m", "", "idle=a;", "idle=a;", ""},
      {"x", "idle=a;", "idle=a;", "idle=a;", ""},
      {"", "idle=a;", "idle=a;", "idle=a;", ""},
  };
  for (const AnimationCase& c : kCases) {
    SCOPED_TRACE(std::string(c.defaultSubtype) + " " + c.m + " " + c.f + " " + c.y);
    auto p = quietAnimal();
    p->DefaultSubtype.text.assign(c.defaultSubtype);
    // Records 0, 1 and 2 belong to m, f and y in this order, and the expected section names depend
    // on it.
    p->actionRecords[0].text.append(c.m);
    p->actionRecords[1].text.append(c.f);
    p->actionRecords[2].text.append(c.y);
    EXPECT_EQ(c.expected, checksOf(*p));
  }
}

// The checks do more than print: they fill these two texts with "0" when they were not given. Code
// that reads them afterwards sees the filled value, so it matters whether it runs before or after
// secondPassChecks.
TEST(SecondPassChecks, MissingReproductionTextsBecomeZero) {
  auto p = quietAnimal();
  // The printed text is dropped on purpose, since only the change to the profile is of interest.
  checksOf(*p);
  EXPECT_EQ("0", p->cHappyReproduceThreshold.text.view());
  EXPECT_EQ("0", p->cReproductionChance.text.view());

  p = quietAnimal();
  // Texts that are already given must survive the run unchanged.
  p->cHappyReproduceThreshold.text.assign("90");
  p->cReproductionChance.text.assign("8");
  checksOf(*p);
  EXPECT_EQ("90", p->cHappyReproduceThreshold.text.view());
  EXPECT_EQ("8", p->cReproductionChance.text.view());
}

// An Error leaves the number of warnings at 0 but still makes any() true, so a report with nothing
// but an Error is not taken for an empty one. The Error is also printed in full in compact mode.
TEST(SecondPassChecks, ErrorsAreNotCountedButMarkAMessage) {
  auto p = quietAnimal();
  p->cBashStrength.text.assign("");
  std::ostringstream out;
  // Sets up the same chain as checksOf, because this test needs compact mode and has to read the
  // counts from the emitter after the run.
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  // Must come before the checks, as the mode has to be in force when the message is printed.
  printer.setCompact();
  secondPassChecks(*p, emitter);
  EXPECT_EQ("***** Error: There is no cBashStrength setting.\n", out.str());
  EXPECT_EQ(0, emitter.counts().warnings);
  EXPECT_TRUE(emitter.counts().any());
}

// The NOTE line of compact mode gives the number of lines that normal mode prints.
int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  // Moves on by one character after each hit, so every place where the part starts is counted. The
  // two prefixes used below cannot overlap themselves, so this equals the number of such lines.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Runs the same animal in both modes and takes the number of lines in the normal report as the
// expected tally. No totals are written down here, so a new check does not break the test as long
// as its messages are counted.
TEST(SecondPassChecks, CompactTalliesCountEveryMessage) {
  // Chosen to draw several messages of both kinds: two settings that are only zero, and calls that
  // refer to things the animal does not define, such as fPlay(gone) and fPlaySet(bGone).
  const std::string animal =
      "cSwims = 1\n"
      "cAvoidEdges = 0\n"
      "cDepth = 0\n"
      "[m/Animations]\n"
      "idle = m_idle\n"
      "[BehaviorSet\\bWalk]\n"
      "f = fWalkFast(x)\n"
      "f = fPlay(gone)\n"
      "f = fPlaySet(bGone)\n"
      "f = fPlayWithSound(idle, quiet)\n"
      "f = fMove(a, b, idle)\n"
      "f = fPlayTime(idle)\n"
      "f = fDustBall()\n";
  std::string normal = messagesOf(reportOf(animal));
  int warningLines = countOf(normal, "*** Warning: ");
  int efficiencyLines = countOf(normal, "* Efficiency: ");
  // ASSERT ends the test here if the animal no longer draws enough messages, because a tally of
  // one or none would say little about the counting.
  ASSERT_GT(warningLines, 1);
  ASSERT_GT(efficiencyLines, 1);
  std::string compact = messagesOf(reportOf(animal, {"-c"}));
  // In compact mode the single lines must disappear altogether; only the tallies below may speak
  // of them.
  EXPECT_EQ(0, countOf(compact, "*** Warning: "));
  EXPECT_EQ(0, countOf(compact, "* Efficiency: "));
  // The number stands between "were " and a space, so the search cannot succeed on part of a
  // longer number, such as finding 2 inside 12.
  EXPECT_NE(std::string::npos,
            compact.find("NOTE: There were " + std::to_string(warningLines) + " Warnings for the configuration.\n"));
  EXPECT_NE(std::string::npos, compact.find("NOTE: There were " + std::to_string(efficiencyLines) +
                                            " Efficiency messages for the configuration.\n"));
}

}  // namespace
}  // namespace zoocheck
