/*
 * Turns one scanned "key=value" line at a time into what the first pass remembers of an animal,
 * driven by a sorted table with one row for each key. The caller passes the row number that
 * classifyKey() found, and surveySetting() applies that row's text rule, then its flag rule, then
 * its special function, all writing into the shared AnimalProfile. Results build up over the
 * lines, so the order in which lines arrive decides which of several values is kept.
 * testIntegerSectionValue() is a separate test that looks only at how a value begins. The last two
 * functions turn the same table into help text, so that help and survey cannot list different
 * keys.
 */
#include "pass1/settings_survey.h"

#include <algorithm>

#include "findings/emitter.h"
#include "findings/rule_catalogue.h"
#include "pass2/number_read_in_part.h"
#include "profile/fix_lines.h"
#include "profile/line_keys.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

// How a line with a value changes the setting's text.
enum class TextRule {
  // The line leaves the text alone; a special function may still store one, as for LCID and
  // DefaultSubtype.
  kNone,
  kFirst,     // stored only when nothing is stored yet
  kLast,      // replaces what is stored
  kFill,      // stored when nothing or exactly "0" is stored
  kLarger,    // a different value warns, and the larger number is kept
  kSmaller,   // a different value warns, and the smaller number is kept
  kDepthMin,  // stored when nothing or "0" is stored, or when its number is greater
};

// How it changes the setting's flag.
enum class FlagRule {
  kNone,
  // NonZero is final: the values 0 then 1, or 1 then 0, both end as NonZero, and only lines that
  // all say "0" end as ZeroOnly.
  kFlag3,    // "0" turns NotSet into ZeroOnly, any other value makes NonZero
  // A setting given only as "0" therefore looks the same as one that never occurred.
  kFlag2,    // "0" changes nothing, any other value makes NonZero
  kPresent,  // the setting occurred, whatever its value
};

using SpecialRule = void (*)(const ScannedLine&, FirstPassSection, AnimalProfile&, Emitter&);

// One row of the table. The pointer to member lets the same code work on whichever Setting of the
// profile the row names. A row without a setting must have a special function, because
// surveySetting() then calls it without a test.
struct SettingRule {
  std::string_view key;
  Setting AnimalProfile::*setting;  // nullptr for a key that keeps no setting of its own
  TextRule text;
  FlagRule flag;
  SpecialRule special;  // applied after the text and flag rules
};

// The mark is only ever set here, so one "0" holds even when a later line gives another value.
void recordAvailableAtStartup(const ScannedLine& line, FirstPassSection, AnimalProfile& profile, Emitter&) {
  if (isExactlyZero(line.value)) profile.availableAtStartupIsZero = true;
}

// Only the occurrence counts, not the value. A cPrefIcon line with nothing after its "=" does not
// get here, since surveySetting() returns before that.
void recordPrefIcon(const ScannedLine&, FirstPassSection section, AnimalProfile& profile, Emitter&) {
  if (section.kind == FirstPassKind::kCharacteristicsStrings)
    profile.cPrefIconSeen[subtypeIndex(section.subtype)] = true;
}

// Besides its text, each subtype keeps the number of the last cPrefIconID that begins with a digit in
// its own Characteristics/Integers section (so -5 leaves the number at 0).
void recordPrefIconId(const ScannedLine& line, FirstPassSection section, AnimalProfile& profile, Emitter&) {
  // front() needs a value that is not empty, which surveySetting() ensures. The number follows the
  // last fitting line while the text rule keeps the first: 5 and then 7 in one subtype's section
  // leave the text "5" and the number 7.
  if (section.kind == FirstPassKind::kCharacteristicsIntegers && isDigit(line.value.front())) {
    profile.cPrefIconIdNumber[subtypeIndex(section.subtype)] = textNumber(line.value);
  }
}

// Keeps the first character of the first value: "mf" is stored as "m", and a later "f" changes
// nothing.
void recordDefaultSubtype(const ScannedLine& line, FirstPassSection, AnimalProfile& profile, Emitter&) {
  if (profile.DefaultSubtype.text.empty()) profile.DefaultSubtype.text.assign(line.value.substr(0, 1));
}

