/*
 * Answers three editor questions about an animal file from the text as it stands: its outline
 * (sectionOutline), what lies under the cursor (hoverHelp) and what could be typed there
 * (completionHelp). Lines are cut by scanPiece, so the editor sees the same keys and values as the
 * checker. What a "v" number means depends on its surroundings, so both help functions first look
 * upwards for the section header, then count the earlier "v" lines to tell the first of a pair
 * from the second. The names, rules and value lists come from the catalogue, rule and survey
 * tables. No state is kept between calls.
 */
#include "lsp/animal_help.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "catalogue/name_tables.h"
#include "catalogue/object_catalogue.h"
#include "catalogue/terrain_names.h"
#include "findings/rule.h"
#include "pass1/settings_survey.h"
#include "pass2/behaviour_lines.h"
#include "pass2/characteristic_rules.h"
#include "scan/line_scanner.h"

namespace zoocheck {
namespace {

// What the lines of a section hold, as far as the editor helps with them.
enum class SectionKind {
  kTop,  // before the first header: the animal's settings
  kSuitableObjects,
  kCompatibleTerrain,
  kCompatibleAnimals,
  kCharacteristicsIntegers,
  kCharacteristicsStrings,
  kDefaultLcid,
  kBehaviourSet,
  // Also the kind of each header that kindOfHeader does not recognise; "v" lines there get no
  // help, as their numbers could mean different things.
  kOther,
};

struct SectionKindName {
  std::string_view header;  // as the checker spells it, brackets included
  SectionKind kind;
};
// Compared exactly, case and brackets included.
constexpr SectionKindName kSectionKinds[] = {
    {"[cCompatibleAnimals]", SectionKind::kCompatibleAnimals},
    {"[cCompatibleTerrain]", SectionKind::kCompatibleTerrain},
    {"[cSuitableObjects]", SectionKind::kSuitableObjects},
    {"[defaultLCID]", SectionKind::kDefaultLcid},
};

// The subtype sections ("[m/Characteristics/Integers]") by what follows the letter.
constexpr std::string_view kIntegersSuffix = "/Characteristics/Integers]";
constexpr std::string_view kStringsSuffix = "/Characteristics/Strings]";
// The text holds a single backslash. It is searched for anywhere in the header, because the rest
// of a behaviour set's header varies.
constexpr std::string_view kBehaviourSetMark = "BehaviorSet\\";

SectionKind kindOfHeader(std::string_view header) {
  for (const SectionKindName& row : kSectionKinds) {
    if (row.header == header) return row.kind;
  }
  // The two extra characters are the bracket and the letter: "[m/Characteristics/Integers]" has
  // 28, its suffix 26. The size test comes first so that substr(2) and header[1] stay in range for
  // a very short header.
  auto subtypeSection = [&](std::string_view suffix) {
    return header.size() == suffix.size() + 2 && header.substr(2) == suffix &&
           (header[1] == 'm' || header[1] == 'f' || header[1] == 'y');
  };
  if (subtypeSection(kIntegersSuffix)) return SectionKind::kCharacteristicsIntegers;
  if (subtypeSection(kStringsSuffix)) return SectionKind::kCharacteristicsStrings;
  if (header.find(kBehaviourSetMark) != std::string_view::npos) return SectionKind::kBehaviourSet;
  return SectionKind::kOther;
}

// A line cut as the checker cuts it; false for a blank line or a comment.
bool scanned(const TextDocument& document, std::int64_t line, ScannedLine* out) {
  std::string_view text = document.line(line);
  // Only the end is cut off, so offsets into the piece are still columns of the document's line.
  // What stands past kMaxPiece gets no hover.
  if (text.size() > LineScanner::kMaxPiece) text = text.substr(0, LineScanner::kMaxPiece);
  return scanPiece(text, out);
}

struct SectionAt {
  SectionKind kind = SectionKind::kTop;
  // With -1 the section's first line is header + 1 = 0 at the top too, so pairLinesBefore needs no
  // special case.
  std::int64_t header = -1;  // its header's line; -1 at the top
};

// The search starts at line itself, so a header belongs to the section it opens. completionHelp
// relies on this to notice that the cursor is on a header.
SectionAt sectionAt(const TextDocument& document, std::int64_t line) {
  for (std::int64_t i = line; i >= 0; --i) {
    ScannedLine scannedLine;
    if (scanned(document, i, &scannedLine) && scannedLine.isSectionHeader) return {kindOfHeader(scannedLine.key), i};
  }
  return {};
}

// How many "v" lines the section has before line: an even count makes the line the first of a pair.
std::int64_t pairLinesBefore(const TextDocument& document, const SectionAt& section, std::int64_t line) {
  std::int64_t count = 0;
  for (std::int64_t i = section.header + 1; i < line; ++i) {
    ScannedLine scannedLine;
    if (scanned(document, i, &scannedLine) && scannedLine.key == "v") ++count;
  }
  return count;
}

// The part must be a view into line.text itself, not a copy: the offset is the distance between
// the two pointers.
std::size_t offsetIn(const ScannedLine& line, std::string_view part) {
  return static_cast<std::size_t>(part.data() - line.text.data());
}

// True only when the whole text is one decimal number that fits: "", "9400x", "+5" and an
// overflowing number all fail. After a failure *number may still have changed ("12x" leaves 12),
// so the result has to be checked first.
bool numberOf(std::string_view text, std::int64_t* number) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *number);
  return error == std::errc() && end == text.data() + text.size();
}

