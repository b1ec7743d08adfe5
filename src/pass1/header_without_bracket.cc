/*
 * Looks for the bracket only before the first ";", so a "]" in a comment does not count.
 */
#include "pass1/header_without_bracket.h"

#include <string>
#include <string_view>

#include "findings/emitter.h"
#include "findings/rule_catalogue.h"
#include "pass2/number_read_in_part.h"

namespace zoocheck {

void noteHeaderWithoutBracket(const ScannedLine& line, Emitter& lintFindings) {
  // In a piece of a longer line, the "]" could stand in another piece.
  if (!line.wholeLine) return;
  std::string_view text = line.text.substr(0, line.text.find(';'));
  if (text.find(']') != std::string_view::npos) return;
  std::string shown = shortenedForMessage(line.key);
  lintFindings.emit(ruleNamed("header-without-closing-bracket"), keyLocation(line), {std::string_view(shown)});
}

}  // namespace zoocheck
