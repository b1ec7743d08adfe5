/*
 * Turns the facts that both passes left in the profile into findings about settings that
 * contradict each other or lack the behaviour sets, actions or sounds they call for. A table of
 * steps runs the checks one after another; each reads the profile as const and reports through the
 * emitter, so no check depends on another's result and the table order decides only the order of
 * the findings. The two passes and the end-of-pass scores have to be complete before the checks
 * start. Two empty texts are filled in after the last step.
 */
#include "findings/emitter.h"
#include "findings/rule_catalogue.h"
#include "pass2/content_facts.h"
#include "pass2/second_pass.h"
#include "profile/fix_lines.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

using P = AnimalProfile;

// A setting with no text counts as zero here, so the checks built on this stay silent both for a
// setting that was left out and for one switched off with 0.
bool textIsNonZero(const Setting& setting) { return !setting.text.empty() && !isExactlyZero(setting.text.view()); }

// The condition is what a sound configuration fulfils; the finding comes when it is false. Callers
// can therefore list their requirements one per line, each judged independently of the others.
void reportUnless(bool condition, const Rule& rule, Location where, Emitter& emitter) {
  if (!condition) emitter.emit(rule, where);
}

// Each finding names the line of the setting or section it is about (none for a missing one).

void checkLanguageSection(const P& p, Emitter& emitter) {
  // Without an LCID there is no particular section to look for, so a file that lacks both gets no
  // finding here.
  if (!p.LCID.text.empty() && !p.languageSectionSeen) {
    emitter.emit(ruleNamed("language-section-missing"), p.LCID.line, {p.LCID.text.view()});
  }
}

// One flag stands for the whole file, so several such values still give a single finding.
void checkIntegerValues(const P& p, Emitter& emitter) {
  if (p.integerSectionNonNumber) {
    emitter.emit(ruleNamed("integer-setting-not-a-number"), p.lines.integerSectionNonNumber);
  }
}

// The two findings exclude each other: the section matters only once there is a value. A value
// given in the wrong place is reported as misplaced, not as missing.
void checkBashStrength(const P& p, Emitter& emitter) {
  if (p.cBashStrength.text.empty()) {
    emitter.emit(ruleNamed("no-bash-strength"), p.cBashStrength.line);
  } else if (!p.bashStrengthInDefaultSection) {
    emitter.emit(ruleNamed("bash-strength-outside-default"), p.cBashStrength.line);
  }
}

// Callers come here only when cOnlyUnderwater is not set to a nonzero value, since that setting is
// what lifts these four requirements. The findings point at its line for the same reason.
void landChecks(const P& p, Emitter& emitter) {
  std::int64_t line = p.cOnlyUnderwater.line;
  reportUnless(p.behaviourSets.bEscaped, ruleNamed("land-animal-without-escaped"), line, emitter);
  reportUnless(p.behaviourSets.bRattle, ruleNamed("land-animal-without-rattle"), line, emitter);
  reportUnless(p.actionsSeen.box_idle, ruleNamed("land-animal-without-box-idle"), line, emitter);
  reportUnless(p.actionsSeen.walk, ruleNamed("land-animal-without-walk"), line, emitter);
}

