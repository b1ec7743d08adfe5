// The sections of the second pass, which knows a different set of sections from the first: the language
// section, the default subtype's integer section and sixteen behaviour sets.
#ifndef ZOOCHECK_SCAN_SECOND_PASS_SECTIONS_H_
#define ZOOCHECK_SCAN_SECOND_PASS_SECTIONS_H_

#include <string_view>

#include "profile/animal_profile.h"

namespace zoocheck {

enum class SecondPassKind {
  kOther,
  kLanguage1033,
  kSuitableObjects,
  kCompatibleTerrain,
  kCharacteristicsStrings,  // with a subtype
  kDefaultSubtypeIntegers,  // the Characteristics/Integers section of the DefaultSubtype letter
  kBehaviourSet,            // one of the sixteen behaviour sets below, in any subtype form
};

enum class BehaviourSet {
  kNone,
  bCaughtEgg,
  bCaughtGuest,
  bCaughtPrey,
  bChasePrey,
  bDie,
  bEatenEgg,
  bEscapedRampage,
  bFindKeeperFood,
  bFindOtherFood,
  bHatch,
  bHabitatRampage,
  bRun,
  bRunFromPredator,
  bSick,
  bSleep,
  bWalk,
};

struct SecondPassSection {
  SecondPassKind kind = SecondPassKind::kOther;
  Subtype subtype = Subtype::kNone;
  BehaviourSet set = BehaviourSet::kNone;
};

// The name of a behaviour set as its sections spell it ("bRun"); empty for kNone.
std::string_view behaviourSetName(BehaviourSet set);

// Notes when a header names the language section of the LCID setting ([1033] for LCID 1033).
void checkLanguageSection(std::string_view name, AnimalProfile& profile);

// The section that a second-pass header opens; records the behaviour sets that only the second pass
// knows about (and where the bChasePrey set begins).
SecondPassSection secondPassHeader(std::string_view name, AnimalProfile& profile, std::int64_t lineNumber = 0);

}  // namespace zoocheck

#endif  // ZOOCHECK_SCAN_SECOND_PASS_SECTIONS_H_
