#include "driver/reporter.h"

#include <ostream>

namespace zoocheck {
namespace {

std::string_view prefixOf(Severity severity) {
  switch (severity) {
    case Severity::kError: return "***** Error: ";
    case Severity::kWarning: return "*** Warning: ";
    case Severity::kEfficiency: return "* Efficiency: ";
  }
  return {};
}

}  // namespace

bool Reporter::count(Severity severity) {
  messageShown_ = true;
  switch (severity) {
    case Severity::kError: return true;
    case Severity::kWarning: ++warningCount_; break;
    case Severity::kEfficiency: ++efficiencyCount_; break;
  }
  return !compact_;
}

void Reporter::report(const Rule& rule, Location where, std::initializer_list<std::string_view> values) {
  std::span<const std::string_view> filling(values.begin(), values.size());
  if (sink_ != nullptr) {
    finding_.rule = &rule;
    finding_.text.clear();
    compose(rule.message, filling, &finding_.text);
    finding_.line = where.line;
    finding_.column = where.column;
    finding_.length = where.length;
    sink_->finding(finding_);
  }
  if (!count(rule.severity)) return;
  out_ << prefixOf(rule.severity);
  compose(rule.message, filling, out_);
  out_ << ".\n";
}

void Reporter::report(const Rule& rule, Location where, std::initializer_list<std::string_view> values,
                      std::vector<Edit> fix) {
  finding_.fix = std::move(fix);
  report(rule, where, values);
  finding_.fix.clear();
}

void Reporter::printTallies() {
  if (!messageShown_) {
    out_ << "No Errors or Warnings to show.\n";
    return;
  }
  if (!compact_) return;
  if (warningCount_ == 1) {
    out_ << "NOTE: There was 1 Warning for the configuration.\n";
  } else if (warningCount_ > 1) {
    out_ << "NOTE: There were " << warningCount_ << " Warnings for the configuration.\n";
  }
  if (efficiencyCount_ == 1) {
    out_ << "NOTE: There was 1 Efficiency message for the configuration.\n";
  } else if (efficiencyCount_ > 1) {
    out_ << "NOTE: There were " << efficiencyCount_ << " Efficiency messages for the configuration.\n";
  }
}

}  // namespace zoocheck
