// The notifications that keep the documents in step with the editor: didOpen, didChange, didSave,
// didClose, and the watched files beside them.
#include <cctype>

#include "lint/mod_files.h"
#include "lsp/document_check.h"
#include "lsp/json_text.h"
#include "lsp/requests.h"

namespace zoocheck {
namespace {

// An info text that is opened, changed or closed changes the findings of the animal file beside it.
void recheckBeside(ServerState& server, const std::string& uri) {
  // Any name that is not an info text leaves here, so callers pass every uri without looking at
  // its kind first.
  if (kindOfName(baseName(uri)) != FileKind::kInfoText) return;
  std::string_view stem = std::string_view(uri).substr(0, uri.size() - 4);  // without ".txt"
  auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  // The whole uri up to the extension is compared, folder included, and the loop does not stop at
  // a match: for "zoo/Lion.txt" both "zoo/lion.uca" and "zoo/Lion.ai" are marked if they are open.
  for (auto& [other, document] : server.documents) {
    FileKind kind = kindOfName(baseName(other));
    if (kind != FileKind::kUca && kind != FileKind::kAi) continue;
    std::string_view otherStem = std::string_view(other).substr(0, other.find_last_of('.'));
    // With both ends given, std::equal also compares the lengths, so "Lion" does not match
    // "Lion2".
    if (std::equal(stem.begin(), stem.end(), otherStem.begin(), otherStem.end(),
                   [&](char a, char b) { return lower(a) == lower(b); })) {
      document.stale = true;
      // A due time that is already set is kept, so typing in the info text does not put off a
      // check that the animal file is waiting for.
      if (!document.due) document.due = Clock::now() + server.options.debounce;
    }
  }
}

}  // namespace

// The document is built whole and stored last, so a missing member that throws leaves the map as
// it was. An entry already stored under the uri is replaced, its findings with it.
void didOpen(ServerState& server, json& params) {
  const json& item = required(params, "textDocument");
  std::string uri = requiredString(item, "uri");
  OpenDocument document;
  std::int64_t version = requiredInteger(item, "version");
  document.text = TextDocument(takeString(params["textDocument"], "text"), version);
  document.path = pathOfFileUri(uri);
  // The first check does not wait for the debounce time.
  document.due = Clock::now();
  server.documents[uri] = std::move(document);
  recheckBeside(server, uri);
}

void didChange(ServerState& server, json& params) {
  const json& item = required(params, "textDocument");
  std::string uri = requiredString(item, "uri");
  OpenDocument* document = server.find(uri);
  // Changes to a document that is not held are dropped. This is also the case after
  // messageTooLarge has erased it, until the editor opens it again.
  if (document == nullptr) return;
  const json& changes = required(params, "contentChanges");
  if (!changes.is_array()) throw RequestError{kInvalidParams, "\"contentChanges\" is not an array"};
  // The version is read before the first edit, so that a message without one changes nothing.
  std::int64_t version = requiredInteger(item, "version");
  // The changes are made in order, and each range counts in the text that the ones before it left:
  // after "x" is inserted at the start of "abc", the "a" is at character 1.
  for (json& change : params["contentChanges"]) {
    std::string text = takeString(change, "text");
    if (const json* range = member(change, "range")) {
      TextPosition start = positionOf(required(*range, "start"));
      TextPosition end = positionOf(required(*range, "end"));
      if (!document->text.replace(start, end, text, server.encoding)) {
        // The text stays as the changes before this one left it.
        document->stale = true;
        // The changes before this one may have altered the text, so it needs a new check although
        // the request fails. The version keeps its old value.
        document->due = Clock::now() + server.options.debounce;
        throw RequestError{kInvalidParams,
                           "a change's range ends before it starts; it and the changes after it "
                           "were not made"};
      }
    } else {
      // A change without a range carries the whole new text.
      document->text.setText(std::move(text));
    }
  }
  document->text.setVersion(version);
  document->stale = true;
  // Each change sets the time anew: with a debounce of 200 ms, changes at 0 and 150 ms make the
  // check due at 350 ms.
  document->due = Clock::now() + server.options.debounce;
  recheckBeside(server, uri);
}

void didSave(ServerState& server, json& params) {
  std::string uri = requiredString(required(params, "textDocument"), "uri");
  OpenDocument* document = server.find(uri);
  if (document == nullptr) return;
  // The text is optional in this notification; when present it replaces the held text, and the
  // version stays.
  if (const json* text = member(params, "text"); text && text->is_string()) {
    document->text.setText(text->get<std::string>());
  }
  // Saving may have changed what is beside it on disk.
  document->stale = true;
  document->due = Clock::now();
}

void didClose(ServerState& server, json& params) {
  std::string uri = requiredString(required(params, "textDocument"), "uri");
  if (server.documents.erase(uri) == 0) return;
  // The client shows the last published diagnostics until others replace them, so an empty list is
  // sent to clear them.
  server.notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
  recheckBeside(server, uri);
}

// Files changed on disk that the client watches for the server: the info texts beside animal files.
void didChangeWatchedFiles(ServerState& server, json& params) {
  const json& changes = required(params, "changes");
  if (!changes.is_array()) throw RequestError{kInvalidParams, "\"changes\" is not an array"};
  // The type of the change is not read: an info text created, changed or deleted leads to the same
  // recheck.
  for (const json& change : changes) recheckBeside(server, requiredString(change, "uri"));
}

// The head is only the start of the message and may break off anywhere, so it is searched for the
// two members rather than parsed as JSON.
void messageTooLarge(ServerState& server, std::string_view head, std::size_t size) {
  // The shift divides by 1048576: a limit of 67108864 bytes would be shown as "64 MiB".
  std::string limit = std::to_string(kMaxMessageBytes >> 20) + " MiB";
  std::optional<std::string> method = firstStringMember(head, "method");
  std::optional<std::string> uri = firstStringMember(head, "uri");
  bool document = method && (*method == "textDocument/didOpen" || *method == "textDocument/didChange");
  if (!document || !uri) {
    server.showMessage(kMessageWarning, "zoolint skipped a message of " + std::to_string(size) +
                                            " bytes from the editor: the limit is " + limit);
    return;
  }
  // Its old text would be out of step with the editor's.
  server.documents.erase(*uri);
  std::string text = "zoolint does not check this document: the editor sent it in a message of " +
                     std::to_string(size) + " bytes, and the limit is " + limit;
  server.showMessage(kMessageWarning, std::string(baseName(*uri)) + ": " + text);
  publishProblem(server, *uri, text);
}

}  // namespace zoocheck
