/*
 * Turns lint findings into the text, GitHub, JSON, JSON lines, SARIF or raw report form, each
 * behind the LintOutput interface and picked by makeOutput. An output keeps a reference to the
 * caller's stream, so the stream must outlive it. Results come in through file(), skipped() and
 * unreadable(), and finish() must come last and once: the JSON and SARIF documents are closed only
 * there. Findings are appended as hand-built JSON to a string that is flushed as it grows, while
 * the small, rare objects go through nlohmann's json and dumped(). Suppressed findings are dropped
 * by the text, GitHub and JSON lines forms and kept, marked as such, by JSON and SARIF.
 */
#include "lint/output_formats.h"

#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>
#include <vector>

#include "findings/rule.h"
#include "lint/rule_help.h"

namespace zoocheck {
namespace {

using json = nlohmann::ordered_json;

// Shared by the \xHH escapes, the percent-encoding and hex64. SARIF fingerprints are hashed from
// and printed with these digits, so a change of case would change every fingerprint.
constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr int kJsonVersion = 1;  // of zoolint's own JSON and JSON lines: raised when a field changes meaning

struct FormatName {
  std::string_view name;
  OutputFormat format;
};
// OutputFormat::kReport has no row, so outputFormatNamed() cannot return it and
// outputFormatNames() does not list it. The rows' order is the order of the listed names.
constexpr FormatName kFormats[] = {{"github", OutputFormat::kGithub},
                                   {"json", OutputFormat::kJson},
                                   {"jsonl", OutputFormat::kJsonLines},
                                   {"sarif", OutputFormat::kSarif},
                                   {"text", OutputFormat::kText}};

// The terminal colours of gcc's diagnostics, so that zoolint's lines look like every other tool's.
constexpr std::string_view kBold = "\x1b[1m", kReset = "\x1b[0m", kDim = "\x1b[2m";
// Indexed by the numeric value of Severity in findingLine, so the order must stay error, warning,
// efficiency as in the enum.
constexpr std::string_view kSeverityColors[] = {"\x1b[1;31m", "\x1b[1;35m", "\x1b[1;36m"};

// Texts come from the animal files byte for byte and need not be UTF-8: invalid bytes become U+FFFD
// instead of making the whole document fail.
std::string dumped(const json& value, int indent = -1) {
  return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

// The length of the valid UTF-8 sequence at the start of text, 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text) {
  // The first byte is read before any length check, so text must not be empty. The cast matters
  // where char is signed: 0xE2 would otherwise compare as a negative number.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  // Bytes 0x80 to 0xBF cannot lead a sequence, and 0xC0 and 0xC1 could only start overlong forms,
  // so all of them give 0. ASCII gives 0 too, because the caller has dealt with it before. For
  // example 0xC3 gives 2, 0xE2 gives 3 and 0xF5 gives 0.
  std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    // Every byte after the lead must have the form 10xxxxxx.
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // No overlong forms, no surrogates, nothing above U+10FFFF.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  // ED A0 and up would encode U+D800 to U+DFFF, the surrogates.
  if (lead == 0xED && byte(1) > 0x9F) return 0;
  // F0 80 to F0 8F would encode values below U+10000, which have shorter forms.
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  // F4 90 would already be U+110000.
  if (lead == 0xF4 && byte(1) > 0x8F) return 0;
  return length;
}

// Appends text as a JSON string, escaped as nlohmann's dump() escapes it, with every byte that is not part
// of valid UTF-8 written as U+FFFD. The findings are written this way, as the documents' bulk.
void appendJsonString(std::string* out, std::string_view text) {
  out->push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    // A run of characters that need no escape is copied with one append, not byte by byte. 0x7F
    // belongs to such a run, as JSON does not require it to be escaped.
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      std::size_t end = i + 1;
      while (end < text.size()) {
        auto next = static_cast<unsigned char>(text[end]);
        if (next < 0x20 || next >= 0x80 || next == '"' || next == '\\') break;
        ++end;
      }
      out->append(text.substr(i, end - i));
      i = end;
      continue;
    }
    switch (c) {
      case '"': out->append("\\\""); break;
      case '\\': out->append("\\\\"); break;
      case '\b': out->append("\\b"); break;
      case '\f': out->append("\\f"); break;
      case '\n': out->append("\\n"); break;
      case '\r': out->append("\\r"); break;
      case '\t': out->append("\\t"); break;
      default:
        if (c < 0x20) {
          constexpr char kLowerHex[] = "0123456789abcdef";
          out->append("\\u00");
          out->push_back(kLowerHex[c >> 4]);
          out->push_back(kLowerHex[c & 0xf]);
        } else if (std::size_t length = utf8SequenceLength(text.substr(i)); length > 0) {
          // The whole sequence is copied and i is already moved past it, so the continue has to
          // skip the ++i below.
          out->append(text.substr(i, length));
          i += length;
          continue;
        } else {
          // These three bytes are U+FFFD in UTF-8. Only one input byte is consumed, so a text cut
          // off after E2 82 ends in two replacement characters: E2 lacks its third byte, and 82
          // cannot lead a sequence.
          out->append("\xEF\xBF\xBD");
        }
    }
    ++i;
  }
  out->push_back('"');
}

