#include "services/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace brenvo::services {
namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  // Closes now and reports a failed close (which can be where a write error shows up).
  int close() {
    int rc = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return rc;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

std::string failure(std::string_view what, const std::filesystem::path& path, int err) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// Temporary name: ".<target>.<pid>-<random>.brenvo-partial". The leading dot hides it from file
// lists and the suffix matches no design, backup, set or shelf file.
std::string partialName(const std::string& targetName) {
  char random[17];
  std::snprintf(random, sizeof random, "%08x%08x", randombytes_random(), randombytes_random());
  return "." + targetName + "." + std::to_string(::getpid()) + "-" + random +
         std::string(kPartialSuffix);
}

// Removes temporaries of `targetName` left by a process that no longer runs.
void removeLeftovers(int dirFd, const std::string& targetName) {
  int dupFd = ::dup(dirFd);
  if (dupFd < 0) return;
  DIR* dir = ::fdopendir(dupFd);
  if (!dir) {
    ::close(dupFd);
    return;
  }
  const std::string prefix = "." + targetName + ".";
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || !name.ends_with(kPartialSuffix)) continue;
    std::string_view middle = name.substr(prefix.size());
    auto dash = middle.find('-');
    if (dash == std::string_view::npos) continue;
    long pid = std::strtol(std::string(middle.substr(0, dash)).c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace

std::string writeFileAtomically(const std::filesystem::path& target,
                                std::span<const std::byte> bytes) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return "not a file path: " + target.string();

  Fd dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() < 0) return failure("cannot open folder", folder, errno);
  removeLeftovers(dirFd.get(), name);

  // A replaced file keeps its permission bits; a new one gets the usual 0666 less the umask.
  mode_t mode = 0666;
  bool replacing = false;
  struct stat old {};
  if (::fstatat(dirFd.get(), name.c_str(), &old, 0) == 0) {
    if (S_ISDIR(old.st_mode)) return failure("cannot write", target, EISDIR);
    mode = old.st_mode & 07777;
    replacing = true;
  }

  const std::string partial = partialName(name);
  Fd fd(::openat(dirFd.get(), partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (fd.get() < 0) return failure("cannot write", target, errno);
  auto discard = [&](std::string error) {
    fd.reset();
    ::unlinkat(dirFd.get(), partial.c_str(), 0);
    return error;
  };
  if (replacing && ::fchmod(fd.get(), mode) != 0)
    return discard(failure("cannot write", target, errno));

  const auto* data = reinterpret_cast<const char*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd.get(), data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return discard(failure("cannot write", target, errno));
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return discard(failure("cannot write", target, errno));
  if (fd.close() != 0) return discard(failure("cannot write", target, errno));
  if (::renameat(dirFd.get(), partial.c_str(), dirFd.get(), name.c_str()) != 0) {
    return discard(failure("cannot replace", target, errno));
  }
  // The rename is only durable once the folder itself reaches the disk.
  if (::fsync(dirFd.get()) != 0 && errno != EINVAL) return failure("cannot write", folder, errno);
  return {};
}

}  // namespace brenvo::services
