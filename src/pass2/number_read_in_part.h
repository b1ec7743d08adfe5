// zoolint's Warning ZT904 (number-read-in-part): a value that the checks read as a number, of which the
// number is only the beginning ("cBashStrength = 14O" is read as 14). zoocheck's report never shows it:
// the passes emit it only through the emitter for zoolint's own findings that a run with a sink gives them.
#ifndef ZOOCHECK_PASS2_NUMBER_READ_IN_PART_H_
#define ZOOCHECK_PASS2_NUMBER_READ_IN_PART_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scan/line_scanner.h"

namespace zoocheck {

class Emitter;

// The longest value and ignored rest that the message quotes whole; a longer one is cut to fit, "..."
// included.
constexpr std::size_t kShownValueLength = 32;

// text as a message quotes it: whole up to kShownValueLength bytes, else cut to fit with "...", the cut
// moved back so that a character of a file saved as UTF-8 stays whole.
std::string shortenedForMessage(std::string_view text);

// The value as the line writes it: from where it starts up to a ";" or the end of the piece, without the
// blanks at its end. Empty when the line has no value. The view points into line.text.
std::string_view writtenValue(const ScannedLine& line);

// Whether the checks read every value of key that they take as a number and nothing else.
bool readsAsNumber(std::string_view key);

// Called where the checks read the number of line's value, number being what they read: when the key
// reads as a number, the value begins with digits (after an optional sign) and something other than
// blanks follows them in the written value, emits ZT904 about the written value through lintFindings.
void noteNumberReadInPart(const ScannedLine& line, std::int64_t number, Emitter& lintFindings);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_NUMBER_READ_IN_PART_H_