void appendJsonNumber(std::string* out, std::int64_t value) { out->append(std::to_string(value)); }

// A file's output is built in a string and written whenever that holds 64 KiB, so that a file with very
// many findings is not held twice.
void flushIfFull(std::ostream& out, std::string* text) {
  // Checked between findings, so the string may exceed the limit by the length of one finding.
  // What is left below the limit stays in the string, and the caller must write it after its loop.
  if (text->size() < (1 << 16)) return;
  out << *text;
  text->clear();
}

// Tabs and bytes from 0x80 up pass unchanged, so UTF-8 text stays readable, while a newline
// becomes \x0A and an escape character \x1B. A text can therefore neither break the line nor send
// the terminal a sequence that starts with the escape character.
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

// Every value but kInSource gives "external", kNone included, so callers ask isSuppressed() first.
// The words are SARIF's suppression kinds, and the JSON form uses them as well.
std::string_view suppressionKind(Suppression suppression) {
  return suppression == Suppression::kInSource ? "inSource" : "external";
}

// The words are SARIF's levels, but severityWord() hands them to the other formats too, so
// changing one here changes the text and JSON output. The last return is reached only for a value
// outside the three cases.
std::string_view sarifLevel(Severity severity) {
  switch (severity) {
    case Severity::kError: return "error";
    case Severity::kWarning: return "warning";
    case Severity::kEfficiency: return "note";
  }
  return "none";
}

// A list of pairs that each start with a string becomes a JSON object, and ordered_json keeps the
// keys in the order written here. The same keys appear in the JSON document's counts and in the
// JSON lines summary.
json totalsJson(const Totals& totals) {
  return {{"files", totals.filesChecked},   {"skipped", totals.filesSkipped}, {"unreadable", totals.unreadable},
          {"errors", totals.errors},        {"warnings", totals.warnings},    {"efficiency", totals.efficiencyMessages},
          {"suppressed", totals.suppressed}};
}

// Appends a finding's object; a JSON line's starts with its type.
void appendFindingJson(std::string* out, const std::string& path, const LintFinding& finding, bool typed = false) {
  // Keys and the severity word are fixed plain text and go in unescaped; whatever comes from a
  // rule, a path or a finding passes through appendJsonString. finding.rule must point to a rule,
  // as it is read without a check.
  out->append(typed ? "{\"type\":\"finding\",\"rule\":" : "{\"rule\":");
  appendJsonString(out, finding.rule->id);
  out->append(",\"name\":");
  appendJsonString(out, finding.rule->name);
  out->append(",\"path\":");
  appendJsonString(out, path);
  out->append(",\"severity\":\"").append(severityWord(finding.severity));
  out->append("\",\"line\":");
  appendJsonNumber(out, shownLine(finding));
  out->append(",\"column\":");
  appendJsonNumber(out, shownColumn(finding));
  out->append(",\"text\":");
  appendJsonString(out, finding.text);
  if (isSuppressed(finding))
    out->append(",\"suppression\":\"").append(suppressionKind(finding.suppression)).append("\"");
  out->push_back('}');
}

