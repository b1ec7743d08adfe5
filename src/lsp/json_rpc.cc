#include "lsp/json_rpc.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>

namespace zoocheck {
namespace {

enum class LineStatus { kLine, kTooLong, kEnd };

// One header line without its line end ("\r\n", or "\n" alone). A line over the limit is read to its end
// and dropped.
LineStatus readHeaderLine(std::istream& in, std::string* line) {
  line->clear();
  bool tooLong = false;
  for (;;) {
    int c = in.get();
    if (c == std::char_traits<char>::eof()) return LineStatus::kEnd;
    if (c == '\n') break;
    // One byte more than the limit is kept: it may be the CR of the line end.
    if (line->size() <= kMaxHeaderLine) {
      line->push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return tooLong || line->size() > kMaxHeaderLine ? LineStatus::kTooLong : LineStatus::kLine;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

IncomingMessage badHeader(std::string problem) {
  IncomingMessage message;
  message.kind = IncomingMessage::Kind::kBadHeader;
  message.problem = std::move(problem);
  return message;
}

}  // namespace

IncomingMessage readMessage(std::istream& in) {
  IncomingMessage message;
  std::string line;
  bool lengthGiven = false;
  std::size_t length = 0;
  int lines = 0;
  for (;;) {
    LineStatus status = readHeaderLine(in, &line);
    if (status == LineStatus::kEnd) return message;
    if (status == LineStatus::kTooLong)
      return badHeader("a header line is longer than " + std::to_string(kMaxHeaderLine) + " bytes");
    if (line.empty()) {
      // Blank lines between messages are skipped.
      if (lines == 0) continue;
      break;
    }
    if (++lines > kMaxHeaderLines)
      return badHeader("a header has more than " + std::to_string(kMaxHeaderLines) + " lines");
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) return badHeader("a header line has no ':'");
    std::string_view name = trimmed(std::string_view(line).substr(0, colon));
    std::string_view value = trimmed(std::string_view(line).substr(colon + 1));
    if (!equalsIgnoringCase(name, "Content-Length")) continue;  // Content-Type and anything new
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (error == std::errc::result_out_of_range) return badHeader("Content-Length is too large");
    if (error != std::errc() || end != value.data() + value.size()) return badHeader("Content-Length is not a number");
    lengthGiven = true;
  }
  if (!lengthGiven) return badHeader("a header has no Content-Length");
  if (length > kMaxMessageBytes) {
    // Read past the body in small steps, keeping only its head.
    char chunk[4096];
    std::size_t left = length;
    while (left > 0) {
      in.read(chunk, static_cast<std::streamsize>(std::min(left, sizeof chunk)));
      if (in.gcount() <= 0) return IncomingMessage{};
      auto got = static_cast<std::size_t>(in.gcount());
      if (message.body.size() < kTooLargeHeadBytes) {
        message.body.append(chunk, std::min(got, kTooLargeHeadBytes - message.body.size()));
      }
      left -= got;
    }
    message.kind = IncomingMessage::Kind::kTooLarge;
    message.size = length;
    return message;
  }
  // The body grows as it comes, so that a length the input does not hold takes little memory: its whole
  // room is taken once its first step has come.
  constexpr std::size_t kStep = std::size_t{1} << 20;
  while (message.body.size() < length) {
    std::size_t had = message.body.size();
    if (had == kStep) message.body.reserve(length);
    std::size_t step = std::min(length - had, kStep);
    message.body.resize(had + step);
    in.read(message.body.data() + had, static_cast<std::streamsize>(step));
    if (static_cast<std::size_t>(in.gcount()) != step) return IncomingMessage{};
  }
  message.kind = IncomingMessage::Kind::kMessage;
  return message;
}

bool writeMessage(std::ostream& out, std::string_view body) {
  out << "Content-Length: " << body.size() << "\r\n\r\n";
  out.write(body.data(), static_cast<std::streamsize>(body.size()));
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace zoocheck
