#include "pass2/behaviour_lines.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "findings/emitter.h"
#include "findings/rule_catalogue.h"
#include "pass2/behaviour_references.h"
#include "pass2/content_facts.h"
#include "profile/byte_words.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

// The behaviour functions the game knows, each with its opening parenthesis and what it does in a few
// words (for the editor's help); sorted for lookup.
struct FunctionRow {
  std::string_view name;
  std::string_view summary;
};
constexpr FunctionRow kFunctions[] = {
    {"fCaughtPrey(", "Ends a chase: the prey has been caught."},
    {"fDie(", "Plays the death and takes the animal away."},
    {"fDustBall(", "Shows the dust cloud of a fight."},
    {"fEndTrick(", "Ends a show trick."},
    {"fEnterBuilding(", "Goes into the building it is heading for (a shelter)."},
    {"fExitBuilding(", "Comes out of the building it is in."},
    {"fFaceDirection(", "Turns to face a direction."},
    {"fFaceTowardFood(", "Turns towards its food."},
    {"fFaceTowardTarget(", "Turns towards its target."},
    {"fFly(", "Flies, playing an animation."},
    {"fFlyReverse(", "Flies backwards, playing an animation in reverse."},
    {"fFollow(", "Moves after a target (prey, keeper food, a guest), playing an animation."},
    {"fGuestRoutine(", "Runs a guest's own routine."},
    {"fGuideRoutine(", "Runs a tour guide's routine."},
    {"fHalt(", "Stops moving."},
    {"fHatch(", "Hatches from the egg."},
    {"fHidePredator(", "Hides the predator while it kills."},
    {"fKeepControl(", "Keeps hold of the animal between two steps."},
    {"fKeeperRoutine(", "Runs a zookeeper's routine."},
    {"fKillPrey(", "Kills the prey it caught, playing an animation."},
    {"fMaintRoutine(", "Runs a maintenance worker's routine."},
    {"fMove(", "Moves to a target, playing an animation."},
    {"fMoveEntityDelta(", "Moves by a set distance."},
    {"fMoveEntitySpecial(", "Moves in a special way."},
    {"fMoveFast(", "Moves to a target at the animal's fast rate."},
    {"fMoveMedium(", "Moves to a target at the animal's medium rate."},
    {"fMoveReverse(", "Moves backwards, playing an animation in reverse."},
    {"fMoveSlow(", "Moves to a target at the animal's slow rate."},
    {"fMoveWithSound(", "Moves to a target, playing an animation and a sound."},
    {"fPingPong(", "Plays an animation forwards, then backwards."},
    {"fPlay(", "Plays an animation once."},
    {"fPlayPingPong(", "Plays an animation forwards, then backwards."},
    {"fPlayReverse(", "Plays an animation backwards."},
    {"fPlaySFX(", "Plays an animation with a sound effect."},
    {"fPlaySet(", "Plays one of several animations."},
    {"fPlaySetProb(", "Plays one of several animations, each with its chance."},
    {"fPlaySetTank(", "Plays one of several animations, in a tank."},
    {"fPlaySetTerrain(", "Plays one of several animations by the terrain underfoot."},
    {"fPlaySound(", "Plays a sound."},
    {"fPlaySp(", "Plays a special animation."},
    {"fPlaySpecial(", "Plays a special animation."},
    {"fPlayStopAtEnd(", "Plays an animation once and stays on its last frame."},
    {"fPlayTime(", "Sets how long the fPlay line after it plays."},
    {"fPlayWithBase(", "Plays an animation with its base."},
    {"fPlayWithSound(", "Plays an animation with a sound."},
    {"fReturnToBuilding(", "Goes back to its building."},
    {"fRun(", "Runs, playing an animation."},
    {"fSetBase(", "Sets the base the animation is played from."},
    {"fShowPredator(", "Shows the predator again after a kill."},
    {"fSpray(", "Sprays water."},
    {"fSwim(", "Swims, playing an animation."},
    {"fTargetBuilding(", "Picks a building to go to."},
    {"fTrot(", "Trots, playing an animation."},
    {"fWalk(", "Walks, playing an animation."},
};
static_assert(std::size(kFunctions) == 54);
static_assert(std::is_sorted(std::begin(kFunctions), std::end(kFunctions),
                             [](const FunctionRow& a, const FunctionRow& b) { return a.name < b.name; }));

