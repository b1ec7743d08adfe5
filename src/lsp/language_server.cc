#include "lsp/language_server.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "driver/check.h"
#include "driver/version.h"
#include "findings/finding.h"
#include "findings/rule.h"
#include "lint/fix_plan.h"
#include "lint/folder_entries.h"
#include "lint/lint_config.h"
#include "lint/lint_result.h"
#include "lint/mod_files.h"
#include "lint/pipeline.h"
#include "lint/suppressions.h"
#include "lsp/animal_help.h"
#include "lsp/json_rpc.h"
#include "lsp/text_document.h"
#include "platform/file_system.h"

namespace zoocheck {
namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// The protocol's numbers for what it names.
constexpr int kSeverityError = 1, kSeverityWarning = 2, kSeverityInformation = 3;
constexpr int kSymbolNamespace = 3;
constexpr int kCompletionProperty = 10, kCompletionValue = 12, kCompletionFunction = 3;
constexpr int kSyncFull = 1;
constexpr int kMessageWarning = 2;

// An error answer of a request.
struct RequestError {
  int code;
  std::string message;
};

// The messages the reader thread has taken from the input, and whether the input has ended.
class Inbox {
 public:
  void push(IncomingMessage message) {
    {
      std::lock_guard lock(mutex_);
      if (message.kind == IncomingMessage::Kind::kEnd) {
        ended_ = true;
      } else {
        messages_.push_back(std::move(message));
      }
    }
    ready_.notify_one();
  }

  // The next message, waiting until deadline (or for ever without one); nullopt when none came in time.
  // A message of kind kEnd when the input has ended and every message before the end was taken.
  std::optional<IncomingMessage> pop(std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    auto ready = [this] { return !messages_.empty() || ended_; };
    if (deadline) {
      if (!ready_.wait_until(lock, *deadline, ready)) return std::nullopt;
    } else {
      ready_.wait(lock, ready);
    }
    if (messages_.empty()) return IncomingMessage{};
    IncomingMessage message = std::move(messages_.front());
    messages_.pop_front();
    return message;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<IncomingMessage> messages_;
  bool ended_ = false;
};

struct OpenDocument {
  TextDocument text;
  std::string path;                      // of a "file:" URI; empty for an unsaved buffer
  std::optional<Clock::time_point> due;  // when it is to be checked
  std::vector<Finding> findings;         // of the text checked last
  // The findings shown, in order: those the file's comments and zoolint.toml leave, with the severity
  // that zoolint.toml may give their rule.
  struct Shown {
    const Finding* finding;
    Severity severity;
  };
  std::vector<Shown> shown;
  bool stale = true;  // the text or its info text changed since
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view baseName(std::string_view path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

const json* member(const json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

// The protocol's names of the parameters, read or else the request fails with kInvalidParams.
const json& required(const json& object, const char* name) {
  const json* value = member(object, name);
  if (value == nullptr) throw RequestError{kInvalidParams, std::string("missing \"") + name + "\""};
  return *value;
}

std::string requiredString(const json& object, const char* name) {
  const json& value = required(object, name);
  if (!value.is_string()) throw RequestError{kInvalidParams, std::string("\"") + name + "\" is not a string"};
  return value.get<std::string>();
}

std::int64_t requiredInteger(const json& object, const char* name) {
  const json& value = required(object, name);
  if (!value.is_number_integer() && !value.is_number_unsigned()) {
    throw RequestError{kInvalidParams, std::string("\"") + name + "\" is not an integer"};
  }
  return value.is_number_unsigned()
             ? static_cast<std::int64_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), INT64_MAX))
             : value.get<std::int64_t>();
}

TextPosition positionOf(const json& object) {
  return TextPosition{requiredInteger(object, "line"), requiredInteger(object, "character")};
}

class Server {
 public:
  Server(std::ostream& out, std::ostream& log, FileSystem& files, const LanguageServerOptions& options)
      : out_(out), log_(log), files_(files), options_(options) {}