// LCID has its own function because its warnings depend on the section and on whether a repeat has
// the same value. Lines with 1033, 1033 and 1041 give a duplicate, then a setting given twice, and
// leave 1041 stored.
void recordLcid(const ScannedLine& line, FirstPassSection section, AnimalProfile& profile, Emitter& emitter) {
  Location key = keyLocation(line);
  bool readPlace = section.kind == FirstPassKind::kDefaultLcid;
  // The warning does not end the work: a value outside the default section is still compared and
  // stored like any other.
  if (!readPlace) emitter.emit(ruleNamed("lcid-outside-default-lcid"), key);
  ShortText& stored = profile.LCID.text;
  if (!stored.empty()) {
    if (stored == line.value) {
      // The removal edit is asked for before heldValue() below is told of this line. Without
      // fixLines the finding is still emitted, with no edits.
      emitter.emit(
          ruleNamed("duplicate-lines"), key, {line.key},
          profile.fixLines != nullptr
              ? profile.fixLines->duplicateRemoval(profile.LCID, line.lineNumber, readPlace, line.wholeLine, line.text)
              : std::vector<Edit>());
    } else {
      emitter.emit(ruleNamed("setting-given-twice"), key, {line.key});
    }
  }
  // The last line wins, so the next LCID line is compared with this one and not with the first.
  stored.assign(line.value);
  if (profile.fixLines != nullptr)
    profile.fixLines->heldValue(profile.LCID, line.lineNumber, readPlace, line.wholeLine, line.text);
}

using P = AnimalProfile;
using T = TextRule;
using F = FlagRule;

