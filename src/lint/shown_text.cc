/*
 * Copies text to the end of a string, writing the bytes that could upset its display as \xHH.
 * Names, messages and reports share one loop that decodes a UTF-8 sequence at a time, with a flag
 * for the stricter form that names need. A file's own text is walked by bytes instead, since a
 * high byte there is a letter by itself, and is decoded only where a bidirectional control may
 * start.
 */
#include "lint/shown_text.h"

#include <cstdint>

namespace zoocheck {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendEscaped(std::string* out, std::string_view bytes) {
  for (char c : bytes) {
    // A char may be negative, which would make the shift below a negative index.
    auto byte = static_cast<unsigned char>(c);
    out->append("\\x");
    out->push_back(kHexDigits[byte >> 4]);
    out->push_back(kHexDigits[byte & 0xf]);
  }
}

bool isControlOrBidi(std::uint32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x61c || c == 0x200e || c == 0x200f ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Both forms for UTF-8: asName escapes the tab and a ':' before a digit too.
void appendShownUtf8(std::string* out, std::string_view name, bool asName) {
  while (!name.empty()) {
    std::uint32_t codePoint = 0;
    std::size_t length = utf8Sequence(name, &codePoint);
    if (length == 0) {
      // Only one byte is given up, so that a valid character right after it is still read: C3 41
      // becomes \xC3 and then A.
      appendEscaped(out, name.substr(0, 1));
      name.remove_prefix(1);
      continue;
    }
    std::string_view sequence = name.substr(0, length);
    // A ':' is one byte long, so name[1] is the character after it: "a:12" becomes "a\x3A12",
    // while a ':' at the end stays.
    bool escaped = asName ? isControlOrBidi(codePoint) || (codePoint == ':' && name.size() > 1 && isDigit(name[1]))
                          : codePoint != '\t' && isControlOrBidi(codePoint);
    if (escaped) {
      appendEscaped(out, sequence);
    } else {
      out->append(sequence);
    }
    name.remove_prefix(length);
  }
}

}  // namespace

// The text must not be empty, as its first byte is read unchecked; *codePoint is set only on
// success.
std::size_t utf8Sequence(std::string_view text, std::uint32_t* codePoint) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                       : lead >= 0xe0 && lead <= 0xef ? 3
                       : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                      : 0;
  if (length == 0 || text.size() < length) return 0;
  // The mask keeps the lead's payload bits, 0x0f for three bytes: E2 80 AE gives 2, then 0x80,
  // then 0x202E.
  std::uint32_t value = lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3f);
  }
  // Two bytes need no check for an overlong form, because their leads start at 0xC2.
  if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10ffff)) ||
      (value >= 0xd800 && value <= 0xdfff)) {
    return 0;
  }
  *codePoint = value;
  return length;
}

void appendShownName(std::string* out, std::string_view name) { appendShownUtf8(out, name, true); }

void appendShownMessage(std::string* out, std::string_view message) { appendShownUtf8(out, message, false); }

void appendShownReport(std::string* out, std::string_view report) {
  while (!report.empty()) {
    std::size_t end = report.find('\n');
    std::string_view line = report.substr(0, end);
    // A CR with no LF after it is not a line end, and is escaped as \x0D.
    bool crlf = end != std::string_view::npos && line.ends_with('\r');
    if (crlf) line.remove_suffix(1);
    appendShownUtf8(out, line, false);
    if (end == std::string_view::npos) break;
    out->append(crlf ? "\r\n" : "\n");
    report.remove_prefix(end + 1);
  }
}

void appendShownText(std::string* out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    // 0xC2 and 0x80-0x9F are two letters in Windows-1252, but a terminal that reads UTF-8 takes them
    // for a C1 control (U+009B starts a control sequence, U+009D a title).
    bool c1 = byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
              static_cast<unsigned char>(text[i + 1]) <= 0x9f;
    // Likewise the letters that spell a bidirectional control in UTF-8, which would reorder the line.
    std::uint32_t codePoint = 0;
    // The bidirectional controls looked for start with one of these two bytes, so other bytes are
    // not decoded.
    std::size_t bidi = byte == 0xd8 || byte == 0xe2 ? utf8Sequence(text.substr(i), &codePoint) : 0;
    if (bidi != 0 && !isControlOrBidi(codePoint)) bidi = 0;
    if (c1) {
      appendEscaped(out, text.substr(i, 2));
      ++i;
    } else if (bidi != 0) {
      appendEscaped(out, text.substr(i, bidi));
      // The loop's own step passes the last byte.
      i += bidi - 1;
    } else if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
      appendEscaped(out, text.substr(i, 1));
    } else {
      out->push_back(text[i]);
    }
  }
}

std::string shownName(std::string_view name) {
  std::string shown;
  appendShownName(&shown, name);
  return shown;
}

std::string shownMessage(std::string_view message) {
  std::string shown;
  appendShownMessage(&shown, message);
  return shown;
}

std::string shownText(std::string_view text) {
  std::string shown;
  appendShownText(&shown, text);
  return shown;
}

}  // namespace zoocheck
