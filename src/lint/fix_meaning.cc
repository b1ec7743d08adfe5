/*
 * Decides whether fixes that remove lines leave a configuration file's meaning as it was, given
 * its bytes before and after. Both texts are parsed into sections of key and value lines and, for
 * some lists, a map from id to value. Each removal is first judged against the conditions of the
 * rules that asked for it. Then the parsed file before, less those removals, is compared with the
 * parsed file after, and last the id maps are compared. An empty string means no problem;
 * otherwise the first one found comes back as text.
 */
#include "lint/fix_meaning.h"

#include <algorithm>
#include <set>

#include "lint/fixes.h"
#include "profile/line_keys.h"

namespace zoocheck {
namespace {

// The sections whose 'v' lines are pairs of an id and its value.
constexpr std::string_view kPairLists[] = {"cCompatibleAnimals", "cCompatibleTerrain", "cSuitableObjects"};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Ignores case for ASCII letters alone, whatever the locale; texts of different length are unequal
// because both ends are given to std::equal.
bool sameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// What a physical line is: nothing (blank or a comment), the header of a section, or a line of one.
struct LineRole {
  enum class Kind { kNothing, kHeader, kContent };
  Kind kind = Kind::kNothing;
  std::size_t section = 0;
  std::size_t index = 0;  // kContent: among the section's lines
};

// One parse of a file. roles has an entry for each physical line, blank ones included, so line n
// is at roles[n - 1], and its section and index lead into meaning.sections.
struct Reading {
  FileMeaning meaning;
  std::vector<LineRole> roles;  // by physical line, from index 0
};

Reading readingOf(std::string_view bytes) {
  Reading reading;
  std::vector<MeaningSection>& sections = reading.meaning.sections;
  // Section 0 holds what comes before the first header and keeps header 0, so sections is never
  // empty and sections.size() - 1 below cannot wrap.
  sections.emplace_back();
  std::int64_t number = 0;
  for (std::string_view line : physicalLines(bytes)) {
    ++number;
    // The '\n' has to go first, or the '\r' of a CRLF ending would not be last and would stay in
    // the text.
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string_view text = trimmed(line);
    LineRole role;
    role.section = sections.size() - 1;
    if (text.empty() || text.front() == ';') {
      reading.roles.push_back(role);
      continue;
    }
    if (text.front() == '[') {
      std::string_view name = text.substr(1);
      // Without a ']' find gives npos, and the rest of the line is the name.
      name = name.substr(0, name.find(']'));
      sections.push_back(MeaningSection{std::string(name), number, {}});
      role.kind = LineRole::Kind::kHeader;
      role.section = sections.size() - 1;
      reading.roles.push_back(role);
      continue;
    }
    MeaningLine content;
    content.line = number;
    std::size_t equals = text.find('=');
    // "a = 5 ; note" gives key "a" and value "5". A line without '=' is kept too, as a key with an
    // empty value, so that its loss still shows when the sections are compared.
    if (equals == std::string_view::npos) {
      content.key = std::string(trimmed(text.substr(0, text.find(';'))));
    } else {
      content.key = std::string(trimmed(text.substr(0, equals)));
      std::string_view value = text.substr(equals + 1);
      content.value = std::string(trimmed(value.substr(0, value.find(';'))));
    }
    role.kind = LineRole::Kind::kContent;
    role.section = sections.size() - 1;
    role.index = sections.back().lines.size();
    sections.back().lines.push_back(std::move(content));
    reading.roles.push_back(role);
  }
  for (const MeaningSection& section : sections) {
    if (section.header == 0 ||
        std::find(std::begin(kPairLists), std::end(kPairLists), section.name) == std::end(kPairLists)) {
      continue;
    }
    std::map<std::string, std::string>& values = reading.meaning.pairValues[section.name];
    // Pairing starts afresh in each section, though sections of one name share a map. The 'v'
    // values 7, 40, 8 give 7 -> 40, and the 8 without a partner is dropped; a later pair with the
    // same id overwrites the earlier one.
    const MeaningLine* id = nullptr;
    for (const MeaningLine& line : section.lines) {
      if (line.key != "v") continue;
      if (id == nullptr) {
        id = &line;
      } else {
        values[id->value] = line.value;
        id = nullptr;
      }
    }
  }
  return reading;
}

// Judges each removed line against the conditions of the rules whose fixes remove it.
class RemovalJudge {
 public:
  // Takes the first character of the first non-empty DefaultSubtype value, in whatever section it
  // stands. With none, defaultSubtype_ stays empty, and ZT310 then allows nothing.
  RemovalJudge(const Reading& before, const std::map<std::int64_t, std::set<std::string_view>>& rules,
               const std::set<std::int64_t>& removed)
      : before_(before), rules_(rules), removed_(removed) {
    for (const MeaningSection& section : before.meaning.sections) {
      for (const MeaningLine& line : section.lines) {
        if (line.key == "DefaultSubtype" && defaultSubtype_.empty() && !line.value.empty()) {
          defaultSubtype_ = line.value.substr(0, 1);
        }
      }
    }
  }

