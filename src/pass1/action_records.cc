#include "pass1/action_records.h"

#include <algorithm>

#include "profile/key_index.h"

namespace zoocheck {
namespace {

struct ActionFact {
  std::string_view name;
  bool ActionsSeen::*seen;
};

// The actions with a fact of their own, sorted by name.
constexpr ActionFact kActions[] = {
    {"box_idle", &ActionsSeen::box_idle},
    {"climb_up", &ActionsSeen::climb_up},
    {"dive", &ActionsSeen::dive},
    {"dustball", &ActionsSeen::dustball},
    {"egg_idle", &ActionsSeen::egg_idle},
    {"idle", &ActionsSeen::idle},
    {"jump_high", &ActionsSeen::jump_high},
    {"rise", &ActionsSeen::rise},
    {"subidle", &ActionsSeen::subidle},
    {"subswim", &ActionsSeen::subswim},
    {"surfidle", &ActionsSeen::surfidle},
    {"surfswim", &ActionsSeen::surfswim},
    {"swim", &ActionsSeen::swim},
    {"walk", &ActionsSeen::walk},
    {"water_idle", &ActionsSeen::water_idle},
    {"waterball", &ActionsSeen::waterball},
};
static_assert(std::is_sorted(std::begin(kActions), std::end(kActions),
                             [](const ActionFact& a, const ActionFact& b) { return a.name < b.name; }));

// Every line of an Animations section is looked up here, through a hash index.
constexpr auto kActionIndex = indexKeys<32>(kActions, &ActionFact::name);
static_assert(findsEveryRow(kActionIndex, kActions, &ActionFact::name));

// The action text runs from the value to the first ";" or the line's end, blanks and all.
std::string_view actionText(const ScannedLine& line) {
  std::string_view text = line.text.substr(line.valueStart);
  return text.substr(0, text.find(';'));
}

void appendToRecord(ActionRecord& record, std::string_view name, const ScannedLine& line) {
  // A record fills early in a long file: its later lines are not even cut.
  if (record.full) return;
  std::string_view text = actionText(line);
  if (record.text.size() + name.size() + text.size() + 2 > ActionRecord::kMaxLength) {
    record.full = true;
    return;
  }
  record.text.append(name);
  record.text.append("=");
  record.text.append(text);
  record.text.append(";");
}

}  // namespace

void recordActionOrSound(const ScannedLine& line, FirstPassSection section, AnimalProfile& profile) {
  // Most lines that come here stand in neither section.
  bool sounds = section.kind == FirstPassKind::kSounds;
  if ((!sounds && section.kind != FirstPassKind::kAnimations) || line.value.empty()) return;
  std::string_view name = line.key;
  // A name that is an entry of its list already had its facts recorded when it was added.
  if (sounds) {
    profile.soundsHaveEntries = true;
    if (profile.soundNames.addOnce(name)) return;
    if (name == "dustball") profile.soundDustballSeen = true;
    if (name == "waterball") profile.soundWaterballSeen = true;
    return;
  }
  bool known = profile.actionNames.addOnce(name);
  if (section.subtype != Subtype::kNone) {
    appendToRecord(profile.actionRecords[subtypeIndex(section.subtype)], name, line);
  }
  if (known) return;
  if (const ActionFact* fact = findKey(kActionIndex, kActions, &ActionFact::name, name)) {
    profile.actionsSeen.*(fact->seen) = true;
  }
}

}  // namespace zoocheck
