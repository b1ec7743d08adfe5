#include "pass2/behaviour_references.h"

#include <array>
#include <cstring>

#include "findings/emitter.h"
#include "findings/rule_catalogue.h"

namespace zoocheck {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// The bytes that end a name, by byte value: one look-up per byte of every name on every behaviour line.
constexpr auto kEndsName = [] {
  std::array<bool, 256> ends{};
  for (char c : std::string_view(" \t\",;)")) ends[static_cast<unsigned char>(c)] = true;
  return ends;
}();

// readName(), in line for the names of every behaviour line.
inline std::string_view nameAt(std::string_view text, std::size_t from, std::size_t* end) {
  std::size_t start = from;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '"')) ++start;
  std::size_t stop = start;
  while (stop < text.size() && !kEndsName[static_cast<unsigned char>(text[stop])]) ++stop;
  *end = stop;
  return text.substr(start, stop - start);
}

// The land behaviour sets in which a play or move line of an animal that can be in water is reported.
bool isLandBehaviourSet(BehaviourSet set) {
  switch (set) {
    case BehaviourSet::bFindOtherFood:
    case BehaviourSet::bCaughtGuest:
    case BehaviourSet::bDie:
    case BehaviourSet::bEscapedRampage:
    case BehaviourSet::bHabitatRampage:
    case BehaviourSet::bFindKeeperFood:
    case BehaviourSet::bCaughtPrey:
    case BehaviourSet::bRun:
    case BehaviourSet::bRunFromPredator:
    case BehaviourSet::bSick:
    case BehaviourSet::bSleep:
    case BehaviourSet::bWalk:
    case BehaviourSet::bChasePrey: return true;
    default: return false;
  }
}

bool canBeInWater(const AnimalProfile& profile) {
  return isNonZero(profile.cSwims.flag) || (!isNonZero(profile.cOnlyUnderwater.flag) &&
                                            (isNonZero(profile.cSurface.flag) || isNonZero(profile.cUnderwater.flag)));
}

// The index of the first c in text from `from`, not looking past a ";"; kNotFound when there is none.
std::size_t findBeforeComment(std::string_view text, char c, std::size_t from) {
  for (std::size_t i = from; i < text.size() && text[i] != ';'; ++i) {
    if (text[i] == c) return i;
  }
  return kNotFound;
}

// checkName() for a name not remembered in `checked`. Kept out of line: nearly every name is found
// there, and that test then needs none of the registers that the look-ups and the report take.
[[gnu::noinline]] void lookUpName(std::string_view text, const NameList& defined, NameList& reported, const Rule& rule,
                                  CheckedNames::List list, CheckedNames* checked, std::int64_t line, Emitter& emitter) {
  NameKey name(text);
  if (defined.contains(name) || reported.contains(name)) {
    if (checked != nullptr) checked->add(list, text);
    return;
  }
  // A full list forgets the name, so it may be reported again.
  if (reported.append(name) && checked != nullptr) checked->add(list, text);
  emitter.emit(rule, line, {text});
}

// Reports a name that is missing from `defined` once per run, through `reported`.
void checkName(std::string_view text, const NameList& defined, NameList& reported, const Rule& rule,
               CheckedNames::List list, CheckedNames* checked, std::int64_t line, Emitter& emitter) {
  if (text.empty()) return;
  if (checked != nullptr && checked->holds(list, text)) return;
  lookUpName(text, defined, reported, rule, list, checked, line, emitter);
}

void checkAction(std::string_view name, AnimalProfile& profile, CheckedNames* checked, std::int64_t line,
                 Emitter& emitter) {
  if (name == "Undefined") return;
  checkName(name, profile.actionNames, profile.reportedActions, ruleNamed("action-not-in-animations"),
            CheckedNames::List::kActions, checked, line, emitter);
}

void checkSound(std::string_view name, AnimalProfile& profile, CheckedNames* checked, std::int64_t line,
                Emitter& emitter) {
  if (name == "Undefined") return;
  checkName(name, profile.soundNames, profile.reportedSounds, ruleNamed("sound-not-in-sounds"),
            CheckedNames::List::kSounds, checked, line, emitter);
}

// The next comma from `from`; kNotFound when a ")" or the end of the line comes first.
std::size_t nextArgumentComma(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == ')') return kNotFound;
    if (text[i] == ',') return i;
  }
  return kNotFound;
}

// The sounds of fPlayWithSound (every argument after the action) and fMoveWithSound (every other
// argument after the action), searched from the character that ended the action's name.
void checkSounds(std::string_view text, std::size_t from, bool skipsArgument, AnimalProfile& profile,
                 CheckedNames* checked, std::int64_t line, Emitter& emitter) {
  while (true) {
    std::size_t comma = nextArgumentComma(text, from);
    if (comma != kNotFound && skipsArgument) comma = nextArgumentComma(text, comma + 1);
    if (comma == kNotFound) return;
    std::size_t end;
    checkSound(nameAt(text, comma + 1, &end), profile, checked, line, emitter);
    if (end >= text.size() || text[end] == ')') return;
    from = end + 1;
  }
}

