// Fuzz target: the archive reader on arbitrary bytes. Every entry it lists is read; whatever the bytes,
// a read gives contents within the bounds or an error with nothing, and what all reads give stays within
// the archive's bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lint/zip_reader.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zoocheck::ZipArchive archive;
  std::string error, contents;
  if (!archive.open(std::string(reinterpret_cast<const char*>(data), size), &error)) {
    require(!error.empty());
    require(archive.entries().empty());
    return 0;
  }
  std::uint64_t total = 0;
  for (const zoocheck::ZipEntry& entry : archive.entries()) {
    if (archive.read(entry, &contents, &error)) {
      require(contents.size() == entry.size);
      require(contents.size() <= zoocheck::ZipArchive::kMaxEntrySize);
      total += contents.size();
    } else {
      require(contents.empty());
      require(!error.empty());
    }
  }
  require(total <= zoocheck::ZipArchive::kMaxTotalSize);
  return 0;
}
