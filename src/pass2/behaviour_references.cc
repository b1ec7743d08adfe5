#include "pass2/behaviour_references.h"

#include "driver/reporter.h"
#include "findings/rule_catalogue.h"

namespace zoocheck {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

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

// Reports a name that is missing from `defined` once per run, through `reported`.
void checkName(std::string_view text, const NameList& defined, NameList& reported, const Rule& rule, std::int64_t line,
               Reporter& reporter) {
  if (text.empty()) return;
  NameKey name(text);
  if (defined.contains(name) || reported.contains(name)) return;
  reported.append(name);  // a full list forgets the name, so it may be reported again
  reporter.report(rule, line, {text});
}

void checkAction(std::string_view name, AnimalProfile& profile, std::int64_t line, Reporter& reporter) {
  if (name == "Undefined") return;
  checkName(name, profile.actionNames, profile.reportedActions, ruleNamed("action-not-in-animations"), line, reporter);
}

void checkSound(std::string_view name, AnimalProfile& profile, std::int64_t line, Reporter& reporter) {
  if (name == "Undefined") return;
  checkName(name, profile.soundNames, profile.reportedSounds, ruleNamed("sound-not-in-sounds"), line, reporter);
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
void checkSounds(std::string_view text, std::size_t from, bool skipsArgument, AnimalProfile& profile, std::int64_t line,
                 Reporter& reporter) {
  while (true) {
    std::size_t comma = nextArgumentComma(text, from);
    if (comma != kNotFound && skipsArgument) comma = nextArgumentComma(text, comma + 1);
    if (comma == kNotFound) return;
    std::size_t end;
    checkSound(readName(text, comma + 1, &end), profile, line, reporter);
    if (end >= text.size() || text[end] == ')') return;
    from = end + 1;
  }
}

// The behaviour sets that an fPlaySet line names: its first argument, and for fPlaySetProb every
// other argument after it.
void checkBehaviourSetReferences(std::string_view text, AnimalProfile& profile, std::int64_t line, Reporter& reporter) {
  bool probabilities = text.size() > 8 && text[8] == 'P';
  std::size_t i = 8;
  while (i < text.size() && text[i] != '(') {
    if (text[i] == ')' || text[i] == ';') return;
    ++i;
  }
  if (i >= text.size()) return;
  while (true) {
    std::size_t end;
    std::string_view name = readName(text, i + 1, &end);
    if (name.empty() && end >= text.size()) return;
    checkName(name, profile.behaviourSetNames, profile.reportedSectionReferences, ruleNamed("behaviour-set-not-found"),
              line, reporter);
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

std::string_view readName(std::string_view text, std::size_t from, std::size_t* end) {
  std::size_t start = from;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '"')) ++start;
  std::size_t stop = start;
  while (stop < text.size()) {
    char c = text[stop];
    if (c == ' ' || c == '\t' || c == '"' || c == ',' || c == ';' || c == ')') break;
    ++stop;
  }
  *end = stop;
  return text.substr(start, stop - start);
}

void checkReferences(std::string_view functionText, SecondPassSection section, AnimalProfile& profile,
                     std::int64_t line, Reporter& reporter) {
  std::string_view text = functionText;
  bool play = text.starts_with("fPlay") && !text.starts_with("fPlaySet");
  bool base = !play && text.starts_with("fSetBase");
  bool move = !play && !base && text.starts_with("fMove");
  if (play || base || move) {
    std::size_t actionStart = kNotFound;
    if (play || base) {
      std::size_t paren = findBeforeComment(text, '(', 0);
      if (paren != kNotFound) actionStart = paren + 1;
    } else {
      std::size_t comma = findBeforeComment(text, ',', 0);
      if (comma != kNotFound) comma = findBeforeComment(text, ',', comma + 1);
      if (comma != kNotFound) actionStart = comma + 1;
    }
    if (!base && section.kind == SecondPassKind::kBehaviourSet && isLandBehaviourSet(section.set) &&
        canBeInWater(profile)) {
      reporter.report(ruleNamed("land-animal-plays-in-water"), line,
                      {play ? "fPlay" : "fMove", behaviourSetName(section.set)});
    }
    if (actionStart != kNotFound) {
      std::size_t end;
      checkAction(readName(text, actionStart, &end), profile, line, reporter);
      bool playWithSound = text.starts_with("fPlayWithSound(");
      if (playWithSound || text.starts_with("fMoveWithSound("))
        checkSounds(text, end, !playWithSound, profile, line, reporter);
    }
  }
  if (text.starts_with("fPlaySet")) checkBehaviourSetReferences(text, profile, line, reporter);
}

}  // namespace zoocheck
