// Tiny animal files for the zoolint tests, each written for them, with the findings each one draws.
#ifndef ZOOCHECK_TESTS_LINT_FIXTURES_H_
#define ZOOCHECK_TESTS_LINT_FIXTURES_H_

#include <string>
#include <vector>

namespace zoocheck {

class RewriteFiles;

// An animal with no Error, Warning or Efficiency message.
extern const char* const kCleanAnimal;

// kCleanAnimal with one line added after its third: with "cSwims =" a Warning (and with the other an
// Efficiency message) on line 4.
std::string animalWithLine(const std::string& line);

// kCleanAnimal without its cFamily line: an Error, "There is no cFamily setting".
std::string animalWithoutFamily();

// A scenery object's .ai file: no preference sections, so not an animal.
extern const char* const kSceneryAi;

// What a run of zoolint wrote, and its exit status.
struct LintResult {
  std::string out, err;
  int status = 0;
};

// Runs zoolint on arguments without a progress line, --fix writing through files (nullptr: the real ones).
LintResult lint(const std::vector<std::string>& arguments, RewriteFiles* files = nullptr);

}  // namespace zoocheck

#endif  // ZOOCHECK_TESTS_LINT_FIXTURES_H_
