/*
 * Checks what the lint output writers put on their stream, comparing plain text as a whole and
 * parsing JSON, JSON Lines and SARIF back. Many tests go through written(), which drives one
 * writer over two fixed files, a skipped one and an unreadable one, and returns the whole text;
 * finish() comes last, since it takes the totals and the documents are parsed after it. Those
 * expectations depend on the order and content of the findings in bear() and lion(). Other tests
 * call the formatting functions directly with single findings, paths or entry names.
 */
#include "lint/output_formats.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "findings/rule.h"

namespace zoocheck {
namespace {

using nlohmann::json;

// A finding of rule id with this text, which must outlive it (the tests give literals).
LintFinding finding(std::string_view id, Severity severity, std::string_view text, std::int64_t line,
                    std::int32_t column = 0, std::int32_t length = 0, Suppression suppression = Suppression::kNone,
                    std::uint64_t lineHash = 0) {
  // The braces fill the fields in the order they are declared, where the suppression comes third,
  // although it is a late, defaulted parameter here. Keep the two orders apart when adding a
  // field.
  return {findRule(id), severity, suppression, text, line, column, length, lineHash};
}

FileResult bear() {
  return {"mod/bear.uca",
          "",
          "",
          {finding("ZT101", Severity::kError, "There is no cFamily setting", 0),
           finding("ZT201", Severity::kWarning, "cSwims has nothing after '='", 12, 1, 6),
           finding("ZT304", Severity::kEfficiency, "'cIsSpecialAnimal = 0' is not needed and can be removed", 40),
           finding("ZT201", Severity::kWarning, "cFlies has nothing after '='", 13, 1, 6, Suppression::kInSource)},
          "the report of bear.uca\n"};
}

// An entry of an archive, given by its full path, the archive and the name inside it. Its one
// finding is suppressed, so formats that leave suppressed findings out show nothing for this file.
// The byte 0xFF cannot occur in UTF-8 and makes the JSON writers replace it.
FileResult lion() {
  return {"mod.ztd/animals/lion.uca",
          "mod.ztd",
          "animals/lion.uca",
          {finding("ZT201", Severity::kWarning, "'f\xff' has nothing after '='", 3, 2, 4, Suppression::kExternal)},
          "the report of lion.uca\n"};
}

// Two files, a skipped one and an unreadable one, as a run would hand them over.
std::string written(OutputFormat format, const OutputOptions& options = {}) {
  // The stream is declared before the writer, so it is destroyed after it: the writer goes on
  // using it in each call below.
  std::ostringstream out;
  std::unique_ptr<LintOutput> output = makeOutput(format, out, options);
  output->file(bear());
  output->skipped({"mod/fence.ai"}, "not an animal file (no [cSuitableObjects] or [cCompatibleTerrain] section)");
  output->file(lion());
  output->unreadable({"missing dir"}, "cannot be read: No such file or directory");
  // The totals are handed in and must agree with bear() and lion() by hand: 2 files, then one each
  // of skipped, unreadable, error, warning and efficiency, and 2 suppressed findings, one from
  // each file.
  Totals totals{2, 1, 1, 1, 1, 1};
  totals.suppressed = 2;
  output->finish(totals);
  return out.str();
}

// Names match by exact case, and a name that is no format gives nullopt instead of some default.
TEST(OutputFormats, NamesFormats) {
  EXPECT_EQ(OutputFormat::kJson, outputFormatNamed("json"));
  EXPECT_EQ(OutputFormat::kJsonLines, outputFormatNamed("jsonl"));
  EXPECT_EQ(OutputFormat::kGithub, outputFormatNamed("github"));
  EXPECT_EQ(OutputFormat::kSarif, outputFormatNamed("sarif"));
  EXPECT_EQ(OutputFormat::kText, outputFormatNamed("text"));
  EXPECT_EQ(std::nullopt, outputFormatNamed("JSON"));
  EXPECT_EQ(std::nullopt, outputFormatNamed("report"));  // that one is --report
}

// First checks single lines through findingLine(), then a whole text run, where lion.uca adds no
// line because its finding is suppressed.
TEST(OutputFormats, WritesOneLinePerFinding) {
  struct Case {
    std::string path;
    LintFinding finding;
    std::string_view line;
  };
  // An efficiency finding is worded as a note. Control bytes in the path and in the text are
  // written as \x and two hex digits, so a newline in a name cannot split the line, but a tab is
  // kept. In the last case the literal is split after \x9b because a hex escape takes every hex
  // digit that follows and would swallow the 2.
  const Case kCases[] = {
      {"mod/bear.uca", finding("ZT201", Severity::kWarning, "cSwims has nothing after '='", 12, 3, 6),
       "mod/bear.uca:12:3: warning: cSwims has nothing after '=' [ZT201]"},
      // The file as a whole is line 1, a whole line column 1.
      {"mod/bear.uca", finding("ZT101", Severity::kError, "There is no cFamily setting", 0),
       "mod/bear.uca:1:1: error: There is no cFamily setting [ZT101]"},
      {"m.ztd/a/b.uca", finding("ZT304", Severity::kEfficiency, "'cX = 0' is not needed and can be removed", 7),
       "m.ztd/a/b.uca:7:1: note: 'cX = 0' is not needed and can be removed [ZT304]"},
      // A config may make a rule more or less severe: the line shows the severity given.
      {"b.uca", finding("ZT304", Severity::kError, "'cX = 0' is not needed and can be removed", 7),
       "b.uca:7:1: error: 'cX = 0' is not needed and can be removed [ZT304]"},
      {"a\nb.uca", finding("ZT201", Severity::kWarning, "'f\r\x1b[2J\t%s' is not", 3),
       "a\\x0Ab.uca:3:1: warning: 'f\\x0D\\x1B[2J\t%s' is not [ZT201]"},
      {"del\x7f.uca", finding("ZT453", Severity::kWarning, "'f\x7f' is not", 2),
       "del\\x7F.uca:2:1: warning: 'f\\x7F' is not [ZT453]"},
      // U+009B as UTF-8 in the file's text would start a control sequence in a terminal.
      {"c1.uca",
       finding("ZT260", Severity::kWarning,
               "'v =' value of '5\xc2\x9b"
               "2J' is not a valid number",
               3),
       "c1.uca:3:1: warning: 'v =' value of '5\\xC2\\x9B2J' is not a valid number [ZT260]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.line, findingLine(c.path, c.finding));
  }
  // Suppressed findings are counted, not shown.
  EXPECT_EQ(
      "mod/bear.uca:1:1: error: There is no cFamily setting [ZT101]\n"
      "mod/bear.uca:12:1: warning: cSwims has nothing after '=' [ZT201]\n"
      "mod/bear.uca:40:1: note: 'cIsSpecialAnimal = 0' is not needed and can be removed [ZT304]\n",
      written(OutputFormat::kText));
}

// The place is bold, the severity bold in its own colour (magenta for a warning, red for an error,
// cyan for a note) and the rule id dim. Each coloured part is closed by a reset, so the message
// itself keeps the terminal's own colour.
TEST(OutputFormats, ColoursTheTextAsCompilersDo) {
  LintFinding warning = finding("ZT201", Severity::kWarning, "cSwims has nothing after '='", 12);
  EXPECT_EQ(
      "\x1b[1mmod/bear.uca:12:1:\x1b[0m \x1b[1;35mwarning:\x1b[0m cSwims has nothing after '=' \x1b[2m[ZT201]\x1b[0m",
      findingLine("mod/bear.uca", warning, true));
  OutputOptions colored;
  colored.color = true;
  // The run covers the two severities that the single line above does not, and checks that the
  // option reaches findingLine's colouring through the writer.
  std::string text = written(OutputFormat::kText, colored);
  EXPECT_NE(std::string::npos, text.find("\x1b[1;31merror:")) << text;
  EXPECT_NE(std::string::npos, text.find("\x1b[1;36mnote:")) << text;
}

// The skipped file, the unreadable path and the totals leave no trace in this format, and
// lion.uca's report is written although its finding is suppressed.
TEST(OutputFormats, ReportFormatWritesTheReportsOnly) {
  EXPECT_EQ("the report of bear.uca\nthe report of lion.uca\n", written(OutputFormat::kReport));
}

// The runner reads "::command key=value,key=value::message", with '%', CR and LF escaped everywhere and
// ':' and ',' in values too.
TEST(OutputFormats, GithubLinesAreWorkflowCommands) {
  std::istringstream lines(written(OutputFormat::kGithub));
  // A property value may hold no comma, colon or line break, since these end the value or the
  // command; the message after the second "::" may hold commas and colons but no line break. A raw
  // newline would leave a second line that fails the match.
  const std::regex command(R"(^::(error|warning|notice) ((?:[a-z]+=[^,:\r\n]*,)*[a-z]+=[^,:\r\n]*)::([^\r\n]*)$)");
  std::vector<std::string> commands;
  for (std::string line; std::getline(lines, line);) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(std::regex_match(line, command));
    commands.push_back(line);
  }
  // Commands come in the order of the calls. An efficiency finding and a skipped file become
  // notices, an unreadable path an error, and the latter two carry no line or column. The
  // suppressed findings of both files are missing.
  EXPECT_EQ((std::vector<std::string>{
                "::error file=mod/bear.uca,line=1,col=1,title=ZT101 no-family::There is no cFamily setting",
                "::warning file=mod/bear.uca,line=12,col=1,title=ZT201 setting-without-value::cSwims has nothing "
                "after '='",
                "::notice file=mod/bear.uca,line=40,col=1,title=ZT304 zero-setting-not-needed::'cIsSpecialAnimal = "
                "0' is not needed and can be removed",
                "::notice file=mod/fence.ai,title=skipped::not an animal file (no [cSuitableObjects] or "
                "[cCompatibleTerrain] section)",
                "::error file=missing dir,title=unreadable::cannot be read: No such file or directory"}),
            commands);
  // The path "a,b:%.uca" needs all three escapes, giving a%2Cb%3A%25.uca, while the message keeps
  // its colon and comma and has just the percent sign and the newline escaped.
  LintFinding odd = finding("ZT201", Severity::kWarning, "100% a\nb: c, d", 2);
  EXPECT_EQ("::warning file=a%2Cb%3A%25.uca,line=2,col=1,title=ZT201 setting-without-value::100%25 a%0Ab: c, d",
            workflowCommand("a,b:%.uca", odd));
  // The file's controls and bidirectional characters, quoted in a finding, cannot act on the log.
  LintFinding quoting =
      finding("ZT904", Severity::kWarning,
              "cBashStrength = 14\x1b[31m\a\xe2\x80\xae: read as 14; '\x1b[31m\a\xe2\x80\xae' is ignored", 3);
  // ESC becomes \x1B, the bell \x07, and U+202E, which reverses the direction of text, its three
  // UTF-8 bytes \xE2\x80\xAE. Unlike a newline, which becomes %0A and is decoded by the runner,
  // these stay visible as text.
  EXPECT_EQ(
      "::warning file=b.uca,line=3,col=1,title=ZT904 number-read-in-part::cBashStrength = "
      "14\\x1B[31m\\x07\\xE2\\x80\\xAE: read as 14; '\\x1B[31m\\x07\\xE2\\x80\\xAE' is ignored",
      workflowCommand("b.uca", quoting));
  // So can those of a name (an archive's entry may be named anything).
  EXPECT_EQ(
      "::warning file=mod/\\x1B[31mbear\\xE2\\x80\\xAE.uca,line=2,col=1,title=ZT201 setting-without-value::100%25 "
      "a%0Ab: c, d",
      workflowCommand("mod/\x1b[31mbear\xe2\x80\xae.uca", odd));
}

// Parses the whole document back, so a missing bracket or comma anywhere fails here before any
// field is compared.
TEST(OutputFormats, JsonHoldsFilesFindingsAndCounts) {
  json document = json::parse(written(OutputFormat::kJson));
  EXPECT_EQ(1, document["version"]);
  ASSERT_EQ(2u, document["files"].size());
  const json& first = document["files"][0];
  EXPECT_EQ("mod/bear.uca", first["path"]);
  EXPECT_EQ(1, first["errors"]);
  // bear.uca has two findings of warning severity, but the suppressed one is not counted, which
  // leaves 1.
  EXPECT_EQ(1, first["warnings"]);
  EXPECT_EQ(1, first["efficiency"]);
  EXPECT_EQ((json{{"rule", "ZT101"},
                  {"name", "no-family"},
                  {"path", "mod/bear.uca"},
                  {"severity", "error"},
                  {"line", 1},
                  {"column", 1},
                  {"text", "There is no cFamily setting"}}),
            first["findings"][0]);
  EXPECT_EQ(12, first["findings"][1]["line"]);
  EXPECT_EQ("note", first["findings"][2]["severity"]);
  // Suppressed findings go to a list of their own, with the kind of suppression added to each.
  ASSERT_EQ(1u, first["suppressed"].size());
  EXPECT_EQ("inSource", first["suppressed"][0]["suppression"]);
  const json& second = document["files"][1];
  EXPECT_EQ("mod.ztd/animals/lion.uca", second["path"]);
  EXPECT_EQ(0u, second["findings"].size());
  // A byte that is not UTF-8 becomes U+FFFD rather than spoiling the document.
  EXPECT_EQ("'f\xef\xbf\xbd' has nothing after '='", second["suppressed"][0]["text"]);
  EXPECT_EQ("external", second["suppressed"][0]["suppression"]);
  EXPECT_EQ((json::array({{{"path", "mod/fence.ai"},
                           {"reason", "not an animal file (no [cSuitableObjects] or [cCompatibleTerrain] section)"}}})),
            document["skipped"]);
  EXPECT_EQ((json::array({{{"path", "missing dir"}, {"message", "cannot be read: No such file or directory"}}})),
            document["unreadable"]);
  // These are the values given to finish(), so they must change together with the Totals in
  // written().
  EXPECT_EQ((json{{"files", 2},
                  {"skipped", 1},
                  {"unreadable", 1},
                  {"errors", 1},
                  {"warnings", 1},
                  {"efficiency", 1},
                  {"suppressed", 2}}),
            document["counts"]);
}

// With no file at all, finish() still has to open and close the lists, so that "files" is an empty
// array rather than absent.
TEST(OutputFormats, EmptyJsonDocumentIsValid) {
  std::ostringstream out;
  makeOutput(OutputFormat::kJson, out)->finish({});
  json document = json::parse(out.str());
  EXPECT_EQ(json::array(), document["files"]);
  EXPECT_EQ(0, document["counts"]["files"]);
}

// The documents are written while the files come, not kept for the end.
TEST(OutputFormats, DocumentsAreWrittenAsTheFilesCome) {
  for (OutputFormat format : {OutputFormat::kJson, OutputFormat::kSarif, OutputFormat::kJsonLines}) {
    std::ostringstream out;
    std::unique_ptr<LintOutput> output = makeOutput(format, out);
    output->file(bear());
    // The size is taken before the second file, so the comparison below shows that each call adds
    // output. The text is searched before finish() is called; a writer that buffered its findings
    // until then would fail.
    std::size_t afterFirst = out.str().size();
    EXPECT_NE(std::string::npos, out.str().find("cSwims has nothing after")) << static_cast<int>(format);
    output->file(bear());
    EXPECT_LT(afterFirst, out.str().size()) << static_cast<int>(format);
  }
}

// Each line must parse by itself. Suppressed findings get no line and show up as a count in the
// summary, so the findings here all belong to bear.uca, and the summary comes last.
TEST(OutputFormats, JsonLinesAreOneObjectEach) {
  std::istringstream lines(written(OutputFormat::kJsonLines));
  std::vector<std::string> types;
  for (std::string line; std::getline(lines, line);) {
    json object = json::parse(line);
    types.push_back(object["type"]);
    if (object["type"] == "finding") {
      EXPECT_EQ("mod/bear.uca", object["path"]);
    }
    if (object["type"] == "summary") {
      EXPECT_EQ(1, object["version"]);
      EXPECT_EQ(2, object["suppressed"]);
    }
  }
  EXPECT_EQ((std::vector<std::string>{"finding", "finding", "finding", "skipped", "unreadable", "summary"}), types);
}

// The log describes the whole rule table, not just the rules that were found, so a rule added
// without its help or descriptions fails here.
TEST(OutputFormats, SarifListsEveryRuleWithItsHelp) {
  json log = json::parse(written(OutputFormat::kSarif));
  EXPECT_EQ("2.1.0", log["version"]);
  ASSERT_EQ(1u, log["runs"].size());
  const json& run = log["runs"][0];
  const json& driver = run["tool"]["driver"];
  EXPECT_EQ("zoolint", driver["name"]);
  EXPECT_TRUE(driver["version"].is_string());
  EXPECT_TRUE(driver["semanticVersion"].is_string());
  EXPECT_TRUE(driver["fullName"].is_string());
  EXPECT_EQ("zoolint/", run["automationDetails"]["id"]);
  const json& rules = driver["rules"];
  ASSERT_EQ(allRules().size(), rules.size());
  // The ids go into a set: if two rules shared an id, the set would be smaller than the list and
  // the comparison after the loop would fail.
  std::set<std::string> ids;
  for (const json& rule : rules) {
    SCOPED_TRACE(rule.dump());
    ids.insert(rule["id"].get<std::string>());
    for (const char* field : {"name"}) EXPECT_TRUE(rule[field].is_string());
    for (const char* field : {"shortDescription", "fullDescription"}) {
      EXPECT_FALSE(rule[field]["text"].get<std::string>().empty());
    }
    EXPECT_FALSE(rule["help"]["text"].get<std::string>().empty());
    EXPECT_FALSE(rule["help"]["markdown"].get<std::string>().empty());
    // An efficiency rule has to be mapped to "note", since no level is named after it.
    EXPECT_TRUE(std::set<std::string>({"error", "warning", "note"}).contains(rule["defaultConfiguration"]["level"]));
  }
  EXPECT_EQ(rules.size(), ids.size());
  EXPECT_TRUE(ids.contains("ZT901"));
}

// Unlike the other formats, SARIF lists suppressed findings among the results and marks them, so
// there are 4 results from bear.uca and then 1 from lion.uca.
TEST(OutputFormats, SarifResultsCarryRegionsFingerprintsAndSuppressions) {
  json log = json::parse(written(OutputFormat::kSarif));
  const json& run = log["runs"][0];
  const json& rules = run["tool"]["driver"]["rules"];
  const json& results = run["results"];
  ASSERT_EQ(5u, results.size());
  // The levels follow the order of the findings in bear() and lion(); the third is the efficiency
  // finding.
  const char* const kLevels[] = {"error", "warning", "note", "warning", "warning"};
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(i);
    const json& result = results[i];
    EXPECT_EQ(kLevels[i], result["level"]);
    // A result names its rule twice, by id and by index into the driver's rules, and both must
    // lead to the same rule.
    EXPECT_EQ(rules[result["ruleIndex"].get<std::size_t>()]["id"], result["ruleId"]);
    EXPECT_GE(result["locations"][0]["physicalLocation"]["region"]["startLine"], 1);
    EXPECT_TRUE(result["partialFingerprints"]["primaryLocationLineHash"].is_string());
  }
  EXPECT_EQ(1, results[0]["locations"][0]["physicalLocation"]["region"]["startLine"]);
  const json& keyRegion = results[1]["locations"][0]["physicalLocation"]["region"];
  // The end column is the one after the last character: column 1 and length 6 give 7. The finding
  // before it has no column and length and is checked for its line alone.
  EXPECT_EQ((json{{"startLine", 12}, {"startColumn", 1}, {"endColumn", 7}}), keyRegion);
  EXPECT_FALSE(results[0].contains("suppressions"));
  EXPECT_EQ((json::array({{{"kind", "inSource"}}})), results[3]["suppressions"]);
  EXPECT_EQ((json::array({{{"kind", "external"}}})), results[4]["suppressions"]);