// Surface and underwater animals need their own actions and sections; land animals theirs. An animal
// that lives only under water skips the land checks.
void checkWaterSettings(const P& p, Emitter& emitter) {
  // The three flags select the path. With cSurface and cUnderwater nonzero and cOnlyUnderwater
  // zero, for example, the code asks for the two surf actions, skips the five underwater-only
  // requirements, then tests the tank settings, the surface section and the land actions. With
  // cUnderwater and cOnlyUnderwater alone, it asks for the surf and underwater-only items, tests
  // the keeper and returns before the land actions.
  bool surface = isNonZero(p.cSurface.flag);
  bool underwater = isNonZero(p.cUnderwater.flag);
  bool onlyUnderwater = isNonZero(p.cOnlyUnderwater.flag);
  // Kept as a lambda because the branches below need this finding at different places in the
  // report order. It does nothing for an animal without cSurface, so a branch may call it without
  // testing the flag first.
  auto surfaceSection = [&] {
    if (surface && !p.ambientAnimsSurfaceSeen) {
      emitter.emit(ruleNamed("surface-animal-without-ambient-surface"), p.cSurface.line);
    }
  };
  // cOnlyUnderwater without cUnderwater is a contradiction, and it is reported instead of the land
  // findings: whether the animal is meant to walk on land cannot be told from such settings.
  if (!surface && !underwater) {
    if (onlyUnderwater) {
      emitter.emit(ruleNamed("only-underwater-without-underwater"), p.cOnlyUnderwater.line);
    } else {
      landChecks(p, emitter);
    }
    return;
  }
  // At least one of the two flags is nonzero from here on. When both are, the findings name the
  // cUnderwater line.
  std::int64_t line = underwater ? p.cUnderwater.line : p.cSurface.line;
  reportUnless(p.actionsSeen.surfidle, ruleNamed("water-animal-without-surfidle"), line, emitter);
  reportUnless(p.actionsSeen.surfswim, ruleNamed("water-animal-without-surfswim"), line, emitter);
  // The case of neither flag has returned already, so cSurface is nonzero in this branch.
  if (!underwater) {
    if (onlyUnderwater) {
      emitter.emit(ruleNamed("only-underwater-without-underwater"), p.cOnlyUnderwater.line);
      surfaceSection();
    } else {
      surfaceSection();
      landChecks(p, emitter);
    }
    return;
  }
  line = p.cUnderwater.line;
  // These requirements hold for an animal with cUnderwater but no cSurface. One with both flags is
  // asked for the surf actions above and not for these.
  if (!surface) {
    reportUnless(p.actionsSeen.subidle, ruleNamed("underwater-animal-without-subidle"), line, emitter);
    reportUnless(p.actionsSeen.subswim, ruleNamed("underwater-animal-without-subswim"), line, emitter);
    reportUnless(p.actionsSeen.dive, ruleNamed("underwater-animal-without-dive"), line, emitter);
    reportUnless(p.actionsSeen.rise, ruleNamed("underwater-animal-without-rise"), line, emitter);
    reportUnless(p.ambientAnimsUnderwaterSeen, ruleNamed("underwater-animal-without-ambient-underwater"), line,
                 emitter);
  }
  // An animal kept only under water has to have keeper 9552 and no keeper argument in its
  // behaviour lines. The return matters: the checks after it concern animals that also live on
  // land, and would demand actions this one has no use for.
  if (onlyUnderwater) {
    std::int64_t only = p.cOnlyUnderwater.line;
    if (p.keeper != 9552) emitter.emit(ruleNamed("tank-animal-keeper-not-9552"), only);
    if (p.behaviour.keeperArgumentSeen) emitter.emit(ruleNamed("tank-animal-with-keeper-argument"), only);
    surfaceSection();
    return;
  }
  // Reached only by an animal that has cUnderwater but is not limited to it, which therefore needs
  // a chance above zero of entering the tank.
  if (isNotGreaterThanZero(p.cEnterTankChance.text.view())) {
    emitter.emit(ruleNamed("underwater-never-enters-tank"), line);
  }
  // Looks at whether the setting is present, not at its value, so the finding is about a missing
  // line only.
  reportUnless(p.cUnderwaterNeeded.present, ruleNamed("underwater-without-underwater-needed"), line, emitter);
  surfaceSection();
  landChecks(p, emitter);
}

// Everything hangs on an fDustBall having been seen, and all findings point at its line. A swimmer
// needs the waterball action and sound in addition to the dustball ones, not in their place, so a
// swimmer that lacks all of them gets four findings.
void checkDustBall(const P& p, Emitter& emitter) {
  if (!p.behaviour.fDustBallSeen) return;
  std::int64_t line = p.lines.fDustBall;
  reportUnless(p.actionsSeen.dustball, ruleNamed("dust-ball-without-action"), line, emitter);
  // A missing sound is worth a finding only when the sounds have entries at all; otherwise this
  // would complain about one sound in a file that defines none.
  if (p.soundsHaveEntries && !p.soundDustballSeen) emitter.emit(ruleNamed("dust-ball-without-sound"), line);
  if (isNonZero(p.cSwims.flag)) {
    reportUnless(p.actionsSeen.waterball, ruleNamed("swimmer-dust-ball-without-action"), line, emitter);
    if (p.soundsHaveEntries && !p.soundWaterballSeen) {
      emitter.emit(ruleNamed("swimmer-dust-ball-without-sound"), line);
    }
  }
}

