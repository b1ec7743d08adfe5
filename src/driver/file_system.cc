#include "driver/file_system.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "driver/native_names.h"

namespace zoocheck {
namespace {

bool localTime(std::time_t when, std::tm* out) {
#ifdef _WIN32
  return localtime_s(out, &when) == 0;
#else
  return localtime_r(&when, out) != nullptr;
#endif
}

// On Windows through the wide file functions (see nativePath), so that no character of a name is lost
// to the ANSI code page and a path may be longer than MAX_PATH.
#ifdef _WIN32
using FileStatus = struct _stat64;

bool fileStatus(const std::filesystem::path& name, FileStatus* status) { return _wstat64(name.c_str(), status) == 0; }
#else
using FileStatus = struct stat;

bool fileStatus(const std::filesystem::path& name, FileStatus* status) { return stat(name.c_str(), status) == 0; }
#endif

}  // namespace

std::unique_ptr<std::istream> DiskFileSystem::open(const std::string& name) {
  const std::filesystem::path native = nativePath(name);
  FileStatus status;
  if (fileStatus(native, &status) && S_ISDIR(status.st_mode)) return nullptr;
  auto file = std::make_unique<std::ifstream>(native, std::ios::in | std::ios::binary);
  if (!file->is_open()) return nullptr;
  if (fileStatus(native, &status) && S_ISREG(status.st_mode)) return file;
  // Pipes and devices cannot be rewound for the second pass: keep what they give in memory.
  std::string contents((std::istreambuf_iterator<char>(*file)), std::istreambuf_iterator<char>());
  return std::make_unique<std::istringstream>(std::move(contents), std::ios::in | std::ios::binary);
}

std::string DiskFileSystem::modificationTime(const std::string& name) {
#ifdef _WIN32
  _tzset();
#else
  tzset();  // so that a TZ set after start-up counts, as it does for ctime()
#endif
  return ctimeText(modificationSeconds(name));
}

long long modificationSeconds(const std::string& name) {
  FileStatus status;
  if (!fileStatus(nativePath(name), &status)) return 0;
  return static_cast<long long>(status.st_mtime);
}

std::string ctimeText(long long secondsSinceEpoch) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm parts{};
  if (!localTime(static_cast<std::time_t>(secondsSinceEpoch), &parts)) localTime(0, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[parts.tm_wday % 7],
                kMonths[parts.tm_mon % 12], parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                parts.tm_year + 1900);
  return text;
}

}  // namespace zoocheck
