#include "lint/near_miss_notes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "findings/rule.h"
#include "findings/rule_catalogue.h"
#include "lint/near_names.h"
#include "platform/file_system.h"
#include "profile/line_keys.h"
#include "scan/behaviour_set_header.h"
#include "scan/first_pass_sections.h"
#include "scan/line_scanner.h"
#include "scan/second_pass_sections.h"

namespace zoocheck {
namespace {

// What a finding wants, by which its candidates are found.
enum class Want : std::uint8_t {
  kSetting,     // the setting `name`: the keys the checker does not know
  kAction,      // the action `name`: the names of the Animations sections that no check asks for
  kSound,       // the sound `name`: the names of [Sounds] that no check asks for
  kHeader,      // the section `name`, a whole header: the headers the checker does not know
  kSet,         // the behaviour set `name`, in any of its four headers: the same
  kLanguage,    // the language section of the finding's subject (the LCID): the same
  kInSection,   // nothing by name; only the header of the section that the finding's line stands in
  kActionName,  // the finding's subject is an action name that is not defined: the file's action names
  kSoundName,   // the same for a sound
  kSetName,     // the same for a behaviour set
};

// The sections whose headers a finding may be about besides what it wants by name: an unknown header
// that is a near miss of one of them gets a note.
enum class Family : std::uint8_t { kNone, kAnimations, kSounds, kIntegers, kStrings };

struct NoteRow {
  std::string_view rule;  // the rule's name
  Want want;
  std::string_view name;
  Family family;
  bool ofSubtype = false;  // the finding's subject is the subtype letter whose header of family it is about
};

constexpr NoteRow kNoteRows[] = {
    // Settings.
    {"no-family", Want::kSetting, "cFamily", Family::kNone},
    {"own-names-without-lcid", Want::kSetting, "LCID", Family::kNone},
    {"no-bash-strength", Want::kSetting, "cBashStrength", Family::kIntegers},
    {"no-name-id", Want::kSetting, "cNameID", Family::kNone},
    {"missing-pref-icon", Want::kSetting, "cPrefIcon", Family::kStrings, true},
    {"missing-pref-icon-id", Want::kSetting, "cPrefIconID", Family::kIntegers, true},
    {"no-pref-icon-id", Want::kSetting, "cPrefIconID", Family::kNone},
    {"no-habitat", Want::kSetting, "cHabitat", Family::kNone},
    {"no-animals-min", Want::kSetting, "cNumberAnimalsMin", Family::kNone},
    {"no-animals-max", Want::kSetting, "cNumberAnimalsMax", Family::kNone},
    {"no-animal-density", Want::kSetting, "cAnimalDensity", Family::kNone},
    {"swimmer-without-land-needed", Want::kSetting, "cLandNeeded", Family::kNone},
    {"swimmer-without-water-needed", Want::kSetting, "cWaterNeeded", Family::kNone},
    {"underwater-without-underwater-needed", Want::kSetting, "cUnderwaterNeeded", Family::kNone},
    {"no-fast-rate", Want::kSetting, "cFastRate", Family::kIntegers},
    {"no-medium-rate", Want::kSetting, "cMediumRate", Family::kIntegers},
    {"no-slow-rate", Want::kSetting, "cSlowRate", Family::kIntegers},
    // Settings in a section that is not the default subtype's Integers section.
    {"outside-default-subtype", Want::kInSection, "", Family::kIntegers},
    {"outside-default-section", Want::kInSection, "", Family::kIntegers},
    {"outside-default-integers", Want::kInSection, "", Family::kIntegers},
    {"bash-strength-outside-default", Want::kInSection, "", Family::kIntegers},
    // Actions and sounds.
    {"swimmer-without-water-idle", Want::kAction, "water_idle", Family::kAnimations},
    {"swimmer-without-swim", Want::kAction, "swim", Family::kAnimations},
    {"no-idle-action", Want::kAction, "idle", Family::kAnimations},
    {"land-animal-without-box-idle", Want::kAction, "box_idle", Family::kAnimations},
    {"land-animal-without-walk", Want::kAction, "walk", Family::kAnimations},
    {"water-animal-without-surfidle", Want::kAction, "surfidle", Family::kAnimations},
    {"water-animal-without-surfswim", Want::kAction, "surfswim", Family::kAnimations},
    {"underwater-animal-without-subidle", Want::kAction, "subidle", Family::kAnimations},
    {"underwater-animal-without-subswim", Want::kAction, "subswim", Family::kAnimations},
    {"underwater-animal-without-dive", Want::kAction, "dive", Family::kAnimations},
    {"underwater-animal-without-rise", Want::kAction, "rise", Family::kAnimations},
    {"egg-layer-without-egg-idle", Want::kAction, "egg_idle", Family::kAnimations},
    {"climber-without-climb-up", Want::kAction, "climb_up", Family::kAnimations},
    {"jumper-without-jump-high", Want::kAction, "jump_high", Family::kAnimations},
    {"dust-ball-without-action", Want::kAction, "dustball", Family::kAnimations},
    {"swimmer-dust-ball-without-action", Want::kAction, "waterball", Family::kAnimations},
    {"dust-ball-without-sound", Want::kSound, "dustball", Family::kSounds},
    {"swimmer-dust-ball-without-sound", Want::kSound, "waterball", Family::kSounds},
    // Sections.
    {"own-names-without-default-lcid", Want::kHeader, "[defaultLCID]", Family::kNone},
    {"language-section-missing", Want::kLanguage, "", Family::kNone},
    {"swimmer-without-ambient-water", Want::kHeader, "[AmbientAnimsWater]", Family::kNone},
    {"no-compatible-animals", Want::kHeader, "[cCompatibleAnimals]", Family::kNone},
    {"surface-animal-without-ambient-surface", Want::kHeader, "[AmbientAnimsSurface]", Family::kNone},
    {"underwater-animal-without-ambient-underwater", Want::kHeader, "[AmbientAnimsUnderwater]", Family::kNone},
    {"pref-icon-not-liked", Want::kHeader, "[cSuitableObjects]", Family::kNone},
    {"habitat-not-best-liked", Want::kHeader, "[cSuitableObjects]", Family::kNone},
    {"terrain-sum-not-100", Want::kHeader, "[cCompatibleTerrain]", Family::kNone},
    {"no-liked-terrain", Want::kHeader, "[cCompatibleTerrain]", Family::kNone},
    {"no-liked-tank-foliage", Want::kHeader, "[cSuitableObjects]", Family::kNone},
    {"no-liked-foliage", Want::kHeader, "[cSuitableObjects]", Family::kNone},
    {"no-liked-rock", Want::kHeader, "[cSuitableObjects]", Family::kNone},
    {"swimmer-without-in-water", Want::kSet, "bInWater", Family::kNone},
    {"land-animal-without-escaped", Want::kSet, "bEscaped", Family::kNone},
    {"land-animal-without-rattle", Want::kSet, "bRattle", Family::kNone},
    {"rampage-without-escaped-rampage", Want::kSet, "bEscapedRampage", Family::kNone},
    {"rampage-without-habitat-rampage", Want::kSet, "bHabitatRampage", Family::kNone},
    {"sick-chance-without-sick", Want::kSet, "bSick", Family::kNone},
    {"test-fence-without-test-fence", Want::kSet, "bTestFence", Family::kNone},
    {"needed-food-without-find-keeper-food", Want::kSet, "bFindKeeperFood", Family::kNone},
    {"other-food-without-find-other-food", Want::kSet, "bFindOtherFood", Family::kNone},
    {"predator-without-chase-prey", Want::kSet, "bChasePrey", Family::kNone},
    {"predator-without-caught-prey", Want::kSet, "bCaughtPrey", Family::kNone},
    {"breath-threshold-without-breathe", Want::kSet, "bBreathe", Family::kNone},
    {"egg-eater-without-caught-egg", Want::kSet, "bCaughtEgg", Family::kNone},
    {"guest-predator-without-caught-guest", Want::kSet, "bCaughtGuest", Family::kNone},
    {"no-die", Want::kSet, "bDie", Family::kNone},
    {"stay-sick-without-done-sick", Want::kSet, "bDoneSick", Family::kNone},
    {"no-eat", Want::kSet, "bEat", Family::kNone},
    {"egg-layer-without-eaten-egg", Want::kSet, "bEatenEgg", Family::kNone},
    {"egg-layer-without-hatch", Want::kSet, "bHatch", Family::kNone},
    {"flier-without-fly", Want::kSet, "bFly", Family::kNone},
    {"preattack-without-preattack", Want::kSet, "bPreattack", Family::kNone},
    {"preattack-without-defense", Want::kSet, "bDefense", Family::kNone},
    {"no-run", Want::kSet, "bRun", Family::kNone},
    {"no-run-from-predator", Want::kSet, "bRunFromPredator", Family::kNone},
    {"no-sleep", Want::kSet, "bSleep", Family::kNone},
    {"no-walk", Want::kSet, "bWalk", Family::kNone},
    // Names that are not defined.
    {"action-not-in-animations", Want::kActionName, "", Family::kAnimations},
    {"sound-not-in-sounds", Want::kSoundName, "", Family::kSounds},
    {"behaviour-set-not-found", Want::kSetName, "", Family::kNone},
};

constexpr std::size_t kRuleCount = std::size(catalogue_rows::kRules);

// For each rule of the catalogue, by its place there, its row of kNoteRows plus 1; 0 for none.
constexpr std::array<std::uint8_t, kRuleCount> kRowOfRule = [] {
  std::array<std::uint8_t, kRuleCount> rows{};
  for (std::size_t row = 0; row < std::size(kNoteRows); ++row) {
    for (std::size_t rule = 0; rule < kRuleCount; ++rule) {
      if (catalogue_rows::kRules[rule].name == kNoteRows[row].rule) rows[rule] = static_cast<std::uint8_t>(row + 1);
    }
  }
  return rows;
}();
static_assert(std::count_if(kRowOfRule.begin(), kRowOfRule.end(), [](std::uint8_t row) { return row != 0; }) ==
                  std::size(kNoteRows),
              "every row names one rule of the catalogue, and no rule has two rows");

const NoteRow* rowOf(const Rule* rule) {
  const Rule* first = catalogue_rows::kRules;
  if (rule < first || rule >= first + kRuleCount) return nullptr;
  std::uint8_t row = kRowOfRule[static_cast<std::size_t>(rule - first)];
  return row == 0 ? nullptr : &kNoteRows[row - 1];
}

constexpr std::string_view kAnimationsHeaders[] = {"[m/Animations]", "[f/Animations]", "[y/Animations]",
                                                   "[Animations]"};
constexpr std::string_view kSoundsHeaders[] = {"[Sounds]"};
constexpr std::string_view kIntegersHeaders[] = {"[m/Characteristics/Integers]", "[f/Characteristics/Integers]",
                                                 "[y/Characteristics/Integers]"};
constexpr std::string_view kStringsHeaders[] = {"[m/Characteristics/Strings]", "[f/Characteristics/Strings]",
                                                "[y/Characteristics/Strings]"};

std::span<const std::string_view> headersOf(Family family) {
  switch (family) {
    case Family::kNone: break;
    case Family::kAnimations: return kAnimationsHeaders;
    case Family::kSounds: return kSoundsHeaders;
    case Family::kIntegers: return kIntegersHeaders;
    case Family::kStrings: return kStringsHeaders;
  }
  return {};
}

// The action and sound names that checks ask for by name: known to the checker, so never a near miss.
constexpr std::string_view kCheckedActions[] = {
    "box_idle", "climb_up", "dive",     "dustball", "egg_idle", "idle", "jump_high",  "rise",
    "subidle",  "subswim",  "surfidle", "surfswim", "swim",     "walk", "water_idle", "waterball"};
constexpr std::string_view kCheckedSounds[] = {"dustball", "waterball"};

// The four headers of a behaviour set.
std::vector<std::string> setHeaders(std::string_view set) {
  std::vector<std::string> headers;
  for (std::string_view prefix : {"[BehaviorSet\\", "[m\\BehaviorSet\\", "[f\\BehaviorSet\\", "[y\\BehaviorSet\\"}) {
    headers.push_back(std::string(prefix).append(set).append("]"));
  }
  return headers;
}

// A key, header or name of the file, as it stands there (a view of the file's bytes).
struct Name {
  std::string_view text;
  std::int64_t line = 0;
  std::int32_t column = 0;
  std::size_t section = 0;  // for a header: its place among the sections of unknown headers
};

// The most names kept of each kind, and of keys under unknown headers, so that what a hostile file of
// many names costs is bounded; past it, further names are no candidates.
constexpr std::size_t kMaxKeptNames = std::size_t{1} << 16;

// Names each kept once, at their first place, with their texts in the same order for nearMisses.
class NameSet {
 public:
  void add(const Name& name) {
    if (names_.size() == kMaxKeptNames) return;
    if (index_.emplace(name.text, names_.size()).second) {
      names_.push_back(name);
      texts_.push_back(name.text);
    }
  }
  const Name* find(std::string_view text) const {
    auto found = index_.find(text);
    return found == index_.end() ? nullptr : &names_[found->second];
  }
  std::span<const std::string_view> texts() const { return texts_; }