// The two sets are tested separately, so a rampaging animal that lacks both gets both findings. A
// chance that is missing or 0 asks for neither.
void checkRampage(const P& p, Emitter& emitter) {
  if (!textIsNonZero(p.cRampageChance)) return;
  std::int64_t line = p.cRampageChance.line;
  reportUnless(p.behaviourSets.bEscapedRampage, ruleNamed("rampage-without-escaped-rampage"), line, emitter);
  reportUnless(p.behaviourSets.bHabitatRampage, ruleNamed("rampage-without-habitat-rampage"), line, emitter);
}

// The set is required only by a nonzero chance; an animal without cSickChance may leave bSick out.
void checkSickness(const P& p, Emitter& emitter) {
  if (!p.behaviourSets.bSick && textIsNonZero(p.cSickChance)) {
    emitter.emit(ruleNamed("sick-chance-without-sick"), p.cSickChance.line);
  }
}

void checkFenceTesting(const P& p, Emitter& emitter) {
  if (!p.behaviourSets.bTestFence && textIsNonZero(p.cTestFenceChance)) {
    emitter.emit(ruleNamed("test-fence-without-test-fence"), p.cTestFenceChance.line);
  }
}

// Food types 9 to 12 belong with keeper 9552 and the others with a different keeper. Type 10 with
// keeper 9552 passes, type 10 with another keeper gives the first mismatch, and type 3 with keeper
// 9552 gives the second. At most one finding results, because the two mismatches need opposite
// values of tankFood.
void checkKeeperFood(const P& p, Emitter& emitter) {
  std::int64_t line = p.cKeeperFoodType.line;
  // An empty text must stop here: it has no number to compare, and going on could add a mismatch
  // finding that only repeats the same cause.
  if (p.cKeeperFoodType.text.empty()) {
    emitter.emit(ruleNamed("keeper-food-not-a-number"), line);
    return;
  }
  std::int64_t food = textNumber(p.cKeeperFoodType.text.view());
  bool tankFood = food >= 9 && food <= 12;
  if (tankFood && p.keeper != 9552) emitter.emit(ruleNamed("tank-food-without-tank-keeper"), line);
  if (!tankFood && p.keeper == 9552) emitter.emit(ruleNamed("land-food-with-tank-keeper"), line);
}

// Each kind of food is followed through two stages: the behaviour set has to exist, and then it
// has to contain the matching argument. The second stage is tested only when the first holds, so a
// missing set is not also reported for what it does not contain.
void checkFood(const P& p, Emitter& emitter) {
  if (textIsNonZero(p.cNeededFood)) {
    if (!p.secondPassSets.bFindKeeperFood) {
      emitter.emit(ruleNamed("needed-food-without-find-keeper-food"), p.cNeededFood.line);
    } else if (!p.behaviour.bFindKeeperFoodHasKeeperfood) {
      emitter.emit(ruleNamed("find-keeper-food-without-keeperfood"), p.cNeededFood.line);
    }
  }
  if (isNonZero(p.cOtherFood.flag)) {
    if (!p.secondPassSets.bFindOtherFood) {
      emitter.emit(ruleNamed("other-food-without-find-other-food"), p.cOtherFood.line);
    } else if (!p.behaviour.bFindOtherFoodHasOtherfood) {
      emitter.emit(ruleNamed("find-other-food-without-otherfood"), p.cOtherFood.line);
    }
  }
}

