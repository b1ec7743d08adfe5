#include "lsp/language_server.h"

#include <algorithm>
#include <future>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <thread>
#include <utility>

#include "lsp/document_check.h"
#include "lsp/json_rpc.h"
#include "lsp/message_queues.h"
#include "lsp/requests.h"
#include "lsp/server_state.h"

namespace zoocheck {
namespace {

using RequestHandler = json (*)(ServerState&, const json&);
using NotificationHandler = void (*)(ServerState&, json&);

// When a method may be served: "initialize" and "exit" at any time, the rest between initialize and
// shutdown.
enum class Served { kAlways, kWhileRunning };

struct Method {
  std::string_view name;
  RequestHandler request;            // nullptr for a notification
  NotificationHandler notification;  // nullptr for a request
  Served served;
};

// Sorted by name. Any notification not listed ("initialized", "$/cancelRequest": every request is
// answered as it comes) is taken and ignored.
constexpr Method kMethods[] = {
    {"exit", nullptr, &exitServer, Served::kAlways},
    {"initialize", &initialize, nullptr, Served::kAlways},
    {"shutdown", &shutdown, nullptr, Served::kWhileRunning},
    {"textDocument/codeAction", &codeActions, nullptr, Served::kWhileRunning},
    {"textDocument/completion", &completion, nullptr, Served::kWhileRunning},
    {"textDocument/didChange", nullptr, &didChange, Served::kWhileRunning},
    {"textDocument/didClose", nullptr, &didClose, Served::kWhileRunning},
    {"textDocument/didOpen", nullptr, &didOpen, Served::kWhileRunning},
    {"textDocument/didSave", nullptr, &didSave, Served::kWhileRunning},
    {"textDocument/documentSymbol", &documentSymbols, nullptr, Served::kWhileRunning},
    {"textDocument/hover", &hover, nullptr, Served::kWhileRunning},
    {"workspace/didChangeWatchedFiles", nullptr, &didChangeWatchedFiles, Served::kWhileRunning},
    {"workspace/executeCommand", &executeCommand, nullptr, Served::kWhileRunning},
};

static_assert(std::is_sorted(std::begin(kMethods), std::end(kMethods),
                             [](const Method& a, const Method& b) { return a.name < b.name; }));

const Method* findMethod(std::string_view name) {
  const Method* found =
      std::lower_bound(std::begin(kMethods), std::end(kMethods), name,
                       [](const Method& method, std::string_view wanted) { return method.name < wanted; });
  return found != std::end(kMethods) && found->name == name ? found : nullptr;
}

json serveRequest(ServerState& server, const std::string& name, const json& params) {
  const Method* method = findMethod(name);
  if (method != nullptr && method->served == Served::kAlways && method->request != nullptr) {
    return method->request(server, params);
  }
  if (!server.initialized) throw RequestError{kServerNotInitialized, "the server has not been initialised"};
  if (server.shutDown) throw RequestError{kInvalidRequest, "the server is shut down"};
  if (method == nullptr || method->request == nullptr) throw RequestError{kMethodNotFound, "unknown method " + name};
  return method->request(server, params);
}

void serveNotification(ServerState& server, const std::string& name, json& params) {
  const Method* method = findMethod(name);
  if (method == nullptr || method->notification == nullptr) return;
  if (method->served == Served::kWhileRunning && (!server.initialized || server.shutDown)) return;
  method->notification(server, params);
}

// One message as read: served, or answered with the error that says why it cannot be.
void handle(ServerState& server, IncomingMessage incoming) {
  if (incoming.kind == IncomingMessage::Kind::kTooLarge) return messageTooLarge(server, incoming.body, incoming.size);
  if (incoming.kind == IncomingMessage::Kind::kBadHeader) {
    return server.warn("a message header could not be read: " + incoming.problem);
  }
  json message = json::parse(incoming.body, nullptr, false);
  std::string().swap(incoming.body);  // a document's text is held once, not also as the message
  if (message.is_discarded()) return server.fail(nullptr, kParseError, "the message is not JSON");
  const json* id = member(message, "id");
  const json* method = member(message, "method");
  bool validId = id != nullptr && (id->is_string() || id->is_number_integer() || id->is_number_unsigned());
  if (!message.is_object() || (id != nullptr && !validId && !id->is_null())) {
    return server.fail(nullptr, kInvalidRequest, "the message is not a request or a notification");
  }
  if (method == nullptr) {
    // An answer to a request of ours; the server sends none that it waits for.
    if (member(message, "result") == nullptr && member(message, "error") == nullptr) {
      server.fail(validId ? *id : json(nullptr), kInvalidRequest, "the message has no method");
    }
    return;
  }
  if (!method->is_string()) {
    if (validId) server.fail(*id, kInvalidRequest, "the method is not a string");
    return;
  }
  json none = json::object();
  json* params = message.is_object() && message.contains("params") ? &message["params"] : nullptr;
  json& given = params != nullptr && !params->is_null() ? *params : none;
  std::string name = method->get<std::string>();
  auto refuse = [&](int code, const std::string& text) {
    if (validId) {
      server.fail(*id, code, text);
    } else if (code != kMethodNotFound) {
      server.warn(name + ": " + text);
    }
  };
  try {
    if (validId) {
      server.answer(*id, serveRequest(server, name, given));
    } else {
      serveNotification(server, name, given);
    }
  } catch (const RequestError& error) {
    refuse(error.code, error.message);
  } catch (const json::exception& error) {
    refuse(kInvalidParams, error.what());
  } catch (const std::bad_alloc&) {
    refuse(kInternalError, "the memory ran out while serving it");
  }
}

std::optional<Clock::time_point> nextDue(const ServerState& server) {
  std::optional<Clock::time_point> due;
  for (const auto& [uri, document] : server.documents) {
    if (document.due && (!due || *document.due < *due)) due = document.due;
  }
  return due;
}

void checkDueDocuments(ServerState& server) {
  Clock::time_point now = Clock::now();
  for (auto& [uri, document] : server.documents) {
    if (document.due && *document.due <= now) {
      document.due.reset();
      publishDiagnostics(server, uri, document);
    }
  }
}

// Serves until exit, the end of the input or a failed write; returns the exit status. While the output
// waits on a client that does not read, no message is taken, and so none is read.
int serve(ServerState& server, Inbox& inbox) {
  for (;;) {
    if (!server.outbox.waitForRoom()) return 1;
    // A document due now is checked before the next message, even while messages keep coming.
    checkDueDocuments(server);
    std::optional<IncomingMessage> message = inbox.pop(nextDue(server));
    if (message) {
      if (message->kind == IncomingMessage::Kind::kEnd) return 1;
      handle(server, std::move(*message));
      if (server.exitStatus) return *server.exitStatus;
      continue;
    }
    checkDueDocuments(server);
  }
}

// How long the last messages may take to be written once the server is done, and how long the reader may
// take to finish the message it reads.
constexpr std::chrono::seconds kLastWriteWait{5};
constexpr std::chrono::seconds kLastReadWait{1};

}  // namespace

int runLanguageServer(std::istream& in, std::ostream& out, std::ostream& log, FileSystem& files,
                      const LanguageServerOptions& options) {
  // A tied stream would flush out from the reader thread while the writer writes to it.
  in.tie(nullptr);
  auto inbox = std::make_shared<Inbox>();
  auto outbox = std::make_shared<Outbox>();
  std::promise<void> readerEnded;
  std::future<void> readerDone = readerEnded.get_future();
  // The reader blocks on the input, the writer on the output; when the server exits first, a reader still
  // reading stops after the message it reads, and a blocked one is left to the process's end.
  std::thread reader([inbox, &in, ended = std::move(readerEnded)]() mutable {
    while (!inbox->closed()) {
      IncomingMessage message = readMessage(in);
      bool end = message.kind == IncomingMessage::Kind::kEnd;
      inbox->push(std::move(message));
      if (end) break;
    }
    ended.set_value();
  });
  std::thread writer([outbox, inbox, &out] {
    outbox->writeAll(out);
    // A failed write ends the server even while no message comes in.
    if (outbox->failed()) inbox->push(IncomingMessage{});
  });
  ServerState server(*outbox, log, files, options);
  int status = serve(server, *inbox);
  inbox->close();
  bool written = outbox->close(kLastWriteWait);
  if (outbox->failed()) {
    // Nobody reads the answers any more: the client is gone.
    log << "zoolint --lsp: the output could not be written; stopping\n";
    status = 1;
  }
  if (written) {
    writer.join();
  } else {
    writer.detach();
  }
  if (readerDone.wait_for(kLastReadWait) == std::future_status::ready) {
    reader.join();
  } else {
    reader.detach();
  }
  return status;
}

}  // namespace zoocheck