  // Serves until exit, the end of the input or a failed write; returns the exit status.
  int serve(Inbox& inbox) {
    for (;;) {
      std::optional<IncomingMessage> message = inbox.pop(nextDue());
      if (message) {
        if (message->kind == IncomingMessage::Kind::kEnd) return 1;
        handle(*message);
        if (exitStatus_) return *exitStatus_;
        if (outputLost_) return 1;
        continue;
      }
      checkDueDocuments();
      if (outputLost_) return 1;
    }
  }

 private:
  std::optional<Clock::time_point> nextDue() const {
    std::optional<Clock::time_point> due;
    for (const auto& [uri, document] : documents_) {
      if (document.due && (!due || *document.due < *due)) due = document.due;
    }
    return due;
  }

  void checkDueDocuments() {
    Clock::time_point now = Clock::now();
    for (auto& [uri, document] : documents_) {
      if (document.due && *document.due <= now) {
        document.due.reset();
        publish(uri, document);
      }
    }
  }

  void send(const json& message) {
    if (outputLost_) return;
    if (!writeMessage(out_, message.dump(-1, ' ', false, json::error_handler_t::replace))) {
      // Nobody reads the answers any more: the client is gone.
      log_ << "zoolint --lsp: the output could not be written; stopping\n";
      outputLost_ = true;
    }
  }

  void answer(const json& id, json result) { send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}); }

