// Writing a fixed file back without ever leaving it half written: the new bytes go to a temporary file
// in the same folder, which is flushed to the disk and then renamed over the original. The file
// operations sit behind an interface so that tests can make each of them fail.
#ifndef ZOOCHECK_LINT_REWRITE_H_
#define ZOOCHECK_LINT_REWRITE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zoocheck {

class RewriteFiles {
 public:
  virtual ~RewriteFiles() = default;

  // The whole file; false, with *error, when it cannot be read.
  virtual bool read(const std::string& name, std::string* bytes, std::string* error) = 0;

  // Whether the file may be written: false, with *error, for a read-only file.
  virtual bool writable(const std::string& name, std::string* error) = 0;

  // Creates a new file in the folder of name, with the permissions of permissionsOf, writes bytes to it
  // and flushes it to the disk; its name in *temporary. False, with *error, when any of that fails; no
  // file is left behind then.
  virtual bool writeTemporary(const std::string& name, const std::string& permissionsOf, std::string_view bytes,
                              std::string* temporary, std::string* error) = 0;

  // Renames temporary over name in one step. False, with *error, when it cannot.
  virtual bool replace(const std::string& temporary, const std::string& name, std::string* error) = 0;

  // Removes a temporary file that is not needed after all.
  virtual void discard(const std::string& temporary) = 0;

  // The file that writing name changes: the file a symbolic link leads to, else name itself.
  virtual std::string resolved(const std::string& name) { return name; }
};

// The largest file that is read to be fixed: it is held in memory a few times over while it is.
constexpr std::uint64_t kMaxRewrittenSize = std::uint64_t{256} << 20;

// The real files (names as DiskFileSystem takes them); read() takes regular files of at most maxSize bytes.
class DiskRewriteFiles : public RewriteFiles {
 public:
  explicit DiskRewriteFiles(std::uint64_t maxSize = kMaxRewrittenSize) : maxSize_(maxSize) {}
  bool read(const std::string& name, std::string* bytes, std::string* error) override;
  bool writable(const std::string& name, std::string* error) override;
  bool writeTemporary(const std::string& name, const std::string& permissionsOf, std::string_view bytes,
                      std::string* temporary, std::string* error) override;
  bool replace(const std::string& temporary, const std::string& name, std::string* error) override;
  void discard(const std::string& temporary) override;
  std::string resolved(const std::string& name) override;

 private:
  std::uint64_t maxSize_;
};

// Replaces the contents of name, which held expected when it was read, with bytes; with backup, first
// keeps expected as NAME.bak (replacing an older one). The new file has the permissions of the old one
// and, where the process may give them, its owner and group. Nothing is written over a file that is read-only,
// that has gone, or whose bytes are no longer expected. False, with *error saying why ("is read-only"),
// when the file was left as it was; the original is then intact, whatever step failed.
bool rewriteFile(RewriteFiles& files, const std::string& name, std::string_view expected, std::string_view bytes,
                 bool backup, std::string* error);

// Writes bytes as a new or replaced file name, through a temporary file as above, with the permissions of
// permissionsOf (or the defaults when that is empty). False, with *error, when it could not.
bool writeFileAtomically(RewriteFiles& files, const std::string& name, const std::string& permissionsOf,
                         std::string_view bytes, std::string* error);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_REWRITE_H_
