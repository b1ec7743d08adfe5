// The sections of the first pass: which section each line stands in, and the facts about which sections
// exist that the first-pass and second-pass checks ask for.
#ifndef ZOOCHECK_SCAN_FIRST_PASS_SECTIONS_H_
#define ZOOCHECK_SCAN_FIRST_PASS_SECTIONS_H_

#include <string_view>
#include <vector>

#include "profile/animal_profile.h"

namespace zoocheck {

class Emitter;

enum class FirstPassKind {
  kOther,  // before the first header, and under any header not known to the first pass
  kSuitableObjects,
  kCompatibleTerrain,
  kCharacteristicsStrings,   // with a subtype
  kCharacteristicsIntegers,  // with a subtype
  kDefaultLcid,
  kSounds,
  kAnimations,  // with a subtype or none
};

struct FirstPassSection {
  FirstPassKind kind = FirstPassKind::kOther;
  Subtype subtype = Subtype::kNone;
};

// The section that a first-pass header opens. Records the section facts and the behaviour-set name of
// the header in the profile, and where the sections that findings name begin; reports a repeated
// [defaultLCID] or [m/Animations].
// The headers of the first pass's table ("[Sounds]", "[m/Animations]", ...), and the behaviour sets whose
// headers it records ("bWalk"), for the tools that look for near misses of them.
std::vector<std::string_view> firstPassHeaderNames();
std::vector<std::string_view> firstPassBehaviourSetNames();

FirstPassSection firstPassHeader(std::string_view name, AnimalProfile& profile, Emitter& emitter,
                                 std::int64_t lineNumber = 0);

}  // namespace zoocheck

#endif  // ZOOCHECK_SCAN_FIRST_PASS_SECTIONS_H_