  // Empty when rule allows removing line (from 1); else why not.
  std::string problem(std::string_view rule, std::int64_t line) const {
    // line must be within the file; meaningProblem() checks that before it asks.
    const LineRole& role = before_.roles[static_cast<std::size_t>(line - 1)];
    const MeaningSection& section = before_.meaning.sections[role.section];
    // These two rules remove whole sections, so they are judged before the tests below, which
    // would refuse the section's header and its comments.
    if (rule == "ZT310" || rule == "ZT311") return sectionProblem(rule, line);
    if (role.kind == LineRole::Kind::kHeader) {
      if (rule == "ZT303" && section.name.empty() && section.lines.empty()) return {};
      return "it would remove the header [" + section.name + "]";
    }
    if (role.kind != LineRole::Kind::kContent) return "it would remove a comment or blank line";
    const MeaningLine& content = section.lines[role.index];
    if (rule == "ZT301") return duplicateProblem(role, content);
    if (rule == "ZT304" || rule == "ZT305" || rule == "ZT306" || rule == "ZT307") return zeroProblem(content);
    if ((rule == "ZT308" && section.name == "cSuitableObjects") ||
        (rule == "ZT309" && section.name == "cCompatibleTerrain")) {
      // Any 'v' line of the list passes here, even half a pair; what that does to the pairs is
      // found when meaningProblem() compares the id maps.
      if (content.key == "v") return {};
    }
    return "it would remove '" + content.key + " = " + content.value + "', which " + std::string(rule) +
           " does not allow";
  }

 private:
  bool inReadPlace(const MeaningLine& line, const MeaningSection& section) const {
    if (line.key == "LCID") return section.header != 0 && section.name == "defaultLCID";
    return !defaultSubtype_.empty() && section.header != 0 &&
           section.name == defaultSubtype_ + "/Characteristics/Integers";
  }

  // Of two equal lines, the one outside where the value is read, or the later of two in one section.
  std::string duplicateProblem(const LineRole& role, const MeaningLine& content) const {
    const MeaningSection& section = before_.meaning.sections[role.section];
    bool here = inReadPlace(content, section);
    for (std::size_t s = 0; s < before_.meaning.sections.size(); ++s) {
      const MeaningSection& other = before_.meaning.sections[s];
      for (const MeaningLine& copy : other.lines) {
        // A copy that is itself being removed does not count, or two equal lines could each
        // justify the loss of the other.
        if (copy.line == content.line || removed_.count(copy.line) > 0 || !(copy == content)) continue;
        if (s == role.section && copy.line < content.line) return {};
        if (!here && inReadPlace(copy, other)) return {};
      }
    }
    return "it would remove '" + content.key + " = " + content.value +
           "', and no copy of it stays where it is read or before it in its section";
  }