 private:
  std::vector<Name> names_;
  std::vector<std::string_view> texts_;
  std::unordered_map<std::string_view, std::size_t> index_;
};

// The physical lines of a file (each ending after its "\n"), found again by number: the start of every
// kStride-th line is kept, so that the index takes little memory whatever the number of lines.
class LineIndex {
 public:
  explicit LineIndex(std::string_view bytes) : bytes_(bytes) {
    std::size_t at = 0;
    for (std::int64_t line = 0; at < bytes.size(); ++line) {
      if (line % kStride == 0) starts_.push_back(at);
      std::size_t end = bytes.find('\n', at);
      at = end == std::string_view::npos ? bytes.size() : end + 1;
    }
  }
  // Line number (from 1) without its line end; empty past the last.
  std::string_view line(std::int64_t number) const {
    if (number < 1 || static_cast<std::size_t>((number - 1) / kStride) >= starts_.size()) return {};
    std::size_t at = starts_[static_cast<std::size_t>((number - 1) / kStride)];
    for (std::int64_t skip = (number - 1) % kStride; skip > 0 && at < bytes_.size(); --skip) {
      std::size_t end = bytes_.find('\n', at);
      at = end == std::string_view::npos ? bytes_.size() : end + 1;
    }
    std::string_view rest = bytes_.substr(std::min(at, bytes_.size()));
    std::string_view text = rest.substr(0, rest.find('\n'));
    if (text.ends_with('\r')) text.remove_suffix(1);
    return text;
  }

