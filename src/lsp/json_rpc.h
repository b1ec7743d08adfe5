// The base protocol of the language server: messages framed by a "Content-Length" header on a byte
// stream, and the JSON-RPC error codes its answers use.
#ifndef ZOOCHECK_LSP_JSON_RPC_H_
#define ZOOCHECK_LSP_JSON_RPC_H_

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zoocheck {

// The largest message body that is read; a longer one is skipped unread. It holds a whole document, so it
// is generous: the checker reads a file of this size in well under a second.
constexpr std::size_t kMaxMessageBytes = std::size_t{64} << 20;
// The longest header line (without its line end) and the most header lines of one message.
constexpr std::size_t kMaxHeaderLine = 1024;
constexpr int kMaxHeaderLines = 32;
// How much of a body over the limit is kept, so that the server can tell which document it was about.
constexpr std::size_t kTooLargeHeadBytes = 4096;

// JSON-RPC 2.0 and the protocol's own error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestCancelled = -32800;

struct IncomingMessage {
  enum class Kind {
    kMessage,    // body holds the message
    kTooLarge,   // the body was longer than kMaxMessageBytes and was skipped; size holds its length, body its
                 // first kTooLargeHeadBytes
    kBadHeader,  // the header could not be read; problem says why, and the stream is read on from the next line
    kEnd,        // the stream ended (or failed) before a whole message
  };
  Kind kind = Kind::kEnd;
  std::string body;
  std::size_t size = 0;
  std::string problem;
};

// Reads the next message: header lines ended by "\r\n" (a bare "\n" is taken too), an empty line, then
// exactly Content-Length bytes of body.
IncomingMessage readMessage(std::istream& in);

// Writes body with its header and flushes; false when the stream failed.
bool writeMessage(std::ostream& out, std::string_view body);

}  // namespace zoocheck

#endif  // ZOOCHECK_LSP_JSON_RPC_H_