// Each rate is compared with the next faster one, and equal rates pass. Fast 30, medium 40 and
// slow 50 give two findings, one for each step that rises. When the medium rate is missing, slow
// is not compared with fast instead: fast 10 and slow 20 give only the finding for the missing
// rate.
void checkMovementRates(const P& p, Emitter& emitter) {
  std::string_view fast = p.cFastRate.text.view(), medium = p.cMediumRate.text.view(), slow = p.cSlowRate.text.view();
  if (fast.empty()) emitter.emit(ruleNamed("no-fast-rate"), 0);
  if (medium.empty()) {
    emitter.emit(ruleNamed("no-medium-rate"), p.cMediumRate.line);
  } else if (!fast.empty() && textNumber(medium) > textNumber(fast)) {
    emitter.emit(ruleNamed("medium-rate-above-fast"), p.cMediumRate.line);
  }
  if (slow.empty()) {
    emitter.emit(ruleNamed("no-slow-rate"), p.cSlowRate.line);
  } else if (!medium.empty() && textNumber(slow) > textNumber(medium)) {
    emitter.emit(ruleNamed("slow-rate-above-medium"), p.cSlowRate.line);
  }
}

// The pair handler passes over terrain values of zero or less, so largestTerrainValue is still 0
// when no terrain is liked. The two terrain findings are independent: a lone terrain with value 60
// fails the sum but not the liking.
void checkTerrainAndPlants(const P& p, Emitter& emitter) {
  std::int64_t header = p.lines.compatibleTerrainHeader;
  if (p.terrainSum != 100) emitter.emit(ruleNamed("terrain-sum-not-100"), header);
  if (p.largestTerrainValue == 0) emitter.emit(ruleNamed("no-liked-terrain"), header);
  // A positive preference for trees needs at least one plant that scores 1 or more. The score is
  // compared only here, after the judgement at the end of the pass; earlier it would not yet cover
  // the whole catalogue.
  if (p.treePreference > 0 && p.bestFoliageScore < 1) {
    emitter.emit(p.underwaterOnly ? ruleNamed("no-liked-tank-foliage") : ruleNamed("no-liked-foliage"),
                 p.cTreePref.line);
  }
  if (p.rockPreference > 0 && p.mostLikedRockScore < 1) emitter.emit(ruleNamed("no-liked-rock"), p.cRockPref.line);
}

// Only the sum counts, so a negative value can be balanced by another: 50, -20, -20 and 0 pass
// with 10, while 50, -20, -20 and -20 come to -10 and are reported. A sum of exactly 0 passes.
// When an id occurs in several pairs, its last value is the one that is added.
void checkIdentityValues(const P& p, Emitter& emitter) {
  if (p.familyValue + p.genusValue + p.nameIdValue + p.typeValue < 0) {
    emitter.emit(ruleNamed("identity-values-below-zero"), 0);
  }
}

// iconObjectLiked is set by the pair handler when a suitable object with a value above zero has
// the same id text as cPrefIconID. The comparison is between texts, so an id written with a
// leading zero does not match the same number written without it.
void checkPrefIconId(const P& p, Emitter& emitter) {
  if (p.cPrefIconID.text.empty()) {
    emitter.emit(ruleNamed("no-pref-icon-id"), p.cPrefIconID.line);
  } else if (!p.iconObjectLiked) {
    emitter.emit(ruleNamed("pref-icon-not-liked"), p.cPrefIconID.line, {p.cPrefIconID.text.view()});
  }
}

// Each table row holds pointers to members, which pick the fact's flag and its line out of this
// profile. A new fact is thus reported once its row exists, without a change to this loop, and the
// row's position sets its place in the report.
void checkContentFacts(const P& p, Emitter& emitter) {
  for (const ContentFact& row : contentFacts()) {
    if (!(p.behaviour.*(row.fact))) continue;
    emitter.emit(*row.rule, p.lines.*(row.line), {row.function});
  }
}

