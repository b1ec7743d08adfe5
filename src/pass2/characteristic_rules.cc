/*
 * Checks one characteristic line of the second pass and stores what it says in the animal profile.
 * checkCharacteristic() turns the line's key into a row of a constant table; applyRule() then runs
 * the row's check, which only reports, and afterwards the row's record function, which merges the
 * value with those of earlier lines. Many merges depend on whether the line stands in the default
 * subtype's section. The profile is the only state carried from line to line. The same table, kept
 * sorted by key, also answers the look-ups that describe a characteristic.
 */
#include "pass2/characteristic_rules.h"

#include <algorithm>

#include "findings/emitter.h"
#include "findings/rule_catalogue.h"
#include "pass2/number_read_in_part.h"
#include "profile/fix_lines.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

// The check a key's value gets before it is recorded.
enum class Check {
  kNone,
  kChance,         // 0 to 100
  kCaptivity,      // at most 20
  kHabitatSize,    // exactly the text "100"
  kDefaultOnly,    // read by the game only from the default subtype's section
  kSingleDefault,  // given once, in the default subtype's section
};

// The parts of a characteristic line that the rules read. The key's place is worked out only for a
// finding, which few lines give.
struct CharacteristicLine {
  // Not empty: checkCharacteristic() reports an empty value and returns before it builds this
  // struct, and recordKeeperFoodType() relies on that when it reads the first character.
  std::string_view value;
  bool inDefaultSection;
  std::int64_t lineNumber;
  const ScannedLine* scanned;
  Emitter* lintFindings;  // zoolint's, when the run has them

  Location key() const { return keyLocation(*scanned); }
};

using Record = void (*)(const CharacteristicLine&, AnimalProfile&);

// One row of the table. The check decides which pointers must be set: applyRule() and
// singleDefaultValue() dereference outsideDefault without a test for kDefaultOnly and
// kSingleDefault, and kSingleDefault also needs setting. The others may be null, meaning that
// nothing of that sort is kept.
struct CharacteristicRule {
  std::string_view key;
  Check check;
  const Rule* outsideDefault;               // for kDefaultOnly and kSingleDefault
  Setting AnimalProfile::*setting;          // the key's own setting, when it keeps one
  std::int64_t AnimalProfile::*preference;  // a single default value's number, held to 0..100
  // Runs after the check whatever the check found, so a value that was reported is still recorded.
  Record record;
};

// Where the rules read a line's value as a number, which zoolint notes when it is only part of the value.
std::int64_t numberOf(const CharacteristicLine& line) {
  std::int64_t number = textNumber(line.value);
  if (line.lintFindings != nullptr) noteNumberReadInPart(*line.scanned, number, *line.lintFindings);
  return number;
}

// The last line of the default section wins; without one, the first line elsewhere with a number.
void defaultWinsNumber(const CharacteristicLine& line, std::int64_t& field) {
  if (line.inDefaultSection || field == 0) field = numberOf(line);
}
// The same preference as defaultWinsNumber(), with an empty text as the sign that nothing was
// given yet.
void defaultWinsText(const CharacteristicLine& line, Setting& setting) {
  if (line.inDefaultSection || setting.text.empty()) setting.text.assign(line.value);
}
// Only ever sets the field: once a line has given something other than zero, a later zero does not
// clear it.
void flag(const CharacteristicLine& line, bool& field) {
  if (!isExactlyZero(line.value)) field = true;
}
// The result does not depend on the order of the lines: kNonZero is final, and a zero counts only
// while the flag is still kNotSet. Both "0" then "1" and "1" then "0" end as kNonZero.
void threeState(const CharacteristicLine& line, SettingFlag& field) {
  if (!isExactlyZero(line.value)) {
    field = SettingFlag::kNonZero;
  } else if (field == SettingFlag::kNotSet) {
    field = SettingFlag::kZeroOnly;
  }
}

