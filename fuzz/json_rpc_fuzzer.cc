// Fuzz target: arbitrary bytes as what an editor sends to `zoolint --lsp`, served in-process by the
// whole server (framing, dispatch, every request, the checks of the documents opened). Whatever the
// bytes, the server ends once they are read, and everything it writes is framed JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "lsp/json_rpc.h"
#include "lsp/language_server.h"
#include "platform/file_system.h"

namespace {

// No file beside a document can be opened: the run depends on the input alone.
class NoFiles : public zoocheck::FileSystem {
 public:
  std::unique_ptr<std::istream> open(const std::string&, std::string* reason) override {
    if (reason != nullptr) *reason = "No such file";
    return nullptr;
  }
  std::string modificationTime(const std::string&) override { return "Sat Oct 29 14:03:00 2022\n"; }
};

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out, log;
  NoFiles files;
  zoocheck::LanguageServerOptions options;
  options.debounce = std::chrono::milliseconds(0);
  options.ruleDocsUri = "file:///rules/";
  int status = zoocheck::runLanguageServer(in, out, log, files, options);
  require(status == 0 || status == 1);
  std::istringstream written(out.str());
  for (;;) {
    zoocheck::IncomingMessage message = zoocheck::readMessage(written);
    if (message.kind == zoocheck::IncomingMessage::Kind::kEnd) break;
    require(message.kind == zoocheck::IncomingMessage::Kind::kMessage);
    require(nlohmann::json::accept(message.body));
  }
  return 0;
}
