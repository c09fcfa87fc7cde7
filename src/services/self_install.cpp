/*
 * Reads the running process's program path and arguments from /proc, puts new bytes in place of a
 * program file, and spawns a program. Replacing and starting return an error text, empty on
 * success, while the two /proc readers fall back to an empty path or list. No state is shared, so
 * the caller carries the path and arguments from one step to the next.
 */
#include "services/self_install.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "services/atomic_write.h"

extern char** environ;

namespace brenvo::services {

std::filesystem::path runningProgramPath() {
  std::error_code ec;
  // Read this before replacing the file: once the running file is unlinked, Linux adds "
  // (deleted)" to the link's text.
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

std::vector<std::string> runningProgramArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  // Each argument ends in a NUL, so "p\0\0x\0" splits into "p", "" and "x"; empty arguments are
  // kept.
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());
  return args;
}

std::string replaceProgramFile(const std::filesystem::path& program,
                               std::span<const unsigned char> package) {
  if (program.empty()) return "the program file is unknown";
  if (package.empty()) return "the update package is empty";
  if (std::string error = writeFileAtomically(program, std::as_bytes(package)); !error.empty()) {
    return error;
  }
  // The new file keeps the old one's permission bits; make sure it can still be run.
  struct stat st {};
  if (::stat(program.c_str(), &st) == 0 && (st.st_mode & 0111) == 0) {
    ::chmod(program.c_str(), (st.st_mode & 07777) | 0755);
  }
  return {};
}

std::string startProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& args) {
  std::vector<std::string> owned{program.string()};
  owned.insert(owned.end(), args.begin(), args.end());
  // argv points into the strings of `owned`, so `owned` must be complete before this and must not
  // change until the spawn returns.
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so it outlives this one's session quietly.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (rc != 0) return "cannot start " + program.string() + ": " + std::strerror(rc);
  return {};
}

}  // namespace brenvo::services