// Sorted by key (byte order) for lookup.
constexpr SettingRule kSettings[] = {
    {"AvailableAtStartup", nullptr, T::kNone, F::kNone, &recordAvailableAtStartup},
    {"DefaultSubtype", &P::DefaultSubtype, T::kNone, F::kNone, &recordDefaultSubtype},
    {"LCID", &P::LCID, T::kNone, F::kNone, &recordLcid},
    {"Type", &P::Type, T::kLast, F::kNone, nullptr},
    {"cAnimalDensity", &P::cAnimalDensity, T::kLarger, F::kNone, nullptr},
    {"cAvoidEdges", &P::cAvoidEdges, T::kNone, F::kFlag3, nullptr},
    {"cBreathIncrement", &P::cBreathIncrement, T::kFill, F::kFlag3, nullptr},
    {"cBreathThreshold", &P::cBreathThreshold, T::kFill, F::kFlag3, nullptr},
    {"cDepth", &P::cDepth, T::kNone, F::kFlag3, nullptr},
    {"cDepthChange", &P::cDepthChange, T::kNone, F::kFlag3, nullptr},
    {"cDepthMax", &P::cDepthMax, T::kNone, F::kFlag3, nullptr},
    {"cDepthMin", &P::cDepthMin, T::kDepthMin, F::kFlag3, nullptr},
    {"cDinoZoodoo", &P::cDinoZoodoo, T::kNone, F::kFlag3, nullptr},
    {"cEatsEggs", &P::cEatsEggs, T::kNone, F::kFlag2, nullptr},
    {"cEnterLandChance", &P::cEnterLandChance, T::kFill, F::kNone, nullptr},
    {"cEnterTankChance", &P::cEnterTankChance, T::kFill, F::kNone, nullptr},
    {"cEnterWaterChance", &P::cEnterWaterChance, T::kFill, F::kNone, nullptr},
    {"cExtremelyMurkyWaterChange", &P::cExtremelyMurkyWaterChange, T::kNone, F::kFlag3, nullptr},
    {"cExtremelyMurkyWaterHealthChange", &P::cExtremelyMurkyWaterHealthChange, T::kNone, F::kFlag3, nullptr},
    {"cExtremelyMurkyWaterThreshold", &P::cExtremelyMurkyWaterThreshold, T::kNone, F::kFlag3, nullptr},
    {"cFamily", &P::cFamily, T::kFirst, F::kNone, nullptr},
    {"cFlies", &P::cFlies, T::kNone, F::kFlag2, nullptr},
    {"cGenus", &P::cGenus, T::kFirst, F::kNone, nullptr},
    {"cHabitat", &P::cHabitat, T::kFirst, F::kNone, nullptr},
    {"cIsSpecialAnimal", &P::cIsSpecialAnimal, T::kNone, F::kFlag3, nullptr},
    {"cKeepMoving", &P::cKeepMoving, T::kNone, F::kFlag3, nullptr},
    {"cLandNeeded", &P::cLandNeeded, T::kNone, F::kPresent, nullptr},
    {"cMurkyWaterChange", &P::cMurkyWaterChange, T::kNone, F::kFlag3, nullptr},
    {"cMurkyWaterHealthChange", &P::cMurkyWaterHealthChange, T::kNone, F::kFlag3, nullptr},
    {"cMurkyWaterThreshold", &P::cMurkyWaterThreshold, T::kNone, F::kFlag3, nullptr},
    {"cNameID", &P::cNameID, T::kFirst, F::kNone, nullptr},
    {"cNeededFood", &P::cNeededFood, T::kFill, F::kNone, nullptr},
    {"cNumberAnimalsMax", &P::cNumberAnimalsMax, T::kSmaller, F::kNone, nullptr},
    {"cNumberAnimalsMin", &P::cNumberAnimalsMin, T::kLarger, F::kNone, nullptr},
    {"cOnlyUnderwater", &P::cOnlyUnderwater, T::kNone, F::kFlag2, nullptr},
    {"cOtherFood", &P::cOtherFood, T::kNone, F::kFlag2, nullptr},
    {"cPreattack", &P::cPreattack, T::kNone, F::kFlag2, nullptr},
    {"cPrefIcon", nullptr, T::kNone, F::kNone, &recordPrefIcon},
    {"cPrefIconID", &P::cPrefIconID, T::kFirst, F::kNone, &recordPrefIconId},
    {"cRampageChance", &P::cRampageChance, T::kFill, F::kFlag3, nullptr},
    {"cRampageThreshold", &P::cRampageThreshold, T::kNone, F::kFlag3, nullptr},
    {"cRampageTimeMax", &P::cRampageTimeMax, T::kNone, F::kFlag3, nullptr},
    {"cRampageTimeMin", &P::cRampageTimeMin, T::kNone, F::kFlag3, nullptr},
    {"cSalinityChange", &P::cSalinityChange, T::kNone, F::kFlag3, nullptr},
    {"cSalinityHealthChange", &P::cSalinityHealthChange, T::kNone, F::kFlag3, nullptr},
    {"cSmallZoodoo", &P::cSmallZoodoo, T::kNone, F::kFlag3, nullptr},
    {"cStaySick", &P::cStaySick, T::kNone, F::kFlag3, nullptr},
    {"cSurface", &P::cSurface, T::kNone, F::kFlag2, nullptr},
    {"cSwims", &P::cSwims, T::kNone, F::kFlag2, nullptr},
    {"cTall", &P::cTall, T::kNone, F::kFlag2, nullptr},
    {"cTestFenceChance", &P::cTestFenceChance, T::kFill, F::kNone, nullptr},
    {"cTimeToHatch", &P::cTimeToHatch, T::kNone, F::kFlag3, nullptr},
    {"cUnderwater", &P::cUnderwater, T::kNone, F::kFlag2, nullptr},
    {"cUnderwaterNeeded", &P::cUnderwaterNeeded, T::kNone, F::kPresent, nullptr},
    {"cVeryMurkyWaterChange", &P::cVeryMurkyWaterChange, T::kNone, F::kFlag3, nullptr},
    {"cVeryMurkyWaterThreshold", &P::cVeryMurkyWaterThreshold, T::kNone, F::kFlag3, nullptr},
    {"cWaterNeeded", &P::cWaterNeeded, T::kNone, F::kPresent, nullptr},
};
// A new key changes this count and must also go into the matching place among the keys of
// classifyKey(), or the checks below stop the build.
static_assert(std::size(kSettings) == 57);
// findSurveyedSetting() searches by halves, which needs this order. Byte order puts capitals
// before small letters, so "Type" stands before "cAnimalDensity".
static_assert(std::is_sorted(std::begin(kSettings), std::end(kSettings),
                             [](const SettingRule& a, const SettingRule& b) { return a.key < b.key; }));

