#include "lint/message_kinds.h"

namespace zoocheck {
namespace {

// The messages whose text varies: those that put a name or value from the file into a sentence, and the
// families of one sentence per key that a rule table spells out row by row. Each placeholder stands for
// at least one byte; the first matching pattern wins, so a pattern comes before any looser one that would
// also match its texts.
constexpr std::string_view kPatterns[] = {
    "'{key} = 0' is not needed and can be removed",
    "'{function}' is not a recognized function for 'f=' lines",
    "'v =' value of '{value}' is not a valid number",
    "Action {action} is in BehaviorSet, but is not in Animations",
    "Item id {id} has multiple settings in [cSuitableObjects]",
    "LCID is set to {lcid}, but [{lcid}] section does not exist",
    "Sound {sound} is in BehaviorSet, but is not in [Sounds]",
    "There are different {key} settings",
    "There are duplicate {key} lines",
    "cPrefIconID {id} is not in [cSuitableObjects] with value > 0",
    "f= has {set}, but there is no BehaviorSet\\{set}]",
    "{function} in {set} for land animal that can be in water",
    "{key} has multiple settings",
    "{key} has nothing after '='",
    "{key} in non-Default '/Characteristics/Integers]'",
    "{key} in non-DefaultSubtype '/Characteristics/Integers]'",
    "{key} setting is greater than 100",
    "{key} setting is less than 0",
};

// Whether text is pattern with every placeholder standing for one byte or more. Each literal piece is
// taken at its first place after the previous one, which finds a match whenever there is one.
bool matches(std::string_view pattern, std::string_view text) {
  std::size_t at = 0;
  bool placeholderBefore = false;
  bool first = true;
  while (true) {
    std::size_t open = pattern.find('{');
    std::string_view literal = pattern.substr(0, open);
    if (open == std::string_view::npos) {
      // The last piece sits at the end of the text.
      if (text.size() < at + literal.size() + (placeholderBefore ? 1 : 0)) return false;
      if (!placeholderBefore && text.size() != at + literal.size()) return false;
      return text.substr(text.size() - literal.size()) == literal;
    }
    std::size_t found = first ? (text.starts_with(literal) ? 0 : std::string_view::npos)
                              : text.find(literal, at + (placeholderBefore ? 1 : 0));
    if (found == std::string_view::npos) return false;
    at = found + literal.size();
    pattern.remove_prefix(pattern.find('}', open) + 1);
    placeholderBefore = true;
    first = false;
  }
}

bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string_view messageKind(std::string_view text) {
  for (std::string_view pattern : kPatterns) {
    if (matches(pattern, text)) return pattern;
  }
  return text;
}

std::string ruleIdOf(std::string_view kind) {
  std::string id;
  bool gap = false;
  for (char c : kind) {
    if (!isWordByte(c)) {
      gap = true;
      continue;
    }
    if (gap && !id.empty()) id.push_back('-');
    gap = false;
    id.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return id;
}

}  // namespace zoocheck
