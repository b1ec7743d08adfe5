/*
 * Converts between raw bytes and JSON or UTF-8 text without building a parsed tree.
 * firstStringMember scans for a quoted name followed by a colon and passes the position after the
 * value's opening quote to readJsonString, which resolves the escapes. That reader and
 * windows1252ToUtf8 both turn code points into bytes through appendUtf8. The functions keep no
 * state between calls, so they work on their arguments alone.
 */
#include "lsp/json_text.h"

#include <cstdint>

#include "lint/formats/format_writing.h"

namespace zoocheck {
namespace {

// Picks the length from the size of code, without checking for surrogates or values above
// 0x10FFFF; callers must rule those out first. For example, 0x20AC takes the three-byte branch and
// gives 0xE2 0x82 0xAC.
void appendUtf8(std::string* out, std::uint32_t code) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The code points of bytes 0x80 to 0x9F in Windows-1252; the unassigned ones keep their own number.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the JSON string that starts after its opening quote at text[*at]; nullopt when it is cut off or
// holds a malformed escape. Surrogate pairs are joined; a lone surrogate becomes U+FFFD.
std::optional<std::string> readJsonString(std::string_view text, std::size_t at) {
  std::string value;
  while (at < text.size()) {
    char c = text[at++];
    // An escaped quote never gets here, because the escape branch below consumes it together with
    // its backslash.
    if (c == '"') return value;
    if (c != '\\') {
      // Bytes of multi-byte UTF-8 sequences are copied one by one, unchecked, so they come out as
      // they went in.
      value.push_back(c);
      continue;
    }
    if (at >= text.size()) return std::nullopt;
    char escape = text[at++];
    switch (escape) {
      case '"': value.push_back('"'); break;
      case '\\': value.push_back('\\'); break;
      case '/': value.push_back('/'); break;
      case 'b': value.push_back('\b'); break;
      case 'f': value.push_back('\f'); break;
      case 'n': value.push_back('\n'); break;
      case 'r': value.push_back('\r'); break;
      case 't': value.push_back('\t'); break;
      case 'u': {
        auto unit = [&](std::uint32_t* code) {
          // Checking the length once, before the loop, lets it index text without a check for each
          // digit.
          if (at + 4 > text.size()) return false;
          *code = 0;
          for (int i = 0; i < 4; ++i) {
            int digit = hexValue(text[at++]);
            if (digit < 0) return false;
            *code = *code * 16 + static_cast<std::uint32_t>(digit);
          }
          return true;
        };
        std::uint32_t code = 0;
        if (!unit(&code)) return std::nullopt;
        if (code >= 0xD800 && code <= 0xDBFF && at + 1 < text.size() && text[at] == '\\' && text[at + 1] == 'u') {
          at += 2;
          std::uint32_t low = 0;
          if (!unit(&low)) return std::nullopt;
          code = low >= 0xDC00 && low <= 0xDFFF ? 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
          code = 0xFFFD;
        }
        appendUtf8(&value, code);
        break;
      }
      default: return std::nullopt;
    }
  }
  // The text ran out before a closing quote, so the part decoded so far is dropped rather than
  // passed off as the value.
  return std::nullopt;
}

}  // namespace

// The formats' writer: the server's messages escape as zoolint's JSON does.
void appendJsonText(std::string* out, std::string_view text) { appendJsonString(out, text); }

std::string windows1252ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    // Where char is signed, byte 0x80 would compare as negative and be copied raw as if it were
    // ASCII; the cast prevents that.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      // From 0xA0 up, the byte is its own code point: 0xE9 becomes 0xC3 0xA9. Below that the table
      // decides, so 0x80 reads entry 0.
      appendUtf8(&text, byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte);
    }
  }
  return text;
}

// Nesting is not tracked: the first match in text order wins, at whatever depth it stands. The
// name is compared as raw text, so a key spelled with escapes is not found.
std::optional<std::string> firstStringMember(std::string_view head, std::string_view name) {
  std::string quoted(1, '"');
  quoted.append(name).push_back('"');
  for (std::size_t at = head.find(quoted); at != std::string_view::npos; at = head.find(quoted, at + 1)) {
    std::size_t next = at + quoted.size();
    while (next < head.size() && (head[next] == ' ' || head[next] == '\t' || head[next] == '\r' || head[next] == '\n'))
      ++next;
    // Without a colon the match is a string value that happens to equal the name, so the search
    // goes on one byte further.
    if (next >= head.size() || head[next] != ':') continue;
    ++next;
    while (next < head.size() && (head[next] == ' ' || head[next] == '\t' || head[next] == '\r' || head[next] == '\n'))
      ++next;
    if (next >= head.size() || head[next] != '"') continue;
    // The first match with a string value settles the result; if that value is cut off, no later
    // match is tried.
    return readJsonString(head, next + 1);
  }
  return std::nullopt;
}

}  // namespace zoocheck