  // The entry of an archive is an artifact whose parent is the archive.
  const json& location = results[4]["locations"][0]["physicalLocation"]["artifactLocation"];
  EXPECT_EQ("animals/lion.uca", location["uri"]);
  const json& artifacts = run["artifacts"];
  // Follows the indices as a reader of the log would: from the result's location to the entry's
  // artifact, and from its parentIndex to the archive.
  const json& member = artifacts[location["index"].get<std::size_t>()];
  EXPECT_EQ("animals/lion.uca", member["location"]["uri"]);
  EXPECT_EQ("mod.ztd", artifacts[member["parentIndex"].get<std::size_t>()]["location"]["uri"]);

  const json& invocation = run["invocations"][0];
  // The run is reported as not successful; it includes a path that could not be read.
  EXPECT_FALSE(invocation["executionSuccessful"]);
  const json& notifications = invocation["toolExecutionNotifications"];
  // Skipped and unreadable paths are no results but notifications: a note for the first, an error
  // for the second. The text puts the path in front of the reason, and the URI has the space as
  // %20.
  ASSERT_EQ(2u, notifications.size());
  EXPECT_EQ("note", notifications[0]["level"]);
  EXPECT_EQ("mod/fence.ai: not an animal file (no [cSuitableObjects] or [cCompatibleTerrain] section)",
            notifications[0]["message"]["text"]);
  EXPECT_EQ("error", notifications[1]["level"]);
  EXPECT_EQ("missing%20dir", notifications[1]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]);
}

