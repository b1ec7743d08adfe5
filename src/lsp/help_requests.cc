// The requests about the text under the cursor and the outline: hover, completion, documentSymbol.
#include "lsp/animal_help.h"
#include "lsp/requests.h"

namespace zoocheck {
namespace {

constexpr int kSymbolNamespace = 3;
constexpr int kCompletionProperty = 10, kCompletionValue = 12, kCompletionFunction = 3;

struct Place {
  OpenDocument* document;
  DocumentPlace at;
};

Place placeOf(ServerState& server, const json& params) {
  OpenDocument& document = server.requireDocument(params);
  return {&document, clampedPlace(document.text, positionOf(required(params, "position")), server.encoding)};
}

}  // namespace

json hover(ServerState& server, const json& params) {
  Place place = placeOf(server, params);
  std::optional<HoverHelp> help = hoverHelp(place.document->text, place.at.line, place.at.column);
  if (!help) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", help->markdown}}},
          {"range", rangeOf(place.document->text, help->span.line, help->span.begin, help->span.end, server.encoding)}};
}

json completion(ServerState& server, const json& params) {
  Place place = placeOf(server, params);
  CompletionHelp help = completionHelp(place.document->text, place.at.line, place.at.column);
  json items = json::array();
  json range =
      rangeOf(place.document->text, help.replaced.line, help.replaced.begin, help.replaced.end, server.encoding);
  for (const CompletionChoice& choice : help.choices) {
    int kind = choice.kind == CompletionChoice::Kind::kKey        ? kCompletionProperty
               : choice.kind == CompletionChoice::Kind::kFunction ? kCompletionFunction
                                                                  : kCompletionValue;
    items.push_back({{"label", choice.label},
                     {"kind", kind},
                     {"detail", choice.detail},
                     {"sortText", choice.sortText},
                     {"filterText", choice.label},
                     {"textEdit", {{"range", range}, {"newText", choice.label}}}});
  }
  return {{"isIncomplete", false}, {"items", std::move(items)}};
}

json documentSymbols(ServerState& server, const json& params) {
  OpenDocument& document = server.requireDocument(params);
  json symbols = json::array();
  for (const SectionOutline& section : sectionOutline(document.text)) {
    std::int64_t last = section.lastLine;
    std::string_view lastLine = document.text.line(last);
    json whole = {{"start", {{"line", section.header.line}, {"character", 0}}},
                  {"end", {{"line", last}, {"character", unitsBefore(lastLine, lastLine.size(), server.encoding)}}}};
    symbols.push_back({{"name", section.name.empty() ? std::string("[]") : section.name},
                       {"kind", kSymbolNamespace},
                       {"range", std::move(whole)},
                       {"selectionRange", rangeOf(document.text, section.header.line, section.header.begin,
                                                  section.header.end, server.encoding)}});
  }
  return symbols;
}

}  // namespace zoocheck
