// Tiny animal files for the zoolint tests, each written for them, with the findings each one draws.
#ifndef ZOOCHECK_TESTS_LINT_FIXTURES_H_
#define ZOOCHECK_TESTS_LINT_FIXTURES_H_

#include <string>

namespace zoocheck {

// An animal with no Error, Warning or Efficiency message.
extern const char* const kCleanAnimal;

// kCleanAnimal with one line added after its third: with "cSwims =" a Warning (and with the other an
// Efficiency message) on line 4.
std::string animalWithLine(const std::string& line);

// kCleanAnimal without its cFamily line: an Error, "There is no cFamily setting".
std::string animalWithoutFamily();

// A scenery object's .ai file: no preference sections, so not an animal.
extern const char* const kSceneryAi;

}  // namespace zoocheck

#endif  // ZOOCHECK_TESTS_LINT_FIXTURES_H_
