// initialize, shutdown and exit.
#include "driver/version.h"
#include "lsp/json_rpc.h"
#include "lsp/requests.h"

namespace zoocheck {
namespace {

// The protocol's value for full synchronisation: the client sends the whole text with each change,
// not edits.
constexpr int kSyncFull = 1;

}  // namespace

// The initialized flag is never cleared here, so a second call is refused even after shutdown. It
// is set before the parameters are read; missing capabilities are no error, since member gives
// nullptr and the defaults stay.
json initialize(ServerState& server, const json& params) {
  if (server.initialized) throw RequestError{kInvalidRequest, "the server is already initialised"};
  server.initialized = true;
  // UTF-8 positions, when the client can count in them, spare a conversion; UTF-16 is the default.
  std::string encoding = "utf-16";
  const json* capabilities = member(params, "capabilities");
  if (const json* general = capabilities != nullptr ? member(*capabilities, "general") : nullptr) {
    if (const json* encodings = member(*general, "positionEncodings"); encodings && encodings->is_array()) {
      for (const json& offered : *encodings) {
        // The whole list is searched, so UTF-8 is taken wherever the client ranks it. The field
        // and the reply's string must change together, or the two sides would count characters
        // differently.
        if (offered == "utf-8") {
          server.encoding = PositionEncoding::kUtf8;
          encoding = "utf-8";
        }
      }
    }
  }
  const json* textDocument = capabilities != nullptr ? member(*capabilities, "textDocument") : nullptr;
  const json* publish = textDocument != nullptr ? member(*textDocument, "publishDiagnostics") : nullptr;
  if (const json* related = publish != nullptr ? member(*publish, "relatedInformation") : nullptr) {
    // A value that is not a boolean counts as false instead of making the request fail.
    server.relatedInformation = related->is_boolean() && related->get<bool>();
  }
  json served = {
      {"positionEncoding", encoding},
      {"textDocumentSync", {{"openClose", true}, {"change", kSyncFull}, {"save", {{"includeText", false}}}}},
      {"hoverProvider", true},
      {"completionProvider", {{"triggerCharacters", json::array({"=", " "})}}},
      {"codeActionProvider", {{"codeActionKinds", json::array({"quickfix"})}}},
      {"documentSymbolProvider", true},
      {"executeCommandProvider", {{"commands", commandNames()}}},
  };
  return {{"capabilities", std::move(served)},
          {"serverInfo", {{"name", "zoolint"}, {"version", std::string(projectVersion())}}}};
}

// Only sets the flag; from then on the dispatcher refuses other requests and drops notifications
// except exit.
json shutdown(ServerState& server, const json&) {
  server.shutDown = true;
  return nullptr;
}

// Setting exitStatus is what ends the serve loop, once handle has returned.
void exitServer(ServerState& server, json&) { server.exitStatus = server.shutDown ? 0 : 1; }

}  // namespace zoocheck
