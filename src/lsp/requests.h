// The handlers of the requests and notifications the server serves, one small group to a file; the
// dispatch table in language_server.cc names them. A request's handler returns its result; both kinds
// throw RequestError (or a json exception) for parameters they cannot take. A notification's handler may
// take what it keeps out of its parameters (a document's text) rather than copy it.
#ifndef ZOOCHECK_LSP_REQUESTS_H_
#define ZOOCHECK_LSP_REQUESTS_H_

#include "lsp/server_state.h"

namespace zoocheck {

// lifecycle.cc
json initialize(ServerState& server, const json& params);
json shutdown(ServerState& server, const json& params);
void exitServer(ServerState& server, json& params);

// document_sync.cc
void didOpen(ServerState& server, json& params);
void didChange(ServerState& server, json& params);
void didSave(ServerState& server, json& params);
void didClose(ServerState& server, json& params);
void didChangeWatchedFiles(ServerState& server, json& params);
// A message over the size limit, of which only head was kept: the user is told, and the document it
// opens or changes, when head names it, gets one diagnostic saying why it is not checked.
void messageTooLarge(ServerState& server, std::string_view head, std::size_t size);

// help_requests.cc
json hover(ServerState& server, const json& params);
json completion(ServerState& server, const json& params);
json documentSymbols(ServerState& server, const json& params);

// code_actions.cc
json codeActions(ServerState& server, const json& params);

// show_report.cc: the commands of workspace/executeCommand, and their names for initialize.
json executeCommand(ServerState& server, const json& params);
json commandNames();

}  // namespace zoocheck

#endif  // ZOOCHECK_LSP_REQUESTS_H_
