// The checker allocates nothing per line unless a sink wants findings: this executable counts every
// allocation (its own operator new), so it stays apart from the other tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <istream>
#include <new>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "driver/run.h"
#include "findings/finding.h"
#include "platform/file_system.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace zoocheck {
namespace {

class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

class NoFiles : public FileSystem {
 public:
  std::unique_ptr<std::istream> open(const std::string&, std::string*) override { return nullptr; }
  std::string modificationTime(const std::string&) override { return "\n"; }
};

class CountingSink : public FindingSink {
 public:
  void finding(const Finding& finding) override { fixes += finding.fix.size(); }
  std::size_t fixes = 0;
};

// An animal whose body repeats: every block holds lines that draw Efficiency findings with fixes.
std::string animal(int blocks) {
  std::string text = "Type = wolf\ncFamily = 5206\ncNameID = 5007\nDefaultSubtype = m\n[defaultLCID]\nLCID = 1033\n";
  for (int i = 0; i < blocks; ++i) {
    text +=
        "LCID = 1033\n[]\n; note\ncIsSpecialAnimal = 0\n[cSuitableObjects]\nv = 8100\nv = 0\n"
        "[m/iCharacteristics/Integers]\ncFoo = 1\n";
  }
  return text;
}

long allocationsOfRun(const std::string& text, FindingSink* sink) {
  std::istringstream in(text, std::ios::in | std::ios::binary);
  DiscardBuffer discard;
  std::ostream out(&discard);
  NoFiles files;
  RunOptions options{false, "animal.uca", std::nullopt};
  long before = allocations.load();
  checkConfiguration(options, in, "\n", files, out, sink);
  return allocations.load() - before;
}

TEST(Allocation, NoneGrowsWithTheFileWithoutASink) {
  long small = allocationsOfRun(animal(10), nullptr);
  long large = allocationsOfRun(animal(1000), nullptr);
  EXPECT_EQ(small, large);
}

// With a sink the fixes are worked out, so the run allocates as the file grows (the test shows that it
// counts what it should).
TEST(Allocation, FixesAreWorkedOutWithASink) {
  CountingSink small, large;
  long smallCount = allocationsOfRun(animal(10), &small);
  long largeCount = allocationsOfRun(animal(1000), &large);
  EXPECT_GT(large.fixes, small.fixes);
  EXPECT_GT(largeCount, smallCount);
}

}  // namespace
}  // namespace zoocheck