  void fail(const json& id, int code, const std::string& text) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", text}}}});
  }

  void notify(const char* method, json params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }

  void warn(const std::string& text) {
    log_ << "zoolint --lsp: " << text << '\n';
    notify("window/logMessage", {{"type", kMessageWarning}, {"message", text}});
  }

  void handle(const IncomingMessage& incoming) {
    if (incoming.kind == IncomingMessage::Kind::kTooLarge) {
      warn("a message of " + std::to_string(incoming.size) + " bytes was skipped: the limit is " +
           std::to_string(kMaxMessageBytes));
      return;
    }
    if (incoming.kind == IncomingMessage::Kind::kBadHeader) {
      warn("a message header could not be read: " + incoming.problem);
      return;
    }
    json message = json::parse(incoming.body, nullptr, false);
    if (message.is_discarded()) {
      fail(nullptr, kParseError, "the message is not JSON");
      return;
    }
    const json* id = member(message, "id");
    const json* method = member(message, "method");
    bool validId = id != nullptr && (id->is_string() || id->is_number_integer() || id->is_number_unsigned());
    if (!message.is_object() || (id != nullptr && !validId && !id->is_null())) {
      fail(nullptr, kInvalidRequest, "the message is not a request or a notification");
      return;
    }
    if (method == nullptr) {
      // An answer to a request of ours; the server sends none that it waits for.
      if (member(message, "result") == nullptr && member(message, "error") == nullptr) {
        fail(validId ? *id : json(nullptr), kInvalidRequest, "the message has no method");
      }
      return;
    }
    if (!method->is_string()) {
      if (validId) fail(*id, kInvalidRequest, "the method is not a string");
      return;
    }
    static const json kNoParams = json::object();
    const json* params = member(message, "params");
    const json& given = params != nullptr ? *params : kNoParams;
    std::string name = method->get<std::string>();
    try {
      if (validId) {
        answer(*id, request(name, given));
      } else {
        notification(name, given);
      }
    } catch (const RequestError& error) {
      if (validId) {
        fail(*id, error.code, error.message);
      } else if (error.code != kMethodNotFound) {
        warn(name + ": " + error.message);
      }
    } catch (const json::exception& error) {
      if (validId) {
        fail(*id, kInvalidParams, error.what());
      } else {
        warn(name + ": " + error.what());
      }
    }
  }

  json request(const std::string& method, const json& params) {
    if (method == "initialize") return initialize(params);
    if (!initialized_) throw RequestError{kServerNotInitialized, "the server has not been initialised"};
    if (shutDown_) throw RequestError{kInvalidRequest, "the server is shut down"};
    if (method == "shutdown") {
      shutDown_ = true;
      return nullptr;
    }
    if (method == "textDocument/hover") return hover(params);
    if (method == "textDocument/completion") return completion(params);
    if (method == "textDocument/codeAction") return codeActions(params);
    if (method == "textDocument/documentSymbol") return documentSymbols(params);
    throw RequestError{kMethodNotFound, "unknown method " + method};
  }

  void notification(const std::string& method, const json& params) {
    if (method == "exit") {
      exitStatus_ = shutDown_ ? 0 : 1;
      return;
    }
    if (!initialized_ || shutDown_) return;
    if (method == "textDocument/didOpen") return didOpen(params);
    if (method == "textDocument/didChange") return didChange(params);
    if (method == "textDocument/didSave") return didSave(params);
    if (method == "textDocument/didClose") return didClose(params);
    if (method == "workspace/didChangeWatchedFiles") return didChangeWatchedFiles(params);
    // "initialized", "$/cancelRequest" (every request is answered at once), "$/setTrace" and any other.
  }

  json initialize(const json& params) {
    if (initialized_) throw RequestError{kInvalidRequest, "the server is already initialised"};
    initialized_ = true;
    // UTF-8 positions, when the client can count in them, spare a conversion; UTF-16 is the default.
    std::string encoding = "utf-16";
    const json* capabilities = member(params, "capabilities");
    if (const json* general = capabilities != nullptr ? member(*capabilities, "general") : nullptr) {
      if (const json* encodings = member(*general, "positionEncodings"); encodings && encodings->is_array()) {
        for (const json& offered : *encodings) {
          if (offered == "utf-8") {
            encoding_ = PositionEncoding::kUtf8;
            encoding = "utf-8";
          }
        }
      }
    }
    json served = {
        {"positionEncoding", encoding},
        {"textDocumentSync", {{"openClose", true}, {"change", kSyncFull}, {"save", {{"includeText", false}}}}},
        {"hoverProvider", true},
        {"completionProvider", {{"triggerCharacters", json::array({"=", " "})}}},
        {"codeActionProvider", {{"codeActionKinds", json::array({"quickfix"})}}},
        {"documentSymbolProvider", true},
    };
    return {{"capabilities", std::move(served)},
            {"serverInfo", {{"name", "zoolint"}, {"version", std::string(projectVersion())}}}};
  }

  void didOpen(const json& params) {
    const json& item = required(params, "textDocument");
    std::string uri = requiredString(item, "uri");
    OpenDocument document;
    document.text = TextDocument(requiredString(item, "text"), requiredInteger(item, "version"));
    document.path = pathOfFileUri(uri);
    document.due = Clock::now();
    documents_[uri] = std::move(document);
    recheckBeside(uri);
  }

  void didChange(const json& params) {
    const json& item = required(params, "textDocument");
    OpenDocument* document = find(requiredString(item, "uri"));
    if (document == nullptr) return;
    const json& changes = required(params, "contentChanges");
    if (!changes.is_array()) throw RequestError{kInvalidParams, "\"contentChanges\" is not an array"};
    for (const json& change : changes) {
      std::string text = requiredString(change, "text");
      if (const json* range = member(change, "range")) {
        document->text.replace(positionOf(required(*range, "start")), positionOf(required(*range, "end")), text,
                               encoding_);
      } else {
        document->text.setText(std::move(text));
      }
    }
    document->text.setVersion(requiredInteger(item, "version"));
    document->stale = true;
    document->due = Clock::now() + options_.debounce;
    recheckBeside(requiredString(item, "uri"));
  }

  void didSave(const json& params) {
    std::string uri = requiredString(required(params, "textDocument"), "uri");
    OpenDocument* document = find(uri);
    if (document == nullptr) return;
    if (const json* text = member(params, "text"); text && text->is_string())
      document->text.setText(text->get<std::string>());
    // Saving may have changed what is beside it on disk.
    document->stale = true;
    document->due = Clock::now();
  }

  void didClose(const json& params) {
    std::string uri = requiredString(required(params, "textDocument"), "uri");
    if (documents_.erase(uri) == 0) return;
    notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
    recheckBeside(uri);
  }

  // Files changed on disk that the client watches for the server: the info texts beside animal files.
  void didChangeWatchedFiles(const json& params) {
    const json& changes = required(params, "changes");
    if (!changes.is_array()) throw RequestError{kInvalidParams, "\"changes\" is not an array"};
    for (const json& change : changes) recheckBeside(requiredString(change, "uri"));
  }

  // An info text that is opened, changed or closed changes the findings of the animal file beside it.
  void recheckBeside(const std::string& uri) {
    if (kindOfName(baseName(uri)) != FileKind::kInfoText) return;
    std::string_view stem = std::string_view(uri).substr(0, uri.size() - 4);  // without ".txt"
    auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    for (auto& [other, document] : documents_) {
      FileKind kind = kindOfName(baseName(other));
      if (kind != FileKind::kUca && kind != FileKind::kAi) continue;
      std::string_view otherStem = std::string_view(other).substr(0, other.find_last_of('.'));
      if (std::equal(stem.begin(), stem.end(), otherStem.begin(), otherStem.end(),
                     [&](char a, char b) { return lower(a) == lower(b); })) {
        document.stale = true;
        if (!document.due) document.due = Clock::now() + options_.debounce;
      }
    }
  }

  OpenDocument* find(const std::string& uri) {
    auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : &found->second;
  }

  OpenDocument& requireDocument(const json& params) {
    std::string uri = requiredString(required(params, "textDocument"), "uri");
    OpenDocument* document = find(uri);
    if (document == nullptr) throw RequestError{kInvalidParams, "the document " + uri + " is not open"};
    return *document;
  }

  // The info text of a document: the open buffer of "X.txt" beside it when there is one, else the file.
  std::optional<std::string> infoText(const OpenDocument& document) {
    if (document.path.empty()) return std::nullopt;
    std::string_view path = document.path;
    std::size_t cut = path.find_last_of("/\\");
    std::string folder(cut == std::string_view::npos ? std::string_view(".") : path.substr(0, cut + 1));
    std::vector<FolderEntry> entries;
    std::string error;
    readFolder(folder, &entries, &error);
    std::vector<std::string> names;
    for (FolderEntry& entry : entries) {
      if (entry.kind == FolderEntry::Kind::kFile) names.push_back(std::move(entry.name));
    }
    std::optional<std::string> infoName = infoNameFor(baseName(path), names);
    if (!infoName) return std::nullopt;
    std::string infoPath = cut == std::string_view::npos ? *infoName : folder + *infoName;
    if (const OpenDocument* open = find(fileUriOfPath(infoPath))) return open->text.text();
    std::unique_ptr<std::istream> in = files_.open(infoPath, nullptr);
    if (in == nullptr) return std::nullopt;
    std::ostringstream text;
    text << in->rdbuf();
    return std::move(text).str();
  }

  // Checks the document's text as it is now, unless its findings are of this very version.
  void check(const std::string& uri, OpenDocument& document) {
    if (!document.stale) return;
    document.findings.clear();
    std::string name = document.path.empty() ? std::string(baseName(uri)) : document.path;
    std::optional<std::string> info = infoText(document);
    FindingCollector sink(&document.findings);
    // The report's header is not shown, so no modification time is needed.
    std::optional<std::string_view> infoBytes = info ? std::optional<std::string_view>(*info) : std::nullopt;
    zoocheck::check(document.text.text(), name, "\n", infoBytes, CheckOptions{}, &sink);
    // Only the fixes that --fix would make are offered.
    if (std::any_of(document.findings.begin(), document.findings.end(),
                    [](const Finding& finding) { return !finding.fix.empty(); })) {
      TextChecker recheck = [&](std::string_view text) { return checkedForFix(text, name, infoBytes); };
      CheckedText before = recheck(document.text.text());
      std::vector<bool> holds = fixesThatHold(document.text.text(), before, recheck);
      for (Finding& finding : document.findings) {
        if (!fixHolds(before, holds, finding.rule, finding.line)) finding.fix.clear();
      }
    }
    suppress(document);
    document.stale = false;
  }

  // What zoolint would show of the findings: the file's suppression comments and the zoolint.toml in its
  // folder or above apply as they do on the command line.
  void suppress(OpenDocument& document) {
    std::vector<LintFinding> findings;
    for (const Finding& finding : document.findings) {
      if (finding.rule == nullptr) continue;
      LintFinding lint;
      lint.rule = finding.rule;
      lint.severity = finding.rule->severity;
      lint.line = finding.line;
      findings.push_back(lint);
    }
    std::istringstream in(document.text.text(), std::ios::in | std::ios::binary);
    FileComments comments = readFileComments(in, {});
    LintConfig config;
    std::vector<RuleEntry> noIgnore;
    std::optional<std::vector<RuleEntry>> noSelect;
    FilePolicy policy;
    if (!document.path.empty()) {
      std::string path = absoluteGenericPath(document.path);
      std::string problem;
      std::optional<std::string> configPath = findConfigFile(path.substr(0, path.find_last_of('/') + 1));
      if (configPath && !readLintConfig(*configPath, &config, &problem)) {
        // Said once for each problem; the findings are shown as if there were no config file.
        if (configProblems_.insert(problem).second) warn(problem);
      } else if (configPath) {
        policy = policyFor(config, noIgnore, noSelect, path);
      }
    }
    applySuppressions(policy, comments.suppressions, findings);
    document.shown.clear();
    std::size_t next = 0;
    for (const Finding& finding : document.findings) {
      if (finding.rule == nullptr) continue;
      const LintFinding& lint = findings[next++];
      if (lint.suppression == Suppression::kNone) document.shown.push_back({&finding, lint.severity});
    }
    // In line and column order, as zoolint gives them.
    std::stable_sort(document.shown.begin(), document.shown.end(), [](const auto& a, const auto& b) {
      return a.finding->line != b.finding->line ? a.finding->line < b.finding->line
                                                : a.finding->column < b.finding->column;
    });
  }

  json rangeOf(const TextDocument& text, std::int64_t line, std::size_t begin, std::size_t end) const {
    std::string_view shown = text.line(line);
    return {{"start", {{"line", line}, {"character", unitsBefore(shown, begin, encoding_)}}},
            {"end", {{"line", line}, {"character", unitsBefore(shown, end, encoding_)}}}};
  }

  // A finding's range: its key, else its whole line (the first line for a finding about the file).
  json rangeOf(const TextDocument& text, const Finding& finding) const {
    std::int64_t line = finding.line > 0 ? finding.line - 1 : 0;
    std::size_t lineLength = text.line(line).size();
    if (finding.column > 0) {
      std::size_t begin = static_cast<std::size_t>(finding.column - 1);
      return rangeOf(text, line, begin, begin + static_cast<std::size_t>(std::max(finding.length, 0)));
    }
    return rangeOf(text, line, 0, lineLength);
  }

  json diagnostic(const TextDocument& text, const OpenDocument::Shown& shown) const {
    const Finding& finding = *shown.finding;
    int severity = shown.severity == Severity::kError     ? kSeverityError
                   : shown.severity == Severity::kWarning ? kSeverityWarning
                                                          : kSeverityInformation;
    json result = {{"range", rangeOf(text, finding)},
                   {"severity", severity},
                   {"code", std::string(finding.rule->id)},
                   {"source", "zoolint"},
                   {"message", finding.text}};
    if (!options_.ruleDocsUri.empty()) {
      result["codeDescription"] = {{"href", options_.ruleDocsUri + std::string(finding.rule->id) + ".md"}};
    }
    return result;
  }

  void publish(const std::string& uri, OpenDocument& document) {
    check(uri, document);
    json diagnostics = json::array();
    for (const OpenDocument::Shown& shown : document.shown) diagnostics.push_back(diagnostic(document.text, shown));
    notify("textDocument/publishDiagnostics",
           {{"uri", uri}, {"version", document.text.version()}, {"diagnostics", std::move(diagnostics)}});
  }

  // Where a request points: the document, and the line and byte index in it.
  struct Place {
    OpenDocument* document;
    std::int64_t line;
    std::size_t column;
  };
  Place placeOf(const json& params) {
    OpenDocument& document = requireDocument(params);
    TextPosition position = positionOf(required(params, "position"));
    std::size_t column = byteIndexOf(document.text.line(position.line), position.character, encoding_);
    return {&document, position.line, column};
  }

  json hover(const json& params) {
    Place place = placeOf(params);
    std::optional<HoverHelp> help = hoverHelp(place.document->text, place.line, place.column);
    if (!help) return nullptr;
    return {{"contents", {{"kind", "markdown"}, {"value", help->markdown}}},
            {"range", rangeOf(place.document->text, help->span.line, help->span.begin, help->span.end)}};
  }

  json completion(const json& params) {
    Place place = placeOf(params);
    CompletionHelp help = completionHelp(place.document->text, place.line, place.column);
    json items = json::array();
    json range = rangeOf(place.document->text, help.replaced.line, help.replaced.begin, help.replaced.end);
    for (const CompletionChoice& choice : help.choices) {
      int kind = choice.kind == CompletionChoice::Kind::kKey        ? kCompletionProperty
                 : choice.kind == CompletionChoice::Kind::kFunction ? kCompletionFunction
                                                                    : kCompletionValue;
      items.push_back({{"label", choice.label},
                       {"kind", kind},
                       {"detail", choice.detail},
                       {"sortText", choice.sortText},
                       {"filterText", choice.label},
                       {"textEdit", {{"range", range}, {"newText", choice.label}}}});
    }
    return {{"isIncomplete", false}, {"items", std::move(items)}};
  }

  json documentSymbols(const json& params) {
    OpenDocument& document = requireDocument(params);
    json symbols = json::array();
    for (const SectionOutline& section : sectionOutline(document.text)) {
      std::int64_t last = section.lastLine;
      json whole = {
          {"start", {{"line", section.header.line}, {"character", 0}}},
          {"end",
           {{"line", last},
            {"character", unitsBefore(document.text.line(last), document.text.line(last).size(), encoding_)}}}};
      symbols.push_back(
          {{"name", section.name.empty() ? std::string("[]") : section.name},
           {"kind", kSymbolNamespace},
           {"range", std::move(whole)},
           {"selectionRange", rangeOf(document.text, section.header.line, section.header.begin, section.header.end)}});
    }
    return symbols;
  }

  // "Fix ZT304: remove the line", "Fix ZT210: replace 'x' with 'y'".
  static std::string fixTitle(const std::string& id, const std::vector<Edit>& fix) {
    bool removes =
        std::all_of(fix.begin(), fix.end(), [](const Edit& edit) { return edit.kind == Edit::Kind::kRemoveLine; });
    if (removes)
      return "Fix " + id + ": remove " +
             (fix.size() == 1 ? std::string("the line") : std::to_string(fix.size()) + " lines");
    if (fix.size() == 1) return "Fix " + id + ": write '" + fix.front().replacement + "'";
    return "Fix " + id;
  }

  // The edits of a finding's fix as one workspace edit of the document.
  json fixEdit(const std::string& uri, const TextDocument& text, const std::vector<Edit>& fix) const {
    json edits = json::array();
    for (const Edit& edit : fix) {
      std::int64_t line = edit.line - 1;
      if (edit.kind == Edit::Kind::kRemoveLine) {
        // The line with its line end; the last line without one takes the line end before it.
        json range = {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line + 1}, {"character", 0}}}};
        if (static_cast<std::size_t>(line + 1) >= text.lineCount() && line > 0) {
          range["start"] = {{"line", line - 1},
                            {"character", unitsBefore(text.line(line - 1), text.line(line - 1).size(), encoding_)}};
          range["end"] = {{"line", line},
                          {"character", unitsBefore(text.line(line), text.line(line).size(), encoding_)}};
        }
        edits.push_back({{"range", std::move(range)}, {"newText", ""}});
      } else {
        std::size_t begin = static_cast<std::size_t>(std::max(edit.column, 1) - 1);
        edits.push_back(
            {{"range", rangeOf(text, line, begin, begin + static_cast<std::size_t>(std::max(edit.length, 0)))},
             {"newText", edit.replacement}});
      }
    }
    return {{"changes", {{uri, std::move(edits)}}}};
  }

  // A comment inserted on a line of its own: before line (0-based), with that line's indentation.
  json insertLineEdit(const std::string& uri, const TextDocument& text, std::int64_t line,
                      const std::string& comment) const {
    std::string_view shown = text.line(line);
    std::size_t indent = 0;
    while (indent < shown.size() && (shown[indent] == ' ' || shown[indent] == '\t')) ++indent;
    bool crlf = text.text().find("\r\n") != std::string::npos;
    std::string inserted = std::string(shown.substr(0, indent)) + comment + (crlf ? "\r\n" : "\n");
    json at = {{"line", line}, {"character", 0}};
    return {{"changes", {{uri, json::array({{{"range", {{"start", at}, {"end", at}}}, {"newText", inserted}}})}}}};
  }

  // Where an id can join a suppression comment of this kind that fills line (0-based) on its own: the
  // byte after the comment's last id, or nullopt when the line is not such a comment.
  static std::optional<std::size_t> suppressionListEnd(const TextDocument& text, std::int64_t line, bool wholeFile) {
    if (line < 0) return std::nullopt;
    std::string_view shown = text.line(line);
    std::size_t first = shown.find_first_not_of(" \t");
    if (first == std::string_view::npos || shown[first] != ';') return std::nullopt;
    std::vector<InlineSuppression> suppressions;
    suppressionsOfLine(shown, line + 1, &suppressions);
    if (suppressions.empty() || (suppressions.back().appliesTo == 0) != wholeFile) return std::nullopt;
    std::size_t end = shown.find("zoolint:", first);
    for (const InlineSuppression& suppression : suppressions) {
      end = shown.find(suppression.word, end);
      if (end == std::string_view::npos) return std::nullopt;
      end += suppression.word.size();
    }
    return end;
  }

  // The edit that adds id to the suppression comment of this kind on line, or a new comment before it.
  json suppressionEdit(const std::string& uri, const TextDocument& text, std::int64_t line, const std::string& id,
                       bool wholeFile) const {
    std::int64_t existing = wholeFile ? line : line - 1;
    if (std::optional<std::size_t> end = suppressionListEnd(text, existing, wholeFile)) {
      json at = {{"line", existing}, {"character", unitsBefore(text.line(existing), *end, encoding_)}};
      return {{"changes", {{uri, json::array({{{"range", {{"start", at}, {"end", at}}}, {"newText", ", " + id}}})}}}};
    }
    return insertLineEdit(uri, text, line,
                          std::string(wholeFile ? "; zoolint: ignore-file " : "; zoolint: ignore ") + id);
  }

  // An ignore-file comment already among the file's opening comments takes the id; else a new one goes
  // after them.
  json fileSuppressionEdit(const std::string& uri, const TextDocument& text, const std::string& id) const {
    std::int64_t end = fileCommentLine(text);
    for (std::int64_t line = 0; line < end; ++line) {
      if (suppressionListEnd(text, line, true)) return suppressionEdit(uri, text, line, id, true);
    }
    return insertLineEdit(uri, text, end, "; zoolint: ignore-file " + id);
  }

  // The line of the first line that is not a comment at the top of the file: "ignore-file" goes above it,
  // after the file's opening comments.
  static std::int64_t fileCommentLine(const TextDocument& text) {
    std::int64_t line = 0;
    while (static_cast<std::size_t>(line) < text.lineCount()) {
      std::string_view shown = text.line(line);
      std::size_t first = shown.find_first_not_of(" \t");
      if (first == std::string_view::npos || shown[first] != ';') break;
      ++line;
    }
    return line;
  }

  json codeActions(const json& params) {
    std::string uri = requiredString(required(params, "textDocument"), "uri");
    OpenDocument& document = requireDocument(params);
    const json& range = required(params, "range");
    std::int64_t first = requiredInteger(required(range, "start"), "line");
    std::int64_t last = requiredInteger(required(range, "end"), "line");
    check(uri, document);
    json actions = json::array();
    json suppressions = json::array();
    std::vector<std::string> suppressedInFile;
    for (const OpenDocument::Shown& shown : document.shown) {
      const Finding& finding = *shown.finding;
      std::int64_t line = finding.line > 0 ? finding.line - 1 : 0;
      if (line < first || line > last) continue;
      json diagnostics = json::array({diagnostic(document.text, shown)});
      std::string id(finding.rule->id);
      if (!finding.fix.empty()) {
        actions.push_back({{"title", fixTitle(id, finding.fix)},
                           {"kind", "quickfix"},
                           {"diagnostics", diagnostics},
                           {"isPreferred", true},
                           {"edit", fixEdit(uri, document.text, finding.fix)}});
      }
      if (finding.line > 0) {
        suppressions.push_back({{"title", "Suppress " + id + " on this line"},
                                {"kind", "quickfix"},
                                {"diagnostics", diagnostics},
                                {"edit", suppressionEdit(uri, document.text, line, id, false)}});
      }
      if (std::find(suppressedInFile.begin(), suppressedInFile.end(), id) == suppressedInFile.end()) {
        suppressedInFile.push_back(id);
        suppressions.push_back({{"title", "Suppress " + id + " in this file"},
                                {"kind", "quickfix"},
                                {"diagnostics", diagnostics},
                                {"edit", fileSuppressionEdit(uri, document.text, id)}});
      }
    }
    for (json& action : suppressions) actions.push_back(std::move(action));
    return actions;
  }

  std::ostream& out_;
  std::ostream& log_;
  FileSystem& files_;
  const LanguageServerOptions& options_;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  bool initialized_ = false;
  bool shutDown_ = false;
  std::optional<int> exitStatus_;
  bool outputLost_ = false;
  std::map<std::string, OpenDocument> documents_;
  std::set<std::string> configProblems_;
};

}  // namespace

