/*
 * Checks the parts a language server stands on: messages framed by headers on a byte stream, text
 * addressed by line and column, and file URIs turned into paths and back. The tests use in-memory
 * strings and streams and share no state, so they can run in any order. Within a test order can
 * matter: two readMessage calls on one stream, or two edits of one document, each start from what
 * the call before left behind.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "lsp/json_rpc.h"
#include "lsp/language_server.h"
#include "lsp/text_document.h"

namespace zoocheck {
namespace {

using Kind = IncomingMessage::Kind;

TEST(ReadMessage, ReadsFramedBodies) {
  struct Case {
    std::string input;
    Kind kind;
    std::string body;
  };
  // A body shorter than its announced length is an end of input, not a bad header, and its partial
  // bytes are dropped. A length that is missing, negative or not a number is a bad header, while a
  // length of 0 is a valid empty message.
  const Case cases[] = {
      {"Content-Length: 2\r\n\r\n{}", Kind::kMessage, "{}"},
      {"content-length:2\n\n{}", Kind::kMessage, "{}"},  // any case, bare line ends
      {"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nContent-Length: 2\r\n\r\n{}", Kind::kMessage, "{}"},
      {"\r\nContent-Length: 2\r\n\r\n{}", Kind::kMessage, "{}"},  // a blank line between messages
      {"Content-Length: 0\r\n\r\n", Kind::kMessage, ""},
      {"Content-Length: 5\r\n\r\n{}", Kind::kEnd, ""},  // cut short
      {"", Kind::kEnd, ""},
      {"Content-Length: x\r\n\r\n{}", Kind::kBadHeader, ""},
      {"Content-Length: -2\r\n\r\n{}", Kind::kBadHeader, ""},
      {"Content-Type: x\r\n\r\n{}", Kind::kBadHeader, ""},
      {"no colon\r\n\r\n", Kind::kBadHeader, ""},
      {"X: " + std::string(kMaxHeaderLine, 'a') + "\r\n\r\n", Kind::kBadHeader, ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    IncomingMessage message = readMessage(in);
    // The input is cut to 60 bytes because one case holds a line longer than kMaxHeaderLine, which
    // would flood the failure output.
    EXPECT_EQ(message.kind, c.kind) << c.input.substr(0, 60);
    EXPECT_EQ(message.body, c.body) << c.input.substr(0, 60);
  }
}

TEST(ReadMessage, SkipsABodyOverTheLimitAndReadsOn) {
  std::string big(kMaxMessageBytes + 1, ' ');
  // The second message proves that the oversized body is consumed to its last byte. If any of its
  // spaces were left, the next read would start inside the old body.
  std::istringstream in("Content-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big +
                        "Content-Length: 2\r\n\r\n{}");
  IncomingMessage skipped = readMessage(in);
  EXPECT_EQ(skipped.kind, Kind::kTooLarge);
  EXPECT_EQ(skipped.size, big.size());
  EXPECT_TRUE(skipped.body.empty());
  IncomingMessage next = readMessage(in);
  EXPECT_EQ(next.kind, Kind::kMessage);
  EXPECT_EQ(next.body, "{}");
}

TEST(ReadMessage, TakesABodyAtTheLimit) {
  std::string body(kMaxMessageBytes, 'x');
  std::istringstream in("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  IncomingMessage message = readMessage(in);
  EXPECT_EQ(message.kind, Kind::kMessage);
  EXPECT_EQ(message.body.size(), kMaxMessageBytes);
}

TEST(ReadMessage, TakesHeadersUpToTheLimitOfLines) {
  auto withLines = [](int extra) {
    std::string header;
    for (int i = 0; i < extra; ++i) header += "X-Note: " + std::to_string(i) + "\r\n";
    return header + "Content-Length: 2\r\n\r\n{}";
  };
  // Content-Length is a header line too, so kMaxHeaderLines - 1 notes reach the limit exactly and
  // one more passes it. The closing blank line does not count.
  std::istringstream atLimit(withLines(kMaxHeaderLines - 1));
  EXPECT_EQ(readMessage(atLimit).kind, Kind::kMessage);
  std::istringstream pastLimit(withLines(kMaxHeaderLines));
  EXPECT_EQ(readMessage(pastLimit).kind, Kind::kBadHeader);
}

TEST(WriteMessage, CountsTheBodyInBytes) {
  std::ostringstream out;
  // The ü takes two bytes, so this body of 9 characters is announced as 10.
  EXPECT_TRUE(writeMessage(out, "{\"a\":\"\xc3\xbc\"}"));
  EXPECT_EQ(out.str(), "Content-Length: 10\r\n\r\n{\"a\":\"\xc3\xbc\"}");
}

TEST(TextDocument, ConvertsColumnsBetweenBytesAndUnits) {
  // "a", "ü" (2 bytes, 1 unit), "😀" (4 bytes, 2 units), "b"; a stray continuation byte is one unit.
  const std::string line =
      "a\xc3\xbc\xf0\x9f\x98\x80"
      "b\x80z";
  struct Case {
    std::size_t bytes;
    std::int64_t utf16;
  };
  // The offsets all lie on character boundaries, so one table can serve both directions. For
  // example, byte 7 follows a, ü and the emoji: 1 + 2 + 4 bytes, but 1 + 1 + 2 = 4 UTF-16 units.
  const Case cases[] = {{0, 0}, {1, 1}, {3, 2}, {7, 4}, {8, 5}, {9, 6}, {10, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(unitsBefore(line, c.bytes, PositionEncoding::kUtf16), c.utf16) << c.bytes;
    EXPECT_EQ(byteIndexOf(line, c.utf16, PositionEncoding::kUtf16), c.bytes) << c.utf16;
    EXPECT_EQ(unitsBefore(line, c.bytes, PositionEncoding::kUtf8), static_cast<std::int64_t>(c.bytes));
  }
  // A column past the end is clamped to the line's length, here 10 bytes, in either encoding.
  EXPECT_EQ(byteIndexOf(line, 99, PositionEncoding::kUtf16), line.size());
  EXPECT_EQ(byteIndexOf(line, 99, PositionEncoding::kUtf8), line.size());
}

TEST(TextDocument, CountsLinesAsTheCheckerDoes) {
  TextDocument document("one\r\ntwo\nthree", 1);
  ASSERT_EQ(document.lineCount(), 3u);
  EXPECT_EQ(document.line(0), "one");
  EXPECT_EQ(document.line(1), "two");
  EXPECT_EQ(document.line(2), "three");
  EXPECT_EQ(document.line(3), "");
  EXPECT_EQ(TextDocument("a\rb\n", 1).lineCount(), 2u);  // a lone CR ends no line
}

TEST(TextDocument, ReplacesARange) {
  TextDocument document("cFamily = 5206\ncSwims = 1\n", 1);
  // Column 10 is just after "cFamily = " and column 6 of the next line just after "cSwims", so the
  // edit removes "5206", the line break and "cSwims" in one go.
  document.replace({0, 10}, {1, 6}, "1\ncDeep", PositionEncoding::kUtf16);
  EXPECT_EQ(document.text(), "cFamily = 1\ncDeep = 1\n");
  document.replace({5, 0}, {9, 9}, "end\n", PositionEncoding::kUtf16);  // past the end: appended
  EXPECT_EQ(document.text(), "cFamily = 1\ncDeep = 1\nend\n");
  // Three line feeds make four lines, since the empty text after the last one counts as a line.
  EXPECT_EQ(document.lineCount(), 4u);
}

TEST(FileUri, ConvertsBothWays) {
  struct Case {
    std::string uri;
    std::string path;
  };
  const Case cases[] = {
      {"file:///home/a%20b/x.ai", "/home/a b/x.ai"},
      {"file:///c%3A/Mods/x.uca", "c:/Mods/x.uca"},
      {"file:///C:/Mods/x.uca", "C:/Mods/x.uca"},
      {"file://localhost/tmp/x.ai", "/tmp/x.ai"},
      {"FILE:///tmp/%e2%82%ac.ai", "/tmp/\xe2\x82\xac.ai"},
      {"file://server/share/x.ai", ""},
      {"untitled:Untitled-1", ""},
      {"file:///tmp/50%.ai", "/tmp/50%.ai"},  // a '%' without two hex digits stays
  };
  for (const Case& c : cases) EXPECT_EQ(pathOfFileUri(c.uri), c.path) << c.uri;
  // The # must be escaped, or it would start the URI's fragment and cut the path short.
  EXPECT_EQ(fileUriOfPath("/home/a b/x#1.ai"), "file:///home/a%20b/x%231.ai");
  EXPECT_EQ(fileUriOfPath("C:\\Mods\\x.uca"), "file:///C:/Mods/x.uca");
  // The path holds a literal %25, so its percent sign has to be escaped as well. Otherwise
  // decoding would turn %25 into a bare %.
  EXPECT_EQ(pathOfFileUri(fileUriOfPath("/tmp/\xc3\xbc %25.ai")), "/tmp/\xc3\xbc %25.ai");
}

}  // namespace
}  // namespace zoocheck
