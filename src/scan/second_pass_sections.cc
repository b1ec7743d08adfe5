/*
 * Sorts a section header into the kind the second pass works with, trying three ways in turn: a
 * short table of exact headers, the behaviour-set names through an index built at compile time,
 * and the integer section of the default subtype. On the way it marks in the profile which
 * recorded behaviour sets exist. The language check is a separate call with its own flag. Both
 * lean on settings already held by the profile, LCID and DefaultSubtype, so these must be filled
 * in before the headers are judged; while they are empty, nothing matches them.
 */
#include "scan/second_pass_sections.h"

#include <algorithm>

#include "profile/key_index.h"
#include "scan/behaviour_set_header.h"

namespace zoocheck {
namespace {

struct BehaviourSetRow {
  // The bare set name, without prefix or closing bracket, since findBehaviourSet() strips both
  // before the look-up.
  std::string_view name;
  BehaviourSet set;
  // Null for a set that needs no fact; secondPassHeader() tests for this before writing through
  // it.
  bool SecondPassBehaviourSets::*seen;  // for the sets whose existence this pass records
};

// Sorted by name for lookup.
constexpr BehaviourSetRow kBehaviourSets[] = {
    {"bCaughtEgg", BehaviourSet::bCaughtEgg, &SecondPassBehaviourSets::bCaughtEgg},
    {"bCaughtGuest", BehaviourSet::bCaughtGuest, nullptr},
    {"bCaughtPrey", BehaviourSet::bCaughtPrey, &SecondPassBehaviourSets::bCaughtPrey},
    {"bChasePrey", BehaviourSet::bChasePrey, &SecondPassBehaviourSets::bChasePrey},
    {"bDie", BehaviourSet::bDie, nullptr},
    {"bEatenEgg", BehaviourSet::bEatenEgg, &SecondPassBehaviourSets::bEatenEgg},
    {"bEscapedRampage", BehaviourSet::bEscapedRampage, nullptr},
    {"bFindKeeperFood", BehaviourSet::bFindKeeperFood, &SecondPassBehaviourSets::bFindKeeperFood},
    {"bFindOtherFood", BehaviourSet::bFindOtherFood, &SecondPassBehaviourSets::bFindOtherFood},
    {"bHabitatRampage", BehaviourSet::bHabitatRampage, nullptr},
    {"bHatch", BehaviourSet::bHatch, &SecondPassBehaviourSets::bHatch},
    {"bRun", BehaviourSet::bRun, nullptr},
    {"bRunFromPredator", BehaviourSet::bRunFromPredator, nullptr},
    {"bSick", BehaviourSet::bSick, nullptr},
    {"bSleep", BehaviourSet::bSleep, nullptr},
    {"bWalk", BehaviourSet::bWalk, nullptr},
};
static_assert(std::is_sorted(std::begin(kBehaviourSets), std::end(kBehaviourSets),
                             [](const BehaviourSetRow& a, const BehaviourSetRow& b) { return a.name < b.name; }));

constexpr auto kBehaviourSetIndex = indexKeys<32>(kBehaviourSets, &BehaviourSetRow::name);
static_assert(findsEveryRow(kBehaviourSetIndex, kBehaviourSets, &BehaviourSetRow::name));

struct HeaderRow {
  std::string_view name;
  SecondPassKind kind;
  Subtype subtype;
};

// Compared whole, brackets and letter case included, so the header must match to the last
// character.
constexpr HeaderRow kHeaders[] = {
    {"[1033]", SecondPassKind::kLanguage1033, Subtype::kNone},
    {"[cSuitableObjects]", SecondPassKind::kSuitableObjects, Subtype::kNone},
    {"[cCompatibleTerrain]", SecondPassKind::kCompatibleTerrain, Subtype::kNone},
    {"[m/Characteristics/Strings]", SecondPassKind::kCharacteristicsStrings, Subtype::kM},
    {"[f/Characteristics/Strings]", SecondPassKind::kCharacteristicsStrings, Subtype::kF},
    {"[y/Characteristics/Strings]", SecondPassKind::kCharacteristicsStrings, Subtype::kY},
};

const BehaviourSetRow* findBehaviourSet(std::string_view header) {
  // A prefix of 0 means the header is no behaviour set. The size test keeps the subtraction below
  // from wrapping: a header 5 characters longer than its prefix yields a 4-character name such as
  // "bRun", the fifth being the "]".
  std::size_t prefix = behaviourSetPrefixSize(header);
  if (prefix == 0 || header.size() <= prefix || header.back() != ']') return nullptr;
  return findKey(kBehaviourSetIndex, kBehaviourSets, &BehaviourSetRow::name,
                 header.substr(prefix, header.size() - prefix - 1));
}

}  // namespace

std::string_view behaviourSetName(BehaviourSet set) {
  for (const BehaviourSetRow& row : kBehaviourSets) {
    if (row.set == set) return row.name;
  }
  return {};
}

void checkLanguageSection(std::string_view name, AnimalProfile& profile) {
  std::string_view lcid = profile.LCID.text.view();
  // With LCID "1033" the header must have 4 + 2 = 6 characters. Without the test for an empty
  // LCID, "[]" would count as its language section. The flag is only ever set here, so later
  // headers do not undo it.
  if (!lcid.empty() && name.size() == lcid.size() + 2 && name.substr(1, lcid.size()) == lcid && name.back() == ']') {
    profile.languageSectionSeen = true;
  }
}

SecondPassSection secondPassHeader(std::string_view name, AnimalProfile& profile, std::int64_t lineNumber) {
  for (const HeaderRow& row : kHeaders) {
    if (row.name == name) return {row.kind, row.subtype, BehaviourSet::kNone};
  }
  if (const BehaviourSetRow* row = findBehaviourSet(name)) {
    if (row->seen != nullptr) profile.secondPassSets.*(row->seen) = true;
    if (row->set == BehaviourSet::bChasePrey) noteLine(profile.lines.bChasePreyHeader, lineNumber);
    return {SecondPassKind::kBehaviourSet, Subtype::kNone, row->set};
  }
  // The default subtype's integer section: only the 26 characters after the letter are compared.
  constexpr std::string_view kIntegers = "/Characteristics/Integers]";
  std::string_view letter = profile.DefaultSubtype.text.view();
  // For DefaultSubtype "m", "[m/Characteristics/Integers]" has the 28 characters required. Only
  // the setting's first letter counts, and text after the "]" does not prevent a match.
  if (!letter.empty() && name.size() >= 2 + kIntegers.size() && name[1] == letter[0] &&
      name.substr(2, kIntegers.size()) == kIntegers) {
    return {SecondPassKind::kDefaultSubtypeIntegers, Subtype::kNone, BehaviourSet::kNone};
  }
  return {};
}

}  // namespace zoocheck