// Tests the link in both directions: an animal that preys on others needs the sets for it, and a
// bChasePrey set needs a prey argument.
void checkPrey(const P& p, Emitter& emitter) {
  if (p.preysOnAnimals) {
    std::int64_t line = p.lines.preysOnAnimals;
    reportUnless(p.secondPassSets.bChasePrey, ruleNamed("predator-without-chase-prey"), line, emitter);
    if (!p.secondPassSets.bCaughtPrey) {
      emitter.emit(ruleNamed("predator-without-caught-prey"), line);
    } else if (!p.behaviour.bCaughtPreyHasFDustBall) {
      emitter.emit(ruleNamed("caught-prey-without-dust-ball"), line);
    }
  }
  // Stands outside the block above on purpose, as it has to find a bChasePrey set without prey
  // even when the animal has no prey listed.
  if (p.secondPassSets.bChasePrey && !p.behaviour.bChasePreyHasPrey) {
    emitter.emit(ruleNamed("chase-prey-without-prey"), p.lines.bChasePreyHeader);
  }
}

// The threshold is what demands the other two: without a nonzero one, neither a missing increment
// nor a missing bBreathe matters. An increment that is present but 0 counts as missing.
void checkBreathing(const P& p, Emitter& emitter) {
  if (!textIsNonZero(p.cBreathThreshold)) return;
  std::int64_t line = p.cBreathThreshold.line;
  if (!textIsNonZero(p.cBreathIncrement)) emitter.emit(ruleNamed("breath-threshold-without-increment"), line);
  reportUnless(p.behaviourSets.bBreathe, ruleNamed("breath-threshold-without-breathe"), line, emitter);
}

// The content of bCaughtEgg is judged only when the set exists, so an egg eater gets one of these
// findings at most.
void checkEggEating(const P& p, Emitter& emitter) {
  if (!isNonZero(p.cEatsEggs.flag)) return;
  if (!p.secondPassSets.bCaughtEgg) {
    emitter.emit(ruleNamed("egg-eater-without-caught-egg"), p.cEatsEggs.line);
  } else if (!p.behaviour.bCaughtEggHasFCaughtPrey) {
    emitter.emit(ruleNamed("caught-egg-without-caught-prey"), p.cEatsEggs.line);
  }
}

// Guests as prey are recorded apart from animals as prey, so an animal may need this set without
// needing those of checkPrey.
void checkGuestPrey(const P& p, Emitter& emitter) {
  if (p.preysOnGuests && !p.behaviourSets.bCaughtGuest) {
    emitter.emit(ruleNamed("guest-predator-without-caught-guest"), p.lines.preysOnGuests);
  }
}

void checkDying(const P& p, Emitter& emitter) { reportUnless(p.behaviourSets.bDie, ruleNamed("no-die"), 0, emitter); }

// cStaySick given as 0 asks for nothing here; checkZeroOnlySettings deals with that case.
void checkStayingSick(const P& p, Emitter& emitter) {
  if (isNonZero(p.cStaySick.flag) && !p.behaviourSets.bDoneSick) {
    emitter.emit(ruleNamed("stay-sick-without-done-sick"), p.cStaySick.line);
  }
}

void checkEating(const P& p, Emitter& emitter) { reportUnless(p.behaviourSets.bEat, ruleNamed("no-eat"), 0, emitter); }

// bEatenEgg and bHatch are two separate chains, each of which gives one finding at most, either
// for the missing set or for what it lacks. Together with the egg_idle action, an egg layer can
// get up to three findings, all on the cLaysEggs line.
void checkEggs(const P& p, Emitter& emitter) {
  if (!isNonZero(p.cLaysEggs.flag)) return;
  std::int64_t line = p.cLaysEggs.line;
  if (!p.secondPassSets.bEatenEgg) {
    emitter.emit(ruleNamed("egg-layer-without-eaten-egg"), line);
  } else if (!p.behaviour.bEatenEggHasFPlayStopAtEnd) {
    emitter.emit(ruleNamed("eaten-egg-without-play-stop-at-end"), line);
  }
  if (!p.secondPassSets.bHatch) {
    emitter.emit(ruleNamed("egg-layer-without-hatch"), line);
  } else if (!p.behaviour.bHatchHasFHatch) {
    emitter.emit(ruleNamed("hatch-without-f-hatch"), line);
  }
  reportUnless(p.actionsSeen.egg_idle, ruleNamed("egg-layer-without-egg-idle"), line, emitter);
}

void checkFlying(const P& p, Emitter& emitter) {
  if (isNonZero(p.cFlies.flag) && !p.behaviourSets.bFly) emitter.emit(ruleNamed("flier-without-fly"), p.cFlies.line);
}

