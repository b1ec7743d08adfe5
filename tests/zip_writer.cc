/*
 * Builds a complete ZIP archive in a string and patches or locates fields in one. zipArchive makes
 * one pass over the entries, appending each local header and its data to the output while
 * collecting the matching directory records in a second string, which goes in behind the last
 * entry. All numbers are written low byte first through the append helpers, so the field order in
 * the code is the byte layout. The offset helpers rely on that layout, and the put helpers
 * overwrite bytes without moving anything.
 */
#include "zip_writer.h"

#include <zlib.h>

namespace zoocheck {
namespace {

void append16(std::string* out, std::uint16_t value) {
  out->push_back(static_cast<char>(value & 0xff));
  out->push_back(static_cast<char>(value >> 8));
}

void append32(std::string* out, std::uint32_t value) {
  append16(out, static_cast<std::uint16_t>(value & 0xffff));
  append16(out, static_cast<std::uint16_t>(value >> 16));
}

std::string deflateRaw(const std::string& contents) {
  z_stream stream{};
  // Negative window bits give a bare deflate stream without zlib's header and checksum, the form
  // that ZIP method 8 stores.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The bound depends on the settings made above, and a buffer of that size lets one Z_FINISH call
  // take the whole input.
  std::string out(deflateBound(&stream, static_cast<uLong>(contents.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(contents.data()));
  stream.avail_in = static_cast<uInt>(contents.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::uint32_t read32(const std::string& data, std::size_t at) {
  std::uint32_t value = 0;
  // Starts at the highest byte, so 50 4b 05 06 gives 0x06054b50; the unsigned cast keeps bytes
  // from 0x80 up from sign-extending.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

}  // namespace

std::string zipArchive(const std::vector<TestEntry>& entries) {
  std::string out, directory;
  for (const TestEntry& entry : entries) {
    std::string stored = entry.deflate ? deflateRaw(entry.contents) : entry.contents;
    // The checksum covers the uncompressed contents, even when the deflated form is stored.
    auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.contents.data()), static_cast<uInt>(entry.contents.size())));
    std::uint16_t method = entry.deflate ? 8 : 0;
    // Taken before the header is appended, so the directory record points at the header's first
    // byte; the first entry gets 0.
    auto offset = static_cast<std::uint32_t>(out.size());
    auto nameLength = static_cast<std::uint16_t>(entry.name.size());

    append32(&out, 0x04034b50);
    append16(&out, 20);
    // The flags are only recorded, here and in the directory; they don't change how the data is
    // written.
    append16(&out, entry.flags);
    append16(&out, method);
    append16(&out, kTestDosTime);
    append16(&out, kTestDosDate);
    append32(&out, crc);
    append32(&out, static_cast<std::uint32_t>(stored.size()));
    append32(&out, static_cast<std::uint32_t>(entry.contents.size()));
    append16(&out, nameLength);
    append16(&out, 0);
    out += entry.name;
    out += stored;

    append32(&directory, 0x02014b50);
    append16(&directory, 20);
    append16(&directory, 20);
    append16(&directory, entry.flags);
    append16(&directory, method);
    append16(&directory, kTestDosTime);
    append16(&directory, kTestDosDate);
    append32(&directory, crc);
    append32(&directory, static_cast<std::uint32_t>(stored.size()));
    append32(&directory, static_cast<std::uint32_t>(entry.contents.size()));
    append16(&directory, nameLength);
    append16(&directory, 0);  // extra field
    append16(&directory, 0);  // comment
    append16(&directory, 0);  // disk
    append16(&directory, 0);  // internal attributes
    append32(&directory, 0);  // external attributes
    append32(&directory, offset);
    directory += entry.name;
  }
  auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  append32(&out, 0x06054b50);
  append16(&out, 0);
  append16(&out, 0);
  append16(&out, static_cast<std::uint16_t>(entries.size()));
  append16(&out, static_cast<std::uint16_t>(entries.size()));
  append32(&out, static_cast<std::uint32_t>(directory.size()));
  append32(&out, directoryOffset);
  append16(&out, 0);
  return out;
}

// The end record is 22 bytes because its comment is empty; a shorter string would make the
// subtraction wrap around.
std::size_t endRecordOffset(const std::string& archive) { return archive.size() - 22; }

std::size_t centralDirectoryOffset(const std::string& archive) {
  // The directory offset follows 16 bytes of the end record: the signature (4), four 16-bit fields
  // (8) and the directory size (4).
  return read32(archive, endRecordOffset(archive) + 16);
}

// Both bytes must already exist, since the string isn't grown.
void put16(std::string* data, std::size_t at, std::uint16_t value) {
  (*data)[at] = static_cast<char>(value & 0xff);
  (*data)[at + 1] = static_cast<char>(value >> 8);
}

void put32(std::string* data, std::size_t at, std::uint32_t value) {
  put16(data, at, static_cast<std::uint16_t>(value & 0xffff));
  put16(data, at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace zoocheck
