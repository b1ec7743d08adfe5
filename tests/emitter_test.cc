#include "findings/emitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/finding.h"
#include "findings/rule.h"
#include "findings/rule_catalogue.h"

namespace zoocheck {
namespace {

// zoolint's own rules emit without a printed report: a sink alone gets the finding made from the
// catalogue's row, its values and its place.
TEST(Emitter, MakesFindingsForASinkWithoutAPrinter) {
  std::vector<Finding> found;
  FindingCollector collector(&found);
  Emitter emitter(nullptr, &collector);
  EXPECT_TRUE(emitter.wantsFindings());
  emitter.emit(ruleNamed("unused-suppression"), Location(12), {"ZT304 (empty-section-name)"});
  emitter.emit(ruleNamed("setting-without-value"), Location(3, 5, 6), {"cSwims"});
  emitter.emit(ruleNamed("no-family"), 0);
  ASSERT_EQ(3u, found.size());
  EXPECT_EQ(&ruleNamed("unused-suppression"), found[0].rule);
  EXPECT_EQ("Suppression of ZT304 (empty-section-name) matches no finding", found[0].text);
  EXPECT_EQ(12, found[0].line);
  EXPECT_EQ(0, found[0].column);
  EXPECT_EQ("cSwims has nothing after '='", found[1].text);
  EXPECT_EQ(3, found[1].line);
  EXPECT_EQ(5, found[1].column);
  EXPECT_EQ(6, found[1].length);
  EXPECT_EQ("There is no cFamily setting", found[2].text);
  EXPECT_EQ(1, emitter.counts().errors);
  EXPECT_EQ(1, emitter.counts().warnings);
  EXPECT_EQ(1, emitter.counts().efficiencyMessages);
  EXPECT_TRUE(emitter.counts().any());
}

// A fix belongs to its own finding only: the next finding, made without one, carries none.
TEST(Emitter, GivesAFixToItsOwnFindingOnly) {
  std::vector<Finding> found;
  FindingCollector collector(&found);
  Emitter emitter(nullptr, &collector);
  Edit removal;
  removal.line = 4;
  emitter.emit(ruleNamed("empty-section-name"), 4, {}, {removal});
  emitter.emit(ruleNamed("empty-section-name"), 9);
  ASSERT_EQ(2u, found.size());
  ASSERT_EQ(1u, found[0].fix.size());
  EXPECT_EQ(4, found[0].fix[0].line);
  EXPECT_TRUE(found[1].fix.empty());
}

// With neither a printer nor a sink a finding is only counted, and no check works out a fix for it.
TEST(Emitter, CountsWithoutPrinterOrSink) {
  Emitter emitter(nullptr);
  EXPECT_FALSE(emitter.wantsFindings());
  EXPECT_FALSE(emitter.counts().any());
  emitter.emit(ruleNamed("unknown-function"), 1, {"fX("});
  emitter.emit(ruleNamed("unknown-function"), 2, {"fY("});
  EXPECT_EQ(2, emitter.counts().warnings);
  EXPECT_EQ(0, emitter.counts().errors);
  EXPECT_TRUE(emitter.counts().any());
}

}  // namespace
}  // namespace zoocheck
