#include "lint/output_formats.h"

#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>
#include <vector>

#include "findings/rule.h"
#include "lint/lint_rules.h"
#include "lint/rule_help.h"

namespace zoocheck {
namespace {

using json = nlohmann::ordered_json;

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr int kJsonVersion = 1;  // of zoolint's own JSON and JSON lines: raised when a field changes meaning

struct FormatName {
  std::string_view name;
  OutputFormat format;
};
constexpr FormatName kFormats[] = {{"github", OutputFormat::kGithub},
                                   {"json", OutputFormat::kJson},
                                   {"jsonl", OutputFormat::kJsonLines},
                                   {"sarif", OutputFormat::kSarif},
                                   {"text", OutputFormat::kText}};

// The terminal colours of gcc's diagnostics, so that zoolint's lines look like every other tool's.
constexpr std::string_view kBold = "\x1b[1m", kReset = "\x1b[0m", kDim = "\x1b[2m";
constexpr std::string_view kSeverityColors[] = {"\x1b[1;31m", "\x1b[1;35m", "\x1b[1;36m"};

// Texts come from the animal files byte for byte and need not be UTF-8: invalid bytes become U+FFFD
// instead of making the whole document fail.
std::string dumped(const json& value, int indent = -1) {
  return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

void appendShown(std::string* line, std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
      line->append("\\x");
      line->push_back(kHexDigits[byte >> 4]);
      line->push_back(kHexDigits[byte & 0xf]);
    } else {
      line->push_back(c);
    }
  }
}

// The line and column that every format gives: line 1 for the file as a whole, column 1 for a whole line.
std::int64_t shownLine(const LintFinding& finding) { return finding.line > 0 ? finding.line : 1; }
std::int32_t shownColumn(const LintFinding& finding) { return finding.column > 0 ? finding.column : 1; }

bool isSuppressed(const LintFinding& finding) { return finding.suppression != Suppression::kNone; }

std::string_view suppressionKind(Suppression suppression) {
  return suppression == Suppression::kInSource ? "inSource" : "external";
}

std::string_view sarifLevel(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kEfficiency:
      return "note";
  }
  return "none";
}

json totalsJson(const Totals& totals) {
  return {{"files", totals.filesChecked},         {"skipped", totals.filesSkipped}, {"unreadable", totals.unreadable},
          {"errors", totals.errors},              {"warnings", totals.warnings},    {"efficiency", totals.efficiencyMessages},
          {"suppressed", totals.suppressed}};
}

// A finding's object; a JSON line's starts with its type.
json findingJson(const std::string& path, const LintFinding& finding, bool typed = false) {
  json object = typed ? json{{"type", "finding"}} : json::object();
  object.update({{"rule", finding.ruleId},
                 {"name", finding.ruleName},
                 {"path", path},
                 {"severity", severityWord(finding.severity)},
                 {"line", shownLine(finding)},
                 {"column", shownColumn(finding)},
                 {"text", finding.text}});
  if (isSuppressed(finding)) object["suppression"] = suppressionKind(finding.suppression);
  return object;
}

class TextOutput : public LintOutput {
 public:
  TextOutput(std::ostream& out, bool color) : out_(out), color_(color) {}
  void file(const FileResult& result) override {
    for (const LintFinding& finding : result.findings) {
      if (!isSuppressed(finding)) out_ << findingLine(result.path, finding, color_) << '\n';
    }
  }
  void skipped(const std::string&, std::string_view) override {}
  void unreadable(const std::string&, const std::string&) override {}
  void finish(const Totals&) override {}

 private:
  std::ostream& out_;
  bool color_;
};

class ReportOutput : public LintOutput {
 public:
  explicit ReportOutput(std::ostream& out) : out_(out) {}
  void file(const FileResult& result) override { out_ << result.report; }
  void skipped(const std::string&, std::string_view) override {}
  void unreadable(const std::string&, const std::string&) override {}
  void finish(const Totals&) override {}

 private:
  std::ostream& out_;
};

