// Checking an open document as zoolint checks the file: its info text beside it, the suppression comments
// in it and the nearest zoolint.toml; the findings kept compactly and published as diagnostics.
#ifndef ZOOCHECK_LSP_DOCUMENT_CHECK_H_
#define ZOOCHECK_LSP_DOCUMENT_CHECK_H_

#include <iosfwd>
#include <string>

#include "lsp/server_state.h"

namespace zoocheck {

// Checks the document's text as it is now through zoolint's pipeline, unless its findings are of this very
// text. A document that cannot be checked (the memory ran out) gets a problem instead of findings.
void checkDocument(ServerState& server, const std::string& uri, OpenDocument& document);

// The edits of a shown finding's fix; nullptr when it has none. The fixes are found at the first call for
// the text checked last.
const std::vector<Edit>* fixOf(ServerState& server, const std::string& uri, OpenDocument& document,
                               const LintFinding& finding);

// Checks the document if needed and publishes its diagnostics; a newer publication of the same document
// replaces this one while it waits to be written.
void publishDiagnostics(ServerState& server, const std::string& uri, OpenDocument& document);

// Publishes one diagnostic on the first line of uri, with text, and nothing else.
void publishProblem(ServerState& server, const std::string& uri, const std::string& text);

// One shown finding as the protocol's diagnostic of the document at uri: its notes as relatedInformation
// when the client shows that, else as lines of its message ("line 5: 'cFamly' may be a misspelling of
// cFamily").
json diagnosticOf(const ServerState& server, const std::string& uri, const TextDocument& text,
                  const LintFinding& finding);

// zoocheck's whole report of the document's text, with the info text beside it, as zoocheck prints it when
// run in the document's folder on its file and that info text: the file's name without its folder, and
// the modification time of the file on disk (the present time for a document not on disk).
std::string documentReport(ServerState& server, const std::string& uri, const OpenDocument& document, bool compact);

}  // namespace zoocheck

#endif  // ZOOCHECK_LSP_DOCUMENT_CHECK_H_
