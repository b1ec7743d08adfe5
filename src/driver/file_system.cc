#include "driver/file_system.h"

#include <sys/stat.h>

#include <cerrno>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "driver/native_names.h"

#ifdef _WIN32
#include <windows.h>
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
// A name in the \\?\ form of a long path, asked of the system: the C runtime's stat functions refuse any
// name that holds a "?".
NameStatus statusOfLongName(const std::wstring& name) {
  NameStatus status;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
    DWORD code = GetLastError();
    status.error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                       ? std::make_error_code(std::errc::no_such_file_or_directory)
                       : std::error_code(static_cast<int>(code), std::system_category());
    return status;
  }
  status.kind = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? NameStatus::Kind::kFolder
                                                                  : NameStatus::Kind::kFile;
  // FILETIME counts steps of 100 ns from 1601; the epoch comes 11,644,473,600 s later.
  long long ticks = static_cast<long long>((static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                           data.ftLastWriteTime.dwLowDateTime);
  status.modificationSeconds = ticks / 10'000'000 - 11'644'473'600LL;
  return status;
}
#endif

// On Windows through the wide file functions (see nativePath), so that no character of a name is lost
// to the ANSI code page and a path may be longer than MAX_PATH.
NameStatus statusOfNative(const std::filesystem::path& native) {
  NameStatus status;
#ifdef _WIN32
  if (native.native().starts_with(L"\\\\?\\")) return statusOfLongName(native.native());
  // Nor does _wstat64 take a folder named with a separator at its end, as a user may well type it.
  std::filesystem::path name = native;
  if (name.has_relative_path() && !name.has_filename()) name = name.parent_path();
  struct _stat64 info;
  bool found = _wstat64(name.c_str(), &info) == 0;
#else
  struct stat info;
  bool found = stat(native.c_str(), &info) == 0;
#endif
  if (!found) {
    status.error = std::error_code(errno, std::generic_category());
    return status;
  }
  status.kind = S_ISDIR(info.st_mode)   ? NameStatus::Kind::kFolder
                : S_ISREG(info.st_mode) ? NameStatus::Kind::kFile
                                        : NameStatus::Kind::kOther;
  status.modificationSeconds = static_cast<long long>(info.st_mtime);
  return status;
}

#ifdef _WIN32
// The system's text for an error code, in the user's language, on one line and without its full stop.
std::string systemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length = FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer != nullptr ? buffer : L"", length);
  LocalFree(buffer);
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  while (!text.empty() && (text.back() == L' ' || text.back() == L'.' || text.back() == L'\u3002')) text.pop_back();
  if (text.empty()) return "system error " + std::to_string(code);
  return utf8FromWide(text);
}
#endif

// Why the file functions would not open native for reading. The C runtime keeps only a coarse errno,
// so on Windows the system itself is asked again for its own error.
std::string openFailure([[maybe_unused]] const std::filesystem::path& native, int errorNumber,
                        const std::error_code& statusError) {
#ifdef _WIN32
  HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return systemMessage(GetLastError());
  CloseHandle(handle);
#endif
  if (errorNumber != 0) return std::generic_category().message(errorNumber);
  if (statusError) return statusError.message();
  return "the system gave no reason";
}

}  // namespace

std::unique_ptr<std::istream> DiskFileSystem::open(const std::string& name, std::string* reason) {
  const std::filesystem::path native = nativePath(name);
  const NameStatus status = statusOfNative(native);
  const NameStatus::Kind kind = status.kind;
  if (kind == NameStatus::Kind::kFolder) {
    if (reason != nullptr) *reason = "is a folder";
    return nullptr;
  }
  errno = 0;
  auto file = std::make_unique<std::ifstream>(native, std::ios::in | std::ios::binary);
  if (!file->is_open()) {
    if (reason != nullptr) *reason = openFailure(native, errno, status.error);
    return nullptr;
  }
  if (kind == NameStatus::Kind::kFile) return file;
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

NameStatus statusOf(const std::string& name) { return statusOfNative(nativePath(name)); }

long long modificationSeconds(const std::string& name) { return statusOf(name).modificationSeconds; }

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
