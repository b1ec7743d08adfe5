#include "findings/emitter.h"

#include <span>
#include <utility>

#include "findings/report_printer.h"

namespace zoocheck {

// Flattened: the printer's writing of a line goes in line here, as it is for nearly every finding of a run.
[[gnu::flatten]] void Emitter::emit(const Rule& rule, Location where, std::initializer_list<std::string_view> values) {
  switch (rule.severity) {
    case Severity::kError: ++counts_.errors; break;
    case Severity::kWarning: ++counts_.warnings; break;
    case Severity::kEfficiency: ++counts_.efficiencyMessages; break;
  }
  std::span<const std::string_view> filling(values.begin(), values.size());
  if (sink_ == nullptr) {
    // The usual case of zoocheck: the printer writes the line from the values, with nothing composed.
    if (printer_ != nullptr) printer_->printFinding(rule, filling);
    return;
  }
  finding_.rule = &rule;
  finding_.text.clear();
  compose(rule.message, filling, &finding_.text);
  finding_.subject = filling.empty() ? std::string_view() : filling.front();
  finding_.line = where.line;
  finding_.column = where.column;
  finding_.length = where.length;
  sink_->finding(finding_);
  if (printer_ != nullptr) printer_->finding(finding_);
  finding_.subject = {};  // the values go when emit returns
}

void Emitter::emit(const Rule& rule, Location where, std::initializer_list<std::string_view> values,
                   std::vector<Edit> fix) {
  finding_.fix = std::move(fix);
  emit(rule, where, values);
  finding_.fix.clear();
}

}  // namespace zoocheck