// The rows are those of classifyKey(): the same keys in the same order.
constexpr bool matchesLineKeys() {
  for (std::size_t row = 0; row < std::size(kSettings); ++row) {
    if (lineKeyOfRow(true, row) != kSettings[row].key) return false;
  }
  // The row after the last must have no key. Otherwise classifyKey() could give a row number past
  // the end of kSettings.
  return lineKeyOfRow(true, std::size(kSettings)).empty();
}
static_assert(matchesLineKeys());

void applyTextRule(const SettingRule& rule, const ScannedLine& line, ShortText& stored, Emitter& emitter) {
  std::string_view value = line.value;
  switch (rule.text) {
    case TextRule::kNone: break;
    case TextRule::kFirst:
      if (stored.empty()) stored.assign(value);
      break;
    case TextRule::kLast: stored.assign(value); break;
    // The values 0, 5, 7 leave 5: the zero gives way, and the first other value then stays.
    case TextRule::kFill:
      if (stored.empty() || isExactlyZero(stored.view())) stored.assign(value);
      break;
    case TextRule::kLarger:
    case TextRule::kSmaller:
      if (stored.empty()) {
        // The first value is stored without a warning, as there is nothing to differ from.
        stored.assign(value);
      } else if (stored != value) {
        // The texts are compared, not the numbers, and only with the value kept so far. For the
        // larger rule, 5, 8, 5 warns twice and keeps 8, since the last 5 differs from the stored
        // 8.
        emitter.emit(ruleNamed("different-settings"), keyLocation(line), {rule.key});
        std::int64_t now = textNumber(value), before = textNumber(stored.view());
        // Two different texts with equal numbers leave the stored one in place, though the warning
        // has been given.
        if (rule.text == TextRule::kLarger ? now > before : now < before) stored.assign(value);
      }
      break;
    case TextRule::kDepthMin:
      // The values 3, 7, 5 leave 7, without a warning for the differences.
      if (stored.empty() || isExactlyZero(stored.view()) || textNumber(value) > textNumber(stored.view())) {
        stored.assign(value);
      }
      break;
  }
}

// Works on the value alone and never reads the stored text, so a setting can have a flag rule
// without a text rule, as cSwims does.
void applyFlagRule(FlagRule rule, std::string_view value, Setting& setting) {
  switch (rule) {
    case FlagRule::kNone: break;
    case FlagRule::kFlag3:
      if (!isExactlyZero(value)) {
        setting.flag = SettingFlag::kNonZero;
      } else if (setting.flag == SettingFlag::kNotSet) {
        setting.flag = SettingFlag::kZeroOnly;
      }
      break;
    case FlagRule::kFlag2:
      if (!isExactlyZero(value)) setting.flag = SettingFlag::kNonZero;
      break;
    // A "0" counts here too, as the line itself is what matters.
    case FlagRule::kPresent: setting.present = true; break;
  }
}

}  // namespace

void testIntegerSectionValue(const ScannedLine& line, FirstPassSection section, AnimalProfile& profile) {
  if (section.kind != FirstPassKind::kCharacteristicsIntegers || !line.hasValuePart) return;
  // Nothing follows the "=", so there is no first character to read. This must come before the
  // indexing below.
  if (line.valueStart >= line.text.size()) {
    profile.integerSectionNonNumber = true;
    noteLine(profile.lines.integerSectionNonNumber, line.lineNumber);
    return;
  }
  char first = line.text[line.valueStart];
  // Only the first character is tested: "-5" and "12abc" pass, while "abc" and ".5" set the mark.
  if (!isDigit(first) && first != '-') {
    profile.integerSectionNonNumber = true;
    noteLine(profile.lines.integerSectionNonNumber, line.lineNumber);
  }
}