// A workflow command's data and property values escaped as the runner reads them.
std::string workflowEscaped(std::string_view text, bool property) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '%':
        escaped += "%25";
        break;
      case '\r':
        escaped += "%0D";
        break;
      case '\n':
        escaped += "%0A";
        break;
      case ':':
        escaped += property ? "%3A" : ":";
        break;
      case ',':
        escaped += property ? "%2C" : ",";
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

class GithubOutput : public LintOutput {
 public:
  explicit GithubOutput(std::ostream& out) : out_(out) {}
  void file(const FileResult& result) override {
    for (const LintFinding& finding : result.findings) {
      if (!isSuppressed(finding)) out_ << workflowCommand(result.path, finding) << '\n';
    }
  }
  void skipped(const std::string& path, std::string_view reason) override {
    out_ << "::notice file=" << workflowEscaped(path, true) << ",title=skipped::" << workflowEscaped(reason, false)
         << '\n';
  }
  void unreadable(const std::string& path, const std::string& message) override {
    out_ << "::error file=" << workflowEscaped(path, true) << ",title=unreadable::" << workflowEscaped(message, false)
         << '\n';
  }
  void finish(const Totals&) override {}

 private:
  std::ostream& out_;
};

// One document, written as the files come: each file's object when it arrives, the lists of skipped
// and unreadable paths (short, and not known before the end) and the counts at the end.
class JsonOutput : public LintOutput {
 public:
  explicit JsonOutput(std::ostream& out) : out_(out) {}
  void file(const FileResult& result) override {
    out_ << (filesWritten_++ == 0 ? "{\n  \"version\": " + std::to_string(kJsonVersion) + ",\n  \"files\": [\n" : ",\n");
    std::int64_t counts[3] = {0, 0, 0};
    out_ << "    {\"path\": " << dumped(result.path) << ", \"findings\": [";
    bool first = true;
    for (const LintFinding& finding : result.findings) {
      if (isSuppressed(finding)) continue;
      ++counts[static_cast<int>(finding.severity)];
      out_ << (first ? "\n      " : ",\n      ") << dumped(findingJson(result.path, finding));
      first = false;
    }
    out_ << (first ? "]" : "\n    ]") << ", \"suppressed\": [";
    first = true;
    for (const LintFinding& finding : result.findings) {
      if (!isSuppressed(finding)) continue;
      out_ << (first ? "\n      " : ",\n      ") << dumped(findingJson(result.path, finding));
      first = false;
    }
    out_ << (first ? "]" : "\n    ]") << ", \"errors\": " << counts[0] << ", \"warnings\": " << counts[1]
         << ", \"efficiency\": " << counts[2] << "}";
  }
  void skipped(const std::string& path, std::string_view reason) override {
    skipped_.push_back({{"path", path}, {"reason", reason}});
  }
  void unreadable(const std::string& path, const std::string& message) override {
    unreadable_.push_back({{"path", path}, {"message", message}});
  }
  void finish(const Totals& totals) override {
    out_ << (filesWritten_ == 0 ? "{\n  \"version\": " + std::to_string(kJsonVersion) + ",\n  \"files\": [],\n"
                                : "\n  ],\n");
    out_ << "  \"skipped\": " << list(skipped_) << ",\n  \"unreadable\": " << list(unreadable_)
         << ",\n  \"counts\": " << dumped(totalsJson(totals)) << "\n}\n";
  }

 private:
  static std::string list(const std::vector<json>& items) {
    if (items.empty()) return "[]";
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "\n    " : ",\n    ") + dumped(items[i]);
    return text + "\n  ]";
  }

  std::ostream& out_;
  std::size_t filesWritten_ = 0;
  std::vector<json> skipped_;
  std::vector<json> unreadable_;
};