int runLanguageServer(std::istream& in, std::ostream& out, std::ostream& log, FileSystem& files,
                      const LanguageServerOptions& options) {
  // A tied stream would flush out from the reader thread while the server writes to it.
  in.tie(nullptr);
  auto inbox = std::make_shared<Inbox>();
  auto readerDone = std::make_shared<std::atomic<bool>>(false);
  // The reader blocks on the input; when the server exits first, the thread is left to the process's end.
  std::thread reader([inbox, readerDone, &in] {
    for (;;) {
      IncomingMessage message = readMessage(in);
      bool end = message.kind == IncomingMessage::Kind::kEnd;
      inbox->push(std::move(message));
      if (end) break;
    }
    *readerDone = true;
  });
  Server server(out, log, files, options);
  int status = server.serve(*inbox);
  if (*readerDone) {
    reader.join();
  } else {
    reader.detach();
  }
  return status;
}

std::string pathOfFileUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size() || !std::equal(kScheme.begin(), kScheme.end(), uri.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
      })) {
    return {};
  }
  std::string_view rest = uri.substr(kScheme.size());
  std::size_t slash = rest.find('/');
  std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return {};
  rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() + 0 && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
      path.push_back(static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2])));
      i += 2;
    } else if (rest[i] == '?' || rest[i] == '#') {
      break;
    } else {
      path.push_back(rest[i]);
    }
  }
  // "/c:/x" names the drive path "c:/x".
  if (path.size() >= 3 && path[0] == '/' && std::isalpha(static_cast<unsigned char>(path[1])) && path[2] == ':') {
    path.erase(0, 1);
  }
  return path;
}

std::string fileUriOfPath(std::string_view path) {
  std::string uri = "file://";
  bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  if (drive) uri.push_back('/');
  constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || (drive && i == 1)) {
      uri.push_back(static_cast<char>(c));
    } else if (c == '\\') {
      uri.push_back('/');
    } else {
      uri.push_back('%');
      uri.push_back(kHex[c >> 4]);
      uri.push_back(kHex[c & 15]);
    }
  }
  return uri;
}

}  // namespace zoocheck