// A nonzero cPreattack needs both sets, and the lack of one does not hide the lack of the other.
void checkPreattack(const P& p, Emitter& emitter) {
  if (!isNonZero(p.cPreattack.flag)) return;
  std::int64_t line = p.cPreattack.line;
  reportUnless(p.behaviourSets.bPreattack, ruleNamed("preattack-without-preattack"), line, emitter);
  reportUnless(p.behaviourSets.bDefense, ruleNamed("preattack-without-defense"), line, emitter);
}

// These sets are asked of every animal, whatever its other settings are. No setting calls for
// them, so there is no line to point at and the location is 0.
void checkMovementSets(const P& p, Emitter& emitter) {
  reportUnless(p.behaviourSets.bRun, ruleNamed("no-run"), 0, emitter);
  reportUnless(p.behaviourSets.bRunFromPredator, ruleNamed("no-run-from-predator"), 0, emitter);
  reportUnless(p.behaviourSets.bSleep, ruleNamed("no-sleep"), 0, emitter);
  reportUnless(p.behaviourSets.bWalk, ruleNamed("no-walk"), 0, emitter);
}

// A missing fPlay after an fPlayTime is known only when its section ends. The second flag
// therefore depends on the pass having ended the last section at the end of the file.
void checkPlayTimes(const P& p, Emitter& emitter) {
  if (p.behaviour.fPlayTimeWithoutFPlayBefore) {
    emitter.emit(ruleNamed("play-time-without-play-before"), p.lines.fPlayTimeWithoutFPlayBefore);
  }
  if (p.behaviour.fPlayTimeWithoutFPlayAfter) {
    emitter.emit(ruleNamed("play-time-without-play-after"), p.lines.fPlayTimeWithoutFPlayAfter);
  }
}

// Climbing and jumping are judged apart, each on the line where the pass noted the ability.
void checkClimbingAndJumping(const P& p, Emitter& emitter) {
  if (p.climber && !p.actionsSeen.climb_up) emitter.emit(ruleNamed("climber-without-climb-up"), p.lines.climber);
  if (p.jumper && !p.actionsSeen.jump_high) emitter.emit(ruleNamed("jumper-without-jump-high"), p.lines.jumper);
}

// Ties a setting to the key its message shows and to its rule. The key is written out because a
// pointer to a member carries no name, so nothing but care keeps the two in step when a row is
// added.
struct ZeroOnlySetting {
  Setting AnimalProfile::*setting;
  std::string_view key;
  const Rule* rule;
};