// The text and the number can come from different lines: the text stays that of the first line,
// while the number is the highest so far. After 40 and then 60, the text is "40" and the highest
// is at least 60.
void recordBashStrength(const CharacteristicLine& line, AnimalProfile& p) {
  if (p.cBashStrength.text.empty()) p.cBashStrength.text.assign(line.value);
  p.highestBashStrength = std::max(p.highestBashStrength, numberOf(line));
  if (line.inDefaultSection) p.bashStrengthInDefaultSection = true;
}
void recordClimbsCliffs(const CharacteristicLine& line, AnimalProfile& p) { flag(line, p.cliffClimber); }
void recordCrowd(const CharacteristicLine& line, AnimalProfile& p) {
  p.lowestCrowd = std::min(p.lowestCrowd, numberOf(line));
}
void recordCrushesFences(const CharacteristicLine& line, AnimalProfile& p) {
  ShortText& text = p.cCrushesFences.text;
  if (text.empty() || isExactlyZero(text.view()) || numberOf(line) > textNumber(text.view())) text.assign(line.value);
  threeState(line, p.cCrushesFences.flag);
}
void recordEra(const CharacteristicLine& line, AnimalProfile& p) { defaultWinsNumber(line, p.era); }
void recordFastRate(const CharacteristicLine& line, AnimalProfile& p) { defaultWinsText(line, p.cFastRate); }
void recordMediumRate(const CharacteristicLine& line, AnimalProfile& p) { defaultWinsText(line, p.cMediumRate); }
void recordSlowRate(const CharacteristicLine& line, AnimalProfile& p) { defaultWinsText(line, p.cSlowRate); }
void recordHeliRecovery(const CharacteristicLine& line, AnimalProfile& p) { threeState(line, p.cHeliRecovery.flag); }
void recordIsClimber(const CharacteristicLine& line, AnimalProfile& p) {
  flag(line, p.climber);
  if (p.climber) noteLine(p.lines.climber, line.lineNumber);
}
void recordIsJumper(const CharacteristicLine& line, AnimalProfile& p) {
  flag(line, p.jumper);
  if (p.jumper) noteLine(p.lines.jumper, line.lineNumber);
}
void recordKeeper(const CharacteristicLine& line, AnimalProfile& p) { defaultWinsNumber(line, p.keeper); }
// A value that does not start with a digit is ignored, even in the default section, so it cannot
// displace a number found earlier.
void recordKeeperFoodType(const CharacteristicLine& line, AnimalProfile& p) {
  if (isDigit(line.value.front())) defaultWinsText(line, p.cKeeperFoodType);
}
void recordLaysEggs(const CharacteristicLine& line, AnimalProfile& p) { threeState(line, p.cLaysEggs.flag); }
void recordLocation(const CharacteristicLine& line, AnimalProfile& p) { defaultWinsNumber(line, p.location); }
// The two ranges do not touch, and a number outside both records nothing: 9499 sets the first
// flag, 9503 the second, 9500 neither. Neither flag is cleared again, so an animal with several
// such lines can have both.
void recordPrey(const CharacteristicLine& line, AnimalProfile& p) {
  std::int64_t prey = numberOf(line);
  if (prey >= 1 && prey <= 9499) {
    p.preysOnAnimals = true;
    noteLine(p.lines.preysOnAnimals, line.lineNumber);
  }
  if (prey >= 9503 && prey <= 9506) {
    p.preysOnGuests = true;
    noteLine(p.lines.preysOnGuests, line.lineNumber);
  }
}
void recordPurchaseCost(const CharacteristicLine& line, AnimalProfile& p) {
  p.highestPurchaseCost = std::max(p.highestPurchaseCost, numberOf(line));
}
void recordSickChance(const CharacteristicLine& line, AnimalProfile& p) {
  if (p.cSickChance.text.empty() || isExactlyZero(p.cSickChance.text.view())) p.cSickChance.text.assign(line.value);
}

using P = AnimalProfile;
using C = Check;

