// workspace/executeCommand: "zoolint.showReport" gives zoocheck's report of an open document, for the
// forum, as the command line prints it.
#include "lsp/document_check.h"
#include "lsp/json_rpc.h"
#include "lsp/json_text.h"
#include "lsp/requests.h"

namespace zoocheck {
namespace {

constexpr const char* kShowReport = "zoolint.showReport";

// Arguments [uri] or [uri, {"compact": true}]; the result {"report": TEXT}, where TEXT is the report's
// bytes read as Windows-1252, the code page of the game's files, so that a client encoding it back gets
// the bytes zoocheck prints.
json showReport(ServerState& server, const json& arguments) {
  if (!arguments.is_array() || arguments.empty() || !arguments[0].is_string()) {
    throw RequestError{kInvalidParams, std::string(kShowReport) + " takes the document's uri as its argument"};
  }
  std::string uri = arguments[0].get<std::string>();
  bool compact = false;
  if (arguments.size() > 1) {
    const json* given = member(arguments[1], "compact");
    if (given != nullptr && !given->is_boolean())
      throw RequestError{kInvalidParams, "\"compact\" is not true or false"};
    compact = given != nullptr && given->get<bool>();
  }
  OpenDocument* document = server.find(uri);
  if (document == nullptr) throw RequestError{kInvalidParams, "the document " + uri + " is not open"};
  return {{"report", windows1252ToUtf8(documentReport(server, uri, *document, compact))}};
}

}  // namespace

json commandNames() { return json::array({kShowReport}); }

json executeCommand(ServerState& server, const json& params) {
  std::string command = requiredString(params, "command");
  if (command != kShowReport) throw RequestError{kInvalidParams, "unknown command " + command};
  const json* arguments = member(params, "arguments");
  return showReport(server, arguments != nullptr ? *arguments : json::array());
}

}  // namespace zoocheck
