#include "driver/file_system.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#endif

namespace zoocheck {
namespace {

bool localTime(std::time_t when, std::tm* out) {
#ifdef _WIN32
  return localtime_s(out, &when) == 0;
#else
  return localtime_r(&when, out) != nullptr;
#endif
}

#ifdef _WIN32
// Windows: through the wide file functions, so that no character of a name is lost to the ANSI code
// page and a path may be longer than MAX_PATH.
using NativeName = std::filesystem::path;
using FileStatus = struct _stat64;

std::wstring widened(const std::string& name, UINT codePage, DWORD flags) {
  int size = MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(size > 0 ? size : 0, L'\0');
  if (size > 0) MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()), wide.data(), size);
  return wide;
}

// Names from the command line arrive in UTF-8 (main converts them). A name typed at the prompt that is
// not UTF-8 is taken in the ANSI code page, as the narrow functions would take it.
NativeName nativeName(const std::string& name) {
  std::wstring wide = widened(name, CP_UTF8, MB_ERR_INVALID_CHARS);
  if (wide.empty()) wide = widened(name, CP_ACP, 0);
  // A full path of MAX_PATH characters or more opens only in its \\?\ form, which the system takes as
  // it is: so it must be the full path, with "." and ".." resolved and "\" alone as separator.
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size <= MAX_PATH) return wide;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  if (full.starts_with(L"\\\\") && !full.starts_with(L"\\\\?\\") && !full.starts_with(L"\\\\.\\")) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return wide;
}

bool fileStatus(const NativeName& name, FileStatus* status) { return _wstat64(name.c_str(), status) == 0; }
#else
using NativeName = std::string;
using FileStatus = struct stat;

const std::string& nativeName(const std::string& name) { return name; }

bool fileStatus(const NativeName& name, FileStatus* status) { return stat(name.c_str(), status) == 0; }
#endif

}  // namespace

std::unique_ptr<std::istream> DiskFileSystem::open(const std::string& name) {
  const NativeName& native = nativeName(name);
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
  FileStatus status;
  if (!fileStatus(nativeName(name), &status)) status.st_mtime = 0;
  return ctimeText(static_cast<long long>(status.st_mtime));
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
