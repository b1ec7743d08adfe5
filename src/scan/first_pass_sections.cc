/*
 * Sorts each header name of the first pass into one of four cases: an empty name, a behaviour set,
 * a row of the header table, or an unknown header. For a table row, one step sets the existence
 * flag of the header and another notes its line, before the kind and subtype go back to the
 * caller; the other three cases give the default section. Everything learned is kept in the
 * AnimalProfile, so repeats are noticed only while the same profile is passed from header to
 * header. Behaviour sets go through a list of names first, and a second table then raises the
 * flags of the sets that have one.
 */
#include "scan/first_pass_sections.h"

#include <algorithm>
#include <array>

#include "findings/emitter.h"
#include "findings/rule_catalogue.h"
#include "profile/fix_lines.h"
#include "profile/key_index.h"
#include "scan/behaviour_set_header.h"

namespace zoocheck {
namespace {

using Kind = FirstPassKind;

// What a known header does besides opening its section.
enum class HeaderFact {
  kNone,
  kCompatibleAnimals,
  kStringsM,
  kStringsF,
  kStringsY,
  // Shared by the m, f and y rows, whose kind is kOther and whose subtype is kNone, so this fact
  // alone tells them from the other kOther rows.
  kICharacteristics,
  kDefaultLcid,
  kAmbientSurface,
  kAmbientUnderwater,
  kAmbientWater,
  kAnimationsM,
};

// The name keeps its brackets, since the whole header is looked up. Kind and subtype are what the
// caller gets back; fact only steers what is recorded in the profile.
struct HeaderRule {
  std::string_view name;
  Kind kind;
  Subtype subtype;
  HeaderFact fact;
};

// Sorted by name for lookup.
constexpr HeaderRule kHeaders[] = {
    {"[AmbientAnimsSurface]", Kind::kOther, Subtype::kNone, HeaderFact::kAmbientSurface},
    {"[AmbientAnimsUnderwater]", Kind::kOther, Subtype::kNone, HeaderFact::kAmbientUnderwater},
    {"[AmbientAnimsWater]", Kind::kOther, Subtype::kNone, HeaderFact::kAmbientWater},
    {"[Animations]", Kind::kAnimations, Subtype::kNone, HeaderFact::kNone},
    {"[Sounds]", Kind::kSounds, Subtype::kNone, HeaderFact::kNone},
    {"[cCompatibleAnimals]", Kind::kOther, Subtype::kNone, HeaderFact::kCompatibleAnimals},
    {"[cCompatibleTerrain]", Kind::kCompatibleTerrain, Subtype::kNone, HeaderFact::kNone},
    {"[cSuitableObjects]", Kind::kSuitableObjects, Subtype::kNone, HeaderFact::kNone},
    {"[defaultLCID]", Kind::kDefaultLcid, Subtype::kNone, HeaderFact::kDefaultLcid},
    {"[f/Animations]", Kind::kAnimations, Subtype::kF, HeaderFact::kNone},
    {"[f/Characteristics/Integers]", Kind::kCharacteristicsIntegers, Subtype::kF, HeaderFact::kNone},
    {"[f/Characteristics/Strings]", Kind::kCharacteristicsStrings, Subtype::kF, HeaderFact::kStringsF},
    {"[f/iCharacteristics/Integers]", Kind::kOther, Subtype::kNone, HeaderFact::kICharacteristics},
    {"[m/Animations]", Kind::kAnimations, Subtype::kM, HeaderFact::kAnimationsM},
    {"[m/Characteristics/Integers]", Kind::kCharacteristicsIntegers, Subtype::kM, HeaderFact::kNone},
    {"[m/Characteristics/Strings]", Kind::kCharacteristicsStrings, Subtype::kM, HeaderFact::kStringsM},
    {"[m/iCharacteristics/Integers]", Kind::kOther, Subtype::kNone, HeaderFact::kICharacteristics},
    {"[y/Animations]", Kind::kAnimations, Subtype::kY, HeaderFact::kNone},
    {"[y/Characteristics/Integers]", Kind::kCharacteristicsIntegers, Subtype::kY, HeaderFact::kNone},
    {"[y/Characteristics/Strings]", Kind::kCharacteristicsStrings, Subtype::kY, HeaderFact::kStringsY},
    {"[y/iCharacteristics/Integers]", Kind::kOther, Subtype::kNone, HeaderFact::kICharacteristics},
};
// The order is by byte, so capitals come before small letters: "[Sounds]" stands before
// "[cCompatibleAnimals]".
static_assert(std::is_sorted(std::begin(kHeaders), std::end(kHeaders),
                             [](const HeaderRule& a, const HeaderRule& b) { return a.name < b.name; }));
// firstPassHeader() tests for the prefix first, so a row that began with one would never be
// reached. "[m/Animations]" passes because its third byte is "/" and not a backslash.
static_assert(std::none_of(std::begin(kHeaders), std::end(kHeaders),
                           [](const HeaderRule& rule) { return behaviourSetPrefixSize(rule.name) != 0; }));

// Pairs a set's bare name, without prefix or brackets, with the flag to raise, so that a new set
// needs a row here and no new branch.
struct BehaviourSetFact {
  std::string_view name;
  bool FirstPassBehaviourSets::*seen;
};

// The behaviour sets whose existence the first pass records, sorted by name.
constexpr BehaviourSetFact kBehaviourSets[] = {
    {"bBreathe", &FirstPassBehaviourSets::bBreathe},
    {"bCaughtGuest", &FirstPassBehaviourSets::bCaughtGuest},
    {"bDefense", &FirstPassBehaviourSets::bDefense},
    {"bDie", &FirstPassBehaviourSets::bDie},
    {"bDoneSick", &FirstPassBehaviourSets::bDoneSick},
    {"bEat", &FirstPassBehaviourSets::bEat},
    {"bEscaped", &FirstPassBehaviourSets::bEscaped},
    {"bEscapedRampage", &FirstPassBehaviourSets::bEscapedRampage},
    {"bFly", &FirstPassBehaviourSets::bFly},
    {"bHabitatRampage", &FirstPassBehaviourSets::bHabitatRampage},
    {"bInWater", &FirstPassBehaviourSets::bInWater},
    {"bPreattack", &FirstPassBehaviourSets::bPreattack},
    {"bRattle", &FirstPassBehaviourSets::bRattle},
    {"bRun", &FirstPassBehaviourSets::bRun},
    {"bRunFromPredator", &FirstPassBehaviourSets::bRunFromPredator},
    {"bSick", &FirstPassBehaviourSets::bSick},
    {"bSleep", &FirstPassBehaviourSets::bSleep},
    {"bTestFence", &FirstPassBehaviourSets::bTestFence},
    {"bWalk", &FirstPassBehaviourSets::bWalk},
};
static_assert(std::is_sorted(std::begin(kBehaviourSets), std::end(kBehaviourSets),
                             [](const BehaviourSetFact& a, const BehaviourSetFact& b) { return a.name < b.name; }));

// Every header of the first pass is looked up in both tables, through hash indexes.
constexpr auto kHeaderIndex = indexKeys<64>(kHeaders, &HeaderRule::name);
static_assert(findsEveryRow(kHeaderIndex, kHeaders, &HeaderRule::name));
constexpr auto kBehaviourSetIndex = indexKeys<64>(kBehaviourSets, &BehaviourSetFact::name);
static_assert(findsEveryRow(kBehaviourSetIndex, kBehaviourSets, &BehaviourSetFact::name));

// Flags are only ever raised here, so a repeated header changes nothing in them. The two facts
// that report repeats test their flag before setting it.
void recordFact(HeaderFact fact, AnimalProfile& profile, Emitter& emitter, std::int64_t lineNumber) {
  switch (fact) {
    case HeaderFact::kNone: break;
    case HeaderFact::kCompatibleAnimals: profile.cCompatibleAnimalsSeen = true; break;
    // The slots are fixed: 0 for m, 1 for f and 2 for y.
    case HeaderFact::kStringsM: profile.characteristicsStringsSeen[0] = true; break;
    case HeaderFact::kStringsF: profile.characteristicsStringsSeen[1] = true; break;
    case HeaderFact::kStringsY: profile.characteristicsStringsSeen[2] = true; break;
    case HeaderFact::kICharacteristics: profile.iCharacteristicsSeen = true; break;
    case HeaderFact::kDefaultLcid:
      if (profile.defaultLcidSeen) emitter.emit(ruleNamed("repeated-default-lcid"), lineNumber);
      profile.defaultLcidSeen = true;
      break;
    case HeaderFact::kAmbientSurface: profile.ambientAnimsSurfaceSeen = true; break;
    case HeaderFact::kAmbientUnderwater: profile.ambientAnimsUnderwaterSeen = true; break;
    case HeaderFact::kAmbientWater: profile.ambientAnimsWaterSeen = true; break;
    case HeaderFact::kAnimationsM:
      // Only the m row carries this fact; repeats of "[Animations]", "[f/Animations]" and
      // "[y/Animations]" are not reported.
      if (profile.mAnimationsSeen) emitter.emit(ruleNamed("repeated-m-animations"), lineNumber);
      profile.mAnimationsSeen = true;
      break;
  }
}

// The subtype is already gone from the name, so a plain "bWalk" set and an m one count as the same
// entry, and the second returns early.
void recordBehaviourSet(std::string_view name, AnimalProfile& profile) {
  // A name that is an entry of the list already had its fact recorded when it was added.
  if (profile.behaviourSetNames.addOnce(name)) return;
  // A name without a row stays in the list of names but raises no flag.
  if (const BehaviourSetFact* fact = findKey(kBehaviourSetIndex, kBehaviourSets, &BehaviourSetFact::name, name)) {
    profile.behaviourSets.*(fact->seen) = true;
  }
}

void noteHeaderLine(const HeaderRule& rule, AnimalProfile& profile, std::int64_t lineNumber) {
  FactLines& lines = profile.lines;
  // Used as an index only for rows with a subtype: the characteristics rows all have one, and the
  // animations case tests for it.
  int subtype = subtypeIndex(rule.subtype);
  switch (rule.kind) {
    case Kind::kSuitableObjects: noteLine(lines.suitableObjectsHeader, lineNumber); break;
    case Kind::kCompatibleTerrain: noteLine(lines.compatibleTerrainHeader, lineNumber); break;
    case Kind::kCharacteristicsStrings: noteLine(lines.characteristicsStringsHeader[subtype], lineNumber); break;
    case Kind::kCharacteristicsIntegers: noteLine(lines.characteristicsIntegersHeader[subtype], lineNumber); break;
    case Kind::kAnimations:
      // The plain "[Animations]" has no slot among the header lines, so its place is not noted.
      if (rule.subtype != Subtype::kNone) noteLine(lines.animationsHeader[subtype], lineNumber);
      // fixLines is optional; when it is null, only the line numbers are kept.
      if (rule.subtype != Subtype::kNone && profile.fixLines != nullptr) {
        profile.fixLines->markSection(FixLines::SectionKind::kAnimations, subtype);
      }
      break;
    // Several unrelated rows share kOther, so the fact has to pick out the iCharacteristics
    // headers.
    default:
      if (rule.fact == HeaderFact::kICharacteristics) noteLine(lines.iCharacteristicsHeader, lineNumber);
      if (rule.fact == HeaderFact::kICharacteristics && profile.fixLines != nullptr) {
        profile.fixLines->markSection(FixLines::SectionKind::kICharacteristics);
      }
      break;
  }
}

}  // namespace

// The views point at string literals, so they stay valid for the whole run; the names include
// their brackets.
std::vector<std::string_view> firstPassHeaderNames() {
  std::vector<std::string_view> names;
  for (const HeaderRule& rule : kHeaders) names.push_back(rule.name);
  return names;
}

std::vector<std::string_view> firstPassBehaviourSetNames() {
  std::vector<std::string_view> names;
  for (const BehaviourSetFact& set : kBehaviourSets) names.push_back(set.name);
  return names;
}

FirstPassSection firstPassHeader(std::string_view name, AnimalProfile& profile, Emitter& emitter,
                                 std::int64_t lineNumber) {
  // Only the second byte is tested, so "[]" and "[]abc" both count as empty names. The size test
  // covers a lone "[".
  if (name.size() >= 2 && name[1] == ']') {
    profile.emptySectionSeen = true;
    noteLine(profile.lines.emptySectionHeader, lineNumber);
    if (profile.fixLines != nullptr) profile.fixLines->markSection(FixLines::SectionKind::kEmptyName);
    return {};
  }
  // Most headers of a file open behaviour sets; their prefix, which no header of the table has, tells
  // them without a look-up in the table.
  if (std::size_t prefix = behaviourSetPrefixSize(name); prefix != 0) {
    // Only a header that ends in "]" names a behaviour set; the name may itself hold "]" or be empty.
    if (name.size() > prefix && name.back() == ']') {
      // For "[m\BehaviorSet\bWalk]" the prefix is 15 and the size 21, which leaves 21 - 15 - 1 = 5
      // characters, "bWalk". The size test above keeps this subtraction from wrapping below zero.
      recordBehaviourSet(std::string_view(name.data() + prefix, name.size() - prefix - 1), profile);
    }
    // Returned even when no name was recorded, so the lines that follow never count towards the
    // section before.
    return {};
  }
  if (const HeaderRule* rule = findKey(kHeaderIndex, kHeaders, &HeaderRule::name, name)) {
    recordFact(rule->fact, profile, emitter, lineNumber);
    noteHeaderLine(*rule, profile, lineNumber);
    // The kind may be kOther for a known header too, as for "[cCompatibleAnimals]", so the result
    // alone does not tell known from unknown.
    return {rule->kind, rule->subtype};
  }
  return {};
}

}  // namespace zoocheck
