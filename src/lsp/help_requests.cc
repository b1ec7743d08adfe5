// The requests about the text under the cursor and the outline: hover, completion, documentSymbol.
#include <vector>

#include "lsp/animal_help.h"
#include "lsp/requests.h"

namespace zoocheck {
namespace {

constexpr int kSymbolNamespace = 3;
// The most sections listed in the outline; one more entry stands for the rest.
constexpr std::size_t kMaxSymbols = 5000;
constexpr int kCompletionProperty = 10, kCompletionValue = 12, kCompletionFunction = 3;

// The document is pointed to, not copied, so a Place must not outlive its entry in the server.
struct Place {
  OpenDocument* document;
  DocumentPlace at;
};

// The client's position counts characters in the units of server.encoding, so it has to be
// converted against the document's text before the help functions can use it.
Place placeOf(ServerState& server, const json& params) {
  OpenDocument& document = server.requireDocument(params);
  return {&document, clampedPlace(document.text, positionOf(required(params, "position")), server.encoding)};
}

}  // namespace

json hover(ServerState& server, const json& params) {
  Place place = placeOf(server, params);
  std::optional<HoverHelp> help = hoverHelp(place.document->text, place.at.line, place.at.column);
  // A null result is the protocol's answer when there is nothing to show.
  if (!help) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", help->markdown}}},
          {"range", rangeOf(place.document->text, help->span.line, help->span.begin, help->span.end, server.encoding)}};
}

json completion(ServerState& server, const json& params) {
  Place place = placeOf(server, params);
  CompletionHelp help = completionHelp(place.document->text, place.at.line, place.at.column);
  json items = json::array();
  // All choices replace the same stretch of text, so its range is worked out once.
  json range =
      rangeOf(place.document->text, help.replaced.line, help.replaced.begin, help.replaced.end, server.encoding);
  for (const CompletionChoice& choice : help.choices) {
    int kind = choice.kind == CompletionChoice::Kind::kKey        ? kCompletionProperty
               : choice.kind == CompletionChoice::Kind::kFunction ? kCompletionFunction
                                                                  : kCompletionValue;
    // The explicit textEdit fixes what is replaced, so the client does not fall back on its own
    // idea of where a word begins.
    items.push_back({{"label", choice.label},
                     {"kind", kind},
                     {"detail", choice.detail},
                     {"sortText", choice.sortText},
                     {"filterText", choice.label},
                     {"textEdit", {{"range", range}, {"newText", choice.label}}}});
  }
  // A complete list lets the client narrow it down by itself as typing goes on, without asking
  // again.
  return {{"isIncomplete", false}, {"items", std::move(items)}};
}

json documentSymbols(ServerState& server, const json& params) {
  OpenDocument& document = server.requireDocument(params);
  std::vector<SectionOutline> sections = sectionOutline(document.text);
  // The start and the last line are given separately so that one entry can span several sections.
  // The whole range begins at character 0 of the header line because the protocol wants
  // selectionRange to lie inside it.
  auto symbol = [&](const std::string& name, const SectionOutline& first, std::int64_t last) {
    std::string_view lastLine = document.text.line(last);
    json whole = {{"start", {{"line", first.header.line}, {"character", 0}}},
                  {"end", {{"line", last}, {"character", unitsBefore(lastLine, lastLine.size(), server.encoding)}}}};
    return json{{"name", name},
                {"kind", kSymbolNamespace},
                {"range", std::move(whole)},
                {"selectionRange",
                 rangeOf(document.text, first.header.line, first.header.begin, first.header.end, server.encoding)}};
  };
  json symbols = json::array();
  for (std::size_t i = 0; i < sections.size() && i < kMaxSymbols; ++i) {
    // The protocol does not allow an empty symbol name, so a section without one is listed as
    // "[]".
    symbols.push_back(
        symbol(sections[i].name.empty() ? std::string("[]") : sections[i].name, sections[i], sections[i].lastLine));
  }
  if (sections.size() > kMaxSymbols) {
    // With 5003 sections, those at 0 to 4999 have their own entries, and this one reads "3 more
    // sections, not listed" and reaches from the header of section 5000 to the last line of
    // section 5002.
    std::size_t more = sections.size() - kMaxSymbols;
    symbols.push_back(
        symbol(std::to_string(more) + " more sections, not listed", sections[kMaxSymbols], sections.back().lastLine));
  }
  return symbols;
}

}  // namespace zoocheck
