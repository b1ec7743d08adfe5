// zlib's inflater for the archive reader, in a unit of its own so that the reader builds without zlib
// where another inflater is handed in (the browser page inflates with the browser's own).
#include <zlib.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "lint/zip_reader.h"

namespace zoocheck {
namespace {

bool fail(std::string* error, const char* text) {
  *error = text;
  return false;
}

}  // namespace

bool inflateWithZlib(std::string_view compressed, std::uint32_t size, std::string* contents, std::string* error) {
  // Room for one byte more than stated, so that data which goes on past its stated size shows; the buffer
  // grows with what comes out, never to the stated size at once.
  constexpr std::size_t kFirstStep = 64 << 10;
  const std::size_t limit = static_cast<std::size_t>(size) + 1;
  contents->clear();
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return fail(error, "the inflater could not be started");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::size_t produced = 0;
  int result = Z_OK;
  while (produced < limit) {
    if (produced == contents->size()) contents->resize(std::min(limit, std::max(kFirstStep, produced * 2)));
    stream.next_out = reinterpret_cast<Bytef*>(contents->data() + produced);
    stream.avail_out = static_cast<uInt>(contents->size() - produced);
    result = inflate(&stream, Z_NO_FLUSH);
    produced = stream.total_out;
    if (result != Z_OK) break;
  }
  inflateEnd(&stream);
  contents->resize(std::min(produced, limit));
  if (produced > size) return fail(error, "it inflates to more than its stated size");
  if (result == Z_STREAM_END) {
    if (produced != size) return fail(error, "it inflates to less than its stated size");
    return true;
  }
  if (result == Z_BUF_ERROR && stream.avail_in == 0) return fail(error, "its compressed data is cut short");
  if (result == Z_MEM_ERROR) return fail(error, "the inflater ran out of memory");
  return fail(error, "its compressed data is damaged");
}

}  // namespace zoocheck