// The row is used as an index without a check, so it must come from classifyKey() for a key of
// this table.
void surveySetting(const ScannedLine& line, std::uint8_t row, FirstPassSection section, AnimalProfile& profile,
                   Emitter& emitter) {
  const SettingRule* rule = &kSettings[row];
  // An empty value gives only the warning and leaves the profile as it was. The rules and special
  // functions below may therefore take the value to have at least one character.
  if (line.value.empty()) {
    emitter.emit(ruleNamed("setting-without-value"), keyLocation(line), {rule->key});
    return;
  }
  // These are the rows of AvailableAtStartup and cPrefIcon, which write to fields of their own and
  // have no Setting whose line could be kept.
  if (rule->setting == nullptr) {
    rule->special(line, section, profile, emitter);
    return;
  }
  Setting& setting = profile.*(rule->setting);
  // A copy, not a reference, because the setting is changed in place and compared with its earlier
  // state at the end.
  Setting before = setting;
  applyTextRule(*rule, line, setting.text, emitter);
  // The first text of cHabitat is the one whose number the first-pass checks read.
  if (profile.lintFindings != nullptr && before.text.empty() && !setting.text.empty())
    noteNumberReadInPart(line, textNumber(line.value), *profile.lintFindings);
  applyFlagRule(rule->flag, line.value, setting);
  if (profile.fixLines != nullptr && isExactlyZero(line.value))
    profile.fixLines->zeroSetting(setting, line.lineNumber, line.wholeLine, line.text);
  // Runs after the check for numbers read in part, so a text stored here does not reach that
  // check, but before the comparison below, so a change made here still moves the setting's line.
  if (rule->special != nullptr) rule->special(line, section, profile, emitter);
  if (setting.text != before.text.view() || setting.flag != before.flag || setting.present != before.present) {
    setting.line = line.lineNumber;
  }
}

namespace {

// Words the text and flag rules for the help, so a change to applyTextRule() or applyFlagRule()
// needs the same change here. The special function is not looked at. The views point to string
// literals and the table's keys, so they outlive the returned object.
SettingFacts factsOf(const SettingRule& rule) {
  SettingFacts facts{rule.key, {}, {}};
  switch (rule.flag) {
    case FlagRule::kFlag2:
    case FlagRule::kFlag3: facts.values = "0 for no, any other number for yes"; break;
    case FlagRule::kPresent: facts.values = "any: the setting counts as given once its line is there"; break;
    case FlagRule::kNone: break;
  }
  switch (rule.text) {
    case TextRule::kFirst: facts.repeats = "the first line counts"; break;
    case TextRule::kLast: facts.repeats = "the last line counts"; break;
    case TextRule::kFill: facts.repeats = "a later line counts where the earlier ones gave 0"; break;
    case TextRule::kLarger: facts.repeats = "a second, different value is reported, and the larger counts"; break;
    case TextRule::kSmaller: facts.repeats = "a second, different value is reported, and the smaller counts"; break;
    case TextRule::kDepthMin: facts.repeats = "the greatest value counts"; break;
    case TextRule::kNone: break;
  }
  return facts;
}

}  // namespace

std::vector<SettingFacts> surveyedSettings() {
  std::vector<SettingFacts> settings;
  for (const SettingRule& rule : kSettings) settings.push_back(factsOf(rule));
  return settings;
}

std::optional<SettingFacts> findSurveyedSetting(std::string_view key) {
  // The search gives the first row whose key is not less than the one asked for, which need not be
  // equal: "cFl" lands on "cFlies". The end is tested first, since a key such as "type" sorts
  // after every row and leaves none to read.
  const SettingRule* rule = std::lower_bound(std::begin(kSettings), std::end(kSettings), key,
                                             [](const SettingRule& row, std::string_view k) { return row.key < k; });
  if (rule == std::end(kSettings) || rule->key != key) return std::nullopt;
  return factsOf(*rule);
}

}  // namespace zoocheck
