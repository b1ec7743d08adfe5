/*
 * A constant table ties each content fact to the flag and line that record it, the rule it is
 * reported under and the text to look for. The compiler splits the table by kind of match into a
 * list of calls and a list of words, and the static_asserts hold both lists to the constants in
 * the header. The three accessors return views of static data, so the spans stay valid for the
 * whole run.
 */
#include "pass2/content_facts.h"

#include <array>

#include "findings/rule_catalogue.h"

namespace zoocheck {
namespace {

// checkContentFacts() walks these rows from top to bottom, so moving a row moves its finding in
// the report. The kDuplicate row has no text and is picked by neither filter below.
constexpr ContentFact kContentFacts[] = {
    {&BehaviourFacts::undefinedSeen,
     &FactLines::undefined,
     &ruleNamed("word-undefined"),
     {},
     ContentMatch::kWord,
     "Undefined"},
    {&BehaviourFacts::fPlaySeen, &FactLines::fPlay, &ruleNamed("empty-play-call"), "fPlay", ContentMatch::kCall,
     "fPlay()"},
    {&BehaviourFacts::fPlayPingPongSeen, &FactLines::fPlayPingPong, &ruleNamed("empty-play-call"), "fPlayPingPong",
     ContentMatch::kCall, "fPlayPingPong()"},
    {&BehaviourFacts::fPlayReverseSeen, &FactLines::fPlayReverse, &ruleNamed("empty-play-call"), "fPlayReverse",
     ContentMatch::kCall, "fPlayReverse()"},
    {&BehaviourFacts::fPlaySpecialSeen, &FactLines::fPlaySpecial, &ruleNamed("empty-play-call"), "fPlaySpecial",
     ContentMatch::kCall, "fPlaySpecial()"},
    {&BehaviourFacts::fPlayStopAtEndSeen, &FactLines::fPlayStopAtEnd, &ruleNamed("empty-play-call"), "fPlayStopAtEnd",
     ContentMatch::kCall, "fPlayStopAtEnd()"},
    {&BehaviourFacts::fPlayTimeSeen, &FactLines::fPlayTime, &ruleNamed("empty-play-call"), "fPlayTime",
     ContentMatch::kCall, "fPlayTime()"},
    {&BehaviourFacts::fPlayWithSoundSeen, &FactLines::fPlayWithSound, &ruleNamed("empty-play-call"), "fPlayWithSound",
     ContentMatch::kCall, "fPlayWithSound()"},
    {&BehaviourFacts::fPlayWithSoundWithoutComma,
     &FactLines::fPlayWithSoundWithoutComma,
     &ruleNamed("play-with-sound-without-comma"),
     {},
     ContentMatch::kCallNoComma,
     "fPlayWithSound("},
    {&BehaviourFacts::duplicateFPlaySetLines,
     &FactLines::duplicateFPlaySet,
     &ruleNamed("duplicate-behaviour-lines"),
     {},
     ContentMatch::kDuplicate,
     {}},
};

constexpr bool isCall(ContentMatch match) {
  return match == ContentMatch::kCall || match == ContentMatch::kCallNoComma;
}
constexpr bool isWord(ContentMatch match) { return match == ContentMatch::kWord; }

// The filter is a template argument so that the count is a constant, which the size of the array
// has to be.
template <bool (*Selected)(ContentMatch)>
constexpr auto selectFacts() {
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    for (const ContentFact& row : kContentFacts) n += Selected(row.match) ? 1 : 0;
    return n;
  }();
  std::array<ContentFact, count> rows{};
  std::size_t next = 0;
  for (const ContentFact& row : kContentFacts) {
    // Rows are copied in table order, which callFacts() and wordFacts() promise.
    if (Selected(row.match)) rows[next++] = row;
  }
  return rows;
}

constexpr auto kCallFacts = selectFacts<&isCall>();
constexpr auto kWordFacts = selectFacts<&isWord>();

// A call text needs a byte at index 5: '(' in "fPlay()", 'T' in "fPlayTime()".
static_assert([] {
  for (const ContentFact& row : kCallFacts) {
    if (!row.text.starts_with("fPlay") || row.text.size() <= kCallsDifferAt) return false;
  }
  return true;
}());

// "Undefined" passes with 9 characters and its leading 'U'.
static_assert([] {
  for (const ContentFact& row : kWordFacts) {
    if (row.text.size() < kShortestWord || row.text[0] != kWordsBegin) return false;
  }
  return true;
}());

}  // namespace

std::span<const ContentFact> contentFacts() { return kContentFacts; }
std::span<const ContentFact> callFacts() { return kCallFacts; }
std::span<const ContentFact> wordFacts() { return kWordFacts; }

}  // namespace zoocheck
