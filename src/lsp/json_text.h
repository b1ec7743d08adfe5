// JSON text written by hand for the server's large messages, and the few readings of raw message text
// that the server makes without parsing it whole.
#ifndef ZOOCHECK_LSP_JSON_TEXT_H_
#define ZOOCHECK_LSP_JSON_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace zoocheck {

// Appends text as a JSON string; every byte that is not part of valid UTF-8 is written as U+FFFD.
void appendJsonText(std::string* out, std::string_view text);

// The bytes read as Windows-1252, in UTF-8. The five bytes that the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same numbers, so that encoding the text
// back as Windows-1252 gives the bytes exactly.
std::string windows1252ToUtf8(std::string_view bytes);

// The value of the first string member called name in the JSON text head (which may be cut short); nullopt
// when there is none or it is cut off.
std::optional<std::string> firstStringMember(std::string_view head, std::string_view name);

}  // namespace zoocheck

#endif  // ZOOCHECK_LSP_JSON_TEXT_H_
