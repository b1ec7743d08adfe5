# Writes a C++ source that holds the text of every rule page (docs/rules/ZTnnn.md) byte for byte, so that
# the programs show the pages without looking for them on disk.
#   cmake -DPAGES_DIR=<docs/rules> -DOUTPUT=<rule_docs_pages.cc> -P embed_rule_docs.cmake
file(GLOB pages RELATIVE "${PAGES_DIR}" "${PAGES_DIR}/ZT*.md")
list(SORT pages)
set(rows "")
foreach(page IN LISTS pages)
  string(REGEX REPLACE "\\.md$" "" id "${page}")
  file(READ "${PAGES_DIR}/${page}" text)
  # One string piece per line of the page, each quote, backslash and control character escaped.
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\n" "\\n\"\n     \"" text "${text}")
  string(APPEND rows "    {\"${id}\",\n     \"${text}\"},\n")
endforeach()
file(WRITE "${OUTPUT}"
"// Generated from docs/rules/*.md by cmake/embed_rule_docs.cmake; do not edit.
#include \"findings/rule_docs.h\"

namespace zoocheck {
namespace {

constexpr RuleDoc kRuleDocs[] = {
${rows}};

}  // namespace

std::span<const RuleDoc> ruleDocs() { return kRuleDocs; }

}  // namespace zoocheck
")
