// The language server that `zoolint --lsp` runs: the Language Server Protocol over a pair of byte
// streams, with diagnostics from zoolint's pipeline, hover, completion, code actions, document symbols
// and zoocheck's report of a document (the command "zoolint.showReport").
#ifndef ZOOCHECK_LSP_LANGUAGE_SERVER_H_
#define ZOOCHECK_LSP_LANGUAGE_SERVER_H_

#include <chrono>
#include <iosfwd>
#include <string>

namespace zoocheck {

class FileSystem;

struct LanguageServerOptions {
  // How long a document must stay unchanged before it is checked again; the latest text wins.
  std::chrono::milliseconds debounce{150};
  // The URI of the folder that holds the rule pages ("file:///usr/share/doc/zoocheck/rules/", with its
  // final "/"); each diagnostic links to the page of its rule there. Empty: no links.
  std::string ruleDocsUri;
};

// Serves one client: reads its messages from in and writes the answers and notifications to out until
// the client sends "exit", in ends or out fails. Notes about messages that could not be served go to
// log. Info texts beside the documents are read through files. Returns the exit status: 0 after
// "shutdown" and "exit", 1 when in ended, out failed or "exit" came without "shutdown". When it returns
// before in has ended, the message being read from in is read whole first, unless that takes more than a
// second: then in must stay readable until the process ends (as the standard input does).
int runLanguageServer(std::istream& in, std::ostream& out, std::ostream& log, FileSystem& files,
                      const LanguageServerOptions& options);

// The file name of a "file:" URI ("file:///home/a%20b/x.ai" -> "/home/a b/x.ai", "file:///c%3A/x.ai" ->
// "c:/x.ai"); empty for another scheme or a URI naming another host.
std::string pathOfFileUri(std::string_view uri);

// The "file:" URI of an absolute path, the bytes that are not unreserved percent-encoded ('/' and, on a
// Windows drive path, ':' kept); '\' becomes '/'.
std::string fileUriOfPath(std::string_view path);

}  // namespace zoocheck

#endif  // ZOOCHECK_LSP_LANGUAGE_SERVER_H_
