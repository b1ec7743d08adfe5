// Writing a fixed file back without losing anything: the file keeps its identity (links, owner, group,
// mode, ACLs and extended attributes), a save made meanwhile is never overwritten, and the file is never
// left half written. The new bytes go to a temporary file in the same folder, which is renamed over the
// original when that keeps everything, else written into the original once a copy of it is safe. The file
// operations sit behind an interface so that tests can make each of them fail.
#ifndef ZOOCHECK_LINT_REWRITE_H_
#define ZOOCHECK_LINT_REWRITE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zoocheck {

// What tells one state of a file from another: which file it is, its size and its times (to the
// nanosecond where the system keeps them). Any save, rename, link or change of owner, mode or attributes
// changes it.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t id = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch
  std::int64_t changed = 0;   // of the file's data or of its owner, mode, links or attributes
  std::uint64_t links = 0;
  bool operator==(const FileStamp&) const = default;
};

// Held while a file is fixed; other zoolint runs that fix a file of the same folder wait until it goes.
class FixTurn {
 public:
  virtual ~FixTurn() = default;
};

class RewriteFiles {
 public:
  virtual ~RewriteFiles() = default;

  // The whole file; false, with *error, when it cannot be read.
  virtual bool read(const std::string& name, std::string* bytes, std::string* error) = 0;

  // The whole file and its stamp while it held those bytes; false, with *error, when it cannot be read
  // or changed while it was read.
  virtual bool readStamped(const std::string& name, std::string* bytes, FileStamp* stamp, std::string* error) = 0;

  // Whether the running user may write the file, as the system says: false, with *error ("is read-only"),
  // when not.
  virtual bool writable(const std::string& name, std::string* error) = 0;

  // Creates a new file in the folder of name, writes bytes to it and flushes it to the disk; its name in
  // *temporary. With permissionsOf, the new file gets that file's mode, owner, group and extended
  // attributes (ACLs among them) as far as the process may give them; *keptAll says whether it got every
  // one. False, with *error, when any of that fails; no file is left behind then.
  virtual bool writeTemporary(const std::string& name, const std::string& permissionsOf, std::string_view bytes,
                              std::string* temporary, bool* keptAll, std::string* error) = 0;

  // Renames temporary over name in one step, when name's stamp is still stamp (looked at right before).
  // False, with *error, when it cannot or name changed.
  virtual bool replace(const std::string& temporary, const std::string& name, const FileStamp& stamp,
                       std::string* error) = 0;

  // Writes bytes into the file name itself, when its stamp is still stamp (looked at right before, on the
  // file that is written), and flushes it to the disk. False, with *error, when it cannot or name
  // changed; *touched says whether any byte of it may have changed.
  virtual bool writeInPlace(const std::string& name, const FileStamp& stamp, std::string_view bytes, bool* touched,
                            std::string* error) = 0;

  // Gives temporary the name name, which must not exist: an existing file is never replaced. False, with
  // *error, when it cannot; *taken when name exists.
  virtual bool keepAs(const std::string& temporary, const std::string& name, bool* taken, std::string* error) = 0;

  // Removes a temporary file that is not needed after all.
  virtual void discard(const std::string& temporary) = 0;

  // The file that writing name changes: the file a symbolic link leads to, else name itself.
  virtual std::string resolved(const std::string& name) { return name; }

  // Waits for other zoolint runs fixing a file in name's folder, and holds them off until the returned turn
  // is destroyed. A lock of zoolint's own, which no editor sees; nullptr when it cannot be taken.
  virtual std::unique_ptr<FixTurn> takeTurn(const std::string&) { return nullptr; }
};

// The largest file that is read to be fixed: it is held in memory a few times over while it is.
constexpr std::uint64_t kMaxRewrittenSize = std::uint64_t{256} << 20;

// The most backups of one file: NAME.bak, then NAME.bak.1 up to this number.
constexpr int kMaxBackups = 999;

// The real files (names as DiskFileSystem takes them); read() takes regular files of at most maxSize bytes.
class DiskRewriteFiles : public RewriteFiles {
 public:
  explicit DiskRewriteFiles(std::uint64_t maxSize = kMaxRewrittenSize) : maxSize_(maxSize) {}
  bool read(const std::string& name, std::string* bytes, std::string* error) override;
  bool readStamped(const std::string& name, std::string* bytes, FileStamp* stamp, std::string* error) override;
  bool writable(const std::string& name, std::string* error) override;
  bool writeTemporary(const std::string& name, const std::string& permissionsOf, std::string_view bytes,
                      std::string* temporary, bool* keptAll, std::string* error) override;
  bool replace(const std::string& temporary, const std::string& name, const FileStamp& stamp,
               std::string* error) override;
  bool writeInPlace(const std::string& name, const FileStamp& stamp, std::string_view bytes, bool* touched,
                    std::string* error) override;
  bool keepAs(const std::string& temporary, const std::string& name, bool* taken, std::string* error) override;
  void discard(const std::string& temporary) override;
  std::string resolved(const std::string& name) override;
  std::unique_ptr<FixTurn> takeTurn(const std::string& name) override;

 private:
  std::uint64_t maxSize_;
};

// The stamp of the file name leads to; nullopt when it cannot be looked at.
std::optional<FileStamp> stampOfName(const std::string& name);

// What a rewrite did.
struct Rewritten {
  bool inPlace = false;  // the bytes went into the file itself rather than a renamed new file
  std::string backup;    // the name the backup got, when one was asked for
};

// Replaces the contents of name, which held expected when it was read, with bytes; with backup, first
// keeps expected under the first of NAME.bak, NAME.bak.1, ... that does not exist. The file keeps its
// identity: a new file is renamed over it only when it got every link, owner, group, mode and attribute of
// the old one; otherwise the bytes are written into the file itself, after a copy of the old bytes is safe
// on the disk. Nothing is written over a file that the user may not write, that has gone, or that changed
// in any way since expected was read. False, with *error saying why ("is read-only"), when the file was
// left as it was; the original is then intact, whatever step failed.
bool rewriteFile(RewriteFiles& files, const std::string& name, std::string_view expected, std::string_view bytes,
                 bool backup, Rewritten* done, std::string* error);

// Writes bytes as a new or replaced file name, through a temporary file as above, with the defaults of a
// new file. False, with *error, when it could not.
bool writeFileAtomically(RewriteFiles& files, const std::string& name, std::string_view bytes, std::string* error);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_REWRITE_H_
