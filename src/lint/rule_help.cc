#include "lint/rule_help.h"

namespace zoocheck {
namespace {

std::string_view severityTitle(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "Error";
    case Severity::kWarning:
      return "Warning";
    case Severity::kEfficiency:
      return "Efficiency";
  }
  return {};
}

}  // namespace

RuleHelp ruleHelp(const Rule& rule) {
  RuleHelp help;
  std::string facts = std::string(rule.name) + ", " + std::string(severityTitle(rule.severity)) +
                      (rule.hasFix ? ", fixed by zoolint --fix" : ", no automatic fix");
  help.description = std::string(rule.summary) + ". The message: \"" + std::string(rule.message) + "\".";
  help.text = std::string(rule.id) + ": " + std::string(rule.message) + "\n" + facts + "\n\n" + help.description +
              "\n\nSilence it with '; zoolint: ignore " + std::string(rule.name) + "' on the line before.";
  help.markdown = "# " + std::string(rule.id) + ": " + std::string(rule.message) + "\n`" + facts + "`\n\n" +
                  help.description + "\n\nSilence it with `; zoolint: ignore " + std::string(rule.name) +
                  "` on the line before.";
  return help;
}

}  // namespace zoocheck
