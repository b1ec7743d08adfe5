#include "lint/suppressions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <istream>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "findings/emitter.h"
#include "findings/finding.h"
#include "findings/rule_catalogue.h"

namespace zoocheck {
namespace {

// Of a very long line only this much is read for a comment or hashed; the rest is passed over.
constexpr std::size_t kMaxLineKept = 4096;
// Read through a buffer on the stack, which costs no allocation per file.
constexpr std::size_t kReadSize = 1 << 12;

constexpr std::string_view kMarker = "zoolint:";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

void suppressionsOfLine(std::string_view text, std::int64_t line, std::vector<InlineSuppression>* out) {
  std::size_t semicolon = text.find(';');
  if (semicolon == std::string_view::npos) return;
  std::size_t marker = text.find(kMarker, semicolon);
  if (marker == std::string_view::npos) return;
  // A comment that fills its line speaks of the next one; one after a setting, of its own line.
  bool wholeLine = trimmed(text.substr(0, semicolon)).empty();
  std::string_view rest = trimmed(text.substr(marker + kMarker.size()));
  std::int64_t appliesTo = wholeLine ? line + 1 : line;
  if (rest.starts_with("ignore-file")) {
    rest.remove_prefix(std::strlen("ignore-file"));
    appliesTo = 0;
  } else if (rest.starts_with("ignore")) {
    rest.remove_prefix(std::strlen("ignore"));
  } else {
    return;
  }
  if (!rest.empty() && !isBlank(rest.front())) return;  // "ignored", "ignore-files": not ours
  rest = rest.substr(0, rest.find(';'));
  // Ids and names separated by commas; a word followed by a blank and more text ends the list, so that a
  // reason may follow ("ignore ZT205 the keeper wants it so").
  while (true) {
    rest = trimmed(rest);
    std::size_t end = rest.find_first_of(", \t");
    std::string_view word = rest.substr(0, end);
    if (!word.empty()) out->push_back({line, appliesTo, std::string(word), findRule(word), false});
    if (end == std::string_view::npos) break;
    std::string_view after = trimmed(rest.substr(end));
    if (!after.starts_with(",")) break;
    rest = after.substr(1);
  }
}

std::uint64_t lineTextHash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
  for (char c : trimmed(text)) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

FileComments readFileComments(std::istream& in, const std::vector<std::int64_t>& hashLines) {
  FileComments comments;
  char buffer[kReadSize];
  std::string carried;  // the start of a line that goes on in the next read, at most kMaxLineKept bytes
  std::int64_t number = 1;
  auto wanted = hashLines.begin();
  // Most lines hold no comment and no finding: they are passed over without being copied.
  auto endLine = [&](std::string_view line) {
    if (line.size() > kMaxLineKept) line = line.substr(0, kMaxLineKept);
    if (std::memchr(line.data(), ';', line.size()) != nullptr) suppressionsOfLine(line, number, &comments.suppressions);
    while (wanted != hashLines.end() && std::max<std::int64_t>(*wanted, 1) < number) ++wanted;
    if (wanted != hashLines.end() && std::max<std::int64_t>(*wanted, 1) == number) {
      comments.lineHashes[number] = lineTextHash(line);
    }
    ++number;
  };
  bool any = false;
  while (in.read(buffer, kReadSize) || in.gcount() > 0) {
    std::string_view chunk(buffer, static_cast<std::size_t>(in.gcount()));
    any = true;
    while (!chunk.empty()) {
      const char* newline = static_cast<const char*>(std::memchr(chunk.data(), '\n', chunk.size()));
      std::size_t length = newline == nullptr ? chunk.size() : static_cast<std::size_t>(newline - chunk.data());
      std::string_view piece = chunk.substr(0, length);
      if (newline == nullptr) {
        if (carried.size() < kMaxLineKept) carried.append(piece.substr(0, kMaxLineKept - carried.size()));
        break;
      }
      if (carried.empty()) {
        endLine(piece);
      } else {
        if (carried.size() < kMaxLineKept) carried.append(piece.substr(0, kMaxLineKept - carried.size()));
        endLine(carried);
        carried.clear();
      }
      chunk.remove_prefix(length + 1);
    }
  }
  if (!carried.empty() || !any) endLine(carried);
  // Line 0 stands for the whole file, whose hash is that of its first line.
  if (comments.lineHashes.contains(1)) comments.lineHashes[0] = comments.lineHashes[1];
  return comments;
}

namespace {

// The comments that name one rule for one line (0: the whole file), and whether they are marked used yet,
// so that each comment is marked once however many findings it silences.
struct CommentGroup {
  std::vector<InlineSuppression*> comments;
  bool marked = false;
};

struct CommentKey {
  std::int64_t appliesTo;
  const Rule* rule;
  bool operator==(const CommentKey&) const = default;
};

struct CommentKeyHash {
  std::size_t operator()(const CommentKey& key) const {
    return std::hash<std::int64_t>()(key.appliesTo) * 31 + std::hash<const Rule*>()(key.rule);
  }
};

// Whether a group silences the finding; marks the group's comments used the first time.
bool silences(std::unordered_map<CommentKey, CommentGroup, CommentKeyHash>& groups, CommentKey key) {
  auto group = groups.find(key);
  if (group == groups.end()) return false;
  if (!group->second.marked) {
    for (InlineSuppression* comment : group->second.comments) comment->used = true;
    group->second.marked = true;
  }
  return true;
}

}  // namespace

// Each comment and policy entry is looked up by its rule (and line), so that the time grows with the
// comments plus the findings, never with their product.
void applySuppressions(const FilePolicy& policy, std::vector<InlineSuppression>& comments,
                       std::vector<LintFinding>& findings) {
  std::unordered_map<CommentKey, CommentGroup, CommentKeyHash> groups;
  for (InlineSuppression& comment : comments) {
    if (comment.rule != nullptr) groups[{comment.appliesTo, comment.rule}].comments.push_back(&comment);
  }
  std::unordered_map<const Rule*, std::vector<RuleEntry*>> ignored;
  for (RuleEntry* entry : policy.ignore) ignored[entry->rule].push_back(entry);
  std::unordered_set<const Rule*> selected;
  for (const RuleEntry* entry : policy.select) selected.insert(entry->rule);
  for (LintFinding& finding : findings) {
    const Rule* rule = finding.rule;
    if (auto severity = policy.severity.find(rule); severity != policy.severity.end()) {
      finding.severity = severity->second;
    }
    bool onLine = silences(groups, {finding.line, rule});
    bool inFile = finding.line != 0 && silences(groups, {0, rule});
    if ((onLine || inFile) && finding.suppression == Suppression::kNone) finding.suppression = Suppression::kInSource;
    if (auto entries = ignored.find(rule); entries != ignored.end()) {
      // Files are checked on several threads at once, each marking the entries of the policies they share.
      for (RuleEntry* entry : entries->second) entry->used.set();
      entries->second.clear();  // marked once; the rule stays ignored
      if (finding.suppression == Suppression::kNone) finding.suppression = Suppression::kExternal;
    }
    if (policy.selectGiven && !selected.contains(rule) && finding.suppression == Suppression::kNone) {
      finding.suppression = Suppression::kExternal;
    }
  }
}

LintFinding keptFinding(const Finding& finding, TextArena& texts) {
  LintFinding kept;
  kept.rule = finding.rule;
  kept.severity = finding.rule->severity;
  kept.text = texts.add(finding.text);
  kept.line = finding.line;
  kept.column = finding.column;
  kept.length = finding.length;
  kept.fix = finding.fix;
  return kept;
}

LintFinding unusedSuppression(std::string_view word, const Rule* rule, std::int64_t line, TextArena& texts) {
  std::string named;
  if (rule == nullptr) {
    named.append("'").append(word).append("', which is not a rule,");
  } else {
    named.append(rule->id).append(" (").append(rule->name).append(")");
  }
  // Through the one door, as every rule's findings.
  std::vector<Finding> found;
  FindingCollector collector(&found);
  Emitter emitter(nullptr, &collector);
  emitter.emit(ruleNamed("unused-suppression"), Location(line), {named});
  return keptFinding(found.front(), texts);
}

std::vector<LintFinding> unusedSuppressionFindings(const std::vector<InlineSuppression>& comments, TextArena& texts) {
  std::vector<LintFinding> findings;
  for (const InlineSuppression& comment : comments) {
    if (!comment.used) findings.push_back(unusedSuppression(comment.word, comment.rule, comment.line, texts));
  }
  return findings;
}

}  // namespace zoocheck
