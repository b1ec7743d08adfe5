// The one door through which every finding leaves, whoever makes it: the checks of both passes, the
// summary, and zoolint's own rules (ZT9xx). A finding goes in as a rule of the catalogue, where it is, the
// values for the rule's template and the edits that would mend it; the emitter counts it by severity and
// hands it on, to zoocheck's report printer (report_printer.h) when there is one and, as a Finding, to a
// sink when there is one.
//
// A tool that wants findings as data only, without a printed report, gives a sink and no printer:
//
//   std::vector<Finding> found;
//   FindingCollector collector(&found);
//   Emitter emitter(nullptr, &collector);
//   emitter.emit(ruleNamed("unused-suppression"), Location(12), {"ZT304 (empty-section-name)"});
//   // found[0]: the rule's row, "Suppression of ZT304 (empty-section-name) matches no finding", line 12
#ifndef ZOOCHECK_FINDINGS_EMITTER_H_
#define ZOOCHECK_FINDINGS_EMITTER_H_

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "findings/finding.h"
#include "findings/rule.h"

namespace zoocheck {

class ReportPrinter;

// How many findings of each severity went through an emitter.
struct FindingCounts {
  std::int64_t errors = 0;
  std::int64_t warnings = 0;
  std::int64_t efficiencyMessages = 0;

  bool any() const { return errors + warnings + efficiencyMessages > 0; }
};

class Emitter {
 public:
  // printer and sink may each be nullptr; both, when given, outlive the emitter.
  explicit Emitter(ReportPrinter* printer, FindingSink* sink = nullptr) : printer_(printer), sink_(sink) {}
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  // Hands every later finding to sink as well; nullptr stops that.
  void setSink(FindingSink* sink) { sink_ = sink; }

  // A finding of rule about where. values fill the rule's template (written as they are, never read as a
  // template; see Rule::message). The sink gets the Finding with its composed text, which is composed
  // only when there is a sink; the printer gets the rule and the values.
  void emit(const Rule& rule, Location where, std::initializer_list<std::string_view> values = {});
  // The same with the edits that would mend it, for the sink.
  void emit(const Rule& rule, Location where, std::initializer_list<std::string_view> values, std::vector<Edit> fix);

  // Whether findings go to a sink: a check works out a fix only then, so that without one it allocates
  // nothing.
  bool wantsFindings() const { return sink_ != nullptr; }

  const FindingCounts& counts() const { return counts_; }

 private:
  ReportPrinter* printer_;
  FindingSink* sink_;
  Finding finding_;  // reused for each finding, so that its text keeps its capacity
  FindingCounts counts_;
};

}  // namespace zoocheck

#endif  // ZOOCHECK_FINDINGS_EMITTER_H_