// One JSON object a line: each finding, each skipped and unreadable path, and the counts last.
class JsonLinesOutput : public LintOutput {
 public:
  explicit JsonLinesOutput(std::ostream& out) : out_(out) {}
  void file(const FileResult& result) override {
    for (const LintFinding& finding : result.findings) {
      if (isSuppressed(finding)) continue;
      out_ << dumped(findingJson(result.path, finding, true)) << '\n';
    }
  }
  void skipped(const std::string& path, std::string_view reason) override {
    out_ << dumped({{"type", "skipped"}, {"path", path}, {"reason", reason}}) << '\n';
  }
  void unreadable(const std::string& path, const std::string& message) override {
    out_ << dumped({{"type", "unreadable"}, {"path", path}, {"message", message}}) << '\n';
  }
  void finish(const Totals& totals) override {
    json object = {{"type", "summary"}, {"version", kJsonVersion}};
    object.update(totalsJson(totals));
    out_ << dumped(object) << '\n';
  }

 private:
  std::ostream& out_;
};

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
    std::vector<const Rule*> rules;
    for (const Rule& rule : allRules()) rules.push_back(&rule);
    for (const Rule& rule : lintRules()) rules.push_back(&rule);
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const Rule& rule = *rules[i];
      ruleIndex_.emplace(rule.id, i);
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
    for (std::size_t i = 0; i < rulesJson.size(); ++i) out_ << (i == 0 ? "\n        " : ",\n        ") << dumped(rulesJson[i]);
    out_ << "\n      ]}},\n      \"automationDetails\": {\"id\": \"zoolint/\"},\n      \"results\": [";
  }

  void file(const FileResult& result) override {
    if (result.findings.empty()) return;
    json artifactLocation = {{"uri", artifactUri(result.path)}};
    if (!result.archive.empty()) {
      artifactLocation = {{"uri", memberUri(result.member)}, {"index", memberArtifact(result)}};
    }
    std::map<std::uint64_t, int> seen;  // fingerprints of the same rule and line text, counted apart
    for (const LintFinding& finding : result.findings) {
      json region = {{"startLine", shownLine(finding)}};
      if (finding.column > 0) {
        region["startColumn"] = finding.column;
        region["endColumn"] = finding.column + std::max(finding.length, 1);
      }
      std::string key(finding.ruleId);
      key.append(1, '\0').append(result.path).append(1, '\0').append(hex64(finding.lineHash));
      std::uint64_t fingerprint = fnv1a(key);
      json entry = {{"ruleId", finding.ruleId}};
      auto rule = ruleIndex_.find(finding.ruleId);
      if (rule != ruleIndex_.end()) entry["ruleIndex"] = rule->second;
      entry["level"] = sarifLevel(finding.severity);
      entry["message"] = {{"text", finding.text}};
      entry["locations"] =
          json::array({{{"physicalLocation", {{"artifactLocation", artifactLocation}, {"region", std::move(region)}}}}});
      entry["partialFingerprints"] = {
          {"primaryLocationLineHash", hex64(fingerprint) + ":" + std::to_string(++seen[fingerprint])}};
      if (isSuppressed(finding)) entry["suppressions"] = json::array({{{"kind", suppressionKind(finding.suppression)}}});
      out_ << (resultsWritten_++ == 0 ? "\n        " : ",\n        ") << dumped(entry);
    }
  }

  void skipped(const std::string& path, std::string_view reason) override {
    notifications_.push_back(notification("note", path, std::string(reason)));
  }

  void unreadable(const std::string& path, const std::string& message) override {
    notifications_.push_back(notification("error", path, message));
    successful_ = false;
  }

  void finish(const Totals&) override {
    out_ << (resultsWritten_ == 0 ? "]" : "\n      ]");
    if (!artifacts_.empty()) {
      out_ << ",\n      \"artifacts\": [";
      for (std::size_t i = 0; i < artifacts_.size(); ++i) out_ << (i == 0 ? "\n        " : ",\n        ") << dumped(artifacts_[i]);
      out_ << "\n      ]";
    }
    json invocation = {{"executionSuccessful", successful_}};
    if (!notifications_.empty()) invocation["toolExecutionNotifications"] = std::move(notifications_);
    out_ << ",\n      \"invocations\": [" << dumped(invocation) << "]\n    }\n  ]\n}\n";
  }

 private:
  static json notification(std::string_view level, const std::string& path, const std::string& message) {
    return {{"level", level},
            {"message", {{"text", path + ": " + message}}},
            {"locations", json::array({{{"physicalLocation", {{"artifactLocation", {{"uri", artifactUri(path)}}}}}}})}};
  }

  // The artifact of an archive entry, its archive the parent; both made on first use.
  std::size_t memberArtifact(const FileResult& result) {
    auto [archive, archiveAdded] = artifactIndex_.try_emplace({result.archive, ""}, artifacts_.size());
    if (archiveAdded) artifacts_.push_back({{"location", {{"uri", artifactUri(result.archive)}}}});
    auto [member, memberAdded] = artifactIndex_.try_emplace({result.archive, result.member}, artifacts_.size());
    if (memberAdded) {
      artifacts_.push_back({{"location", {{"uri", memberUri(result.member)}}}, {"parentIndex", archive->second}});
    }
    return member->second;
  }

  std::ostream& out_;
  std::map<std::string_view, std::size_t> ruleIndex_;
  std::size_t resultsWritten_ = 0;
  std::map<std::pair<std::string, std::string>, std::size_t> artifactIndex_;
  std::vector<json> artifacts_;
  json notifications_ = json::array();
  bool successful_ = true;
};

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

}  // namespace