// Sorted by key for lookup. cName has rules of its own and is not in the table.
constexpr CharacteristicRule kCharacteristics[] = {
    {"cBashStrength", C::kNone, nullptr, &P::cBashStrength, nullptr, &recordBashStrength},
    {"cBuildingUseChance", C::kChance, nullptr, nullptr, nullptr, nullptr},
    {"cCaptivity", C::kCaptivity, nullptr, nullptr, nullptr, nullptr},
    {"cChaseAnimalChance", C::kChance, nullptr, nullptr, nullptr, nullptr},
    {"cClimbsCliffs", C::kNone, nullptr, nullptr, nullptr, &recordClimbsCliffs},
    {"cCrowd", C::kNone, nullptr, nullptr, nullptr, &recordCrowd},
    {"cCrushesFences", C::kNone, nullptr, &P::cCrushesFences, nullptr, &recordCrushesFences},
    {"cDeathChance", C::kChance, nullptr, nullptr, nullptr, nullptr},
    {"cDrinkWaterChance", C::kChance, nullptr, nullptr, nullptr, nullptr},
    {"cEatVegetationChance", C::kChance, nullptr, nullptr, nullptr, nullptr},
    {"cElevationPref", C::kSingleDefault, &ruleNamed("outside-default-subtype"), &P::cElevationPref,
     &P::elevationPreference, nullptr},
    {"cEra", C::kNone, nullptr, nullptr, nullptr, &recordEra},
    {"cFastRate", C::kNone, nullptr, &P::cFastRate, nullptr, &recordFastRate},
    {"cHabitatPreference", C::kChance, nullptr, nullptr, nullptr, nullptr},
    {"cHabitatSize", C::kHabitatSize, nullptr, nullptr, nullptr, nullptr},
    {"cHappyReproduceThreshold", C::kSingleDefault, &ruleNamed("outside-default-integers"),
     &P::cHappyReproduceThreshold, nullptr, nullptr},
    {"cHeliRecovery", C::kNone, nullptr, &P::cHeliRecovery, nullptr, &recordHeliRecovery},
    {"cIsClimber", C::kNone, nullptr, nullptr, nullptr, &recordIsClimber},
    {"cIsJumper", C::kNone, nullptr, nullptr, nullptr, &recordIsJumper},
    {"cKeeper", C::kNone, nullptr, nullptr, nullptr, &recordKeeper},
    {"cKeeperFoodType", C::kNone, nullptr, &P::cKeeperFoodType, nullptr, &recordKeeperFoodType},
    {"cLaysEggs", C::kDefaultOnly, &ruleNamed("outside-default-subtype"), &P::cLaysEggs, nullptr, &recordLaysEggs},
    {"cLocation", C::kNone, nullptr, nullptr, nullptr, &recordLocation},
    {"cMatingType", C::kDefaultOnly, &ruleNamed("outside-default-subtype"), nullptr, nullptr, nullptr},
    {"cMediumRate", C::kNone, nullptr, &P::cMediumRate, nullptr, &recordMediumRate},
    {"cNoMateChange", C::kDefaultOnly, &ruleNamed("outside-default-subtype"), nullptr, nullptr, nullptr},
    {"cOffspring", C::kSingleDefault, &ruleNamed("outside-default-subtype"), &P::cOffspring, nullptr, nullptr},
    {"cPrey", C::kNone, nullptr, nullptr, nullptr, &recordPrey},
    {"cPurchaseCost", C::kNone, nullptr, nullptr, nullptr, &recordPurchaseCost},
    {"cReproductionChance", C::kSingleDefault, &ruleNamed("outside-default-section"), &P::cReproductionChance, nullptr,
     nullptr},
    {"cReproductionInterval", C::kDefaultOnly, &ruleNamed("outside-default-section"), nullptr, nullptr, nullptr},
    {"cRockPref", C::kSingleDefault, &ruleNamed("outside-default-subtype"), &P::cRockPref, &P::rockPreference, nullptr},
    {"cSickChance", C::kChance, nullptr, &P::cSickChance, nullptr, &recordSickChance},
    {"cSlowRate", C::kNone, nullptr, &P::cSlowRate, nullptr, &recordSlowRate},
    {"cTreePref", C::kSingleDefault, &ruleNamed("outside-default-subtype"), &P::cTreePref, &P::treePreference, nullptr},
};
static_assert(std::size(kCharacteristics) == 35);  // cName and cPrefIcon are handled apart
// findCharacteristic() searches by halves, which gives wrong answers on an unsorted table.
static_assert(std::is_sorted(std::begin(kCharacteristics), std::end(kCharacteristics),
                             [](const CharacteristicRule& a, const CharacteristicRule& b) { return a.key < b.key; }));

