// The report of the bundled example animal, as `make run` prints it (with the file date fixed).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_util.h"

namespace zoocheck {
namespace {

std::string readSource(const std::string& path) {
  std::ifstream in(std::string(ZOOCHECK_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

TEST(Example, BundledAnimalReport) {
  RunResult result = runOnFiles({"examples/bengal_tiger.ai", "examples/bengal_tiger.txt"},
                                {{"examples/bengal_tiger.ai", readSource("examples/bengal_tiger.ai")},
                                 {"examples/bengal_tiger.txt", readSource("examples/bengal_tiger.txt")}});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ(readSource("tests/example_report.txt"), result.output);
}

}  // namespace
}  // namespace zoocheck
