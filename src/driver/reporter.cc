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

// The index of the next "%s" or "%d" placeholder in piece, or npos.
std::size_t findPlaceholder(std::string_view piece) {
  for (std::size_t at = piece.find('%'); at != std::string_view::npos; at = piece.find('%', at + 1)) {
    if (at + 1 < piece.size() && (piece[at + 1] == 's' || piece[at + 1] == 'd')) return at;
  }
  return std::string_view::npos;
}

// Writes piece with each placeholder replaced by argument, to a stream or a string.
template <typename Out>
void writeFilled(Out& out, std::string_view piece, std::string_view argument) {
  for (std::size_t at = findPlaceholder(piece); at != std::string_view::npos; at = findPlaceholder(piece)) {
    out.append(piece.substr(0, at)).append(argument);
    piece.remove_prefix(at + 2);
  }
  out.append(piece);
}

// Lets writeFilled write to a stream as to a string.
struct StreamAppender {
  std::ostream& out;
  StreamAppender& append(std::string_view text) {
    out << text;
    return *this;
  }
};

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

void Reporter::sendText(Severity severity) {
  finding_.rule = nullptr;
  for (const Rule& rule : allRules()) {
    if (rule.severity == severity && fitsTemplate(rule.message, finding_.text)) {
      finding_.rule = &rule;
      break;
    }
  }
  finding_.line = line_;
  finding_.column = finding_.length = 0;
  sink_->finding(finding_);
}

void Reporter::report(const Rule& rule, Location where, std::initializer_list<std::string_view> values) {
  if (sink_ != nullptr) {
    finding_.rule = &rule;
    finding_.text.clear();
    compose(rule.message, values, &finding_.text);
    finding_.line = where.line;
    finding_.column = where.column;
    finding_.length = where.length;
    sink_->finding(finding_);
  }
  if (!count(rule.severity)) return;
  out_ << prefixOf(rule.severity);
  compose(rule.message, values, out_);
  out_ << ".\n";
}

void Reporter::report(Severity severity, std::initializer_list<std::string_view> pieces) {
  if (sink_ != nullptr) {
    finding_.text.clear();
    for (std::string_view piece : pieces) finding_.text.append(piece);
    sendText(severity);
  }
  if (!count(severity)) return;
  out_ << prefixOf(severity);
  for (std::string_view piece : pieces) out_ << piece;
  out_ << ".\n";
}

void Reporter::composed(Severity severity, std::string_view first, std::string_view argument,
                        std::string_view second) {
  if (!second.empty() && second.back() == '\n') second.remove_suffix(1);
  if (sink_ != nullptr) {
    std::string& text = finding_.text;
    text.clear();
    std::string_view prefix = prefixOf(severity);
    writeFilled(text, first.starts_with(prefix) ? first.substr(prefix.size()) : first, argument);
    writeFilled(text, second, argument);
    if (!text.empty() && text.back() == '.') text.pop_back();
    sendText(severity);
  }
  if (!count(severity)) return;
  StreamAppender appender{out_};
  writeFilled(appender, first, argument);
  writeFilled(appender, second, argument);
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
