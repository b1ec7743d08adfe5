// Micro-benchmarks of the checker in-process, on animals held in memory: the line scanner alone (on a
// large animal and on long lines), a whole run on the example animal (what a modder waits for after
// each edit), and a whole run on a large animal built from the example's sections, in bytes per second.
// bench/run_bench.sh measures the executable.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "driver/run.h"
#include "platform/file_system.h"
#include "scan/line_scanner.h"

namespace {

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& exampleAnimal() {
  static const std::string text = readFile(ZOOCHECK_SOURCE_DIR "/examples/bengal_tiger.ai");
  return text;
}

const std::string& exampleInfo() {
  static const std::string text = readFile(ZOOCHECK_SOURCE_DIR "/examples/bengal_tiger.txt");
  return text;
}

// About 8 MB: the example animal, then its sections from [cCompatibleAnimals] on, over and over.
const std::string& largeAnimal() {
  static const std::string text = [] {
    const std::string& example = exampleAnimal();
    std::string body = example.substr(example.find("[cCompatibleAnimals]"));
    std::string animal = example;
    while (animal.size() < (8u << 20)) animal += body;
    return animal;
  }();
  return text;
}

class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// Serves the example's info text from memory.
class MemoryFileSystem : public zoocheck::FileSystem {
 public:
  std::unique_ptr<std::istream> open(const std::string&, std::string*) override {
    return std::make_unique<std::istringstream>(exampleInfo(), std::ios::in | std::ios::binary);
  }
  std::string modificationTime(const std::string&) override { return "Sat Oct 29 14:03:00 2022\n"; }
};

void checkInMemory(benchmark::State& state, const std::string& animal) {
  zoocheck::RunOptions options;
  options.configFileName = "bengal_tiger.ai";
  options.infoFileName = "bengal_tiger.txt";
  MemoryFileSystem files;
  DiscardBuffer discard;
  std::ostream out(&discard);
  for (auto _ : state) {
    std::istringstream config(animal, std::ios::in | std::ios::binary);
    benchmark::DoNotOptimize(zoocheck::checkConfiguration(options, config, "Sat Oct 29 14:03:00 2022\n", files, out));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * animal.size()));
}

// About 8 MB of long lines: settings and section headers of 70 to 450 bytes, the longest in several pieces.
const std::string& longLines() {
  static const std::string text = [] {
    std::string lines;
    for (int i = 0; lines.size() < (8u << 20); ++i) {
      std::string name = std::to_string(i % 100);
      lines += "play" + name + " = p" + name + "_" + std::string(60 + i % 140, 'x') + "\n";
      lines += "[BehaviorSet\\b" + name + std::string(50 + i % 150, 'y') + "]\r\n";
      if (i % 8 == 0) lines += "long" + name + " = " + std::string(200 + i % 250, 'z') + "\n";
    }
    return lines;
  }();
  return text;
}

void scan(benchmark::State& state, const std::string& text) {
  std::istringstream in(text, std::ios::in | std::ios::binary);
  zoocheck::LineScanner scanner(in);
  zoocheck::ScannedLine line;
  for (auto _ : state) {
    scanner.rewind();
    std::size_t lines = 0;
    while (scanner.next(&line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ScanLargeAnimal(benchmark::State& state) { scan(state, largeAnimal()); }
BENCHMARK(BM_ScanLargeAnimal)->Unit(benchmark::kMillisecond);

void BM_ScanLongLines(benchmark::State& state) { scan(state, longLines()); }
BENCHMARK(BM_ScanLongLines)->Unit(benchmark::kMillisecond);

void BM_CheckExampleAnimal(benchmark::State& state) { checkInMemory(state, exampleAnimal()); }
BENCHMARK(BM_CheckExampleAnimal)->Unit(benchmark::kMicrosecond);

void BM_CheckLargeAnimal(benchmark::State& state) { checkInMemory(state, largeAnimal()); }
BENCHMARK(BM_CheckLargeAnimal)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
