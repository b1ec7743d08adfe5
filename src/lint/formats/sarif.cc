// A SARIF 2.1.0 log, as code scanning reads it.
#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "findings/rule.h"
#include "lint/formats/format_writing.h"
#include "lint/rule_help.h"

namespace zoocheck {
namespace {

// The 64-bit FNV-1a hash: small, fixed for ever, the same on every platform.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull) {
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string hex64(std::uint64_t value) {
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kHexDigits[value & 0xf];
  return text;
}

// Percent-encodes every byte outside the unreserved set and '/'.
void appendEncoded(std::string* uri, std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      uri->push_back(c);
    } else {
      uri->push_back('%');
      uri->push_back(kHexDigits[byte >> 4]);
      uri->push_back(kHexDigits[byte & 0xf]);
    }
  }
}

// A SARIF 2.1.0 log with one run, written as the files come: the driver with every rule of the catalogue
// first, then each result, then the artifacts that the results inside archives point at, and last the
// invocation with the notifications about skipped and unreadable paths.
class SarifOutput : public LintOutput {
 public:
  SarifOutput(std::ostream& out, const OutputOptions& options) : out_(out) {
    json driver = {{"name", "zoolint"},
                   {"fullName", "zoolint, the checker of Zoo Tycoon animal files"},
                   {"version", options.toolVersion},
                   {"semanticVersion", options.toolVersion}};
    json rulesJson = json::array();
    std::span<const Rule> rules = allRules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const Rule& rule = rules[i];
      RuleHelp help = ruleHelp(rule);
      rulesJson.push_back({{"id", rule.id},
                           {"name", rule.name},
                           {"shortDescription", {{"text", rule.summary}}},
                           {"fullDescription", {{"text", help.description}}},
                           {"help", {{"text", help.text}, {"markdown", help.markdown}}},
                           {"defaultConfiguration", {{"level", sarifLevel(rule.severity)}}}});
    }
    std::string head = dumped(driver);
    head.pop_back();  // the driver's closing brace: its rules follow, one a line
    out_ << "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n  \"version\": \"2.1.0\",\n"
            "  \"runs\": [\n    {\n      \"tool\": {\"driver\": "
         << head << ",\"rules\":[";
    for (std::size_t i = 0; i < rulesJson.size(); ++i)
      out_ << (i == 0 ? "\n        " : ",\n        ") << dumped(rulesJson[i]);
    out_ << "\n      ]}},\n      \"automationDetails\": {\"id\": \"zoolint/\"},\n      \"results\": [";
  }

  // Each result starts with a comma, which write leaves out before the run's first. An entry of an archive
  // names its artifact by an index that only write knows: part leaves its places open (indexAt).
  FilePart part(const FileResult& result, LintOutput* writeTo) const override {
    FilePart part;
    part.writeTo = writeTo;
    if (result.findings.empty()) return part;
    // {"uri":...} or, for an archive's entry, {"uri":...,"index":N}: the same for every result of the file.
    std::string artifactLocation = "{\"uri\":";
    if (result.archive.empty()) {
      appendJsonString(&artifactLocation, artifactUri(result.path));
      artifactLocation.push_back('}');
    } else {
      appendJsonString(&artifactLocation, memberUri(result.member));
      artifactLocation.append(",\"index\":");
      part.archive = result.archive;
      part.member = result.member;
    }
    std::map<std::uint64_t, int> seen;  // fingerprints of the same rule and line text, counted apart
    std::string& text = part.text;
    for (const LintFinding& finding : result.findings) {
      std::string key(finding.rule->id);
      key.append(1, '\0').append(result.path).append(1, '\0').append(hex64(finding.lineHash));
      std::uint64_t fingerprint = fnv1a(key);
      text.append(",\n        {\"ruleId\":");
      appendJsonString(&text, finding.rule->id);
      // The driver lists the catalogue in its order, so a rule's index is its place there.
      std::span<const Rule> rules = allRules();
      if (finding.rule >= rules.data() && finding.rule < rules.data() + rules.size()) {
        text.append(",\"ruleIndex\":").append(std::to_string(finding.rule - rules.data()));
      }
      text.append(",\"level\":\"").append(sarifLevel(finding.severity)).append("\",\"message\":{\"text\":");
      appendJsonString(&text, finding.text);
      text.append("},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":");
      appendArtifactLocation(&part, artifactLocation);
      text.append(",\"region\":{\"startLine\":").append(std::to_string(shownLine(finding)));
      if (finding.column > 0) {
        text.append(",\"startColumn\":").append(std::to_string(finding.column));
        text.append(",\"endColumn\":").append(std::to_string(finding.column + std::max(finding.length, 1)));
      }
      text.append("}}}]");
      if (!finding.related.empty()) appendRelated(&part, finding, artifactLocation);
      text.append(",\"partialFingerprints\":{\"primaryLocationLineHash\":\"").append(hex64(fingerprint));
      text.append(":").append(std::to_string(++seen[fingerprint])).append("\"}");
      if (isSuppressed(finding)) {
        text.append(",\"suppressions\":[{\"kind\":\"").append(suppressionKind(finding.suppression)).append("\"}]");
      }
      if (!finding.fix.empty() || hasRename(finding)) appendFixes(&part, finding, artifactLocation);
      text.push_back('}');
      ++part.items;
      writeIfFull(&part);
    }
    return part;
  }

  void write(FilePart& part) override {
    if (part.items == 0) return;
    std::size_t from = resultsWritten_ == 0 ? 1 : 0;  // the comma before the run's first result
    resultsWritten_ += part.items;
    if (!part.indexAt.empty()) {
      std::string index = std::to_string(memberArtifact(part.archive, part.member));
      for (std::size_t at : part.indexAt) {
        out_.write(part.text.data() + from, static_cast<std::streamsize>(at - from));
        out_ << index;
        from = at;
      }
    }
    out_.write(part.text.data() + from, static_cast<std::streamsize>(part.text.size() - from));
  }

  // A result's artifactLocation: whole for a file of its own; for an archive's entry its index is left
  // open, then the object closed.
  static void appendArtifactLocation(FilePart* part, const std::string& artifactLocation) {
    part->text.append(artifactLocation);
    if (part->archive.empty()) return;
    part->indexAt.push_back(part->text.size());
    part->text.push_back('}');
  }

  // The near misses the finding points at, each a location of the same file with its message.
  static void appendRelated(FilePart* part, const LintFinding& finding, const std::string& artifactLocation) {
    std::string* text = &part->text;
    text->append(",\"relatedLocations\":[");
    for (std::size_t i = 0; i < finding.related.size(); ++i) {
      const RelatedLocation& note = finding.related[i];
      text->append(i == 0 ? "{\"id\":" : ",{\"id\":").append(std::to_string(i));
      text->append(",\"physicalLocation\":{\"artifactLocation\":");
      appendArtifactLocation(part, artifactLocation);
      text->append(",\"region\":{\"startLine\":").append(std::to_string(note.line > 0 ? note.line : 1));
      if (note.column > 0) {
        text->append(",\"startColumn\":").append(std::to_string(note.column));
        text->append(",\"endColumn\":").append(std::to_string(note.column + std::max(note.length, 1)));
      }
      text->append("}},\"message\":{\"text\":");
      appendJsonString(text, note.message);
      text->append("}}");
    }
    text->push_back(']');
  }

  static bool hasRename(const LintFinding& finding) {
    return std::any_of(finding.related.begin(), finding.related.end(),
                       [](const RelatedLocation& note) { return !note.rename.empty(); });
  }

  // The fixes as SARIF gives them: first the removals that --fix makes, then each rename of a near miss,
  // which --fix never makes and which its properties mark as unsafe ("zoolint-unsafe": true).
  static void appendFixes(FilePart* part, const LintFinding& finding, const std::string& artifactLocation) {
    std::string* text = &part->text;
    text->append(",\"fixes\":[");
    bool first = true;
    if (!finding.fix.empty()) {
      appendFix(part, "Remove the lines that zoolint --fix removes", finding.fix, artifactLocation, false);
      first = false;
    }
    for (const RelatedLocation& note : finding.related) {
      if (note.rename.empty()) continue;
      if (!first) text->push_back(',');
      first = false;
      std::string description = "Rename '";
      description.append(note.lineText.substr(
          std::min<std::size_t>(note.lineText.size(), static_cast<std::size_t>(note.rename.front().column - 1)),
          static_cast<std::size_t>(note.rename.front().length)));
      description.append("' to ").append(note.rename.front().replacement);
      description.append(", as zoolint --fix-unsafe does (not a safe fix: it changes what the checker reads)");
      appendFix(part, description, note.rename, artifactLocation, true);
    }
    text->push_back(']');
  }

  // One fix: one change of the file, a replacement per edit. A removed line is the region from its start to
  // the start of the line after it, so that its line end goes with it.
  static void appendFix(FilePart* part, std::string_view description, const std::vector<Edit>& edits,
                        const std::string& artifactLocation, bool unsafe) {
    std::string* text = &part->text;
    text->append("{\"description\":{\"text\":");
    appendJsonString(text, description);
    text->append("},\"artifactChanges\":[{\"artifactLocation\":");
    appendArtifactLocation(part, artifactLocation);
    text->append(",\"replacements\":[");
    for (std::size_t i = 0; i < edits.size(); ++i) {
      const Edit& edit = edits[i];
      std::string line = std::to_string(edit.line);
      text->append(i == 0 ? "{" : ",{");
      if (edit.kind == Edit::Kind::kRemoveLine) {
        text->append("\"deletedRegion\":{\"startLine\":").append(line).append(",\"startColumn\":1,\"endLine\":");
        text->append(std::to_string(edit.line + 1)).append(",\"endColumn\":1}}");
      } else {
        text->append("\"deletedRegion\":{\"startLine\":").append(line).append(",\"startColumn\":");
        text->append(std::to_string(edit.column)).append(",\"endColumn\":");
        text->append(std::to_string(edit.column + edit.length)).append("},\"insertedContent\":{\"text\":");
        appendJsonString(text, edit.replacement);
        text->append("}}");
      }
    }
    text->append("]}]");
    if (unsafe) text->append(",\"properties\":{\"zoolint-unsafe\":true}");
    text->push_back('}');
  }

  void skipped(const ShownPath& where, std::string_view reason) override {
    notifications_.push_back(notification("note", where, std::string(reason)));
  }

  void unreadable(const ShownPath& where, const std::string& message) override {
    notifications_.push_back(notification("error", where, message));
    successful_ = false;
  }

  void finish(const Totals&) override {
    out_ << (resultsWritten_ == 0 ? "]" : "\n      ]");
    if (!artifacts_.empty()) {
      out_ << ",\n      \"artifacts\": [";
      for (std::size_t i = 0; i < artifacts_.size(); ++i)
        out_ << (i == 0 ? "\n        " : ",\n        ") << dumped(artifacts_[i]);
      out_ << "\n      ]";
    }
    json invocation = {{"executionSuccessful", successful_}};
    if (!notifications_.empty()) invocation["toolExecutionNotifications"] = std::move(notifications_);
    out_ << ",\n      \"invocations\": [" << dumped(invocation) << "]\n    }\n  ]\n}\n";
  }

 private:
  // A path inside an archive is named as the results name it: relative to its archive, the parent.
  json notification(std::string_view level, const ShownPath& where, const std::string& message) {
    json location = {{"uri", artifactUri(where.path)}};
    if (!where.archive.empty()) {
      location = {{"uri", memberUri(where.member)}, {"index", memberArtifact(where.archive, where.member)}};
    }
    return {{"level", level},
            {"message", {{"text", std::string(where.path) + ": " + message}}},
            {"locations", json::array({{{"physicalLocation", {{"artifactLocation", std::move(location)}}}}})}};
  }

  // The artifact of an archive entry, its archive the parent; both made on first use.
  std::size_t memberArtifact(std::string_view archivePath, std::string_view memberName) {
    auto [archive, archiveAdded] = artifactIndex_.try_emplace({std::string(archivePath), ""}, artifacts_.size());
    if (archiveAdded) artifacts_.push_back({{"location", {{"uri", artifactUri(archivePath)}}}});
    auto [member, memberAdded] =
        artifactIndex_.try_emplace({std::string(archivePath), std::string(memberName)}, artifacts_.size());
    if (memberAdded) {
      artifacts_.push_back({{"location", {{"uri", memberUri(memberName)}}}, {"parentIndex", archive->second}});
    }
    return member->second;
  }

  std::ostream& out_;
  std::size_t resultsWritten_ = 0;
  std::map<std::pair<std::string, std::string>, std::size_t> artifactIndex_;
  std::vector<json> artifacts_;
  json notifications_ = json::array();
  bool successful_ = true;
};

}  // namespace