// The word of a value: from the value's start up to a blank, tab, ';' or '(' (the line's end at most).
std::string_view valueWord(const ScannedLine& line) {
  if (!line.hasValuePart) return {};
  std::string_view rest = line.text.substr(line.valueStart);
  // find_first_of gives npos when nothing ends the word, which the minimum turns into the rest of
  // the line.
  return rest.substr(0, std::min(rest.find_first_of(" \t;("), rest.size()));
}

// Text from the file, shown in Markdown as the characters it is: every punctuation mark that Markdown
// could read as markup or HTML is escaped.
std::string markdownEscaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (std::string_view("\\`*_{}[]()<>#+-.!|~&").find(c) != std::string_view::npos) escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

std::string_view kindName(char kind) {
  switch (kind) {
    case 'f': return "foliage";
    case 't': return "tank foliage";
    case 'r': return "rock";
    case 's': return "shelter";
    case 'z': return "ZT shelter";
    case 'u': return "user made shelter";
    default: return "other object";
  }
}

// Fifteen codes; habitatName takes them as an index from 0 to 14, so callers subtract 9400.
bool isHabitatCode(std::int64_t id) { return id >= 9400 && id <= 9414; }

// Empty when id is neither in the catalogue nor a habitat code, which hoverHelp uses as its test
// for an unknown object. The catalogue is asked first.
std::string objectLine(std::int64_t id) {
  int position = findObjectPosition(id);
  if (position >= 0) {
    const CatalogueEntry& entry = catalogueRows()[static_cast<std::size_t>(position)];
    return std::to_string(id) + ": " + std::string(entry.name) + " (" + std::string(kindName(entry.kind)) + ")";
  }
  if (isHabitatCode(id)) return std::to_string(id) + ": " + std::string(habitatName(id - 9400)) + " (habitat)";
  return {};
}

// Expects an id for which objectLine gives text; for another id the heading would be blank and the
// number would be described as a habitat.
std::string objectHover(std::int64_t id) {
  int position = findObjectPosition(id);
  std::string text = "**" + objectLine(id) + "**";
  if (position >= 0) {
    const CatalogueEntry& entry = catalogueRows()[static_cast<std::size_t>(position)];
    text += "\n\nFootprint: " + std::to_string(entry.size) + " quarter squares";
    // 0 stands for no habitat; otherwise the field holds a full code such as 9400, not an index.
    if (entry.habitat != 0) {
      text += "; the animal's value for habitat " + std::to_string(entry.habitat) + " (" +
              std::string(habitatName(entry.habitat - 9400)) + ") is added to how much it likes it";
    }
    text += ".\n\nThe next `v` line gives how much the animal likes it.";
  } else {
    text += "\n\nThe whole habitat's share; the next `v` line gives how much the animal likes it.";
  }
  return text;
}