// Every behaviour line is looked up here with one probe. A name is read as its size and its end words
// (endWordsOf()), and they are hashed with a multiplier chosen so that no two names share a slot. A
// hash of a few bytes at each end would send the many "fPlay...(" and "fMove...(" names to the same
// slots.
struct NameWords {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  std::size_t size = 0;
  constexpr bool operator==(const NameWords&) const = default;
};

constexpr std::size_t kLongestFunction = [] {
  std::size_t longest = 0;
  for (const FunctionRow& row : kFunctions) longest = std::max(longest, row.name.size());
  return longest;
}();

constexpr NameWords wordsOf(std::string_view name) {
  EndWords words = endWordsOf(name);
  return {words.first, words.last, name.size()};
}

// 256 slots for the 54 names: a multiplier without collisions is then found after a few hundred tries
// while the table is built.
constexpr unsigned kFunctionSlotBits = 8;

constexpr std::size_t functionSlotOf(const NameWords& words, std::uint64_t multiplier) {
  std::uint64_t mixed = words.head ^ words.tail * 0x9E3779B97F4A7C15u ^ words.size;
  return static_cast<std::size_t>((mixed * multiplier) >> (64 - kFunctionSlotBits));
}

struct FunctionTable {
  std::uint64_t multiplier = 0;
  std::array<std::uint8_t, std::size_t{1} << kFunctionSlotBits> slots{};  // row + 1; 0 for none
  std::array<NameWords, std::size(kFunctions)> words{};
};

constexpr FunctionTable kFunctionTable = [] {
  FunctionTable table;
  for (std::size_t row = 0; row < std::size(kFunctions); ++row) table.words[row] = wordsOf(kFunctions[row].name);
  for (std::uint64_t multiplier = 0xFF51AFD7ED558CCDu;; multiplier += 2) {
    table.slots = {};
    bool collides = false;
    for (std::size_t row = 0; row < std::size(kFunctions) && !collides; ++row) {
      std::uint8_t& slot = table.slots[functionSlotOf(table.words[row], multiplier)];
      collides = slot != 0;
      slot = static_cast<std::uint8_t>(row + 1);
    }
    if (!collides) {
      table.multiplier = multiplier;
      return table;
    }
  }
}();

// The row of a name with its "(", or nullptr for a name the game does not know.
const FunctionRow* findFunction(std::string_view name) {
  if (name.empty() || name.size() > kLongestFunction) return nullptr;
  NameWords words = wordsOf(name);
  std::uint8_t slot = kFunctionTable.slots[functionSlotOf(words, kFunctionTable.multiplier)];
  if (slot == 0 || kFunctionTable.words[slot - 1] != words) return nullptr;
  // The two words hold all of a name of up to 16 bytes; a longer one has bytes between them.
  if (name.size() > 16 && kFunctions[slot - 1].name != name) return nullptr;
  return &kFunctions[slot - 1];
}

// Each name is found in its own slot.
static_assert([] {
  for (const FunctionRow& row : kFunctions) {
    NameWords words = wordsOf(row.name);
    std::uint8_t slot = kFunctionTable.slots[functionSlotOf(words, kFunctionTable.multiplier)];
    if (slot == 0 || &kFunctions[slot - 1] != &row) return false;
  }
  return true;
}());

// Every name ends in its only "(".
static_assert([] {
  for (const FunctionRow& row : kFunctions) {
    if (row.name.find('(') != row.name.size() - 1) return false;
  }
  return true;
}());

// The shape of each function's text, by row. A text that begins with a known name has the shape of the
// name alone: a prefix that the shape tests and that is no longer than the name is read within it, and
// a longer one cannot begin the text, since such a prefix holds a "(" only as its last byte, if at all,
// while the text holds one where the name ends.
constexpr auto kFunctionShapes = [] {
  std::array<CallShape, std::size(kFunctions)> shapes{};
  for (std::size_t row = 0; row < std::size(kFunctions); ++row) shapes[row] = callShapeOf(kFunctions[row].name);
  return shapes;
}();

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// starts_with() for the content scan of every line and the facts of behaviour sets: memcmp() == 0 of a
// constant size is compared in line, while starts_with() orders the bytes and calls.
template <std::size_t N>
bool beginsWith(std::string_view text, const char (&prefix)[N]) {
  return text.size() >= N - 1 && std::memcmp(text.data(), prefix, N - 1) == 0;
}