  // A '= 0' line, when no line gives the setting another value.
  std::string zeroProblem(const MeaningLine& content) const {
    if (content.value != "0") return "it would remove '" + content.key + " = " + content.value + "', which is not 0";
    for (const MeaningSection& section : before_.meaning.sections) {
      for (const MeaningLine& other : section.lines) {
        // Looks through all sections and ignores the case of the key. Values are compared as text,
        // so "00" or an empty value also counts as another value.
        if (sameLetters(other.key, content.key) && other.value != "0") {
          return "it would remove '" + content.key + " = 0' while line " + std::to_string(other.line) +
                 " gives it the value " + other.value;
        }
      }
    }
    return {};
  }

  // A whole section of the rule's kind that holds no line a pass reads as a setting, but for those that
  // the fix of another rule may remove; for ZT310 a copy of the default subtype's Animations section.
  std::string sectionProblem(std::string_view rule, std::int64_t line) const {
    // Asked for one line at a time, but the answer is about the whole section: its header and all
    // its content lines must be among the removals, so a partly removed section is refused at
    // whichever line is asked about.
    const LineRole& role = before_.roles[static_cast<std::size_t>(line - 1)];
    // A comment or blank line belongs to the section above it.
    const MeaningSection& section = before_.meaning.sections[role.section];
    std::string_view name = section.name;
    bool kind = false;
    if (rule == "ZT310") {
      kind = name.size() > 2 && name[1] == '/' && name.substr(2) == "Animations" && !defaultSubtype_.empty() &&
             name.substr(0, 1) != defaultSubtype_;
    } else {
      kind = name.size() > 2 && name[1] == '/' && name.substr(2) == "iCharacteristics/Integers";
    }
    if (section.header == 0 || !kind) {
      return "it would remove line " + std::to_string(line) + ", which is not in a section " + std::string(rule) +
             " is about";
    }
    if (removed_.count(section.header) == 0) return "it would leave the header [" + section.name + "]";
    for (const MeaningLine& content : section.lines) {
      if (removed_.count(content.line) == 0) {
        return "it would leave line " + std::to_string(content.line) + " of [" + section.name + "]";
      }
      // A key that classifyKey() recognises blocks the removal unless another rule would allow
      // that line to go by itself.
      if (classifyKey(content.key).kind != KeyKind::kOther && !removedByAnother(rule, content.line)) {
        return "it would remove [" + section.name + "] with '" + content.key + " = " + content.value + "' in it";
      }
    }
    if (rule == "ZT311") return {};
    for (const MeaningSection& other : before_.meaning.sections) {
      if (other.header != 0 && other.name == defaultSubtype_ + "/Animations" && other.lines == section.lines) return {};
    }
    return "it would remove [" + section.name + "], which is no copy of [" + defaultSubtype_ + "/Animations]";
  }

  // Whether a fix of another rule, one not about whole sections, may remove line.
  bool removedByAnother(std::string_view rule, std::int64_t line) const {
    auto by = rules_.find(line);
    if (by == rules_.end()) return false;
    return std::any_of(by->second.begin(), by->second.end(), [&](std::string_view other) {
      // Leaving out ZT310 and ZT311 keeps problem() from coming back through sectionProblem() to
      // here without end.
      return other != rule && other != "ZT310" && other != "ZT311" && problem(other, line).empty();
    });
  }

