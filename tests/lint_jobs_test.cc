// zoolint's output with many jobs: every format the same, byte for byte, as with one, whatever the files
// that fail, are skipped or lie in archives, and whether the jobs wait for room or not.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "findings/rule.h"
#include "lint/lint_run.h"
#include "lint/output_formats.h"
#include "lint_fixtures.h"
#include "test_util.h"
#include "zip_writer.h"

namespace zoocheck {
namespace {

// kCleanAnimal saved as UTF-16: named as a file that cannot be checked.
std::string utf16Animal() {
  std::string text = "\xFF\xFE";
  for (char c : std::string(kCleanAnimal)) {
    text.push_back(c);
    text.push_back('\0');
  }
  return text;
}

// A mod of a few hundred files, more than the window of the most jobs below holds: animals with Errors,
// Warnings and Efficiency messages (some with fixes), info texts, scenery that is skipped, a file that
// cannot be checked, an archive with a damaged entry and one that is no archive at all.
void writeMod(const TempFolder& folder) {
  for (int i = 0; i < 260; ++i) {
    std::string name = "mod/" + std::to_string(i % 9) + (i % 4 == 3 ? "/deep/" : "/") + "animal" + std::to_string(i);
    switch (i % 6) {
      case 0: folder.write(name + ".uca", animalWithLine("cSwims =")); break;
      case 1: folder.write(name + ".ai", animalWithoutFamily()); break;
      case 2: folder.write(name + ".ai", kSceneryAi); break;
      case 3: folder.write(name + ".uca", animalWithLine("cIsSpecialAnimal = 0")); break;
      case 4:
        folder.write(name + ".uca", animalWithLine("cSwims ="));
        folder.write(name + ".txt", "An info text.\n");
        break;
      case 5: folder.write(name + ".uca", i % 30 == 5 ? utf16Animal() : std::string(kCleanAnimal)); break;
    }
  }
  std::vector<TestEntry> entries = {{"animals/damaged.uca", animalWithLine("cSwims ="), false, 0}};
  for (int i = 0; i < 30; ++i) {
    std::string name = "animals/a" + std::to_string(i);
    entries.push_back(
        {name + (i % 5 == 2 ? ".ai" : ".uca"),
         i % 5 == 2 ? std::string(kSceneryAi) : animalWithLine(i % 2 ? "cSwims =" : "cIsSpecialAnimal = 0"), i % 3 == 0,
         0});
  }
  std::string archive = zipArchive(entries);
  put32(&archive, centralDirectoryOffset(archive) + 16, 0);  // the damaged entry's checksum
  folder.write("mod/4/pack.ztd", archive);
  folder.write("mod/5/broken.ztd", "not an archive");
}

TEST(LintJobs, EveryFormatIsTheSameWithAnyNumberOfJobs) {
  TempFolder folder;
  writeMod(folder);
  // The archive named again after the folder: its entries are shown twice and, in SARIF, point at the
  // artifacts made for them the first time.
  std::vector<std::string> paths = {folder.path("mod"), folder.path("mod/4/pack.ztd")};
  const std::vector<std::vector<std::string>> kOptions = {
      {"--format", "text"},
      {"--format", "json"},
      {"--format", "jsonl"},
      {"--format", "sarif"},
      {"--format", "github"},
      {"--report"},
      {"--format", "json", "--min-severity", "warning"},
      {"--format", "sarif", "--ignore", "ZT201", "--ignore", "ZT304"},
      {"--fix-dry-run"},
  };
  for (const std::vector<std::string>& options : kOptions) {
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    std::vector<std::string> oneJob = arguments;
    oneJob.insert(oneJob.begin(), {"--jobs", "1"});
    LintResult one = lint(oneJob);
    SCOPED_TRACE(testing::PrintToString(options));
    EXPECT_EQ(3, one.status);  // something could not be read
    EXPECT_NE(std::string::npos, one.err.find("pack.ztd/animals/damaged.uca: cannot be read")) << one.err;
    EXPECT_NE(std::string::npos, one.err.find("broken.ztd: cannot be read as an archive")) << one.err;
    EXPECT_NE(std::string::npos, one.err.find(" skipped, ")) << one.err;
    EXPECT_FALSE(one.out.empty());
    for (const char* jobs : {"2", "3", "8", "16"}) {
      SCOPED_TRACE(jobs);
      std::vector<std::string> many = arguments;
      many.insert(many.begin(), {"--jobs", jobs});
      LintResult result = lint(many);
      EXPECT_EQ(one.status, result.status);
      EXPECT_EQ(one.err, result.err);
      EXPECT_TRUE(one.out == result.out) << "the output differs from that of one job";
    }
  }
}

// Each SARIF result inside an archive names its artifact by an index that is known only once the files
// before it are written: it must point at the artifact of its own entry, in the archive given.
TEST(LintJobs, SarifResultsInArchivesPointAtTheirOwnArtifacts) {
  TempFolder folder;
  writeMod(folder);
  folder.write("other.ztd", zipArchive({{"animals/b.uca", animalWithLine("cSwims ="), true, 0},
                                        {"animals/a0.uca", animalWithoutFamily(), false, 0}}));
  LintResult result = lint({"--jobs", "8", "--format", "sarif", folder.path("mod/4/pack.ztd"), folder.path("other.ztd"),
                            folder.path("mod/4/pack.ztd")});
  nlohmann::json log = nlohmann::json::parse(result.out);
  const nlohmann::json& run = log["runs"][0];
  const nlohmann::json& artifacts = run["artifacts"];
  std::vector<std::string> pack, other;
  for (const nlohmann::json& sarifResult : run["results"]) {
    const nlohmann::json& location = sarifResult["locations"][0]["physicalLocation"]["artifactLocation"];
    ASSERT_TRUE(location.contains("index")) << location;
    const nlohmann::json& artifact = artifacts.at(location["index"].get<std::size_t>());
    EXPECT_EQ(location["uri"], artifact["location"]["uri"]);
    for (const nlohmann::json& fix : sarifResult.value("fixes", nlohmann::json::array())) {
      EXPECT_EQ(location, fix["artifactChanges"][0]["artifactLocation"]);
    }
    std::string archive = artifacts.at(artifact["parentIndex"].get<std::size_t>())["location"]["uri"];
    ASSERT_TRUE(archive.ends_with("/pack.ztd") || archive.ends_with("/other.ztd")) << archive;
    (archive.ends_with("/pack.ztd") ? pack : other).push_back(sarifResult.dump());
  }
  // pack.ztd's results twice, the second time the same as the first (its entries' artifacts again), and
  // other.ztd's between them.
  ASSERT_EQ(0u, pack.size() % 2);
  EXPECT_LT(24u, pack.size() / 2);
  EXPECT_LT(1u, other.size());
  EXPECT_EQ(std::vector<std::string>(pack.begin(), pack.begin() + pack.size() / 2),
            std::vector<std::string>(pack.begin() + pack.size() / 2, pack.end()));
  EXPECT_EQ(run["results"][pack.size() / 2].dump(), other.front());
  // One artifact for each archive and one for each entry named, the damaged and the skipped ones among
  // them (their notifications name them): 1 + 31 and 1 + 2.
  EXPECT_EQ(35u, artifacts.size()) << artifacts.dump(1);
}

// A file with very many findings is written in pieces as it is formatted, by the delivering thread; a
// smaller one as one part made beside its check. Both must give the same bytes in every format, as the
// first file and after another, and for a file of its own or an archive's entry (whose SARIF index is
// filled in piece by piece).
TEST(LintJobs, AFileWrittenInPiecesIsTheSameAsOneWrittenWhole) {
  auto many = [](std::string path, std::string archive, std::string member) {
    FileResult result{std::move(path), std::move(archive), std::move(member), {}, std::string(150000, 'r') + "\n"};
    for (int i = 0; i < 3000; ++i) {
      LintFinding finding{findRule("ZT201"),
                          Severity::kWarning,
                          i % 7 == 0 ? Suppression::kInSource : Suppression::kNone,
                          "cSwims has nothing after '='",
                          i + 1,
                          1,
                          6,
                          static_cast<std::uint64_t>(i)};
      if (i % 5 == 0) finding.fix = {Edit{Edit::Kind::kRemoveLine, i + 1, 0, 0, ""}};
      result.findings.push_back(std::move(finding));
    }
    return result;
  };
  const FileResult kFiles[] = {many("mod/bear.uca", "", ""),
                               many("mod.ztd/animals/lion.uca", "mod.ztd", "animals/lion.uca")};
  for (OutputFormat format : {OutputFormat::kText, OutputFormat::kGithub, OutputFormat::kJson, OutputFormat::kJsonLines,
                              OutputFormat::kSarif, OutputFormat::kReport}) {
    SCOPED_TRACE(static_cast<int>(format));
    std::ostringstream pieces, whole;
    std::unique_ptr<LintOutput> inPieces = makeOutput(format, pieces), asParts = makeOutput(format, whole);
    for (const FileResult& file : kFiles) {
      inPieces->file(file);
      FilePart part = asParts->part(file, nullptr);
      asParts->write(part);
    }
    inPieces->finish({});
    asParts->finish({});
    EXPECT_LT(1u << 17, whole.str().size());
    EXPECT_TRUE(pieces.str() == whole.str()) << "the output written in pieces differs";
  }
}

}  // namespace
}  // namespace zoocheck
