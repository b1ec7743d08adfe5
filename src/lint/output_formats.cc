#include "lint/output_formats.h"

#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>
#include <vector>


namespace zoocheck {
namespace {

using json = nlohmann::ordered_json;

constexpr char kHexDigits[] = "0123456789ABCDEF";

struct FormatName {
  std::string_view name;
  OutputFormat format;
};
constexpr FormatName kFormats[] = {
    {"json", OutputFormat::kJson}, {"sarif", OutputFormat::kSarif}, {"text", OutputFormat::kText}};

// Texts come from the animal files byte for byte and need not be UTF-8: invalid bytes become U+FFFD
// instead of making the whole document fail.
void writeDocument(std::ostream& out, const json& document) {
  out << document.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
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

json totalsJson(const Totals& totals) {
  return {{"files", totals.filesChecked}, {"skipped", totals.filesSkipped}, {"unreadable", totals.unreadable},
          {"errors", totals.errors},      {"warnings", totals.warnings},    {"efficiency", totals.efficiencyMessages}};
}

class TextOutput : public LintOutput {
 public:
  explicit TextOutput(std::ostream& out) : out_(out) {}
  void file(const FileResult& result) override {
    for (const Finding& finding : result.findings) out_ << findingLine(result.path, finding) << '\n';
  }
  void skipped(const std::string&) override {}
  void unreadable(const std::string&, const std::string&) override {}
  void finish(const Totals&) override {}

 private:
  std::ostream& out_;
};

class ReportOutput : public LintOutput {
 public:
  explicit ReportOutput(std::ostream& out) : out_(out) {}
  void file(const FileResult& result) override { out_ << result.report; }
  void skipped(const std::string&) override {}
  void unreadable(const std::string&, const std::string&) override {}
  void finish(const Totals&) override {}

 private:
  std::ostream& out_;
};

class JsonOutput : public LintOutput {
 public:
  explicit JsonOutput(std::ostream& out) : out_(out) {}
  void file(const FileResult& result) override {
    json findings = json::array();
    std::int64_t counts[3] = {0, 0, 0};
    for (const Finding& finding : result.findings) {
      findings.push_back({{"severity", severityWord(finding.rule->severity)},
                          {"line", finding.line > 0 ? json(finding.line) : json(nullptr)},
                          {"text", finding.text}});
      ++counts[static_cast<int>(finding.rule->severity)];
    }
    files_.push_back({{"path", result.path},
                      {"findings", std::move(findings)},
                      {"errors", counts[static_cast<int>(Severity::kError)]},
                      {"warnings", counts[static_cast<int>(Severity::kWarning)]},
                      {"efficiency", counts[static_cast<int>(Severity::kEfficiency)]}});
  }
  void skipped(const std::string& path) override { skipped_.push_back(path); }
  void unreadable(const std::string& path, const std::string& message) override {
    unreadable_.push_back({{"path", path}, {"message", message}});
  }
  void finish(const Totals& totals) override {
    writeDocument(out_, {{"files", std::move(files_)},
                         {"skipped", std::move(skipped_)},
                         {"unreadable", std::move(unreadable_)},
                         {"counts", totalsJson(totals)}});
  }

 private:
  std::ostream& out_;
  json files_ = json::array();
  json skipped_ = json::array();
  json unreadable_ = json::array();
};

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

class SarifOutput : public LintOutput {
 public:
  explicit SarifOutput(std::ostream& out) : out_(out) {}
  void file(const FileResult& result) override {
    for (const Finding& finding : result.findings) {
      const Rule& rule = *finding.rule;
      std::string id(rule.id);
      rules_.try_emplace(id, &rule);
      json location = {{"physicalLocation", {{"artifactLocation", {{"uri", artifactUri(result.path)}}}}}};
      if (finding.line > 0) location["physicalLocation"]["region"] = {{"startLine", finding.line}};
      results_.push_back({{"ruleId", id},
                          {"level", sarifLevel(finding.rule->severity)},
                          {"message", {{"text", finding.text}}},
                          {"locations", json::array({std::move(location)})}});
    }
  }
  void skipped(const std::string&) override {}
  void unreadable(const std::string& path, const std::string& message) override {
    notifications_.push_back(
        {{"level", "error"},
         {"message", {{"text", path + ": " + message}}},
         {"locations", json::array({{{"physicalLocation", {{"artifactLocation", {{"uri", artifactUri(path)}}}}}}})}});
  }
  void finish(const Totals&) override {
    // Rules in id order, each result pointing at its rule by index as well as by id.
    json rules = json::array();
    std::map<std::string, std::size_t> indexOf;
    for (const auto& [id, rule] : rules_) {
      indexOf[id] = rules.size();
      rules.push_back({{"id", id},
                       {"shortDescription", {{"text", rule->summary}}},
                       {"defaultConfiguration", {{"level", sarifLevel(rule->severity)}}}});
    }
    for (json& result : results_) result["ruleIndex"] = indexOf[result["ruleId"].get<std::string>()];
    json invocation = {{"executionSuccessful", notifications_.empty()}};
    if (!notifications_.empty()) invocation["toolExecutionNotifications"] = std::move(notifications_);
    json run = {{"tool", {{"driver", {{"name", "zoolint"}, {"rules", std::move(rules)}}}}},
                {"invocations", json::array({std::move(invocation)})},
                {"results", std::move(results_)}};
    writeDocument(out_, {{"$schema",
                          "https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/sarif-schema-2.1.0.json"},
                         {"version", "2.1.0"},
                         {"runs", json::array({std::move(run)})}});
  }

 private:
  std::ostream& out_;
  std::map<std::string, const Rule*> rules_;  // the rules that fired, by id
  json results_ = json::array();
  json notifications_ = json::array();
};

}  // namespace

std::optional<OutputFormat> outputFormatNamed(std::string_view name) {
  for (const FormatName& row : kFormats) {
    if (row.name == name) return row.format;
  }
  return std::nullopt;
}

std::string_view severityWord(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kEfficiency:
      return "efficiency";
  }
  return {};
}

std::unique_ptr<LintOutput> makeOutput(OutputFormat format, std::ostream& out) {
  switch (format) {
    case OutputFormat::kText:
      return std::make_unique<TextOutput>(out);
    case OutputFormat::kJson:
      return std::make_unique<JsonOutput>(out);
    case OutputFormat::kSarif:
      return std::make_unique<SarifOutput>(out);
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

std::string findingLine(const std::string& path, const Finding& finding) {
  std::string line;
  appendShown(&line, path);
  if (finding.line > 0) line.append(":").append(std::to_string(finding.line));
  line.append(": ").append(severityWord(finding.rule->severity)).append(": ");
  appendShown(&line, finding.text);
  return line;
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
  for (char c : rest) {
    auto byte = static_cast<unsigned char>(c);
    bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHexDigits[byte >> 4]);
      uri.push_back(kHexDigits[byte & 0xf]);
    }
  }
  return uri;
}

}  // namespace zoocheck
