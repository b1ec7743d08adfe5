// The two queues between the server and its client: the messages read but not yet served, and the
// messages to be written, each with a bound, so that a client that floods the server or stops reading
// its output cannot make the server's memory grow without limit.
#ifndef ZOOCHECK_LSP_MESSAGE_QUEUES_H_
#define ZOOCHECK_LSP_MESSAGE_QUEUES_H_

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "lsp/json_rpc.h"

namespace zoocheck {

using Clock = std::chrono::steady_clock;

// The most bytes of message bodies that wait in either queue before the side that fills it waits: the
// reader stops reading the input, the server stops taking messages. A single message is always taken.
constexpr std::size_t kMaxQueuedBytes = std::size_t{32} << 20;
// The most messages that wait to be served.
constexpr std::size_t kMaxQueuedMessages = 4096;

// The messages the reader thread has taken from the input, and whether the input has ended.
class Inbox {
 public:
  // Adds a message, first waiting while the queue is full; kEnd marks the input's end. Once the queue is
  // closed, the message is dropped.
  void push(IncomingMessage message);

  // Takes no more messages: the server is done. A push waiting for room returns.
  void close();
  bool closed();

  // The next message, waiting until deadline (or for ever without one); nullopt when none came in time.
  // A message of kind kEnd when the input has ended and every message before the end was taken.
  std::optional<IncomingMessage> pop(std::optional<Clock::time_point> deadline);

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<IncomingMessage> messages_;
  std::size_t bytes_ = 0;
  bool ended_ = false;
  bool closed_ = false;
};

// The messages to be written, in order, by a writer of their own. Diagnostics of a document that are
// still waiting when newer ones come are replaced by them, in their place in the queue; every other
// message is written.
class Outbox {
 public:
  // Queues body; diagnosticsOf names the document when it holds that document's diagnostics.
  void send(std::string body, std::string_view diagnosticsOf = {});

  // Waits while the queued bytes are over kMaxQueuedBytes; false once a write failed.
  bool waitForRoom();
  bool failed();

  // Writes the queued messages to out until the queue is closed and empty, or a write fails. Run by the
  // writer thread.
  void writeAll(std::ostream& out);

  // No more messages come; waits up to timeout for the writer to write what is queued. True when it did.
  bool close(std::chrono::milliseconds timeout);

 private:
  struct Outgoing {
    std::string body;
    std::string diagnosticsOf;
  };
  std::mutex mutex_;
  std::condition_variable ready_;  // a message was queued, or the queue closed
  std::condition_variable room_;   // a message was written, or a write failed
  std::deque<Outgoing> messages_;
  std::size_t bytes_ = 0;
  bool closed_ = false;
  bool failed_ = false;
  bool done_ = false;  // the writer has stopped
};

}  // namespace zoocheck

#endif  // ZOOCHECK_LSP_MESSAGE_QUEUES_H_
