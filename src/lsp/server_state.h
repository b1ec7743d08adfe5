// What the server holds between messages: the open documents with the findings of their last check, the
// client's agreed position encoding and the lifecycle; and the ways of answering, shared by the handlers
// of every request.
#ifndef ZOOCHECK_LSP_SERVER_STATE_H_
#define ZOOCHECK_LSP_SERVER_STATE_H_

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "findings/finding.h"
#include "lint/lint_result.h"
#include "lsp/language_server.h"
#include "lsp/message_queues.h"
#include "lsp/text_document.h"

namespace zoocheck {

class FileSystem;
using json = nlohmann::json;

// The most diagnostics published for one document: the first ones in line order, then one that says how
// many more there are.
constexpr std::size_t kMaxDiagnostics = 5000;

// The protocol's numbers for what it names.
constexpr int kSeverityError = 1, kSeverityWarning = 2, kSeverityInformation = 3;
constexpr int kMessageError = 1, kMessageWarning = 2;

// An error answer of a request; a notification's handler throws it too, and it is logged.
struct RequestError {
  int code;
  std::string message;
};

// What the last check of a document found.
struct DocumentFindings {
  std::vector<LintFinding> shown;  // in line order, with the severity the policy gives; texts in texts
  std::size_t heldBack = 0;        // findings past kMaxDiagnostics, not shown
  std::int64_t firstHeldBackLine = 0;
  std::string problem;  // when not empty, the file was not checked, and why
  bool skipped = false;  // with problem: it was passed over (an .ai that configures no animal), not refused
  TextArena texts;
  // The fixes of the checked text, found when a code action first needs them.
  struct Fix {
    const Rule* rule;
    std::int64_t line;
    std::int32_t column;
    std::int32_t length;
    std::vector<Edit> edits;
  };
  bool fixesFound = false;
  std::vector<Fix> fixes;
};

struct OpenDocument {
  TextDocument text;
  std::string path;                      // of a "file:" URI; empty for an unsaved buffer
  std::optional<Clock::time_point> due;  // when it is to be checked
  DocumentFindings findings;             // of the text checked last
  bool stale = true;                     // the text or its info text changed since
};

struct ServerState {
  ServerState(Outbox& outbox, std::ostream& log, FileSystem& files, const LanguageServerOptions& options)
      : outbox(outbox), log(log), files(files), options(options) {}

  void answer(const json& id, const json& result);
  void fail(const json& id, int code, std::string_view text);
  void notify(std::string_view method, const json& params);
  // A note in the log and the client's log.
  void warn(const std::string& text);
  // A message the client shows its user, also logged.
  void showMessage(int type, const std::string& text);

  OpenDocument* find(const std::string& uri);
  // The document of params' "textDocument"; kInvalidParams when it is not open.
  OpenDocument& requireDocument(const json& params);

  Outbox& outbox;
  std::ostream& log;
  FileSystem& files;
  const LanguageServerOptions& options;
  PositionEncoding encoding = PositionEncoding::kUtf16;
  // The client shows a diagnostic's relatedInformation; otherwise the related places go into its message.
  bool relatedInformation = false;
  bool initialized = false;
  bool shutDown = false;
  std::optional<int> exitStatus;
  std::map<std::string, OpenDocument> documents;
  std::set<std::string> configProblems;  // each said once
};

// The members of the protocol's parameters, read or else the request fails with kInvalidParams.
const json* member(const json& object, const char* name);
const json& required(const json& object, const char* name);
std::string requiredString(const json& object, const char* name);
// As requiredString, the string moved out of object.
std::string takeString(json& object, const char* name);
std::int64_t requiredInteger(const json& object, const char* name);
TextPosition positionOf(const json& object);

// The place in document that a position names, clamped as the protocol clamps it: a line past the last
// is the end of the document, a character past the line's end is its end, a negative number is 0.
struct DocumentPlace {
  std::int64_t line;
  std::size_t column;  // byte index in the line
};
DocumentPlace clampedPlace(const TextDocument& document, TextPosition position, PositionEncoding encoding);

// The range of bytes begin to end of line (0-based), in the client's units.
json rangeOf(const TextDocument& text, std::int64_t line, std::size_t begin, std::size_t end,
             PositionEncoding encoding);

// The last part of a path or URI.
std::string_view baseName(std::string_view path);

}  // namespace zoocheck

#endif  // ZOOCHECK_LSP_SERVER_STATE_H_