  // The judge refers to the caller's parse and sets without copying them, so they must outlive it.
  const Reading& before_;
  const std::map<std::int64_t, std::set<std::string_view>>& rules_;
  const std::set<std::int64_t>& removed_;
  std::string defaultSubtype_;
};

// An id that is not listed counts as "0", so dropping a pair whose value is 0 changes nothing,
// while dropping one with 40 does.
std::string valueOf(const std::map<std::string, std::string>& values, const std::string& id) {
  auto found = values.find(id);
  return found == values.end() ? "0" : found->second;
}

}  // namespace

FileMeaning meaningOf(std::string_view bytes) { return readingOf(bytes).meaning; }

std::string meaningProblem(std::string_view beforeBytes, std::string_view afterBytes,
                           const std::vector<Finding>& fixed) {
  std::map<std::int64_t, std::set<std::string_view>> rules;
  std::set<std::int64_t> removed;
  for (const Finding& finding : fixed) {
    for (const Edit& edit : finding.fix) {
      // Everything below reasons about whole lines, so a single edit within a line refuses the
      // whole set.
      if (edit.kind != Edit::Kind::kRemoveLine) return "it would change text within a line";
      rules[edit.line].insert(finding.rule->id);
      removed.insert(edit.line);
    }
  }
  Reading before = readingOf(beforeBytes);
  RemovalJudge judge(before, rules, removed);
  for (const auto& [line, by] : rules) {
    // Guards the index into roles that problem() takes from the line number.
    if (line < 1 || static_cast<std::size_t>(line) > before.roles.size()) return "it would remove no line of the file";
    std::string why;
    // Several rules may ask for the same line, and one that allows it is enough. When none does,
    // the reason given is that of the last rule in id order.
    for (std::string_view rule : by) {
      why = judge.problem(rule, line);
      if (why.empty()) break;
    }
    if (!why.empty()) return why;
  }

  // What is left must be what was there less exactly those lines and sections.
  std::vector<MeaningSection> expected;
  for (const MeaningSection& section : before.meaning.sections) {
    // The section can be dropped whole: a header gets past the judge only when its section has no
    // content lines or when all of them are removed too.
    if (section.header != 0 && removed.count(section.header) > 0) continue;
    MeaningSection kept{section.name, section.header, {}};
    for (const MeaningLine& line : section.lines) {
      if (removed.count(line.line) == 0) kept.lines.push_back(line);
    }
    expected.push_back(std::move(kept));
  }
  FileMeaning after = meaningOf(afterBytes);
  auto sameSection = [](const MeaningSection& a, const MeaningSection& b) {
    // Header line numbers differ once lines above are gone, so they are compared only as zero or
    // not, which keeps the lines before the first header apart from a section with an empty name.
    return (a.header == 0) == (b.header == 0) && a.name == b.name && a.lines == b.lines;
  };
  // With both ends given, a missing or extra section at the end also shows, as one iterator at its
  // end and the other not.
  auto [left, right] =
      std::mismatch(expected.begin(), expected.end(), after.sections.begin(), after.sections.end(), sameSection);
  if (left != expected.end() || right != after.sections.end()) {
    const MeaningSection& where = left != expected.end() ? *left : *right;
    return "it would change what " +
           (where.header == 0 ? std::string("the lines before the first header") : "[" + where.name + "]") + " holds";
  }

  // Equal sections are not enough, because removing one 'v' line re-pairs those after it: 7, 40,
  // 8, 50 without the 7 reads as 40 -> 8, and id 7 falls from 40 to 0. Lists and ids are gathered
  // from both sides, so that one found only before or only after is compared too.
  std::set<std::string> lists;
  for (const auto& [name, values] : before.meaning.pairValues) lists.insert(name);
  for (const auto& [name, values] : after.pairValues) lists.insert(name);
  for (const std::string& name : lists) {
    // operator[] adds an empty map for a list that one side lacks, and valueOf() then reads its
    // ids as "0".
    const std::map<std::string, std::string>& was = before.meaning.pairValues[name];
    const std::map<std::string, std::string>& now = after.pairValues[name];
    std::set<std::string> ids;
    for (const auto& [id, value] : was) ids.insert(id);
    for (const auto& [id, value] : now) ids.insert(id);
    for (const std::string& id : ids) {
      if (valueOf(was, id) != valueOf(now, id)) {
        return "it would change the value of " + id + " in [" + name + "] from " + valueOf(was, id) + " to " +
               valueOf(now, id);
      }
    }
  }
  return {};
}

}  // namespace zoocheck
