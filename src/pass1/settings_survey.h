// The first pass's record of the animal-level settings: 57 known keys, taken in whatever section they
// stand, with their "has nothing after '='" and conflicting-setting Warnings.
#ifndef ZOOCHECK_PASS1_SETTINGS_SURVEY_H_
#define ZOOCHECK_PASS1_SETTINGS_SURVEY_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "profile/animal_profile.h"
#include "scan/first_pass_sections.h"
#include "scan/line_scanner.h"

namespace zoocheck {

class Emitter;

// Records a line whose key is one of the known settings: the one of `row`, as classifyKey() gives it
// for a kSetting or kPrefIcon key.
void surveySetting(const ScannedLine& line, std::uint8_t row, FirstPassSection section, AnimalProfile& profile,
                   Emitter& emitter);

// The value test of the Characteristics/Integers sections, made for every first-pass line with an "="
// before its key is looked at: a value that does not begin with a digit or "-" (an empty one included)
// sets integerSectionNonNumber.
void testIntegerSectionValue(const ScannedLine& line, FirstPassSection section, AnimalProfile& profile);

// What the survey knows of a setting, for the editor's help: its key, the values it tells apart and
// which of several lines counts. The views point into constant data; an aspect with nothing to say is
// empty.
struct SettingFacts {
  std::string_view key;
  std::string_view values;
  std::string_view repeats;
};

// Every known setting, sorted by key, and the one with this key (nullopt when it is not one).
std::vector<SettingFacts> surveyedSettings();
std::optional<SettingFacts> findSurveyedSetting(std::string_view key);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS1_SETTINGS_SURVEY_H_