// The rows are those of classifyKey(): the same keys in the same order.
constexpr bool matchesLineKeys() {
  for (std::size_t row = 0; row < std::size(kCharacteristics); ++row) {
    if (lineKeyOfRow(false, row) != kCharacteristics[row].key) return false;
  }
  // The loop finds a key that differs or is lacking on the other side; this finds one that the
  // other side has in addition, past the last row here.
  return lineKeyOfRow(false, std::size(kCharacteristics)).empty();
}
// checkCharacteristic() uses the row number from classifyKey() as an index without testing it, so
// a mismatch would apply another key's rule. It has to stop the build instead.
static_assert(matchesLineKeys());

// Returns whether the value was stored as the key's text. Kept out of applyRule(), whose common path then
// needs few registers: most lines take no report.
[[gnu::noinline]] bool singleDefaultValue(const CharacteristicRule& rule, const CharacteristicLine& line,
                                          AnimalProfile& profile, Emitter& emitter) {
  Setting& setting = profile.*(rule.setting);
  // A reference into the profile, so the assignment at the end changes the stored setting itself.
  // Until then it holds the value of an earlier line, which the tests below compare with this one.
  ShortText& text = setting.text;
  FixLines* fixLines = profile.fixLines;
  if (line.inDefaultSection) {
    if (!text.empty()) {
      // Of two different values in the default section the later one stays: 30 and then 40 gives
      // this finding, and "40" is stored below.
      if (text != line.value) {
        emitter.emit(ruleNamed("setting-given-twice"), line.key(), {rule.key});
      } else {
        // The finding is given with or without fixLines; without it the list of edits is merely
        // empty. The edit is asked for before heldValue() is told of this line.
        emitter.emit(ruleNamed("duplicate-lines"), line.key(), {rule.key},
                     fixLines != nullptr ? fixLines->duplicateRemoval(setting, line.lineNumber, true,
                                                                      line.scanned->wholeLine, line.scanned->text)
                                         : std::vector<Edit>());
      }
    }
  } else {
    emitter.emit(*rule.outsideDefault, line.key(), {rule.key});
    // A line outside the default section only fills a gap. Returning false also keeps the caller
    // from changing the preference, which must stay with the stored text.
    if (!text.empty()) return false;
  }
  text.assign(line.value);
  if (fixLines != nullptr)
    fixLines->heldValue(setting, line.lineNumber, line.inDefaultSection, line.scanned->wholeLine, line.scanned->text);
  return true;
}

void applyRule(const CharacteristicRule& rule, const CharacteristicLine& line, AnimalProfile& profile,
               Emitter& emitter) {
  switch (rule.check) {
    case Check::kNone: break;
    case Check::kChance: {
      std::int64_t number = numberOf(line);
      // Both limits are allowed values, so 0 and 100 pass. The number is only reported here, not
      // brought into range.
      if (number > 100) {
        emitter.emit(ruleNamed("chance-above-100"), line.key(), {rule.key});
      } else if (number < 0) {
        emitter.emit(ruleNamed("chance-below-zero"), line.key(), {rule.key});
      }
      break;
    }
    case Check::kCaptivity:
      if (numberOf(line) > 20) emitter.emit(ruleNamed("captivity-above-20"), line.key());
      break;
    case Check::kHabitatSize:
      // Compares text, not numbers, so "0100" is reported although it also reads as a hundred.
      if (line.value != "100") emitter.emit(ruleNamed("habitat-size-not-100"), line.key());
      break;
    case Check::kDefaultOnly:
      if (!line.inDefaultSection) emitter.emit(*rule.outsideDefault, line.key(), {rule.key});
      break;
    case Check::kSingleDefault:
      // The call must come first in this condition: it stores and reports for rows without a
      // preference too, such as cOffspring.
      if (singleDefaultValue(rule, line, profile, emitter) && rule.preference != nullptr) {
        std::int64_t number = numberOf(line);
        if (number > 100) {
          emitter.emit(ruleNamed("chance-above-100"), line.key(), {rule.key});
          // Only the number is held to the range; the setting's text keeps what the line said. A
          // value of 130 leaves the text "130" and the preference 100.
          number = 100;
        } else if (number < 0) {
          emitter.emit(ruleNamed("chance-below-zero"), line.key(), {rule.key});
          number = 0;
        }
        profile.*(rule.preference) = number;
      }
      break;
  }
  // Comes last, after the findings of the check, and is not skipped by them: a cLaysEggs line
  // outside the default section is reported and still sets the flag.
  if (rule.record != nullptr) rule.record(line, profile);
}