std::optional<OutputFormat> outputFormatNamed(std::string_view name) {
  for (const FormatName& row : kFormats) {
    if (row.name == name) return row.format;
  }
  return std::nullopt;
}

std::vector<std::string> outputFormatNames() {
  std::vector<std::string> names;
  for (const FormatName& row : kFormats) names.emplace_back(row.name);
  return names;
}

std::string_view severityWord(Severity severity) { return sarifLevel(severity); }

std::unique_ptr<LintOutput> makeOutput(OutputFormat format, std::ostream& out, const OutputOptions& options) {
  switch (format) {
    case OutputFormat::kText:
      return std::make_unique<TextOutput>(out, options.color);
    case OutputFormat::kGithub:
      return std::make_unique<GithubOutput>(out);
    case OutputFormat::kJson:
      return std::make_unique<JsonOutput>(out);
    case OutputFormat::kJsonLines:
      return std::make_unique<JsonLinesOutput>(out);
    case OutputFormat::kSarif:
      return std::make_unique<SarifOutput>(out, options);
    case OutputFormat::kReport:
      return std::make_unique<ReportOutput>(out);
  }
  return nullptr;
}

std::string shownOnOneLine(std::string_view text) {
  std::string line;
  appendShown(&line, text);
  return line;
}

std::string findingLine(const std::string& path, const LintFinding& finding, bool color) {
  std::string line;
  if (color) line.append(kBold);
  appendShown(&line, path);
  line.append(":").append(std::to_string(shownLine(finding)));
  line.append(":").append(std::to_string(shownColumn(finding))).append(":");
  if (color) line.append(kReset);
  line.append(" ");
  if (color) line.append(kSeverityColors[static_cast<int>(finding.severity)]);
  line.append(severityWord(finding.severity)).append(":");
  if (color) line.append(kReset);
  line.append(" ");
  appendShown(&line, finding.text);
  line.append(" ");
  if (color) line.append(kDim);
  line.append("[").append(finding.ruleId).append("]");
  if (color) line.append(kReset);
  return line;
}

std::string workflowCommand(const std::string& path, const LintFinding& finding) {
  std::string_view command = finding.severity == Severity::kEfficiency ? "notice" : severityWord(finding.severity);
  std::string line = "::";
  line.append(command).append(" file=").append(workflowEscaped(path, true));
  line.append(",line=").append(std::to_string(shownLine(finding)));
  line.append(",col=").append(std::to_string(shownColumn(finding)));
  std::string title(finding.ruleId);
  title.append(" ").append(finding.ruleName);
  line.append(",title=").append(workflowEscaped(title, true)).append("::");
  line.append(workflowEscaped(finding.text, false));
  return line;
}

std::string artifactUri(std::string_view path) {
  std::string generic(path);
  for (char& c : generic) {
    if (c == '\\') c = '/';
  }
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
