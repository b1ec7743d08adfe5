/*
 * Exercises the language server from its wire format up to a whole session. The first tests feed
 * byte strings to the message reader and writer, then to the column, line and range arithmetic of
 * an open document, and then to the URI, JSON and Windows-1252 helpers. The last test joins these
 * pieces: it frames a list of JSON messages into one input stream, runs the server over it to the
 * end, and reads the server's output back with the same reader the first tests cover. A break in
 * message reading can therefore also show up as a failure of the session test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lsp/json_rpc.h"
#include "lsp/json_text.h"
#include "lsp/language_server.h"
#include "lsp/text_document.h"
#include "platform/file_system.h"

namespace zoocheck {
namespace {

using Kind = IncomingMessage::Kind;

TEST(ReadMessage, ReadsFramedBodies) {
  struct Case {
    std::string input;
    Kind kind;
    std::string body;
  };
  // In the rows on line length, "X: " supplies 3 bytes, so kMaxHeaderLine - 3 letters make a line
  // of exactly kMaxHeaderLine bytes. That row passes with CRLF as well as with a bare LF, so the
  // CR must not count towards the limit.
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
      // A header line of kMaxHeaderLine bytes is taken whatever its line end; one byte more is refused.
      {"X: " + std::string(kMaxHeaderLine - 4, 'a') + "\r\nContent-Length: 2\r\n\r\n{}", Kind::kMessage, "{}"},
      {"X: " + std::string(kMaxHeaderLine - 3, 'a') + "\r\nContent-Length: 2\r\n\r\n{}", Kind::kMessage, "{}"},
      {"X: " + std::string(kMaxHeaderLine - 3, 'a') + "\nContent-Length: 2\r\n\r\n{}", Kind::kMessage, "{}"},
      {"X: " + std::string(kMaxHeaderLine - 2, 'a') + "\r\n\r\n", Kind::kBadHeader, ""},
      {"X: " + std::string(kMaxHeaderLine - 2, 'a') + "\n\n", Kind::kBadHeader, ""},
      {"X: " + std::string(kMaxHeaderLine, 'a') + "\r\n\r\n", Kind::kBadHeader, ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    IncomingMessage message = readMessage(in);
    // The input is cut to 60 bytes in the failure text because the rows on line length are filled
    // up to the header limit.
    EXPECT_EQ(message.kind, c.kind) << c.input.substr(0, 60);
    EXPECT_EQ(message.body, c.body) << c.input.substr(0, 60);
  }
}

TEST(ReadMessage, SaysWhyALengthCannotBeRead) {
  // The second length has 20 digits and exceeds the largest unsigned 64-bit value,
  // 18446744073709551615, so it must be reported as too large and not as something other than a
  // number.
  const std::pair<std::string, std::string> cases[] = {
      {"Content-Length: 2x", "Content-Length is not a number"},
      {"Content-Length: 99999999999999999999", "Content-Length is too large"},
  };
  for (const auto& [header, problem] : cases) {
    std::istringstream in(header + "\r\n\r\n{}");
    IncomingMessage message = readMessage(in);
    EXPECT_EQ(message.kind, Kind::kBadHeader) << header;
    EXPECT_EQ(message.problem, problem) << header;
  }
}

TEST(ReadMessage, SkipsABodyOverTheLimitAndReadsOn) {
  std::string big(kMaxMessageBytes + 1, ' ');
  // The second message follows the big body with nothing between them. It can be read only if the
  // reader consumes exactly the declared number of bytes of the refused body; stopping early would
  // leave spaces where the next header should start.
  std::istringstream in("Content-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big +
                        "Content-Length: 2\r\n\r\n{}");
  IncomingMessage skipped = readMessage(in);
  EXPECT_EQ(skipped.kind, Kind::kTooLarge);
  // The size is the full declared length, although the body holds just the first
  // kTooLargeHeadBytes bytes.
  EXPECT_EQ(skipped.size, big.size());
  EXPECT_EQ(skipped.body, std::string(kTooLargeHeadBytes, ' '));  // its head alone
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
  // The result has extra + 1 header lines, since Content-Length comes after the notes. Passing
  // kMaxHeaderLines - 1 thus lands exactly on the limit, and kMaxHeaderLines goes one over.
  auto withLines = [](int extra) {
    std::string header;
    for (int i = 0; i < extra; ++i) header += "X-Note: " + std::to_string(i) + "\r\n";
    return header + "Content-Length: 2\r\n\r\n{}";
  };
  std::istringstream atLimit(withLines(kMaxHeaderLines - 1));
  EXPECT_EQ(readMessage(atLimit).kind, Kind::kMessage);
  std::istringstream pastLimit(withLines(kMaxHeaderLines));
  EXPECT_EQ(readMessage(pastLimit).kind, Kind::kBadHeader);
}

TEST(WriteMessage, CountsTheBodyInBytes) {
  std::ostringstream out;
  // The body has 9 characters but 10 bytes, because the ü takes two. A count of characters would
  // announce 9 and cut off the closing brace for the receiver.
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
  // Each byte offset is a character boundary, which is why the conversion can be checked in both
  // directions. After the emoji, for example, 1 + 2 + 4 = 7 bytes stand against 1 + 1 + 2 = 4
  // units.
  const Case cases[] = {{0, 0}, {1, 1}, {3, 2}, {7, 4}, {8, 5}, {9, 6}, {10, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(unitsBefore(line, c.bytes, PositionEncoding::kUtf16), c.utf16) << c.bytes;
    EXPECT_EQ(byteIndexOf(line, c.utf16, PositionEncoding::kUtf16), c.bytes) << c.utf16;
    EXPECT_EQ(unitsBefore(line, c.bytes, PositionEncoding::kUtf8), static_cast<std::int64_t>(c.bytes));
  }
  // A column past the end is clamped to the length of the line in either encoding.
  EXPECT_EQ(byteIndexOf(line, 99, PositionEncoding::kUtf16), line.size());
  EXPECT_EQ(byteIndexOf(line, 99, PositionEncoding::kUtf8), line.size());
}

TEST(TextDocument, CountsLinesAsTheCheckerDoes) {
  TextDocument document("one\r\ntwo\nthree", 1);
  ASSERT_EQ(document.lineCount(), 3u);
  EXPECT_EQ(document.line(0), "one");
  EXPECT_EQ(document.line(1), "two");
  EXPECT_EQ(document.line(2), "three");
  // Asking for a line past the last gives an empty string.
  EXPECT_EQ(document.line(3), "");
  // The two lines are "a\rb" and the empty one that the final LF opens.
  EXPECT_EQ(TextDocument("a\rb\n", 1).lineCount(), 2u);  // a lone CR ends no line
}

TEST(TextDocument, CountsAThreeByteCharacterAsOneUnit) {
  // "€" (3 bytes, 1 UTF-16 unit) between two letters.
  const std::string line =
      "a\xe2\x82\xac"
      "b";
  EXPECT_EQ(unitsBefore(line, 4, PositionEncoding::kUtf16), 2);
  // Unit 2 lies just after the euro sign, at byte 1 + 3 = 4, and unit 3 is the end of the line at
  // byte 5.
  EXPECT_EQ(byteIndexOf(line, 2, PositionEncoding::kUtf16), 4u);
  EXPECT_EQ(byteIndexOf(line, 3, PositionEncoding::kUtf16), 5u);
}

TEST(TextDocument, RefusesAReversedRangeAndKeepsTheText) {
  TextDocument document("cFamily = 5206\ncSwims = 1\n", 1);
  EXPECT_FALSE(document.replace({1, 3}, {0, 2}, "X", PositionEncoding::kUtf16));
  EXPECT_FALSE(document.replace({0, 9}, {0, 2}, "", PositionEncoding::kUtf16));
  EXPECT_EQ(document.text(), "cFamily = 5206\ncSwims = 1\n");
  EXPECT_EQ(document.lineCount(), 3u);
  EXPECT_TRUE(document.replace({0, 2}, {0, 2}, "X", PositionEncoding::kUtf16));  // empty: an insertion
  EXPECT_EQ(document.text(), "cFXamily = 5206\ncSwims = 1\n");
}

TEST(TextDocument, ReplacesARange) {
  TextDocument document("cFamily = 5206\ncSwims = 1\n", 1);
  document.replace({0, 10}, {1, 6}, "1\ncDeep", PositionEncoding::kUtf16);
  EXPECT_EQ(document.text(), "cFamily = 1\ncDeep = 1\n");
  document.replace({5, 0}, {9, 9}, "end\n", PositionEncoding::kUtf16);  // past the end: appended
  EXPECT_EQ(document.text(), "cFamily = 1\ncDeep = 1\nend\n");
  // Three lines of text, plus the empty one after the last LF.
  EXPECT_EQ(document.lineCount(), 4u);
}

TEST(FileUri, ConvertsBothWays) {
  struct Case {
    std::string uri;
    std::string path;
  };
  // An empty path means that the URI names no local file, as with another host or another scheme.
  // The slash before a drive letter is dropped, whether the colon is escaped or not, and the
  // letter keeps its case.
  const Case cases[] = {
      {"file:///home/a%20b/x.ai", "/home/a b/x.ai"},
      {"file:///c%3A/Mods/x.uca", "c:/Mods/x.uca"},
      {"file:///C:/Mods/x.uca", "C:/Mods/x.uca"},
      {"file://localhost/tmp/x.ai", "/tmp/x.ai"},
      {"FILE:///tmp/%e2%82%ac.ai", "/tmp/\xe2\x82\xac.ai"},
      {"file://server/share/x.ai", ""},
      {"untitled:Untitled-1", ""},
      {"file:///tmp/50%.ai", "/tmp/50%.ai"},  // a '%' without two hex digits stays
      {"file:///tmp/x%41", "/tmp/xA"},        // at the very end
      {"file:///tmp/x%4", "/tmp/x%4"},
      {"file:///tmp/x%", "/tmp/x%"},
  };
  for (const Case& c : cases) EXPECT_EQ(pathOfFileUri(c.uri), c.path) << c.uri;
  // A bare # would start the fragment of the URI and cut the path short, so it has to be escaped.
  EXPECT_EQ(fileUriOfPath("/home/a b/x#1.ai"), "file:///home/a%20b/x%231.ai");
  EXPECT_EQ(fileUriOfPath("C:\\Mods\\x.uca"), "file:///C:/Mods/x.uca");
  // The path really contains the characters %25. Unless its percent sign is escaped too, as %2525,
  // the way back would turn it into a lone %.
  EXPECT_EQ(pathOfFileUri(fileUriOfPath("/tmp/\xc3\xbc %25.ai")), "/tmp/\xc3\xbc %25.ai");
}

TEST(FirstStringMember, ReadsTheMemberOfAMessageCutShort) {
  struct Case {
    std::string head;
    std::optional<std::string> uri;
  };
  const Case cases[] = {
      {R"({"params":{"textDocument":{"uri":"file:///a%20b.ai","text":"v = 1)", "file:///a%20b.ai"},
      {R"({"uri" : "x\"y\u00e9\ud83d\ude00"})", "x\"y\xc3\xa9\xf0\x9f\x98\x80"},
      {R"({"text":"\"uri\": \"no\"","uri":"yes"})", "yes"},  // not inside a string
      {R"({"uri":123,"uri":"second"})", "second"},
      {R"({"uri":"cut sh)", std::nullopt},
      {R"({"uri":"bad \q"})", std::nullopt},
      {R"({"method":"x"})", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(firstStringMember(c.head, "uri"), c.uri) << c.head;
}

TEST(Windows1252, DecodesEveryByteSoThatItEncodesBack) {
  // Windows-1252 assigns no character to byte 0x81, so it becomes the control character U+0081 (C2
  // 81) and is not lost or replaced. Byte 0x80 is the euro sign, and from 0xA0 up a byte equals
  // its code point.
  EXPECT_EQ(windows1252ToUtf8("a\x80\x81\x93x\x94\x9f\xa0\xe9\xff"),
            "a\xe2\x82\xac\xc2\x81\xe2\x80\x9cx\xe2\x80\x9d\xc5\xb8\xc2\xa0\xc3\xa9\xc3\xbf");
}

// The messages of a session, framed, in order.
std::string session(const std::vector<nlohmann::json>& messages) {
  std::string input;
  for (const nlohmann::json& message : messages) {
    // dump returns UTF-8, so size gives the byte count that Content-Length needs.
    std::string body = message.dump();
    input += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  return input;
}

// The bodies of the messages the server wrote.
std::vector<nlohmann::json> messagesOf(const std::string& output) {
  std::vector<nlohmann::json> messages;
  std::istringstream in(output);
  // Reading stops at the first result that is not a message, be it the end or a bad header, so a
  // malformed frame shows up as missing messages.
  for (IncomingMessage message = readMessage(in); message.kind == Kind::kMessage; message = readMessage(in)) {
    messages.push_back(nlohmann::json::parse(message.body));
  }
  return messages;
}

// Runs out of memory when the check opens the info text.
class ExhaustedFiles : public DiskFileSystem {
 public:
  // Throwing here brings about the failure without using up memory; all other file access still
  // goes to the real disk.
  std::unique_ptr<std::istream> openInfo(const std::string&, std::string*) override { throw std::bad_alloc(); }
};

TEST(LanguageServer, ADocumentThatRunsOutOfMemoryGetsOneDiagnosticAndTheServerGoesOn) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "zoolint_lsp_exhausted";
  std::filesystem::create_directories(folder);
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // server runs.
  std::ofstream(folder / "tiger.ai") << "Type = tiger\n";
  std::ofstream(folder / "tiger.txt") << "A tiger.\n";
  std::string uri = fileUriOfPath((folder / "tiger.ai").generic_string());
  using json = nlohmann::json;
  // The whole session is queued before the server starts. The hover request comes after the
  // document whose check fails, so an answer to it shows that the server went on.
  std::istringstream in(session({
      {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}},
      {{"jsonrpc", "2.0"},
       {"method", "textDocument/didOpen"},
       {"params",
        {{"textDocument", {{"uri", uri}, {"languageId", "animal"}, {"version", 1}, {"text", "Type = x\n"}}}}}},
      {{"jsonrpc", "2.0"},
       {"id", 2},
       {"method", "textDocument/hover"},
       {"params", {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 0}, {"character", 1}}}}}},
      {{"jsonrpc", "2.0"}, {"id", 3}, {"method", "shutdown"}},
      {{"jsonrpc", "2.0"}, {"method", "exit"}},
  }));
  std::ostringstream out, log;
  ExhaustedFiles files;
  // The protocol asks for exit code 0 when shutdown came before exit, and 1 otherwise.
  EXPECT_EQ(runLanguageServer(in, out, log, files, LanguageServerOptions{}), 0);
  // The folder goes before the assertions, since a failing ASSERT leaves the test at once.
  std::filesystem::remove_all(folder);
  std::vector<json> messages = messagesOf(out.str());
  std::vector<json> published;
  bool hoverAnswered = false;
  for (const json& message : messages) {
    // Responses carry no method and notifications no id, hence the defaults, which match neither
    // test.
    if (message.value("method", "") == "textDocument/publishDiagnostics") published.push_back(message);
    // A failed request would carry error in place of result, so it does not count as answered.
    if (message.value("id", 0) == 2) hoverAnswered = message.contains("result");
  }
  // This has to be an ASSERT, because published[0] is read next.
  ASSERT_EQ(published.size(), 1u) << out.str();
  const json& diagnostics = published[0]["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0]["message"], "zoolint could not check this file: the memory ran out while checking it");
  // Severity 1 is Error in the protocol.
  EXPECT_EQ(diagnostics[0]["severity"], 1);
  EXPECT_TRUE(hoverAnswered);
  EXPECT_NE(log.str().find("the memory ran out"), std::string::npos);
}

}  // namespace
}  // namespace zoocheck