// Settings given only as 0 do what their absence does. The game community's wording of the message for
// the three longest keys is their own, so each has a rule of its own.
constexpr ZeroOnlySetting kZeroOnly[] = {
    {&P::cAvoidEdges, "cAvoidEdges", &ruleNamed("zero-setting-not-needed")},
    {&P::cBreathIncrement, "cBreathIncrement", &ruleNamed("zero-setting-not-needed")},
    {&P::cBreathThreshold, "cBreathThreshold", &ruleNamed("zero-setting-not-needed")},
    {&P::cCrushesFences, "cCrushesFences", &ruleNamed("zero-setting-not-needed")},
    {&P::cDepth, "cDepth", &ruleNamed("zero-setting-not-needed")},
    {&P::cDepthChange, "cDepthChange", &ruleNamed("zero-setting-not-needed")},
    {&P::cDepthMax, "cDepthMax", &ruleNamed("zero-setting-not-needed")},
    {&P::cDepthMin, "cDepthMin", &ruleNamed("zero-setting-not-needed")},
    {&P::cDinoZoodoo, "cDinoZoodoo", &ruleNamed("zero-setting-not-needed")},
    {&P::cExtremelyMurkyWaterChange, "cExtremelyMurkyWaterChange", &ruleNamed("zero-murky-water-change-not-needed")},
    {&P::cExtremelyMurkyWaterHealthChange, "cExtremelyMurkyWaterHealthChange",
     &ruleNamed("zero-murky-water-health-change-not-needed")},
    {&P::cExtremelyMurkyWaterThreshold, "cExtremelyMurkyWaterThreshold",
     &ruleNamed("zero-murky-water-threshold-not-needed")},
    {&P::cHeliRecovery, "cHeliRecovery", &ruleNamed("zero-setting-not-needed")},
    {&P::cIsSpecialAnimal, "cIsSpecialAnimal", &ruleNamed("zero-setting-not-needed")},
    {&P::cKeepMoving, "cKeepMoving", &ruleNamed("zero-setting-not-needed")},
    {&P::cLaysEggs, "cLaysEggs", &ruleNamed("zero-setting-not-needed")},
    {&P::cMurkyWaterChange, "cMurkyWaterChange", &ruleNamed("zero-setting-not-needed")},
    {&P::cMurkyWaterHealthChange, "cMurkyWaterHealthChange", &ruleNamed("zero-setting-not-needed")},
    {&P::cMurkyWaterThreshold, "cMurkyWaterThreshold", &ruleNamed("zero-setting-not-needed")},
    {&P::cRampageChance, "cRampageChance", &ruleNamed("zero-setting-not-needed")},
    {&P::cRampageThreshold, "cRampageThreshold", &ruleNamed("zero-setting-not-needed")},
    {&P::cRampageTimeMin, "cRampageTimeMin", &ruleNamed("zero-setting-not-needed")},
    {&P::cRampageTimeMax, "cRampageTimeMax", &ruleNamed("zero-setting-not-needed")},
    {&P::cSalinityChange, "cSalinityChange", &ruleNamed("zero-setting-not-needed")},
    {&P::cSalinityHealthChange, "cSalinityHealthChange", &ruleNamed("zero-setting-not-needed")},
    {&P::cSmallZoodoo, "cSmallZoodoo", &ruleNamed("zero-setting-not-needed")},
    {&P::cStaySick, "cStaySick", &ruleNamed("zero-setting-not-needed")},
    {&P::cTimeToHatch, "cTimeToHatch", &ruleNamed("zero-setting-not-needed")},
    {&P::cVeryMurkyWaterChange, "cVeryMurkyWaterChange", &ruleNamed("zero-setting-not-needed")},
    {&P::cVeryMurkyWaterThreshold, "cVeryMurkyWaterThreshold", &ruleNamed("zero-setting-not-needed")},
};
// Fails the build when a row is dropped or added without the count being changed as well.
static_assert(std::size(kZeroOnly) == 30);

// Only the flag kZeroOnly leads to a finding. Each finding also carries the edits for the zero
// lines when the profile collects fix lines; without that collection fixLines is null and the
// finding goes out with an empty list.
void checkZeroOnlySettings(const P& p, Emitter& emitter) {
  for (const ZeroOnlySetting& row : kZeroOnly) {
    const Setting& setting = p.*(row.setting);
    if (setting.flag != SettingFlag::kZeroOnly) continue;
    emitter.emit(*row.rule, setting.line, {row.key},
                 p.fixLines != nullptr ? p.fixLines->zeroLines(setting) : std::vector<Edit>());
  }
}

// However many zero pairs there are, each kind gives one finding. The argument of zeroPairs has
// the meaning it has where the pair handler records them: true for suitable objects, false for
// compatible terrain.
void checkZeroPairs(const P& p, Emitter& emitter) {
  if (p.zeroObjectPairSeen) {
    emitter.emit(ruleNamed("zero-object-pair"), p.lines.zeroObjectPair, {},
                 p.fixLines != nullptr ? p.fixLines->zeroPairs(true) : std::vector<Edit>());
  }
  if (p.zeroTerrainPairSeen) {
    emitter.emit(ruleNamed("zero-terrain-pair"), p.lines.zeroTerrainPair, {},
                 p.fixLines != nullptr ? p.fixLines->zeroPairs(false) : std::vector<Edit>());
  }
}