// The name that a numeric setting's value stands for, as the summary prints it.
struct NamedValue {
  std::string_view key;
  // An empty name or "?" makes hoverHelp show nothing.
  std::string_view (*name)(std::int64_t);
  std::string_view what;
};
// Checks the range before habitatName is given an index, and has the signature that the table
// below needs.
std::string_view habitatOfCode(std::int64_t code) {
  return isHabitatCode(code) ? habitatName(code - 9400) : std::string_view();
}
constexpr NamedValue kNamedValues[] = {
    {"cFamily", &familyName, "family"},      {"cGenus", &genusName, "genus"},
    {"cHabitat", &habitatOfCode, "habitat"}, {"cLocation", &locationName, "location"},
    {"cNameID", &speciesName, "species"},
};

// Whether text names word on its own, not as part of a longer name ("cSwims" in "cSwims is not 0").
bool namesWord(std::string_view text, std::string_view word) {
  // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
  auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  // An occurrence inside a longer name does not end the search: in "cSwimsFast or cSwims" the
  // first hit is passed over and the second one counts.
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    bool before = at > 0 && isNameChar(text[at - 1]);
    bool after = at + word.size() < text.size() && isNameChar(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

// The rules whose message names the key: what the checker looks at it for.
std::string rulesNaming(std::string_view key) {
  constexpr std::size_t kMaxListed = 8;
  std::string list;
  std::size_t count = 0;
  for (const Rule& rule : allRules()) {
    if (!namesWord(rule.message, key) && !namesWord(rule.summary, key)) continue;
    // Counting goes on after the list is full, so that the last line can say how many were left
    // out: 11 matching rules give eight lines and "and 3 more".
    if (++count <= kMaxListed) {
      list += "\n- `" + std::string(rule.id) + "` " + markdownEscaped(rule.summary);
    }
  }
  if (count == 0) return {};
  if (count > kMaxListed) list += "\n- and " + std::to_string(count - kMaxListed) + " more";
  return "\n\nWhat the checker looks for:" + list;
}

// Tries the characteristics, then the surveyed settings, then a few fixed keys, so a key in both
// tables is described as a characteristic. Empty for an unknown key, which means no hover.
std::string keyHover(std::string_view key) {
  std::string text = "**" + std::string(key) + "**";
  if (std::optional<CharacteristicFacts> facts = findCharacteristic(key)) {
    text += ": a characteristic, in the [x/Characteristics/Integers] sections";
    if (!facts->values.empty()) text += "\n\nValues: " + std::string(facts->values) + ".";
    if (!facts->placement.empty()) text += "\n\n" + std::string(facts->placement) + ".";
    return text + rulesNaming(key);
  }
  if (std::optional<SettingFacts> facts = findSurveyedSetting(key)) {
    text += ": a setting of the animal, read in whichever section it stands";
    if (!facts->values.empty()) text += "\n\nValues: " + std::string(facts->values) + ".";
    if (!facts->repeats.empty()) text += "\n\nGiven more than once: " + std::string(facts->repeats) + ".";
    return text + rulesNaming(key);
  }
  if (key == "cPrefIcon")
    return text + ": the icon of the object the animal likes best, in the [x/Characteristics/Strings] sections";
  if (key == "cName") return text + ": the animal's name, in the language section";
  if (key == "v") return text + "\n\nOne number of a pair: first what is meant, then how much.";
  if (key == "f") return text + "\n\nA behaviour line: the function the game calls, with its arguments.";
  return {};
}

std::string functionHover(const BehaviourFunction& function) {
  std::string text = "**" + std::string(function.name) + "**";
  if (!function.summary.empty()) text += "\n\n" + std::string(function.summary);
  return text;
}

// Pads to six digits so that sorting as text keeps the order in which choices were added: 9
// becomes "000009" and 10 "000010", where plain "10" would sort before "9". The minimum keeps the
// subtraction from wrapping round for a longer number.
std::string sortKey(std::size_t index) {
  std::string text = std::to_string(index);
  return std::string(6 - std::min<std::size_t>(6, text.size()), '0') + text;
}

}  // namespace

// Lines before the first header belong to no section here. Each section is added as if it ran to
// the end of the document, and is shortened when the next header turns up.
std::vector<SectionOutline> sectionOutline(const TextDocument& document) {
  std::vector<SectionOutline> sections;
  std::int64_t lines = static_cast<std::int64_t>(document.lineCount());
  for (std::int64_t i = 0; i < lines; ++i) {
    ScannedLine line;
    if (!scanned(document, i, &line) || !line.isSectionHeader) continue;
    if (!sections.empty()) sections.back().lastLine = std::max(sections.back().header.line, i - 1);
    std::string_view name = line.key.substr(1);
    if (!name.empty() && name.back() == ']') name.remove_suffix(1);
    std::size_t begin = offsetIn(line, line.key) + 1;
    // The span covers the name without its brackets: "[cSuitableObjects]" at column 0 gives
    // columns 1 to 17, the end being exclusive.
    sections.push_back({std::string(name), {i, begin, begin + name.size()}, lines - 1});
  }
  return sections;
}

// Looks at the key first, then at the first word of the value; elsewhere on the line, and on
// headers, there is no hover.
std::optional<HoverHelp> hoverHelp(const TextDocument& document, std::int64_t lineNumber, std::size_t column) {
  ScannedLine line;
  if (!scanned(document, lineNumber, &line) || line.isSectionHeader) return std::nullopt;
  std::size_t keyBegin = offsetIn(line, line.key);
  // The end is included, so a cursor just behind the last letter still counts: "cName" at column 0
  // answers for columns 0 to 5.
  if (column >= keyBegin && column <= keyBegin + line.key.size()) {
    std::string text = keyHover(line.key);
    if (text.empty()) return std::nullopt;
    return HoverHelp{std::move(text), {lineNumber, keyBegin, keyBegin + line.key.size()}};
  }
  std::string_view word = valueWord(line);
  std::size_t wordBegin = line.valueStart;
  if (word.empty() || column < wordBegin || column > wordBegin + word.size()) return std::nullopt;
  LineSpan span{lineNumber, wordBegin, wordBegin + word.size()};
  std::int64_t number = 0;
  bool numeric = numberOf(word, &number);
  if (line.key == "f") {
    if (std::optional<BehaviourFunction> function = findBehaviourFunction(word)) {
      return HoverHelp{functionHover(*function), span};
    }
    return HoverHelp{"**" + markdownEscaped(word) + "**\n\nNot a function the game knows.", span};
  }
  if (line.key == "v" && numeric) {
    SectionAt section = sectionAt(document, lineNumber);
    // Only the first number of a pair names something. The second is an amount, so it falls
    // through to the empty result below.
    bool first = pairLinesBefore(document, section, lineNumber) % 2 == 0;
    if (section.kind == SectionKind::kSuitableObjects && first) {
      if (objectLine(number).empty())
        return HoverHelp{"**" + std::to_string(number) + "**: not an object the game has", span};
      return HoverHelp{objectHover(number), span};
    }
    if (section.kind == SectionKind::kCompatibleTerrain && first) {
      return HoverHelp{"**Terrain " + std::to_string(number) + ": " + std::string(terrainName(number)) +
                           "**\n\nThe next `v` line gives the share of the exhibit the animal wants of it.",
                       span};
    }
    if (section.kind == SectionKind::kCompatibleAnimals && first) {
      std::string_view species = speciesName(number);
      if (species.empty()) return std::nullopt;
      return HoverHelp{"**" + std::to_string(number) + ": " + std::string(species) +
                           "** (species)\n\nThe next `v` line gives how well the animal gets on with it.",
                       span};
    }
    return std::nullopt;
  }
  // Reached only by keys other than "f" and "v", whose numbers have a meaning that does not depend
  // on the section.
  if (numeric) {
    for (const NamedValue& named : kNamedValues) {
      if (named.key != line.key) continue;
      std::string_view name = named.name(number);
      if (name.empty() || name == "?") return std::nullopt;
      return HoverHelp{
          "**" + std::to_string(number) + ": " + std::string(name) + "** (" + std::string(named.what) + ")", span};
    }
  }
  return std::nullopt;
}

CompletionHelp completionHelp(const TextDocument& document, std::int64_t lineNumber, std::size_t column) {
  CompletionHelp help;
  std::string_view text = document.line(lineNumber);
  // The column may lie past the line's end; clamping it keeps text[begin - 1] and substr in range.
  column = std::min(column, text.size());
  // The word being typed ends at the cursor.
  std::size_t begin = column;
  // These characters end a word. In "v = 94" with the cursor at column 6, begin goes back to 4, so
  // a choice replaces "94" and leaves the "= " alone.
  auto inWord = [](char c) { return c != ' ' && c != '\t' && c != '=' && c != ';' && c != '(' && c != ','; };
  while (begin > 0 && inWord(text[begin - 1])) --begin;
  help.replaced = {lineNumber, begin, column};
  std::string_view before = text.substr(0, begin);
  if (before.find(';') != std::string_view::npos) return help;  // in a comment
  std::size_t equals = before.find('=');
  SectionAt section = sectionAt(document, lineNumber);
  if (section.header == lineNumber) return help;  // a header being typed
  // No '=' before the word means that a key is being typed, and the section decides which keys are
  // offered.
  if (equals == std::string_view::npos) {
    if (before.find_first_not_of(" \t") != std::string_view::npos) return help;  // after the key
    auto add = [&](std::string_view key, std::string_view detail) {
      help.choices.push_back(
          {CompletionChoice::Kind::kKey, std::string(key), std::string(detail), sortKey(help.choices.size())});
    };
    switch (section.kind) {
      case SectionKind::kSuitableObjects:
      case SectionKind::kCompatibleTerrain:
      case SectionKind::kCompatibleAnimals: add("v", "one number of a pair"); break;
      case SectionKind::kBehaviourSet: add("f", "a behaviour function"); break;
      case SectionKind::kDefaultLcid: add("LCID", "the language of the names"); break;
      case SectionKind::kCharacteristicsStrings: add("cPrefIcon", "the icon of the preferred object"); break;
      case SectionKind::kCharacteristicsIntegers:
        // Characteristics are added first, so their sort keys place them ahead of the general
        // settings, which are offered too because they are read in whichever section they stand.
        for (const CharacteristicFacts& facts : characteristics()) add(facts.key, facts.values);
        for (const SettingFacts& facts : surveyedSettings()) add(facts.key, "setting");
        break;
      case SectionKind::kTop:
        for (const SettingFacts& facts : surveyedSettings()) add(facts.key, "setting");
        break;
      case SectionKind::kOther: break;
    }
    return help;
  }
  // After "key =": the key decides.
  ScannedLine line;
  // The line is scanned only now, since a key still being typed needs nothing but the text before
  // the cursor.
  if (!scanned(document, lineNumber, &line)) return help;
  if (line.key == "f") {
    for (const BehaviourFunction& function : behaviourFunctions()) {
      help.choices.push_back({CompletionChoice::Kind::kFunction, std::string(function.name),
                              std::string(function.summary), sortKey(help.choices.size())});
    }
    return help;
  }
  // The second number of a pair is an amount, for which there is no list to offer. The current
  // line is not counted, so the value being typed does not affect its own place in the pair.
  if (line.key != "v" || pairLinesBefore(document, section, lineNumber) % 2 != 0) return help;
  if (section.kind == SectionKind::kSuitableObjects) {
    // The habitat codes come before the single objects, and the sort keys keep them there.
    for (std::int64_t habitat = 9400; habitat <= 9414; ++habitat) {
      help.choices.push_back(
          {CompletionChoice::Kind::kValue, std::to_string(habitat), objectLine(habitat), sortKey(help.choices.size())});
    }
    // A copy is sorted, because findObjectPosition gives positions in catalogueRows() and those
    // rows must keep their order.
    std::vector<CatalogueEntry> byId(catalogueRows().begin(), catalogueRows().end());
    std::sort(byId.begin(), byId.end(), [](const CatalogueEntry& a, const CatalogueEntry& b) { return a.id < b.id; });
    for (const CatalogueEntry& entry : byId) {
      help.choices.push_back({CompletionChoice::Kind::kValue, std::to_string(entry.id),
                              std::string(entry.name) + " (" + std::string(kindName(entry.kind)) + ")",
                              sortKey(help.choices.size())});
    }
  } else if (section.kind == SectionKind::kCompatibleTerrain) {
    for (std::int64_t terrain = 0; terrain <= 16; ++terrain) {
      help.choices.push_back({CompletionChoice::Kind::kValue, std::to_string(terrain),
                              std::string(terrainName(terrain)), sortKey(help.choices.size())});
    }
  }
  // In other sections the choices are still empty here, but the replaced span is set.
  return help;
}

}  // namespace zoocheck
