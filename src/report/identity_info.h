// The opening of the summary: the animal's type, its display name and the beginning of its info text.
#ifndef ZOOCHECK_REPORT_IDENTITY_INFO_H_
#define ZOOCHECK_REPORT_IDENTITY_INFO_H_

#include <iosfwd>

#include "profile/animal_profile.h"

namespace zoocheck {

class Emitter;

// Prints the "Animal Type" line and the name heading, then, when info is given, the beginning of the
// info text: up to the first line end after its first 79 characters, wrapped at 79 columns, and how
// many paragraphs were left out. A word longer than 31 characters draws a Warning after the text.
// info must be able to go back to its start (the paragraphs are counted over the whole file).
void printIdentityAndInfo(const AnimalProfile& profile, std::istream* info, Emitter& emitter, std::ostream& out);

}  // namespace zoocheck

#endif  // ZOOCHECK_REPORT_IDENTITY_INFO_H_
