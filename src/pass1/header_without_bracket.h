// zoolint's Warning ZT905 (header-without-closing-bracket): a section header line with no "]" before
// its comment, such as "[f/Animations". The checker compares header names with their brackets, so such
// a header names no section it knows, and the lines under it belong to none. zoocheck's report never
// shows it: the first pass emits it only through the emitter for zoolint's own findings.
#ifndef ZOOCHECK_PASS1_HEADER_WITHOUT_BRACKET_H_
#define ZOOCHECK_PASS1_HEADER_WITHOUT_BRACKET_H_

#include "scan/line_scanner.h"

namespace zoocheck {

class Emitter;

// Called for every header line of the first pass: when the line is whole (not a piece of a longer line)
// and holds no "]" before a ";", emits ZT905 about its key through lintFindings.
void noteHeaderWithoutBracket(const ScannedLine& line, Emitter& lintFindings);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS1_HEADER_WITHOUT_BRACKET_H_
