/*
 * Passes messages between the reader thread, the server loop and the writer thread. In both queues
 * a mutex guards the deque and its byte count, ready_ wakes the consumer and room_ wakes whoever
 * waits for space. Inbox::push blocks when full, while Outbox::send never waits for room, so the
 * server loop has to call waitForRoom between messages.
 */
#include "lsp/message_queues.h"

#include <ostream>
#include <utility>

namespace zoocheck {

void Inbox::push(IncomingMessage message) {
  {
    std::unique_lock lock(mutex_);
    // The end is a flag, not a queued message, so it needs no room and can be set even while the
    // queue is full.
    if (message.kind == IncomingMessage::Kind::kEnd) {
      ended_ = true;
    } else {
      room_.wait(lock, [this] {
        // An empty queue takes a message of whatever size; otherwise one body over kMaxQueuedBytes
        // would wait for ever.
        return closed_ || messages_.empty() || (bytes_ < kMaxQueuedBytes && messages_.size() < kMaxQueuedMessages);
      });
      if (closed_) return;
      bytes_ += message.body.size();
      messages_.push_back(std::move(message));
    }
  }
  ready_.notify_one();
}

void Inbox::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    messages_.clear();
    bytes_ = 0;
  }
  room_.notify_all();
}

bool Inbox::closed() {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::optional<IncomingMessage> Inbox::pop(std::optional<Clock::time_point> deadline) {
  std::unique_lock lock(mutex_);
  auto ready = [this] { return !messages_.empty() || ended_; };
  if (deadline) {
    if (!ready_.wait_until(lock, *deadline, ready)) return std::nullopt;
  } else {
    ready_.wait(lock, ready);
  }
  // ended_ stays set, so every further pop on the drained queue gives kEnd again.
  if (messages_.empty()) return IncomingMessage{};
  IncomingMessage message = std::move(messages_.front());
  messages_.pop_front();
  bytes_ -= message.body.size();
  lock.unlock();
  room_.notify_one();
  return message;
}

void Outbox::send(std::string body, std::string_view diagnosticsOf) {
  {
    std::lock_guard lock(mutex_);
    if (failed_ || closed_) return;
    if (!diagnosticsOf.empty()) {
      for (Outgoing& waiting : messages_) {
        if (waiting.diagnosticsOf == diagnosticsOf) {
          // Both sizes are read before body is moved from. With 10 bytes queued, replacing 4 by 6
          // leaves 12.
          bytes_ = bytes_ - waiting.body.size() + body.size();
          waiting.body = std::move(body);
          return;
        }
      }
    }
    bytes_ += body.size();
    messages_.push_back({std::move(body), std::string(diagnosticsOf)});
  }
  ready_.notify_one();
}

bool Outbox::waitForRoom() {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [this] { return failed_ || bytes_ <= kMaxQueuedBytes; });
  return !failed_;
}

bool Outbox::failed() {
  std::lock_guard lock(mutex_);
  return failed_;
}

void Outbox::writeAll(std::ostream& out) {
  std::unique_lock lock(mutex_);
  for (;;) {
    ready_.wait(lock, [this] { return !messages_.empty() || closed_; });
    if (messages_.empty()) break;
    // The message stays queued while it is written, so that newer diagnostics do not replace it half
    // written: they go after it.
    Outgoing& next = messages_.front();
    next.diagnosticsOf.clear();
    // The view outlives the unlock because send only appends, and push_back on a deque leaves
    // references to its elements valid. Writing unlocked lets the server go on queueing while the
    // client is slow.
    std::string_view body = next.body;
    lock.unlock();
    bool written = writeMessage(out, body);
    lock.lock();
    bytes_ -= messages_.front().body.size();
    messages_.pop_front();
    if (!written) {
      failed_ = true;
      messages_.clear();
      bytes_ = 0;
      break;
    }
    room_.notify_all();
  }
  // Reached after a failed write as well as after a drained queue, so close returns true for both
  // and its caller asks failed() to tell them apart.
  done_ = true;
  room_.notify_all();
}

bool Outbox::close(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  closed_ = true;
  ready_.notify_all();
  return room_.wait_for(lock, timeout, [this] { return done_; });
}

}  // namespace zoocheck
