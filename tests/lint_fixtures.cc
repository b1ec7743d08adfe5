/*
 * Makes the animal texts for the zoolint tests by editing one clean base text at places found by
 * searching it, and runs zoolint in-process with both output streams caught in strings.
 */
#include "lint_fixtures.h"

#include <sstream>

#include "lint/lint_run.h"

namespace zoocheck {

// A pointer to a literal is set before any code runs. A global string in
// tests/lint_pipeline_test.cc is built from it at start-up, and the order of two such globals in
// different files would be open.
const char* const kCleanAnimal =
    "Type = wolf\n"
    "cNameID = 5007\n"
    "cFamily = 5206\n"
    "cHabitat = 9405\n"
    "DefaultSubtype = m\n"
    "[defaultLCID]\n"
    "[cCompatibleAnimals]\n"
    "[cSuitableObjects]\n"
    "v = 9405\nv = 40\nv = 9402\nv = 10\nv = 9400\nv = -20\nv = 8100\nv = 30\n"
    "[cCompatibleTerrain]\n"
    "v = 4\nv = 60\nv = 0\nv = 20\nv = 9\nv = 10\nv = 3\nv = 10\n"
    "[m/Characteristics/Integers]\n"
    "cPrefIconID = 8100\ncAnimalDensity = 40\ncNumberAnimalsMin = 1\ncNumberAnimalsMax = 4\n"
    "cBashStrength = 140\ncFastRate = 90\ncMediumRate = 45\ncSlowRate = 15\ncKeeperFoodType = 3\n"
    "[f/Characteristics/Integers]\ncPrefIconID = 8100\n"
    "[y/Characteristics/Integers]\ncPrefIconID = 8100\n"
    "[m/Animations]\n"
    "idle = m_idle\nwalk = m_walk\nbox_idle = m_box\neat = m_eat\nsleep = m_sleep\ndie = m_die\n"
    "dustball = m_dust\n"
    "[Sounds]\ndustball = wolf_dust\n"
    "[BehaviorSet\\bWalk]\n[BehaviorSet\\bRun]\n[BehaviorSet\\bEat]\n[BehaviorSet\\bSleep]\n[BehaviorSet\\bDie]\n"
    "[BehaviorSet\\bEscaped]\n[BehaviorSet\\bRattle]\n[BehaviorSet\\bRunFromPredator]\n";

std::string animalWithLine(const std::string& line) {
  std::string animal = kCleanAnimal;
  std::size_t fourth = 0;
  for (int i = 0; i < 3; ++i) fourth = animal.find('\n', fourth) + 1;
  return animal.insert(fourth, line + "\n");
}

std::string animalWithoutFamily() {
  std::string animal = kCleanAnimal;
  // 15 is the length of the searched line with its line end. If the base text no longer held it,
  // erase would throw std::out_of_range.
  return animal.erase(animal.find("cFamily = 5206\n"), 15);
}

const char* const kSceneryAi =
    "; a fence post\n"
    "Type = fence\n"
    "[Building]\n"
    "cCapacity = 4\n";

LintResult lint(const std::vector<std::string>& arguments, RewriteFiles* files) {
  std::ostringstream out, err;
  int status = runZoolint(arguments, out, err, false, false, files);
  return {out.str(), err.str(), status};
}

}  // namespace zoocheck