 private:
  static constexpr std::int64_t kStride = 256;
  std::string_view bytes_;
  std::vector<std::size_t> starts_;
};

// The section under a header that the checker does not know: the header, where the next header stands
// (or 0 up to the end of the file), and the keys of the lines under it.
struct UnknownSection {
  Name header;
  std::int64_t end = 0;
  std::vector<std::string_view> keys;
};

// What one pass over the file gathers: the sections of unknown headers and the names the candidates come
// from.
struct FileNames {
  explicit FileNames(std::string_view bytes) : lines(bytes) {}
  LineIndex lines;
  std::vector<UnknownSection> sections;  // in file order, at most kMaxKeptNames
  NameSet unknownKeys, unknownHeaders, actions, unknownActions, sounds, unknownSounds, sets;
};

bool contains(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether the checker knows header as a section (see the first and second pass's sections).
bool knownHeader(std::string_view header, std::span<const std::string_view> fixedHeaders,
                 std::span<const std::string_view> knownSets) {
  if (header.size() >= 2 && header[1] == ']') return true;
  if (header == "[1033]" || contains(fixedHeaders, header)) return true;
  std::size_t prefix = behaviourSetPrefixSize(header);
  if (prefix == 0 || header.size() <= prefix || header.back() != ']') return false;
  return contains(knownSets, header.substr(prefix, header.size() - prefix - 1));
}

// The bytes of the file's physical lines in order, for the scanner's lines, which come in that order.
class LineCursor {
 public:
  explicit LineCursor(std::string_view bytes) : bytes_(bytes) {}
  // Line number (from 1, not before the last asked for) with its line end; empty past the last.
  std::string_view line(std::int64_t number) {
    while (number_ < number && start_ < bytes_.size()) {
      std::size_t end = bytes_.find('\n', start_);
      start_ = end == std::string_view::npos ? bytes_.size() : end + 1;
      ++number_;
    }
    if (number_ != number) return {};
    std::string_view rest = bytes_.substr(start_);
    std::size_t end = rest.find('\n');
    return end == std::string_view::npos ? rest : rest.substr(0, end + 1);
  }

 private:
  std::string_view bytes_;
  std::size_t start_ = 0;
  std::int64_t number_ = 1;
};

void gatherNames(std::string_view bytes, FileNames* names) {
  std::vector<std::string_view> fixedHeaders = firstPassHeaderNames();
  std::vector<std::string_view> knownSets = firstPassBehaviourSetNames();
  for (int set = static_cast<int>(BehaviourSet::bCaughtEgg); set <= static_cast<int>(BehaviourSet::bWalk); ++set) {
    std::string_view name = behaviourSetName(static_cast<BehaviourSet>(set));
    if (!contains(knownSets, name)) knownSets.push_back(name);
  }
  enum class In { kOther, kAnimations, kSounds } in = In::kOther;
  bool underUnknown = false;  // the lines stand under the last of names->sections
  std::size_t keysKept = 0;
  LineCursor cursor(bytes);
  BytesStream stream(bytes);
  LineScanner scanner(stream);
  ScannedLine line;
  while (scanner.next(&line)) {
    Location where = keyLocation(line);
    std::string_view physical = cursor.line(where.line);
    std::size_t start = static_cast<std::size_t>(where.column - 1);
    if (where.column < 1 || start + static_cast<std::size_t>(where.length) > physical.size()) continue;
    Name name{physical.substr(start, static_cast<std::size_t>(where.length)), where.line, where.column};
    if (line.isSectionHeader) {
      if (underUnknown) names->sections.back().end = name.line;
      underUnknown = !knownHeader(name.text, fixedHeaders, knownSets) && names->sections.size() < kMaxKeptNames;
      if (underUnknown) {
        name.section = names->sections.size();
        names->sections.push_back({name, 0, {}});
        names->unknownHeaders.add(name);
      }
      in = contains(kAnimationsHeaders, name.text) ? In::kAnimations
           : name.text == "[Sounds]"               ? In::kSounds
                                                   : In::kOther;
      std::size_t prefix = behaviourSetPrefixSize(name.text);
      if (prefix != 0 && name.text.size() > prefix && name.text.back() == ']') {
        names->sets.add({name.text.substr(prefix, name.text.size() - prefix - 1), name.line,
                         name.column + static_cast<std::int32_t>(prefix)});
      }
      continue;
    }
    if (underUnknown && keysKept < kMaxKeptNames) {
      names->sections.back().keys.push_back(name.text);
      ++keysKept;
    }
    KeyKind kind = classifyKey(line.key).kind;
    if (kind != KeyKind::kOther) continue;
    // The checker reads an action or a sound only with a value.
    if (in == In::kAnimations) {
      if (line.value.empty()) continue;
      names->actions.add(name);
      if (!contains(kCheckedActions, name.text)) names->unknownActions.add(name);
    } else if (in == In::kSounds) {
      if (line.value.empty()) continue;
      names->sounds.add(name);
      if (!contains(kCheckedSounds, name.text)) names->unknownSounds.add(name);
    } else {
      names->unknownKeys.add(name);
    }
  }
}

// A near miss found for a finding: where it is, what it would be renamed to, and how far apart they are.
struct Candidate {
  Name near;
  std::string target;
  std::size_t distance = 0;
};

class NoteMaker {
 public:
  NoteMaker(std::string_view bytes, FileResult* result, std::size_t budget)
      : names_(bytes), result_(result), budget_(budget) {
    gatherNames(bytes, &names_);
  }

  void addNotes(LintFinding& finding, const NoteRow& row) {
    std::vector<Candidate> found;
    switch (row.want) {
      case Want::kSetting: nearNames(row.name, names_.unknownKeys, &found); break;
      case Want::kAction: nearNames(row.name, names_.unknownActions, &found); break;
      case Want::kSound: nearNames(row.name, names_.unknownSounds, &found); break;
      case Want::kHeader: nearHeaders(std::vector<std::string>{std::string(row.name)}, &found); break;
      case Want::kSet: nearHeaders(setHeaders(row.name), &found, row.name); break;
      case Want::kLanguage:
        if (!finding.subject.empty()) {
          std::string header = "[";
          header.append(finding.subject).push_back(']');
          nearHeaders(std::vector<std::string>{header}, &found);
        }
        break;
      case Want::kInSection: headerOfLine(finding.line, row.family, &found); break;
      case Want::kActionName: unknownName(finding, names_.actions, &found); break;
      case Want::kSoundName: unknownName(finding, names_.sounds, &found); break;
      case Want::kSetName:
        unknownName(finding, names_.sets, &found);
        if (!finding.subject.empty()) nearHeaders(setHeaders(finding.subject), &found, finding.subject);
        break;
    }
    // A header of the family is the cause only when its section holds what the finding misses.
    std::string_view missing =
        row.want == Want::kActionName || row.want == Want::kSoundName ? finding.subject : row.name;
    if (row.want != Want::kInSection && row.family != Family::kNone && !missing.empty()) {
      familyHeaders(row.family, missing, row.ofSubtype ? finding.subject : std::string_view(), &found);
    }
    keepNearest(&found);
    for (const Candidate& candidate : found) finding.related.push_back(related(candidate));
  }

 private:
  // Whether count more comparisons fit in the budget; they are then spent.
  bool spend(std::size_t count) {
    if (count > budget_) {
      budget_ = 0;
      return false;
    }
    budget_ -= count;
    return true;
  }

  void add(const Name& near, std::string_view target, std::vector<Candidate>* found) {
    std::size_t distance = editDistance(target, near.text, nearMissLimit(target));
    found->push_back({near, std::string(target), distance});
  }

  // The names of set that are near misses of wanted.
  void nearNames(std::string_view wanted, const NameSet& set, std::vector<Candidate>* found) {
    if (!spend(set.texts().size())) return;
    for (std::string_view text : nearMisses(wanted, set.texts())) add(*set.find(text), wanted, found);
  }

  // The unknown headers that are near misses of any of wanted, but for the headers of the behaviour set
  // `set` itself in another of its forms.
  template <typename Headers>
  void nearHeaders(const Headers& wanted, std::vector<Candidate>* found, std::string_view set = {}) {
    for (const auto& header : wanted) {
      std::string_view target = header;
      if (!spend(names_.unknownHeaders.texts().size())) return;
      for (std::string_view text : nearMisses(target, names_.unknownHeaders.texts())) {
        if (!set.empty() && setOf(text) == set) continue;
        add(*names_.unknownHeaders.find(text), target, found);
      }
    }
  }

  // The behaviour set that a well-formed BehaviorSet header names; empty for another header.
  static std::string_view setOf(std::string_view header) {
    std::size_t prefix = behaviourSetPrefixSize(header);
    if (prefix == 0 || header.size() <= prefix || header.back() != ']') return {};
    return header.substr(prefix, header.size() - prefix - 1);
  }

  // The unknown headers that are near misses of a header of family (of that subtype, when one is given)
  // and whose sections hold the key missing.
  void familyHeaders(Family family, std::string_view missing, std::string_view subtype, std::vector<Candidate>* found) {
    auto known = byFamily_.find(family);
    if (known == byFamily_.end()) {
      std::vector<Candidate> near;
      nearHeaders(headersOf(family), &near);
      known = byFamily_.emplace(family, std::move(near)).first;
    }
    for (const Candidate& candidate : known->second) {
      if (!subtype.empty() && candidate.target.substr(1, subtype.size()) != subtype) continue;
      const std::vector<std::string_view>& keys = names_.sections[candidate.near.section].keys;
      if (!spend(keys.size())) return;
      if (contains(keys, missing)) found->push_back(candidate);
    }
  }

  // The header of the section that line stands in, when the checker does not know it and it is a near
  // miss of a header of family.
  void headerOfLine(std::int64_t line, Family family, std::vector<Candidate>* found) {
    const std::vector<UnknownSection>& sections = names_.sections;
    auto after =
        std::upper_bound(sections.begin(), sections.end(), line,
                         [](std::int64_t at, const UnknownSection& section) { return at < section.header.line; });
    if (after == sections.begin()) return;
    std::size_t index = static_cast<std::size_t>(after - sections.begin()) - 1;
    if (sections[index].end != 0 && line >= sections[index].end) return;
    auto known = byHeader_.find(index);
    if (known == byHeader_.end()) {
      std::vector<Candidate> near;
      const Name& header = sections[index].header;
      std::string_view text = header.text;
      std::span<const std::string_view> candidates(&text, 1);
      for (std::string_view target : headersOf(family)) {
        if (!spend(1)) break;
        if (!nearMisses(target, candidates).empty()) add(header, target, &near);
      }
      keepNearest(&near);
      known = byHeader_.emplace(index, std::move(near)).first;
    }
    found->insert(found->end(), known->second.begin(), known->second.end());
  }

  // The names of list that are near misses of the finding's subject, a name of its line that list does
  // not hold; the near miss is the subject where it stands on that line.
  void unknownName(const LintFinding& finding, const NameSet& list, std::vector<Candidate>* found) {
    std::optional<Name> subject = subjectOnLine(finding);
    if (!subject || !spend(list.texts().size())) return;
    for (std::string_view text : nearMisses(subject->text, list.texts())) {
      found->push_back({*subject, std::string(text), editDistance(subject->text, text, nearMissLimit(subject->text))});
    }
  }

  // The subject of the finding on its line, as a whole name: after "(", "," or a blank, before ",", ")",
  // ";", a blank or the line's end.
  std::optional<Name> subjectOnLine(const LintFinding& finding) const {
    std::string_view name = finding.subject;
    if (name.empty() || finding.line < 1) return {};
    std::string_view line = names_.lines.line(finding.line);
    for (std::size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
      std::size_t end = at + name.size();
      bool starts = at > 0 && std::string_view("(, \t").find(line[at - 1]) != std::string_view::npos;
      bool ends = end == line.size() || std::string_view(",); \t\r\n").find(line[end]) != std::string_view::npos;
      if (starts && ends) return Name{line.substr(at, name.size()), finding.line, static_cast<std::int32_t>(at + 1)};
    }
    return {};
  }

  // Keeps the candidates at the smallest distance, each near miss and name once, at most kMaxNearMisses.
  static void keepNearest(std::vector<Candidate>* found) {
    if (found->empty()) return;
    std::size_t nearest = found->front().distance;
    for (const Candidate& candidate : *found) nearest = std::min(nearest, candidate.distance);
    std::vector<Candidate> kept;
    for (Candidate& candidate : *found) {
      if (candidate.distance != nearest || kept.size() == kMaxNearMisses) continue;
      bool seen = std::any_of(kept.begin(), kept.end(), [&](const Candidate& other) {
        return other.near.line == candidate.near.line && other.near.column == candidate.near.column &&
               other.target == candidate.target;
      });
      if (!seen) kept.push_back(std::move(candidate));
    }
    *found = std::move(kept);
  }

  RelatedLocation related(const Candidate& candidate) {
    RelatedLocation note;
    note.line = candidate.near.line;
    note.column = candidate.near.column;
    note.length = static_cast<std::int32_t>(candidate.near.text.size());
    std::string message = "'";
    message.append(candidate.near.text).append("' may be a misspelling of ").append(candidate.target);
    note.message = result_->texts.add(message);
    note.lineText = result_->texts.add(names_.lines.line(candidate.near.line));
    Edit rename;
    rename.kind = Edit::Kind::kReplaceText;
    rename.line = note.line;
    rename.column = note.column;
    rename.length = note.length;
    rename.replacement = candidate.target;
    note.rename.push_back(std::move(rename));
    return note;
  }

  FileNames names_;
  FileResult* result_;
  std::size_t budget_;
  std::unordered_map<Family, std::vector<Candidate>> byFamily_;
  std::unordered_map<std::size_t, std::vector<Candidate>> byHeader_;
};

}  // namespace

bool mayHaveNearMissNotes(const Rule* rule) { return rowOf(rule) != nullptr; }

bool notesNeedSubject(const Rule* rule) {
  const NoteRow* row = rowOf(rule);
  return row != nullptr && (row->ofSubtype || row->want == Want::kLanguage || row->want == Want::kActionName ||
                            row->want == Want::kSoundName || row->want == Want::kSetName);
}

void addNearMissNotes(std::string_view bytes, FileResult* result, std::size_t maxComparisons) {
  if (std::none_of(result->findings.begin(), result->findings.end(),
                   [](const LintFinding& finding) { return mayHaveNearMissNotes(finding.rule); })) {
    return;
  }
  NoteMaker maker(bytes, result, maxComparisons);
  for (LintFinding& finding : result->findings) {
    if (const NoteRow* row = rowOf(finding.rule)) maker.addNotes(finding, *row);
  }
}

}  // namespace zoocheck