// Holds nothing between files: each call writes its unsuppressed findings through findingLine.
// Skipped paths, unreadable paths and the totals leave no trace in this form.
class TextOutput : public LintOutput {
 public:
  TextOutput(std::ostream& out, bool color) : out_(out), color_(color) {}
  void file(const FileResult& result) override {
    std::string text;
    for (const LintFinding& finding : result.findings) {
      if (!isSuppressed(finding)) text.append(findingLine(result.path, finding, color_)).push_back('\n');
      flushIfFull(out_, &text);
    }
    out_ << text;
  }
  void skipped(const ShownPath&, std::string_view) override {}
  void unreadable(const ShownPath&, const std::string&) override {}
  void finish(const Totals&) override {}

 private:
  std::ostream& out_;
  bool color_;
};

// Passes on the report text already made for the file and looks at neither the findings nor their
// suppression.
class ReportOutput : public LintOutput {
 public:
  explicit ReportOutput(std::ostream& out) : out_(out) {}
  void file(const FileResult& result) override { out_ << result.report; }
  void skipped(const ShownPath&, std::string_view) override {}
  void unreadable(const ShownPath&, const std::string&) override {}
  void finish(const Totals&) override {}

 private:
  std::ostream& out_;
};

// A workflow command's data and property values escaped as the runner reads them.
std::string workflowEscaped(std::string_view text, bool property) {
  std::string escaped;
  for (char c : text) {
    // The percent sign has to be escaped as well, or a text that holds a literal %0A would be read
    // back as a newline; it is sent as %250A. A colon or comma could end a property value early,
    // but in the message after the second :: they mean nothing special and stay readable.
    switch (c) {
      case '%': escaped += "%25"; break;
      case '\r': escaped += "%0D"; break;
      case '\n': escaped += "%0A"; break;
      case ':': escaped += property ? "%3A" : ":"; break;
      case ',': escaped += property ? "%2C" : ","; break;
      default: escaped.push_back(c);
    }
  }
  return escaped;
}

// Findings become commands through workflowCommand. Unlike the text form, skipped and unreadable
// paths are reported too, as a notice and an error that name only the file.
class GithubOutput : public LintOutput {
 public:
  explicit GithubOutput(std::ostream& out) : out_(out) {}
  void file(const FileResult& result) override {
    std::string text;
    for (const LintFinding& finding : result.findings) {
      if (!isSuppressed(finding)) text.append(workflowCommand(result.path, finding)).push_back('\n');
      flushIfFull(out_, &text);
    }
    out_ << text;
  }
  void skipped(const ShownPath& where, std::string_view reason) override {
    out_ << "::notice file=" << workflowEscaped(where.path, true)
         << ",title=skipped::" << workflowEscaped(reason, false) << '\n';
  }
  void unreadable(const ShownPath& where, const std::string& message) override {
    out_ << "::error file=" << workflowEscaped(where.path, true)
         << ",title=unreadable::" << workflowEscaped(message, false) << '\n';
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
    // The first file opens the document and its list, and each later one writes the comma that
    // separates it from the one before. No file needs to know whether another follows; finish()
    // closes the list.
    std::string text = filesWritten_++ == 0
                           ? "{\n  \"version\": " + std::to_string(kJsonVersion) + ",\n  \"files\": [\n"
                           : std::string(",\n");
    // Indexed by the numeric value of Severity and written below as errors, warnings and
    // efficiency, so it relies on the enum's order. Suppressed findings are not counted.
    std::int64_t counts[3] = {0, 0, 0};
    text.append("    {\"path\": ");
    appendJsonString(&text, result.path);
    text.append(", \"findings\": [");
    bool first = true;
    for (const LintFinding& finding : result.findings) {
      if (isSuppressed(finding)) continue;
      ++counts[static_cast<int>(finding.severity)];
      text.append(first ? "\n      " : ",\n      ");
      appendFindingJson(&text, result.path, finding);
      flushIfFull(out_, &text);
      first = false;
    }
    // An empty list closes on the same line as [], a filled one on a line of its own. The findings
    // are then walked a second time, so that the suppressed ones get a list of their own without
    // being collected first.
    text.append(first ? "]" : "\n    ]").append(", \"suppressed\": [");
    first = true;
    for (const LintFinding& finding : result.findings) {
      if (!isSuppressed(finding)) continue;
      text.append(first ? "\n      " : ",\n      ");
      appendFindingJson(&text, result.path, finding);
      flushIfFull(out_, &text);
      first = false;
    }
    text.append(first ? "]" : "\n    ]");
    text.append(", \"errors\": ").append(std::to_string(counts[0]));
    text.append(", \"warnings\": ").append(std::to_string(counts[1]));
    text.append(", \"efficiency\": ").append(std::to_string(counts[2])).append("}");
    out_ << text;
  }
  void skipped(const ShownPath& where, std::string_view reason) override {
    // The json object makes its own copies of the strings, which is needed because where and
    // reason are only views and the entry is kept until finish().
    skipped_.push_back({{"path", where.path}, {"reason", reason}});
  }
  void unreadable(const ShownPath& where, const std::string& message) override {
    unreadable_.push_back({{"path", where.path}, {"message", message}});
  }
  void finish(const Totals& totals) override {
    // When no file came, the opening was never written, so it is written here with an empty list
    // and the document is still complete.
    out_ << (filesWritten_ == 0 ? "{\n  \"version\": " + std::to_string(kJsonVersion) + ",\n  \"files\": [],\n"
                                : "\n  ],\n");
    out_ << "  \"skipped\": " << list(skipped_) << ",\n  \"unreadable\": " << list(unreadable_)
         << ",\n  \"counts\": " << dumped(totalsJson(totals)) << "\n}\n";
  }

