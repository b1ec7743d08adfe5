// The check of the names a behaviour line refers to: its action, its sounds and the behaviour sets of
// fPlaySet lines, each missing name reported once per run; and the play and move lines that an animal
// able to be in water should not have in certain land behaviour sets.
#ifndef ZOOCHECK_PASS2_BEHAVIOUR_REFERENCES_H_
#define ZOOCHECK_PASS2_BEHAVIOUR_REFERENCES_H_

#include <cstdint>
#include <string_view>

#include "profile/animal_profile.h"
#include "scan/line_scanner.h"
#include "scan/second_pass_sections.h"

namespace zoocheck {

class Reporter;

// Checks the references of an `f` line whose function text is functionText; its findings are about
// line.
void checkReferences(std::string_view functionText, SecondPassSection section, AnimalProfile& profile,
                     std::int64_t line, Reporter& reporter);

// Reads a name from text[from]: blanks, tabs and double quotes are skipped, then the name runs up to a
// blank, tab, double quote, comma, ";", ")" or the end. *end is the index of the character that ended it
// (text.size() at the end of the line).
std::string_view readName(std::string_view text, std::size_t from, std::size_t* end);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_BEHAVIOUR_REFERENCES_H_
