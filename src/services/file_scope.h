#pragma once

// Which paths the page may touch. Every path is made canonical before it is compared, so `..`
// segments and symbolic links cannot lead out of an allowed folder. Paths the user picked in a
// dialog (or named on the command line) are remembered in a file of the host's own, so recent
// files keep opening in later runs.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenvo::services {

enum class Access { read, write };

// A canonical path, or the error text the page gets.
struct ScopedPath {
  std::filesystem::path path;
  std::string error;
  bool ok() const { return error.empty(); }
};

// The absolute form of `path` with every existing part resolved through the file system (links
// followed) and the missing tail appended as written. A missing tail must not step up with `..`.
ScopedPath canonicalTarget(std::string_view path);

class FileScope {
 public:
  // `grantsFile` keeps the user's choices between runs; empty keeps them for this run only.
  explicit FileScope(std::filesystem::path grantsFile = {});

  // A folder whose whole tree is readable and writable (application data, documents folder).
  void addRoot(std::filesystem::path root);

  // A file (or, with `folder`, a whole folder tree) the user chose: readable and writable,
  // remembered between runs.
  void grantChosen(std::string_view path, bool folder = false);
  // The files directly inside `folder` become readable for this run (side files of a mesh).
  void grantSideFolder(std::string_view folder);

  // The canonical path to operate on, or why it is refused.
  ScopedPath check(std::string_view path, Access access) const;

 private:
  struct Grant {
    std::string path;  // canonical
    bool folder;
  };
  void load();
  void save() const;

  std::filesystem::path grantsFile_;
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> roots_;
  std::vector<Grant> chosen_;
  std::vector<std::filesystem::path> sideFolders_;
};

// True when `inner` is `outer` or lies below it (both canonical).
bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

}  // namespace brenvo::services
