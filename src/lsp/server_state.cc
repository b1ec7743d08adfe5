/*
 * Builds the server's outgoing messages and reads the parameters of incoming ones. Answers, errors
 * and notifications are serialised by messageText and queued in the outbox. The readers build on
 * member, which reports absence as nullptr, while required and the functions over it throw
 * RequestError, which the message handler turns into an error answer or a warning. The last
 * functions convert between client positions and byte places in a document.
 */
#include "lsp/server_state.h"

#include <algorithm>
#include <climits>
#include <ostream>
#include <utility>

namespace zoocheck {
namespace {

// The replace handler writes U+FFFD for invalid UTF-8, where the library's default would throw and
// lose the message.
std::string messageText(const json& message) { return message.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

void ServerState::answer(const json& id, const json& result) {
  outbox.send(messageText({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}));
}

// A null id is for messages whose own id could not be read, such as text that is not JSON.
void ServerState::fail(const json& id, int code, std::string_view text) {
  outbox.send(messageText({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", text}}}}));
}

void ServerState::notify(std::string_view method, const json& params) {
  outbox.send(messageText({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}));
}

void ServerState::warn(const std::string& text) {
  log << "zoolint --lsp: " << text << '\n';
  notify("window/logMessage", {{"type", kMessageWarning}, {"message", text}});
}

void ServerState::showMessage(int type, const std::string& text) {
  log << "zoolint --lsp: " << text << '\n';
  notify("window/showMessage", {{"type", type}, {"message", text}});
}

OpenDocument* ServerState::find(const std::string& uri) {
  auto found = documents.find(uri);
  return found == documents.end() ? nullptr : &found->second;
}

OpenDocument& ServerState::requireDocument(const json& params) {
  std::string uri = requiredString(required(params, "textDocument"), "uri");
  OpenDocument* document = find(uri);
  if (document == nullptr) throw RequestError{kInvalidParams, "the document " + uri + " is not open"};
  return *document;
}

// Accepting a value that is not an object lets callers walk down nested members with null checks
// alone. The result points into object and lives no longer than it.
const json* member(const json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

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

std::string takeString(json& object, const char* name) {
  // Must come before the indexing below, which would insert a null member under a missing name.
  requiredString(object, name);  // throws unless it is there and a string
  // The member stays in object with its text moved out, so a large document is not copied; callers
  // must not read it again.
  return std::move(object[name].get_ref<std::string&>());
}

std::int64_t requiredInteger(const json& object, const char* name) {
  const json& value = required(object, name);
  if (!value.is_number_integer() && !value.is_number_unsigned()) {
    throw RequestError{kInvalidParams, std::string("\"") + name + "\" is not an integer"};
  }
  // An unsigned value above INT64_MAX is capped there, since a plain cast would turn
  // 18446744073709551615 into -1.
  return value.is_number_unsigned()
             ? static_cast<std::int64_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), INT64_MAX))
             : value.get<std::int64_t>();
}

TextPosition positionOf(const json& object) {
  return TextPosition{requiredInteger(object, "line"), requiredInteger(object, "character")};
}

DocumentPlace clampedPlace(const TextDocument& document, TextPosition position, PositionEncoding encoding) {
  auto last = static_cast<std::int64_t>(document.lineCount()) - 1;
  if (position.line < 0) return {0, 0};
  if (position.line > last) return {last, document.line(last).size()};
  return {position.line, byteIndexOf(document.line(position.line), position.character, encoding)};
}

// begin and end are byte indexes within one line; the client gets them in the agreed encoding's
// units. In UTF-16, byte 2 after a leading "é" is character 1.
json rangeOf(const TextDocument& text, std::int64_t line, std::size_t begin, std::size_t end,
             PositionEncoding encoding) {
  std::string_view shown = text.line(line);
  return {{"start", {{"line", line}, {"character", unitsBefore(shown, begin, encoding)}}},
          {"end", {{"line", line}, {"character", unitsBefore(shown, end, encoding)}}}};
}

// Both separators count on every platform, so "a/b\c.ai" gives "c.ai"; a path that ends in a
// separator gives an empty name.
std::string_view baseName(std::string_view path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace zoocheck