// Names inside an archive come from whoever made it: no URI of the log, of a result or a notification,
// leads out of the archive.
TEST(OutputFormats, SarifNamesArchiveEntriesInsideTheirArchive) {
  std::ostringstream out;
  std::unique_ptr<LintOutput> output = makeOutput(OutputFormat::kSarif, out);
  // The three names are the path shown to the user, the archive and the entry inside it. The entry
  // climbs out with "../", so a URI built from the path shown would lead to a file beside the
  // archive.
  output->file({"mod/pack.ztd/../../src/main.uca",
                "mod/pack.ztd",
                "../../src/main.uca",
                {finding("ZT101", Severity::kError, "There is no cFamily setting", 0)},
                ""});
  output->skipped({"mod/pack.ztd/../fence.ai", "mod/pack.ztd", "../fence.ai"}, "not an animal file");
  output->unreadable({"mod/pack.ztd/./../x.uca", "mod/pack.ztd", "./../x.uca"}, "cannot be read: damaged");
  output->finish({});
  json log = json::parse(out.str());
  const json& run = log["runs"][0];
  std::vector<std::string> uris;
  // Collects the value of each "uri" key at any depth. It is a std::function because the lambda
  // has to call itself by name.
  std::function<void(const json&)> collect = [&](const json& value) {
    if (value.is_object()) {
      for (const auto& [key, item] : value.items()) {
        if (key == "uri") uris.push_back(item.get<std::string>());
        collect(item);
      }
    } else if (value.is_array()) {
      for (const json& item : value) collect(item);
    }
  };
  // The order of these calls fixes the expected list: 1 URI from the result, 2 from the
  // notifications, then 4 artifacts, the archive once and its three entries.
  collect(run["results"]);
  collect(run["invocations"]);
  collect(run["artifacts"]);
  EXPECT_EQ(
      (std::vector<std::string>{"%2E%2E/%2E%2E/src/main.uca", "%2E%2E/fence.ai", "%2E/%2E%2E/x.uca", "mod/pack.ztd",
                                "%2E%2E/%2E%2E/src/main.uca", "%2E%2E/fence.ai", "%2E/%2E%2E/x.uca"}),
      uris);
  const json& artifacts = run["artifacts"];
  for (const json& notification : run["invocations"][0]["toolExecutionNotifications"]) {
    const json& location = notification["locations"][0]["physicalLocation"]["artifactLocation"];
    // The archive is the first artifact, so the skipped and the unreadable entry both have parent
    // 0.
    EXPECT_EQ(0, artifacts[location["index"].get<std::size_t>()]["parentIndex"]);
  }
}