// The behaviour sets that an fPlaySet line names: its first argument, and for fPlaySetProb every
// other argument after it.
void checkBehaviourSetReferences(std::string_view text, AnimalProfile& profile, CheckedNames* checked,
                                 std::int64_t line, Emitter& emitter) {
  bool probabilities = text.size() > 8 && text[8] == 'P';
  std::size_t i = 8;
  while (i < text.size() && text[i] != '(') {
    if (text[i] == ')' || text[i] == ';') return;
    ++i;
  }
  if (i >= text.size()) return;
  while (true) {
    std::size_t end;
    std::string_view name = nameAt(text, i + 1, &end);
    if (name.empty() && end >= text.size()) return;
    checkName(name, profile.behaviourSetNames, profile.reportedSectionReferences, ruleNamed("behaviour-set-not-found"),
              CheckedNames::List::kBehaviourSets, checked, line, emitter);
    if (!probabilities) return;  // commas are passed over: only the first argument names a set
    i = end;
    while (i < text.size() && text[i] != ',') {
      if (text[i] == ')' || text[i] == ';') return;
      ++i;
    }
    if (i >= text.size()) return;
    // Pass over the probability that follows the name.
    ++i;
    while (i < text.size() && text[i] != ',') {
      if (text[i] == ')' || text[i] == ';') return;
      ++i;
    }
    if (i >= text.size()) return;
  }
}

}  // namespace

std::string_view readName(std::string_view text, std::size_t from, std::size_t* end) { return nameAt(text, from, end); }

namespace {

void checkReferences(std::string_view text, const CallShape& shape, std::size_t paren, SecondPassSection section,
                     AnimalProfile& profile, CheckedNames* checked, std::int64_t line, Emitter& emitter) {
  bool play = shape.play;
  bool base = !play && shape.setBase;
  bool move = !play && !base && shape.move;
  if (play || base || move) {
    std::size_t actionStart = kNotFound;
    if (play || base) {
      if (paren != kNotFound) actionStart = paren + 1;
    } else {
      std::size_t comma = findBeforeComment(text, ',', 0);
      if (comma != kNotFound) comma = findBeforeComment(text, ',', comma + 1);
      if (comma != kNotFound) actionStart = comma + 1;
    }
    if (!base && section.kind == SecondPassKind::kBehaviourSet && isLandBehaviourSet(section.set) &&
        canBeInWater(profile)) {
      emitter.emit(ruleNamed("land-animal-plays-in-water"), line,
                   {play ? "fPlay" : "fMove", behaviourSetName(section.set)});
    }
    if (actionStart != kNotFound) {
      std::size_t end;
      checkAction(nameAt(text, actionStart, &end), profile, checked, line, emitter);
      if (shape.playWithSound || shape.moveWithSound)
        checkSounds(text, end, !shape.playWithSound, profile, checked, line, emitter);
    }
  }
  if (shape.playSet) checkBehaviourSetReferences(text, profile, checked, line, emitter);
}

}  // namespace

void checkReferences(std::string_view functionText, SecondPassSection section, AnimalProfile& profile,
                     std::int64_t line, Emitter& emitter) {
  checkReferences(functionText, callShapeOf(functionText), findBeforeComment(functionText, '(', 0), section, profile,
                  nullptr, line, emitter);
}

void checkReferences(std::string_view functionText, const CallShape& shape, std::size_t paren,
                     SecondPassSection section, AnimalProfile& profile, CheckedNames& checked, std::int64_t line,
                     Emitter& emitter) {
  checkReferences(functionText, shape, paren, section, profile, &checked, line, emitter);
}

CheckedNames::Entry CheckedNames::entryOf(List list, std::string_view name) {
  // Two words of the name that overlap for sizes 9 to 15 (and 5 to 7): with the size they give every
  // byte, as key_index.h's sameKey() compares keys. The memo only tells names apart, so it need not
  // hold a short name's bytes in place as endWordsOf() does; that form measured 0.8% more instructions
  // over the whole check, from how the name checks are compiled in line.
  Entry entry;
  const char* p = name.data();
  std::size_t n = name.size();
  if (n >= 8) {
    std::memcpy(&entry.head, p, 8);
    std::memcpy(&entry.tail, p + n - 8, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    entry.head = head;
    entry.tail = tail;
  } else {
    auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
    entry.head = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
  }
  entry.size = static_cast<std::uint8_t>(n);
  entry.list = list;
  return entry;
}

std::size_t CheckedNames::placeOf(const Entry& entry) {
  std::uint64_t hash =
      (entry.head ^ entry.tail * 0x9E3779B97F4A7C15u ^ entry.size ^ static_cast<std::uint64_t>(entry.list) << 8) *
      0xFF51AFD7ED558CCDu;
  return static_cast<std::size_t>(hash >> (64 - kPlaceBits));
}

bool CheckedNames::holds(List list, std::string_view name) const {
  if (name.empty() || name.size() > kLongest) return false;
  Entry wanted = entryOf(list, name);
  const Entry& entry = entries_[placeOf(wanted)];
  return entry.size == wanted.size && entry.list == wanted.list && entry.head == wanted.head &&
         entry.tail == wanted.tail;
}

void CheckedNames::add(List list, std::string_view name) {
  if (name.empty() || name.size() > kLongest) return;
  Entry entry = entryOf(list, name);
  entries_[placeOf(entry)] = entry;
}

}  // namespace zoocheck