 private:
  // Writes each item compactly on a line of its own, and just [] when there are none.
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
    std::string text;
    for (const LintFinding& finding : result.findings) {
      if (isSuppressed(finding)) continue;
      appendFindingJson(&text, result.path, finding, true);
      text.push_back('\n');
      flushIfFull(out_, &text);
    }
    out_ << text;
  }
  void skipped(const ShownPath& where, std::string_view reason) override {
    // A newline inside the reason is escaped by dump(), so the object cannot spread over two
    // lines.
    out_ << dumped({{"type", "skipped"}, {"path", where.path}, {"reason", reason}}) << '\n';
  }
  void unreadable(const ShownPath& where, const std::string& message) override {
    out_ << dumped({{"type", "unreadable"}, {"path", where.path}, {"message", message}}) << '\n';
  }
  void finish(const Totals& totals) override {
    json object = {{"type", "summary"}, {"version", kJsonVersion}};
    // update() adds the totals' keys behind the existing ones, so the line starts with type and
    // version.
    object.update(totalsJson(totals));
    out_ << dumped(object) << '\n';
  }

 private:
  std::ostream& out_;
};

// The 64-bit FNV-1a hash: small, fixed for ever, the same on every platform.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull) {
  for (char c : bytes) {
    // The cast keeps the hash equal on all platforms: where char is signed, a byte such as 0xE9
    // would otherwise be sign-extended and flip the upper bits. The multiplication is meant to
    // wrap modulo 2 to the 64th, which unsigned arithmetic guarantees.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string hex64(std::uint64_t value) {
  // Filled from the last digit backwards and always 16 digits long: 0xAB gives 00000000000000AB.
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kHexDigits[value & 0xf];
  return text;
}

// A SARIF 2.1.0 log with one run, written as the files come: the driver with every rule of the catalogue
// first, then each result, then the artifacts that the results inside archives point at, and last the
// invocation with the notifications about skipped and unreadable paths.
class SarifOutput : public LintOutput {
 public:
  // The head of the log is written on construction, before any result, and leaves the results
  // array open. The log is valid JSON only after finish(), even when no file comes.
  SarifOutput(std::ostream& out, const OutputOptions& options) : out_(out) {
    json driver = {{"name", "zoolint"},
                   {"fullName", "zoolint, the checker of Zoo Tycoon animal files"},
                   {"version", options.toolVersion},
                   {"semanticVersion", options.toolVersion}};
    json rulesJson = json::array();
    std::span<const Rule> rules = allRules();
    // The rules keep the order of allRules(), because file() writes a rule's position there as its
    // ruleIndex.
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
    // After the rules' bracket, the first brace closes the driver, whose own brace was removed
    // above, and the second closes the tool.
    out_ << "\n      ]}},\n      \"automationDetails\": {\"id\": \"zoolint/\"},\n      \"results\": [";
  }