// A fingerprint follows the rule, the path and the text of the line, not its number; equal ones are
// told apart by their order.
TEST(OutputFormats, SarifFingerprintsSurviveLineMoves) {
  // Runs one file with these findings through a new writer and returns the fingerprint of each
  // result, in the order of the findings.
  auto fingerprints = [](std::vector<LintFinding> findings) {
    std::ostringstream out;
    std::unique_ptr<LintOutput> output = makeOutput(OutputFormat::kSarif, out);
    output->file({"mod/bear.uca", "", "", std::move(findings), ""});
    output->finish({});
    std::vector<std::string> prints;
    json log = json::parse(out.str());
    for (const json& result : log["runs"][0]["results"]) {
      prints.push_back(result["partialFingerprints"]["primaryLocationLineHash"]);
    }
    return prints;
  };
  // The last argument, 77, stands in for the hash of the line's text. The first two findings agree
  // in rule, path and hash, so their order alone can separate them; the third differs in its rule.
  std::vector<std::string> before = fingerprints(
      {finding("ZT201", Severity::kWarning, "cSwims has nothing after '='", 4, 0, 0, Suppression::kNone, 77),
       finding("ZT201", Severity::kWarning, "cSwims has nothing after '='", 9, 0, 0, Suppression::kNone, 77),
       finding("ZT304", Severity::kEfficiency, "x", 9, 0, 0, Suppression::kNone, 77)});
  // Each line number is 10 higher and all else is equal, as if lines had been inserted above.
  std::vector<std::string> moved = fingerprints(
      {finding("ZT201", Severity::kWarning, "cSwims has nothing after '='", 14, 0, 0, Suppression::kNone, 77),
       finding("ZT201", Severity::kWarning, "cSwims has nothing after '='", 19, 0, 0, Suppression::kNone, 77),
       finding("ZT304", Severity::kEfficiency, "x", 19, 0, 0, Suppression::kNone, 77)});
  EXPECT_EQ(before, moved);
  EXPECT_NE(before[0], before[1]);
  // The first 16 characters come from what the findings share and are equal for the first two;
  // what follows them tells the two apart.
  EXPECT_EQ(before[0].substr(0, 16), before[1].substr(0, 16));
  EXPECT_NE(before[0].substr(0, 16), before[2].substr(0, 16));
  // The same finding with hash 78 instead of 77 counts as an edited line and must get a new
  // fingerprint.
  std::vector<std::string> edited = fingerprints(
      {finding("ZT201", Severity::kWarning, "cSwims has nothing after '='", 4, 0, 0, Suppression::kNone, 78)});
  EXPECT_NE(before[0], edited[0]);
}

