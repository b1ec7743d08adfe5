// The facts that the second pass's content scan gathers from the text of every line, with what the scan
// looks for and the Warning each gives at the end of the pass, in report order.
#ifndef ZOOCHECK_PASS2_CONTENT_FACTS_H_
#define ZOOCHECK_PASS2_CONTENT_FACTS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "findings/rule.h"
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

// Every content fact, in report order; a line that has one of the calls is not searched for the words.
std::span<const ContentFact> contentFacts();

// The facts found by a call (kCall and kCallNoComma), and those found by a word, each in table order.
std::span<const ContentFact> callFacts();
std::span<const ContentFact> wordFacts();

// Every call begins with "fPlay", and its next byte tells most calls apart.
constexpr std::size_t kCallsDifferAt = 5;

// Every word is at least this long and begins with this byte (so with neither a blank nor "=").
constexpr std::size_t kShortestWord = 8;
constexpr char kWordsBegin = 'U';

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_CONTENT_FACTS_H_