  void file(const FileResult& result) override {
    if (result.findings.empty()) return;
    // {"uri":...} or, for an archive's entry, {"uri":...,"index":N}: the same for every result of the file.
    std::string artifactLocation = "{\"uri\":";
    if (result.archive.empty()) {
      appendJsonString(&artifactLocation, artifactUri(result.path));
    } else {
      appendJsonString(&artifactLocation, memberUri(result.member));
      // memberArtifact also registers the entry and its archive. The index written here points
      // into the artifacts array that finish() writes after the results.
      artifactLocation.append(",\"index\":").append(std::to_string(memberArtifact(result.archive, result.member)));
    }
    artifactLocation.push_back('}');
    std::map<std::uint64_t, int> seen;  // fingerprints of the same rule and line text, counted apart
    std::string text;
    for (const LintFinding& finding : result.findings) {
      std::string key(finding.rule->id);
      // The zero bytes keep the parts apart, so that an id and a path cannot run together into the
      // key of another pair. The line number is left out, so a finding that only moves up or down,
      // with the same lineHash, keeps its fingerprint. As the path is part of the key, a counter
      // for each file is enough.
      key.append(1, '\0').append(result.path).append(1, '\0').append(hex64(finding.lineHash));
      std::uint64_t fingerprint = fnv1a(key);
      text.append(resultsWritten_++ == 0 ? "\n        " : ",\n        ");
      text.append("{\"ruleId\":");
      appendJsonString(&text, finding.rule->id);
      // The driver lists the catalogue in its order, so a rule's index is its place there.
      std::span<const Rule> rules = allRules();
      // A rule that is not stored in the catalogue has no index, so its result carries the ruleId
      // alone.
      if (finding.rule >= rules.data() && finding.rule < rules.data() + rules.size()) {
        text.append(",\"ruleIndex\":").append(std::to_string(finding.rule - rules.data()));
      }
      text.append(",\"level\":\"").append(sarifLevel(finding.severity)).append("\",\"message\":{\"text\":");
      appendJsonString(&text, finding.text);
      text.append("},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":").append(artifactLocation);
      text.append(",\"region\":{\"startLine\":").append(std::to_string(shownLine(finding)));
      // A finding about a whole line gets no columns here, where the other formats write column 1.
      // endColumn is the column after the last character: column 5 with length 3 ends at 8, and
      // length 0 counts as 1 and ends at 6.
      if (finding.column > 0) {
        text.append(",\"startColumn\":").append(std::to_string(finding.column));
        text.append(",\"endColumn\":").append(std::to_string(finding.column + std::max(finding.length, 1)));
      }
      text.append("}}}],\"partialFingerprints\":{\"primaryLocationLineHash\":\"").append(hex64(fingerprint));
      // The number tells equal fingerprints within the file apart: the first ends in :1, the next
      // in :2.
      text.append(":").append(std::to_string(++seen[fingerprint])).append("\"}");
      if (isSuppressed(finding)) {
        text.append(",\"suppressions\":[{\"kind\":\"").append(suppressionKind(finding.suppression)).append("\"}]");
      }
      text.push_back('}');
      flushIfFull(out_, &text);
    }
    out_ << text;
  }

  void skipped(const ShownPath& where, std::string_view reason) override {
    notifications_.push_back(notification("note", where, std::string(reason)));
  }

  void unreadable(const ShownPath& where, const std::string& message) override {
    // An unreadable path makes the whole run count as unsuccessful, whereas a skipped one leaves
    // only a note. Both wait in notifications_ because the invocation follows the results.
    notifications_.push_back(notification("error", where, message));
    successful_ = false;
  }

  void finish(const Totals&) override {
    out_ << (resultsWritten_ == 0 ? "]" : "\n      ]");
    // By now every result and notification has registered its archive entries, so the list is
    // final. It is left out when nothing lay inside an archive.
    if (!artifacts_.empty()) {
      out_ << ",\n      \"artifacts\": [";
      for (std::size_t i = 0; i < artifacts_.size(); ++i)
        out_ << (i == 0 ? "\n        " : ",\n        ") << dumped(artifacts_[i]);
      out_ << "\n      ]";
    }
    json invocation = {{"executionSuccessful", successful_}};
    // The notifications are moved out, so a second finish() could not write them again.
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
    // An archive itself is filed under an empty member name. The index is the size of artifacts_
    // before the push, so it is right only if each new key is followed at once by its push_back.
    // The first entry of a new archive gives, say, archive 0 and entry 1 with parentIndex 0; a
    // second entry of it becomes 2, again with parentIndex 0.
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
  // Maps an archive and member name to a position in artifacts_. Nothing may be removed or
  // reordered there, as written results already refer to these positions.
  std::map<std::pair<std::string, std::string>, std::size_t> artifactIndex_;
  std::vector<json> artifacts_;
  json notifications_ = json::array();
  bool successful_ = true;
};

// Percent-encodes every byte outside the unreserved set and '/'.
void appendEncoded(std::string* uri, std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // Spelled out as ranges so that the result does not depend on the locale. Multi-byte
    // characters are encoded byte by byte: C3 A9 becomes %C3%A9. A colon is encoded too, which is
    // why artifactUri adds a drive by itself.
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

// The SARIF output writes to the stream during this call. The nullptr at the end is returned only
// for a value that is none of the enumerators.
std::unique_ptr<LintOutput> makeOutput(OutputFormat format, std::ostream& out, const OutputOptions& options) {
  switch (format) {
    case OutputFormat::kText: return std::make_unique<TextOutput>(out, options.color);
    case OutputFormat::kGithub: return std::make_unique<GithubOutput>(out);
    case OutputFormat::kJson: return std::make_unique<JsonOutput>(out);
    case OutputFormat::kJsonLines: return std::make_unique<JsonLinesOutput>(out);
    case OutputFormat::kSarif: return std::make_unique<SarifOutput>(out, options);
    case OutputFormat::kReport: return std::make_unique<ReportOutput>(out);
  }
  return nullptr;
}

std::string shownOnOneLine(std::string_view text) {
  std::string line;
  appendShown(&line, text);
  return line;
}

// The colour codes are appended directly and only the path and the text go through appendShown,
// which would turn the codes' escape character into visible \x1B. Each coloured part ends with a
// reset, so no colour reaches the text of the finding.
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
  line.append("[").append(finding.rule->id).append("]");
  if (color) line.append(kReset);
  return line;
}

std::string workflowCommand(const std::string& path, const LintFinding& finding) {
  // GitHub's command for the lowest level is notice, not note; error and warning have the same
  // names there.
  std::string_view command = finding.severity == Severity::kEfficiency ? "notice" : severityWord(finding.severity);
  std::string line = "::";
  line.append(command).append(" file=").append(workflowEscaped(path, true));
  line.append(",line=").append(std::to_string(shownLine(finding)));
  line.append(",col=").append(std::to_string(shownColumn(finding)));
  // The id and name are joined first and escaped as one property, so a comma or colon in a rule's
  // name cannot end the title.
  std::string title(finding.rule->id);
  title.append(" ").append(finding.rule->name);
  line.append(",title=").append(workflowEscaped(title, true)).append("::");
  line.append(workflowEscaped(finding.text, false));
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
  appendEncoded(&uri, rest);
  return uri;
}

std::string memberUri(std::string_view name) {
  std::string uri;
  std::size_t start = 0;
  // The <= lets the empty segment after a trailing slash have its turn; start then becomes size +
  // 1 and ends the loop. An empty name gives an empty uri.
  while (start <= name.size()) {
    // A backslash separates segments on every platform here, whereas artifactUri treats it so only
    // on Windows.
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view segment = name.substr(start, end - start);
    if (segment == "." || segment == "..") {
      for (std::size_t i = 0; i < segment.size(); ++i) uri.append("%2E");
    } else {
      appendEncoded(&uri, segment);
    }
    // Only a separator at the very start is encoded: /a becomes %2Fa, ../a becomes %2E%2E/a, and
    // a\b becomes a/b. Doubled separators further in are kept.
    if (end < name.size()) uri.append(start == 0 && segment.empty() ? "%2F" : "/");
    start = end + 1;
  }
  return uri;
}

}  // namespace zoocheck