std::unique_ptr<LintOutput> makeSarifOutput(std::ostream& out, const OutputOptions& options) {
  return std::make_unique<SarifOutput>(out, options);
}

std::string artifactUri(std::string_view path) {
  std::string generic(path);
#ifdef _WIN32
  // A separator only on Windows; elsewhere a backslash is part of a name and is encoded with it.
  for (char& c : generic) {
    if (c == '\\') c = '/';
  }
#endif
  std::string uri;
  std::string_view rest = generic;
  bool drive = rest.size() >= 3 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')) &&
               rest[1] == ':' && rest[2] == '/';
  if (drive) {
    uri = "file:///";
    uri.append(rest.substr(0, 2));
    rest.remove_prefix(2);
  } else if (rest.starts_with("/")) {
    uri = "file://";
  }
  appendEncoded(&uri, rest);
  return uri;
}

std::string memberUri(std::string_view name) {
  std::string uri;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view segment = name.substr(start, end - start);
    if (segment == "." || segment == "..") {
      for (std::size_t i = 0; i < segment.size(); ++i) uri.append("%2E");
    } else {
      appendEncoded(&uri, segment);
    }
    if (end < name.size()) uri.append(start == 0 && segment.empty() ? "%2F" : "/");
    start = end + 1;
  }
  return uri;
}

}  // namespace zoocheck
