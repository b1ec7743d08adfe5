// The facts that the second pass's content scan gathers from the text of every line, with what the scan
// looks for and the Warning each gives at the end of the pass, in report order.
#ifndef ZOOCHECK_PASS2_CONTENT_FACTS_H_
#define ZOOCHECK_PASS2_CONTENT_FACTS_H_

#include <cstdint>
#include <string_view>

#include "findings/rule.h"
#include "findings/rule_catalogue.h"
#include "profile/animal_profile.h"

namespace zoocheck {

// How the content scan finds a fact.
enum class ContentMatch {
  kWord,         // `text` stands anywhere after the key
  kCall,         // the function text begins with `text` (a value word that is `text`, when it fits in one)
  kCallNoComma,  // the function text begins with `text` and no comma follows
  kDuplicate,    // found by the behaviour lines' own test for repeated fPlaySet lines
};

struct ContentFact {
  bool BehaviourFacts::*fact;
  std::int64_t FactLines::*line;  // the first line that had it
  const Rule* rule;
  std::string_view function;  // the value of rules that name the function
  ContentMatch match;
  std::string_view text;
};

// A line that has one of the calls is not searched for the words.
inline constexpr ContentFact kContentFacts[] = {
    {&BehaviourFacts::undefinedSeen, &FactLines::undefined, &ruleNamed("word-undefined"), {}, ContentMatch::kWord,
     "Undefined"},
    {&BehaviourFacts::fPlaySeen, &FactLines::fPlay, &ruleNamed("empty-play-call"), "fPlay", ContentMatch::kCall,
     "fPlay()"},
    {&BehaviourFacts::fPlayPingPongSeen, &FactLines::fPlayPingPong, &ruleNamed("empty-play-call"), "fPlayPingPong",
     ContentMatch::kCall, "fPlayPingPong()"},
    {&BehaviourFacts::fPlayReverseSeen, &FactLines::fPlayReverse, &ruleNamed("empty-play-call"), "fPlayReverse",
     ContentMatch::kCall, "fPlayReverse()"},
    {&BehaviourFacts::fPlaySpecialSeen, &FactLines::fPlaySpecial, &ruleNamed("empty-play-call"), "fPlaySpecial",
     ContentMatch::kCall, "fPlaySpecial()"},
    {&BehaviourFacts::fPlayStopAtEndSeen, &FactLines::fPlayStopAtEnd, &ruleNamed("empty-play-call"),
     "fPlayStopAtEnd", ContentMatch::kCall, "fPlayStopAtEnd()"},
    {&BehaviourFacts::fPlayTimeSeen, &FactLines::fPlayTime, &ruleNamed("empty-play-call"), "fPlayTime",
     ContentMatch::kCall, "fPlayTime()"},
    {&BehaviourFacts::fPlayWithSoundSeen, &FactLines::fPlayWithSound, &ruleNamed("empty-play-call"),
     "fPlayWithSound", ContentMatch::kCall, "fPlayWithSound()"},
    {&BehaviourFacts::fPlayWithSoundWithoutComma, &FactLines::fPlayWithSoundWithoutComma,
     &ruleNamed("play-with-sound-without-comma"), {}, ContentMatch::kCallNoComma, "fPlayWithSound("},
    {&BehaviourFacts::duplicateFPlaySetLines, &FactLines::duplicateFPlaySet, &ruleNamed("duplicate-behaviour-lines"),
     {}, ContentMatch::kDuplicate, {}},
};

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_CONTENT_FACTS_H_
