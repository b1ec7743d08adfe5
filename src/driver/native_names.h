// File names as the platform's file functions take and give them. Inside zoocheck a name is a string of
// bytes: on Windows its UTF-8 form (the command line is read in UTF-16 and converted), elsewhere the
// bytes the system uses.
#ifndef ZOOCHECK_DRIVER_NATIVE_NAMES_H_
#define ZOOCHECK_DRIVER_NATIVE_NAMES_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace zoocheck {

// The path that the file functions are given for name. On Windows name is widened from UTF-8 (a name
// that is not UTF-8 is taken in the ANSI code page, as the narrow functions would take it) and, when its
// full path is MAX_PATH characters or more, given in its \\?\ form, so that it still opens; elsewhere
// it is the name's bytes.
std::filesystem::path nativePath(const std::string& name);

// The name of a path that the file functions gave, in the form above: UTF-8 on Windows, the bytes
// elsewhere.
std::string nameOf(const std::filesystem::path& path);

#ifdef _WIN32
// UTF-16 text, such as the command line, in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8FromWide(std::wstring_view text);
#endif

}  // namespace zoocheck

#endif  // ZOOCHECK_DRIVER_NATIVE_NAMES_H_