// A subtype whose Animations sections repeat the default subtype's, line for line, can go.
void checkRepeatedAnimations(const P& p, Emitter& emitter) {
  // Must be tested for being empty before its first character is read below. Only that character
  // decides the subtype, and a letter other than these three ends the check.
  std::string_view letter = p.DefaultSubtype.text.view();
  if (letter.empty()) return;
  int defaultSubtype;
  // The numbers are indexes into actionRecords, animationsHeader and kSubtypeLetters, so they have
  // to follow the order of those arrays.
  switch (letter[0]) {
    case 'm': defaultSubtype = 0; break;
    case 'f': defaultSubtype = 1; break;
    case 'y': defaultSubtype = 2; break;
    default: return;
  }
  std::string_view record = p.actionRecords[defaultSubtype].text.view();
  // Without this, a default subtype with no recorded animations would equal every other subtype
  // that has none, and each would be reported as a repeat.
  if (record.empty()) return;
  // With 'f' as the default, index 1 is skipped and 0 and 2 are compared with it; if both repeat
  // it, each gets its own finding with its own letter and edits.
  for (int other = 0; other < 3; ++other) {
    if (other == defaultSubtype || p.actionRecords[other].text.view() != record) continue;
    emitter.emit(
        ruleNamed("animations-repeat-default-subtype"), p.lines.animationsHeader[other],
        {std::string_view(&kSubtypeLetters[other], 1)},
        p.fixLines != nullptr ? p.fixLines->sections(FixLines::SectionKind::kAnimations, other) : std::vector<Edit>());
  }
}

// The presence of the section is enough for the finding, whatever it contains.
void checkUnusedSections(const P& p, Emitter& emitter) {
  if (!p.iCharacteristicsSeen) return;
  emitter.emit(
      ruleNamed("unused-i-characteristics"), p.lines.iCharacteristicsHeader, {},
      p.fixLines != nullptr ? p.fixLines->sections(FixLines::SectionKind::kICharacteristics) : std::vector<Edit>());
}

// All checks share this signature so that one table can hold them. The const profile keeps a check
// from changing what a later one reads.
struct Step {
  std::string_view name;
  void (*run)(const AnimalProfile&, Emitter&);
};

// The checks after the second pass, in the order of the report.
constexpr Step kSteps[] = {
    {"language section", &checkLanguageSection},
    {"integer values", &checkIntegerValues},
    {"bash strength", &checkBashStrength},
    {"water settings", &checkWaterSettings},
    {"dust ball", &checkDustBall},
    {"rampage", &checkRampage},
    {"sickness", &checkSickness},
    {"fence testing", &checkFenceTesting},
    {"keeper food", &checkKeeperFood},
    {"food", &checkFood},
    {"movement rates", &checkMovementRates},
    {"terrain and plants", &checkTerrainAndPlants},
    {"identity values", &checkIdentityValues},
    {"preferred icon id", &checkPrefIconId},
    {"content facts", &checkContentFacts},
    {"prey", &checkPrey},
    {"breathing", &checkBreathing},
    {"egg eating", &checkEggEating},
    {"guest prey", &checkGuestPrey},
    {"dying", &checkDying},
    {"staying sick", &checkStayingSick},
    {"eating", &checkEating},
    {"eggs", &checkEggs},
    {"flying", &checkFlying},
    {"preattack", &checkPreattack},
    {"movement sets", &checkMovementSets},
    {"play times", &checkPlayTimes},
    {"climbing and jumping", &checkClimbingAndJumping},
    {"zero-only settings", &checkZeroOnlySettings},
    {"zero pairs", &checkZeroPairs},
    {"repeated animations", &checkRepeatedAnimations},
    {"unused sections", &checkUnusedSections},
};

}  // namespace

// Call it once both passes and the foliage and rock judgement are done, because the checks take an
// unset flag to mean that the thing is absent from the file.
void secondPassChecks(AnimalProfile& p, Emitter& emitter) {
  for (const Step& step : kSteps) step.run(p, emitter);
  // Only the text is filled in; the setting's line and flag stay as the passes left them. An empty
  // text gets the 0 whether the setting was left out or written without a value.
  if (p.cHappyReproduceThreshold.text.empty()) p.cHappyReproduceThreshold.text.assign("0");
  if (p.cReproductionChance.text.empty()) p.cReproductionChance.text.assign("0");
}

}  // namespace zoocheck