// Sets a fact and keeps the first line that set it.
void meet(bool& fact, std::int64_t& line, std::int64_t lineNumber) {
  fact = true;
  noteLine(line, lineNumber);
}

// The function name as the warning shows it: from the value up to its first "(". A value word of 8
// characters or more (a value cut at 8) goes on through the rest of the line, blanks included, up to a
// ";".
std::string_view collectFunctionName(const ScannedLine& line) {
  std::string_view text = line.text.substr(line.valueStart);
  std::size_t limit = text.size();
  if (line.value.size() < LineScanner::kMaxValue) {
    limit = line.value.size();
  } else if (std::size_t semicolon = text.find(';'); semicolon != std::string_view::npos) {
    limit = semicolon;
  }
  std::size_t paren = text.substr(0, limit).find('(');
  return text.substr(0, paren == std::string_view::npos ? limit : paren + 1);
}

// Whether a text may hold one of the content scan's words, by their first byte (kWordsBegin), and
// "(keeper,", by its "(".
struct FirstBytes {
  bool word = true;
  bool paren = true;
};

// The search for the words costs two calls of memchr even on the many lines that have neither byte,
// so with SSE2 a text (of at least 8 bytes) is first looked through 16 bytes at a time: one of 8 to 16
// bytes as its first 8 and its last 8, a longer one in blocks of 16 and the 16 that end it, never past
// its end. Without SSE2 both may be there.
FirstBytes firstBytesIn(std::string_view text) {
  FirstBytes first;
#if ZOOCHECK_SCAN_SSE2
  const char* p = text.data();
  std::size_t n = text.size();
  __m128i word = _mm_setzero_si128();
  __m128i paren = _mm_setzero_si128();
  auto look = [&](__m128i bytes) {
    word = _mm_or_si128(word, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kWordsBegin)));
    paren = _mm_or_si128(paren, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('(')));
  };
  if (n <= 16) {
    look(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 8))));
  } else {
    for (std::size_t i = 0; i + 16 < n; i += 16) look(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    look(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
  }
  first.word = _mm_movemask_epi8(word) != 0;
  first.paren = _mm_movemask_epi8(paren) != 0;
#else
  (void)text;
#endif
  return first;
}

// BehaviourText::afterKey, without the rest of behaviourText().
std::string_view afterKeyOf(const ScannedLine& line) {
  if (!line.hasValuePart) return line.text.substr(line.restPosition);
  // Only blanks stand between the "=" and the value.
  std::size_t equals = line.valueStart - 1;
  while (line.text[equals] != '=') --equals;
  return line.text.substr(equals);
}

// The sets whose facts are words after the key search the whole of it; the others test the function.
void recordSectionFacts(const ScannedLine& line, std::string_view function, BehaviourSet set, BehaviourFacts& facts) {
  switch (set) {
    case BehaviourSet::bFindOtherFood:
      if (contains(afterKeyOf(line), "(otherfood,")) facts.bFindOtherFoodHasOtherfood = true;
      break;
    case BehaviourSet::bCaughtEgg:
      if (beginsWith(function, "fCaughtPrey()")) facts.bCaughtEggHasFCaughtPrey = true;
      break;
    case BehaviourSet::bEatenEgg:
      if (beginsWith(function, "fPlayStopAtEnd(")) facts.bEatenEggHasFPlayStopAtEnd = true;
      break;
    case BehaviourSet::bHatch:
      if (beginsWith(function, "fHatch()")) facts.bHatchHasFHatch = true;
      break;
    case BehaviourSet::bFindKeeperFood:
      if (contains(afterKeyOf(line), "(keeperfood,")) facts.bFindKeeperFoodHasKeeperfood = true;
      break;
    case BehaviourSet::bCaughtPrey:
      if (beginsWith(function, "fDustBall()")) facts.bCaughtPreyHasFDustBall = true;
      break;
    case BehaviourSet::bChasePrey:
      if (contains(afterKeyOf(line), "(prey,")) facts.bChasePreyHasPrey = true;
      break;
    default: break;
  }
}

// The content scan of a line whose value begins with "fPlay": the repeated fPlaySet lines and the
// calls. True when the line had one of the calls, which keeps the words from being looked for. Kept
// apart from the scan of every line, which stays short.
bool scanPlayCall(const ScannedLine& line, bool afterFPlaySet, AnimalProfile& profile) {
  BehaviourFacts& facts = profile.behaviour;
  FactLines& lines = profile.lines;
  std::int64_t at = line.lineNumber;
  std::string_view function = line.text.substr(line.valueStart);
  if (line.value == "fPlaySet" && afterFPlaySet && function.substr(8).starts_with("Prob")) {
    meet(facts.duplicateFPlaySetLines, lines.duplicateFPlaySet, at);
  }
  for (const ContentFact& row : callFacts()) {
    if (function.size() <= kCallsDifferAt || function[kCallsDifferAt] != row.text[kCallsDifferAt]) continue;
    switch (row.match) {
      case ContentMatch::kCall:
        // A call shorter than the scanned value is compared with the value word, a longer one with
        // the start of the function text.
        if (row.text.size() < LineScanner::kMaxValue ? line.value == row.text : function.starts_with(row.text)) {
          meet(facts.*(row.fact), lines.*(row.line), at);
          return true;
        }
        break;
      case ContentMatch::kCallNoComma:
        if (function.starts_with(row.text)) {
          if (!contains(function.substr(row.text.size()), ",")) meet(facts.*(row.fact), lines.*(row.line), at);
          return true;
        }
        break;
      case ContentMatch::kWord:
      case ContentMatch::kDuplicate: break;
    }
  }
  return false;
}

// The search for the words in the text after the key, of kShortestWord bytes or more.
void scanWords(std::string_view words, std::int64_t at, AnimalProfile& profile) {
  FirstBytes first = firstBytesIn(words);
  if (first.word) {
    for (const ContentFact& row : wordFacts()) {
      if (contains(words, row.text)) meet(profile.behaviour.*(row.fact), profile.lines.*(row.line), at);
    }
  }
  if (first.paren && contains(words, "(keeper,")) profile.behaviour.keeperArgumentSeen = true;
}

}  // namespace