// A file's texts are kept in its arena; they stay where they are while it grows and when it moves.
TEST(OutputFormats, FindingTextsStayPutWhenTheResultMoves) {
  FileResult file;
  std::vector<std::string> texts;
  // Lengths run from 0 to 96 and the letters cycle, so neighbouring texts differ and one that was
  // overwritten or shifted shows up. Together they come to about 239,000 characters, which makes
  // the arena grow many times.
  for (int i = 0; i < 5000; ++i) texts.push_back(std::string(static_cast<std::size_t>(i % 97), 'a' + i % 26));
  texts.push_back(std::string(100000, 'z'));  // bigger than a block
  texts.push_back("");
  // The finding keeps the view that add() returns, while the vector keeps its own copy to compare
  // with.
  for (const std::string& text : texts)
    file.findings.push_back({nullptr, Severity::kError, Suppression::kNone, file.texts.add(text), 1, 0, 0, 0});
  // The views inside the findings are moved as they are, so the characters they point to must not
  // change address when the arena moves with them.
  FileResult moved = std::move(file);
  ASSERT_EQ(texts.size(), moved.findings.size());
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], moved.findings[i].text) << i;
}

TEST(OutputFormats, MakesUrisOfPaths) {
  struct Case {
    std::string_view path, uri;
  };
  // A space, '%' and '#' are percent-encoded, and a name outside ASCII byte by byte: C3 A9 gives
  // %C3%A9. An absolute path becomes a file URI. A colon in a relative path is encoded, since the
  // text before it would read as a scheme.
  constexpr Case kCases[] = {
      {"mod/bear.uca", "mod/bear.uca"},
      {"my mod/b%ear#1.uca", "my%20mod/b%25ear%231.uca"},
      {"a:b/c.uca", "a%3Ab/c.uca"},  // not a scheme
      {"/home/x/bear.uca", "file:///home/x/bear.uca"},
#ifdef _WIN32
      {"C:\\mods\\bear.uca", "file:///C:/mods/bear.uca"},
#else
      {"a\\b.uca", "a%5Cb.uca"},  // a name, not a folder and a file
#endif
      {"../mods/x.uca", "../mods/x.uca"},  // a path on disk, as given
      {"\xc3\xa9.uca", "%C3%A9.uca"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.uri, artifactUri(c.path));
  }
}

// An entry's name comes from whoever made the archive: its uri cannot climb out of the archive or
// start at a root.
TEST(OutputFormats, MemberUrisStayInsideTheArchive) {
  struct Case {
    std::string_view name, uri;
  };
  // A segment that is exactly "." or ".." has its dots encoded, while dots inside a longer name
  // such as "a..b" stay. A backslash separates segments here on each platform, unlike in
  // artifactUri(). A leading slash and a drive's colon are encoded, so that neither reads as a
  // root or a scheme.
  constexpr Case kCases[] = {
      {"animals/bear.uca", "animals/bear.uca"},
      {"../../etc/x.uca", "%2E%2E/%2E%2E/etc/x.uca"},
      {"a/./b/../c.uca", "a/%2E/b/%2E%2E/c.uca"},
      {"..\\x.uca", "%2E%2E/x.uca"},
      {"/abs/x.uca", "%2Fabs/x.uca"},
      {"c:/x.uca", "c%3A/x.uca"},
      {"a..b/.x.uca", "a..b/.x.uca"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.uri, memberUri(c.name));
  }
}

}  // namespace
}  // namespace zoocheck
