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

// Writes piece with each "%s" or "%d" replaced by argument.
void writeFilled(std::ostream& out, std::string_view piece, std::string_view argument) {
  while (true) {
    std::size_t at = piece.find('%');
    while (at != std::string_view::npos && at + 1 < piece.size() && piece[at + 1] != 's' && piece[at + 1] != 'd') {
      at = piece.find('%', at + 1);
    }
    if (at == std::string_view::npos || at + 1 >= piece.size()) {
      out << piece;
      return;
    }
    out << piece.substr(0, at) << argument;
    piece.remove_prefix(at + 2);
  }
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

void Reporter::report(Severity severity, std::initializer_list<std::string_view> pieces) {
  if (!count(severity)) return;
  out_ << prefixOf(severity);
  for (std::string_view piece : pieces) out_ << piece;
  out_ << ".\n";
}

void Reporter::composed(Severity severity, std::string_view first, std::string_view argument,
                        std::string_view second) {
  if (!count(severity)) return;
  writeFilled(out_, first, argument);
  if (!second.empty() && second.back() == '\n') second.remove_suffix(1);
  writeFilled(out_, second, argument);
  out_ << '\n';
}

void Reporter::composedWarning(std::string_view first, std::string_view argument, std::string_view second) {
  composed(Severity::kWarning, first, argument, second);
}

void Reporter::composedError(std::string_view first, std::string_view argument, std::string_view second) {
  composed(Severity::kError, first, argument, second);
}

void Reporter::landAnimalInWater(std::string_view function, std::string_view where) {
  report(Severity::kWarning, {function, " in ", where, " for land animal that can be in water"});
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