// The animal type name: the value made whole again with the rest of its line, blanks, comments and all.
void recordName(const ScannedLine& line, SecondPassSection section, AnimalProfile& profile, Emitter& emitter) {
  std::string_view rest = line.text.substr(line.restPosition);
  // Each line of the kLanguage1033 section replaces the name, so the last one there stays. A line
  // of another section is used only while no name is known.
  if (section.kind == SecondPassKind::kLanguage1033 || profile.animalTypeName.empty()) {
    profile.animalTypeName.assign(line.value);
    profile.animalTypeName.append(rest);
  }
  // Matches only when the mark follows the value directly, since the rest starts where the value
  // ends.
  if (rest.starts_with(" <- User added")) emitter.emit(ruleNamed("name-marked-user-added"), keyLocation(line));
}

}  // namespace

bool checkCharacteristic(const ScannedLine& line, SecondPassSection section, AnimalProfile& profile, Emitter& emitter) {
  return checkCharacteristic(line, classifyKey(line.key), section, profile, emitter);
}

// Returns true when the key is one handled here, even if the line was only reported, and false
// when it is left to the caller. Names are dealt with before the test for an empty value, so that
// finding is not given for them.
bool checkCharacteristic(const ScannedLine& line, KeyClass key, SecondPassSection section, AnimalProfile& profile,
                         Emitter& emitter) {
  if (key.kind == KeyKind::kName) {
    recordName(line, section, profile, emitter);
    return true;
  }
  if (key.kind != KeyKind::kCharacteristic) return false;
  const CharacteristicRule* rule = &kCharacteristics[key.row];
  if (line.value.empty()) {
    emitter.emit(ruleNamed("setting-without-value"), keyLocation(line), {rule->key});
    return true;
  }
  CharacteristicLine characteristic{line.value, section.kind == SecondPassKind::kDefaultSubtypeIntegers,
                                    line.lineNumber, &line, profile.lintFindings};
  if (rule->setting == nullptr) {
    applyRule(*rule, characteristic, profile, emitter);
    return true;
  }
  Setting& setting = profile.*(rule->setting);
  // A copy, because applyRule() changes the setting in place and the comparison below needs its
  // earlier state.
  Setting before = setting;
  applyRule(*rule, characteristic, profile, emitter);
  if (profile.fixLines != nullptr && isExactlyZero(line.value))
    profile.fixLines->zeroSetting(setting, line.lineNumber, line.wholeLine, line.text);
  if (setting.text != before.text.view() || setting.flag != before.flag) setting.line = line.lineNumber;
  return true;
}

namespace {

// The limits are written out here as words, apart from the tests in applyRule(); a change to one
// must be made in the other. Rows with kNone leave both texts empty.
CharacteristicFacts factsOf(const CharacteristicRule& rule) {
  CharacteristicFacts facts{rule.key, {}, {}};
  switch (rule.check) {
    case Check::kChance: facts.values = "0 to 100"; break;
    case Check::kCaptivity: facts.values = "at most 20"; break;
    case Check::kHabitatSize: facts.values = "exactly 100"; break;
    case Check::kDefaultOnly: facts.placement = "The game reads it only from the default subtype's section"; break;
    case Check::kSingleDefault: facts.placement = "Given once, in the default subtype's section"; break;
    case Check::kNone: break;
  }
  return facts;
}

}  // namespace

std::vector<CharacteristicFacts> characteristics() {
  std::vector<CharacteristicFacts> all;
  for (const CharacteristicRule& rule : kCharacteristics) all.push_back(factsOf(rule));
  return all;
}

std::optional<CharacteristicFacts> findCharacteristic(std::string_view key) {
  const CharacteristicRule* rule =
      std::lower_bound(std::begin(kCharacteristics), std::end(kCharacteristics), key,
                       [](const CharacteristicRule& row, std::string_view k) { return row.key < k; });
  // The search gives the first row not below the key, which need not be the key itself: "cName"
  // lands on cNoMateChange and is refused here. The test for the end must come first, as there is
  // no row to read there.
  if (rule == std::end(kCharacteristics) || rule->key != key) return std::nullopt;
  return factsOf(*rule);
}

}  // namespace zoocheck
