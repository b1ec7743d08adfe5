// The archives zoolint opens: .ztd and .zip alike, and the .ztd files inside a .zip, one level down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lint/inputs.h"
#include "lint_fixtures.h"
#include "test_util.h"
#include "zip_writer.h"

namespace zoocheck {
namespace {

// Each job as "path" for a file to check, or "path: error" for one that cannot be read.
std::vector<std::string> jobsOf(const std::vector<std::string>& paths) {
  std::vector<std::string> shown;
  for (const Job& job : planInputs(paths, std::nullopt, nullptr)) {
    shown.push_back(job.source == Job::Source::kUnreadable ? job.path + ": " + job.error : job.path);
  }
  return shown;
}

TEST(LintArchives, ZipOpensTheZtdFilesInsideItButNoDeeper) {
  TempFolder folder;
  const std::string inner = zipArchive({{"animals/tiger.uca", kCleanAnimal, true},
                                        {"animals/tiger.txt", "A tiger.\n"},
                                        {"deeper.ztd", zipArchive({{"lost.uca", kCleanAnimal}})}});
  folder.write("mod.zip", zipArchive({{"bear.uca", kCleanAnimal},
                                      {"animals.ztd", inner, true},
                                      {"other.zip", zipArchive({{"hidden.uca", kCleanAnimal}})},
                                      {"broken.ZTD", "PK\x03\x04 cut short"}}));
  folder.write("mod.ztd", zipArchive({{"animals.ztd", inner}}));
  const std::string zip = folder.path("mod.zip"), ztd = folder.path("mod.ztd");
  std::vector<std::string> expected = {
      zip + "/animals.ztd/animals/tiger.uca",
      zip + "/bear.uca",
      zip +
          "/broken.ZTD: cannot be read as an archive: not a ZIP archive, or cut short: it has no "
          "end-of-central-directory record",
  };
  EXPECT_EQ(expected, jobsOf({zip, ztd}));
}

TEST(LintArchives, AnEntryInsideAZtdOfAZipIsNamedBelowTheZip) {
  TempFolder folder;
  folder.write("shelf/Mod.ZIP", zipArchive({{"animals.ztd", zipArchive({{"animals/tiger.uca", kCleanAnimal},
                                                                        {"animals/TIGER.TXT", "A tiger.\n"}})}}));
  std::vector<Job> jobs = planInputs({folder.path("shelf")}, std::nullopt, nullptr);
  ASSERT_EQ(1u, jobs.size());
  const Job& job = jobs[0];
  EXPECT_EQ(folder.path("shelf") + "/Mod.ZIP/animals.ztd/animals/tiger.uca", job.path);
  // The .zip's place holds for it, and --fix-out writes it below the .ztd's name.
  EXPECT_EQ(folder.path("shelf") + "/Mod.ZIP", job.archivePath);
  EXPECT_EQ("animals.ztd/animals/tiger.uca", job.memberName);
  EXPECT_EQ("animals.ztd/animals/TIGER.TXT", job.infoMemberName);
  std::string bytes, error;
  ASSERT_TRUE(job.archive->read(*job.entry, &bytes, &error)) << error;
  EXPECT_EQ(kCleanAnimal, bytes);
}

}  // namespace
}  // namespace zoocheck

namespace zoocheck {
namespace {

// Each archive entry's job as "path: the other archives".
std::vector<std::string> clashesOf(const std::vector<std::string>& paths) {
  std::vector<std::string> shown;
  for (const Job& job : planInputs(paths, std::nullopt, nullptr)) {
    std::string line = job.path + ":";
    for (const std::string& other : job.alsoIn) line += " " + other;
    shown.push_back(line);
  }
  return shown;
}

TEST(LintArchives, NamesTheOtherArchivesThatHoldTheSameEntry) {
  TempFolder folder;
  folder.write("new.ztd", zipArchive({{"animals/tiger.uca", kCleanAnimal}, {"animals/lion.uca", kCleanAnimal}}));
  // The same entry in another case and with '\', and inside a .ztd inside a .zip.
  folder.write("old.ztd", zipArchive({{"ANIMALS\\Tiger.uca", kCleanAnimal}}));
  folder.write("pack.zip", zipArchive({{"more.ztd", zipArchive({{"animals/tiger.uca", kCleanAnimal}})},
                                       {"animals/wolf.uca", kCleanAnimal}}));
  const std::string n = folder.path("new.ztd"), o = folder.path("old.ztd"), p = folder.path("pack.zip");
  std::vector<std::string> expected = {
      n + "/animals/lion.uca:",
      n + "/animals/tiger.uca: " + o + " " + p + "/more.ztd",
      o + "/ANIMALS\\Tiger.uca: " + n + " " + p + "/more.ztd",
      p + "/animals/wolf.uca:",
      p + "/more.ztd/animals/tiger.uca: " + n + " " + o,
  };
  EXPECT_EQ(expected, clashesOf({n, o, p}));
  // An archive given twice holds its entries once; an animal file on disk is in no archive.
  folder.write("tiger.uca", kCleanAnimal);
  EXPECT_EQ((std::vector<std::string>{n + "/animals/lion.uca:", n + "/animals/tiger.uca:", n + "/animals/lion.uca:",
                                      n + "/animals/tiger.uca:", folder.path("tiger.uca") + ":"}),
            clashesOf({n, n, folder.path("tiger.uca")}));
}

}  // namespace
}  // namespace zoocheck

namespace zoocheck {
namespace {

TEST(LintArchives, NamesAtMostThreeOtherArchivesAndCountsTheRest) {
  TempFolder folder;
  std::vector<std::string> paths;
  for (char c = 'a'; c <= 'e'; ++c) {
    paths.push_back(folder.path(std::string(1, c) + ".ztd"));
    folder.write(std::string(1, c) + ".ztd", zipArchive({{"tiger.uca", kCleanAnimal}}));
  }
  std::vector<Job> jobs = planInputs(paths, std::nullopt, nullptr);
  ASSERT_EQ(5u, jobs.size());
  EXPECT_EQ((std::vector<std::string>{paths[1], paths[2], paths[3]}), jobs[0].alsoIn);
  EXPECT_EQ(1u, jobs[0].alsoInMore);
  EXPECT_EQ((std::vector<std::string>{paths[0], paths[1], paths[2]}), jobs[4].alsoIn);
  EXPECT_EQ(1u, jobs[4].alsoInMore);
}

}  // namespace
}  // namespace zoocheck