BehaviourText behaviourText(const ScannedLine& line) {
  BehaviourText parts;
  std::size_t keyEnd = static_cast<std::size_t>(line.key.data() - line.text.data()) + line.key.size();
  if (line.hasValuePart) {
    parts.functionText = line.text.substr(line.valueStart);
    // The scanned value ends where the value word does, unless it was cut at 8 characters.
    std::size_t wordEnd = line.restPosition;
    if (line.value.size() == LineScanner::kMaxValue) {
      while (wordEnd < line.text.size() && !isBlank(line.text[wordEnd]) && line.text[wordEnd] != ';') ++wordEnd;
    }
    parts.valueWord = line.text.substr(line.valueStart, wordEnd - line.valueStart);
    // Only blanks stand between the key and its "=".
    std::size_t equals = keyEnd;
    while (line.text[equals] != '=') ++equals;
    parts.afterKey = line.text.substr(equals);
  } else {
    parts.afterKey = line.text.substr(line.restPosition);
  }
  return parts;
}

void BehaviourLines::contentScan(const ScannedLine& line, AnimalProfile& profile) {
  // Only the scanned 8 characters are compared, so any fPlaySet... line counts as the first of two.
  bool afterFPlaySet = previousWasFPlaySet_;
  // Few values begin with "f"; the others are passed over on their first byte.
  bool fValue = !line.value.empty() && line.value[0] == 'f';
  previousWasFPlaySet_ = fValue && beginsWith(line.value, "fPlaySet") && line.value.size() == 8;
  if (fValue && beginsWith(line.value, "fPlay") && scanPlayCall(line, afterFPlaySet, profile)) return;
  // The words are looked for after the key. None begins with a blank or "=", so the search starts at
  // the value (or at what follows the key on a line without "="); "(keeper," is as long as the shortest.
  std::string_view words = line.text.substr(line.hasValuePart ? line.valueStart : line.restPosition);
  if (words.size() >= kShortestWord) scanWords(words, line.lineNumber, profile);
}

void BehaviourLines::endSection(AnimalProfile& profile) {
  if (playTimePending_) {
    meet(profile.behaviour.fPlayTimeWithoutFPlayAfter, profile.lines.fPlayTimeWithoutFPlayAfter, playTimeLine_);
    playTimePending_ = false;
  }
  lastWasPlayType_ = false;
}

void BehaviourLines::checkBehaviourLine(const ScannedLine& line, SecondPassSection section, AnimalProfile& profile,
                                        Emitter& emitter) {
  BehaviourFacts& facts = profile.behaviour;
  std::string_view function = line.hasValuePart ? line.text.substr(line.valueStart) : std::string_view();
  // The name up to the first "(" is looked up once; a known name gives the shape the checks below test,
  // and only a name the game does not know has its text tested prefix by prefix.
  std::size_t paren = function.find('(');
  const FunctionRow* row = nullptr;
  if (paren != std::string_view::npos) {
    row = findFunction(function.substr(0, paren + 1));
  }
  CallShape unknownShape;
  if (row == nullptr) unknownShape = callShapeOf(function);
  const CallShape& shape = row != nullptr ? kFunctionShapes[row - kFunctions] : unknownShape;

  // An fPlayTime line needs an fPlay-type line (any fPlay function or fDie) right before it in its
  // section and right after it.
  if (shape.playTime) {
    playTimePending_ = true;
    playTimeLine_ = line.lineNumber;
    if (!lastWasPlayType_)
      meet(facts.fPlayTimeWithoutFPlayBefore, profile.lines.fPlayTimeWithoutFPlayBefore, line.lineNumber);
    lastWasPlayType_ = true;
  } else if (shape.playType) {
    lastWasPlayType_ = true;
    playTimePending_ = false;
  } else {
    lastWasPlayType_ = false;
    if (playTimePending_) {
      meet(facts.fPlayTimeWithoutFPlayAfter, profile.lines.fPlayTimeWithoutFPlayAfter, playTimeLine_);
      playTimePending_ = false;
    }
  }

  if (shape.dustBall) meet(facts.fDustBallSeen, profile.lines.fDustBall, line.lineNumber);
  if (section.kind == SecondPassKind::kBehaviourSet) recordSectionFacts(line, function, section.set, facts);

  // The value word begins where the value does, so it begins with "f" when the value does.
  if (row == nullptr && paren != std::string_view::npos && line.value.starts_with('f')) {
    std::string_view name = collectFunctionName(line);
    if (name.ends_with('(')) {
      emitter.emit(ruleNamed("unknown-function"), line.lineNumber, {name});
    }
  }

  // A known name holds no ";", so its "(" is the first one before any comment.
  std::size_t actionParen = paren;
  if (row == nullptr && paren != std::string_view::npos &&
      function.substr(0, paren).find(';') != std::string_view::npos) {
    actionParen = std::string_view::npos;
  }
  checkReferences(function, shape, actionParen, section, profile, checkedNames_, line.lineNumber, emitter);
}

std::vector<BehaviourFunction> behaviourFunctions() {
  std::vector<BehaviourFunction> functions;
  for (const FunctionRow& row : kFunctions) functions.push_back({row.name.substr(0, row.name.size() - 1), row.summary});
  return functions;
}

std::optional<BehaviourFunction> findBehaviourFunction(std::string_view name) {
  // Every name is far shorter than this; a longer word is none of them.
  char withParen[64];
  if (name.empty() || name.size() >= sizeof withParen) return std::nullopt;
  std::copy(name.begin(), name.end(), withParen);
  withParen[name.size()] = '(';
  const FunctionRow* row = findFunction(std::string_view(withParen, name.size() + 1));
  if (row == nullptr) return std::nullopt;
  return BehaviourFunction{row->name.substr(0, row->name.size() - 1), row->summary};
}

}  // namespace zoocheck
