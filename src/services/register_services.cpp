// The native operations the page calls, and the app-scheme route that carries file bytes.

#include <glib.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include "bridge/args.h"
#include "bridge/services.h"
#include "config/app_config.h"
#include "services/atomic_write.h"
#include "services/checks.h"
#include "services/service_state.h"

namespace brenvo {
namespace services {
namespace {
namespace fs = std::filesystem;

// Bigger transfers are refused rather than held in memory.
constexpr size_t kMaxTransferBytes = size_t{1} << 30;

// The error code is a parameter, so callers can pass errno or pick a code themselves, such as
// EISDIR for a folder opened as a file.
std::string systemError(const std::string& what, const fs::path& path, int err) {
  return what + " " + path.string() + ": " + std::strerror(err);
}

Result scopeError(const ScopedPath& p) {
  return Result::error(p.error);
}

// Throws when "path" is missing or no string, so a command that uses it needs a validator that
// demands a string there.
std::string pathArg(const Json& args) {
  return args.at("path").get<std::string>();
}

Json fileInfo(const fs::path& path, const struct stat& st) {
  // The caller fills st with ::stat, which follows links, so isSymlink is fixed at false. The
  // readonly flag looks at the mode bits alone: 0444 gives true, while 0644 gives false because
  // the owner may write.
  Json info = {{"size", static_cast<uint64_t>(st.st_size)},
               {"isFile", S_ISREG(st.st_mode)},
               {"isDirectory", S_ISDIR(st.st_mode)},
               {"isSymlink", false},
               {"readonly", (st.st_mode & 0222) == 0}};
  // Seconds and nanoseconds become fractional milliseconds: 2 s and 500000 ns give 2000.5. A
  // modification time of exactly zero is reported as null, but the access time has no such case.
  const double ms = static_cast<double>(st.st_mtim.tv_sec) * 1000.0 + st.st_mtim.tv_nsec / 1e6;
  info["mtime"] = st.st_mtim.tv_sec == 0 && st.st_mtim.tv_nsec == 0 ? Json(nullptr) : Json(ms);
  info["atime"] = static_cast<double>(st.st_atim.tv_sec) * 1000.0 + st.st_atim.tv_nsec / 1e6;
  (void)path;
  return info;
}

// Reads a whole file; empty optional with `error` set on failure.
std::optional<std::vector<std::byte>> readBytes(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = systemError("cannot read", path, errno);
    return std::nullopt;
  }
  std::error_code ec;
  // On Linux a folder can be opened for reading, so the open check above lets it pass. Without
  // this test the caller would not get a clear error for it.
  if (fs::is_directory(path, ec)) {
    error = systemError("cannot read", path, EISDIR);
    return std::nullopt;
  }
  // The extra parentheses around the first argument keep this line from being read as a function
  // declaration.
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = systemError("cannot read", path, EIO);
    return std::nullopt;
  }
  std::vector<std::byte> bytes(chars.size());
  std::memcpy(bytes.data(), chars.data(), chars.size());
  return bytes;
}

SchemeResponse textResponse(int status, const std::string& text) {
  SchemeResponse r;
  r.status = status;
  r.contentType = "text/plain; charset=utf-8";
  // Answers belong to a single ticket, so the web view must not keep them and replay them for a
  // later request.
  r.headers["Cache-Control"] = "no-store";
  r.body.assign(text.begin(), text.end());
  return r;
}

// GET  /__host/transfer/<ticket>: the bytes a checked read put there.
// POST /__host/transfer/<ticket>: bytes for a checked write, or the pixels of a new image.
void serveTransfer(ServiceState& state, SchemeRequest request, SchemeRespond respond) {
  // Takes what follows the last slash: "/__host/transfer/abc" gives "abc". This has to happen
  // before request is moved into the job below.
  const std::string token = request.path.substr(request.path.rfind('/') + 1);
  // File and pixel work runs on a worker, and respond is called from there. The job holds state by
  // reference, which works because registerServices never frees it.
  state.host.workers->submit([&state, token, request = std::move(request),
                              respond = std::move(respond)]() mutable {
    using Kind = TransferTickets::Kind;
    if (request.method == "GET") {
      auto ticket = state.tickets.redeem(token, Kind::download);
      if (!ticket) return respond(textResponse(404, "unknown or used transfer ticket"));
      SchemeResponse r;
      r.headers["Cache-Control"] = "no-store";
      // The body is sized first and then filled by a byte copy, since the ticket holds std::byte
      // and cannot simply be assigned to it.
      r.body.resize(ticket->bytes.size());
      std::memcpy(r.body.data(), ticket->bytes.data(), ticket->bytes.size());
      return respond(std::move(r));
    }
    if (request.method != "POST") return respond(textResponse(405, "method not allowed"));
    // A POST does not say what it carries, so the token is tried as an upload first and as an
    // image second. This needs redeem to leave a ticket in place when the kind does not match.
    if (auto ticket = state.tickets.redeem(token, Kind::upload)) {
      // The target path comes from the ticket, where fs.writeFile put it after the scope check.
      // The request itself supplies only the token and the bytes.
      std::string error = writeFileAtomically(ticket->path, std::as_bytes(std::span(request.body)));
      return respond(error.empty() ? textResponse(200, "") : textResponse(500, error));
    }
    if (auto ticket = state.tickets.redeem(token, Kind::image)) {
      // The size is compared with what image.fromRgba was told: a 2 x 3 image needs exactly 24
      // bytes. By now the ticket has been redeemed, so a wrong size is answered here and does not
      // reach the last 404.
      auto expected = rgbaByteCount(ticket->width, ticket->height);
      if (!expected || *expected != request.body.size()) {
        return respond(textResponse(400, "the pixel data must be width x height x 4 bytes (" +
                                             std::to_string(expected.value_or(0)) + "), got " +
                                             std::to_string(request.body.size())));
      }
      RgbaImage image{ticket->width, ticket->height, {}};
      image.pixels.resize(request.body.size());
      std::memcpy(image.pixels.data(), request.body.data(), request.body.size());
      // The page gets only this number. The pixels stay in the resource table until
      // resources.close is called with it.
      const int id = state.resources.add(std::move(image));
      SchemeResponse r = textResponse(200, Json{{"rid", id}}.dump());
      r.contentType = "application/json";
      return respond(std::move(r));
    }
    respond(textResponse(404, "unknown or used transfer ticket"));
  });
}

}  // namespace

// The lock covers both the counter and the map, because images are added from workers while other
// commands may look items up. Ids count upward and are not handed out again after a close.
int Resources::add(Item item) {
  std::lock_guard lock(mutex_);
  const int id = next_++;
  items_.emplace(id, std::move(item));
  return id;
}

// Copies the item out while the lock is held, so a close on another thread cannot leave the caller
// with a reference to an erased entry. An unknown id gives an empty optional.
std::optional<Resources::Item> Resources::get(int id) const {
  std::lock_guard lock(mutex_);
  auto it = items_.find(id);
  if (it == items_.end()) return std::nullopt;
  return it->second;
}

// Returns false for an id that is unknown or already closed, so a second close does no harm.
bool Resources::close(int id) {
  std::lock_guard lock(mutex_);
  return items_.erase(id) > 0;
}

// GLib returns null when the user has no documents folder configured; the fallback is then
// "Documents" under the home folder, which may not exist.
fs::path documentsFolder() {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (special && *special) return special;
  return fs::path(g_get_home_dir()) / "Documents";
}

ServiceState::ServiceState(HostContext& context)
    : host(context), scope(context.stateDir / "granted-paths.json") {
  std::error_code ec;
  // The error-code form does not throw when the working directory has been deleted; startDirectory
  // is then empty.
  startDirectory = fs::current_path(ec);
  // These two folders are open to the file commands from the start. Only the app's subfolder of
  // the documents folder is added, not the whole of it.
  scope.addRoot(context.dataDir);
  scope.addRoot(documentsFolder() / std::string(kDocumentsSubfolder));
}

UpdaterSettings ServiceState::updaterSettings() const {
  UpdaterSettings s;
  // Without a config the endpoints, key and version stay at their defaults, so callers must cope
  // with empty settings.
  if (host.config) {
    s.endpoints = host.config->updater.endpoints;
    s.publicKey = host.config->updater.pubkey;
    s.currentVersion = host.config->version;
  }
#ifdef BRENVO_TEST_HOOKS
  // Test builds only: a local server's certificate authority.
  if (const char* ca = std::getenv("BRENVO_TEST_UPDATER_CA"); ca && *ca) s.caFile = ca;
#endif
  return s;
}

void addFileCommands(CommandRegistry& registry, ServiceState& state) {
  const auto pathOnly = requireArgs({{"path", ArgType::string}});
  // Each file command that touches the disk goes through this check and then uses only the path it
  // returns. The lambda is copied into the commands but refers to state, which must therefore
  // outlive the registry.
  auto checked = [&state](const Json& args, Access access) {
    return state.scope.check(pathArg(args), access);
  };

  registry.add({.name = "fs.exists",
                .run =
                    [checked](const Json& args, Reply) {
                      ScopedPath p = checked(args, Access::read);
                      if (!p.ok()) return scopeError(p);
                      std::error_code ec;
                      // symlink_status does not follow a final link, so a link whose target is
                      // gone still counts as existing. A lookup that fails, for example for lack
                      // of permission, gives false and no error.
                      return Result::value(fs::exists(fs::symlink_status(p.path, ec)));
                    },
                .validate = pathOnly,
                .runOn = RunOn::worker});

  registry.add(
      {.name = "fs.mkdir",
       .run =
           [checked](const Json& args, Reply) {
             ScopedPath p = checked(args, Access::write);
             if (!p.ok()) return scopeError(p);
             // Missing options, or options without the field, mean not recursive.
             const bool recursive = args.value("options", Json::object()).value("recursive", false);
             std::error_code ec;
             if (recursive) {
               fs::create_directories(p.path, ec);
             } else if (!fs::create_directory(p.path, ec) && !ec) {
               // create_directory returns false without an error when the folder is already there.
               // The plain form reports that as a failure, whereas the recursive form accepts an
               // existing folder.
               ec = std::make_error_code(std::errc::file_exists);
             }
             if (ec) return Result::error("cannot create " + p.path.string() + ": " + ec.message());
             return Result::value();
           },
       .validate = pathOnly,
       .runOn = RunOn::worker});

  registry.add(
      {.name = "fs.readDir",
       .run =
           [checked](const Json& args, Reply) {
             ScopedPath p = checked(args, Access::read);
             if (!p.ok()) return scopeError(p);
             std::error_code ec;
             Json entries = Json::array();
             // Opening and stepping both report through ec, which ends the loop. The check after
             // it then returns an error, so a partly read listing is never passed off as complete.
             for (fs::directory_iterator it(p.path, ec), end; !ec && it != end; it.increment(ec)) {
               std::error_code typeError;
               // The link flag describes the entry itself, while the other two follow it: a link
               // to a folder has both isDirectory and isSymlink true. A broken link sets only
               // typeError, so it is still listed and does not stop the loop.
               const auto status = it->symlink_status(typeError);
               entries.push_back({{"name", it->path().filename().string()},
                                  {"isDirectory", it->is_directory(typeError)},
                                  {"isFile", it->is_regular_file(typeError)},
                                  {"isSymlink", fs::is_symlink(status)}});
             }
             if (ec) return Result::error("cannot list " + p.path.string() + ": " + ec.message());
             return Result::value(entries);
           },
       .validate = pathOnly,
       .runOn = RunOn::worker});

  registry.add({.name = "fs.readFile",
                .run =
                    [checked, &state](const Json& args, Reply) {
                      ScopedPath p = checked(args, Access::read);
                      if (!p.ok()) return scopeError(p);
                      std::string error;
                      auto bytes = readBytes(p.path, error);
                      if (!bytes) return Result::error(error);
                      if (bytes->size() > kMaxTransferBytes)
                        return Result::error("the file is too large: " + p.path.string());
                      // Must be read before the bytes are moved into the ticket, after which the
                      // vector no longer holds them.
                      const size_t size = bytes->size();
                      // The reply carries only the ticket and the size; the page then fetches the
                      // content with a GET on the transfer route.
                      std::string ticket = state.tickets.issue(
                          {TransferTickets::Kind::download, {}, std::move(*bytes)});
                      return Result::value({{"ticket", ticket}, {"size", size}});
                    },
                .validate = pathOnly,
                .runOn = RunOn::worker});

  registry.add(
      {.name = "fs.readTextFile",
       .run =
           [checked](const Json& args, Reply) {
             ScopedPath p = checked(args, Access::read);
             if (!p.ok()) return scopeError(p);
             std::string error;
             auto bytes = readBytes(p.path, error);
             if (!bytes) return Result::error(error);
             std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
             // Bytes that are no UTF-8 become U+FFFD, as a decoder on the page would make them.
             if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
               // GLib allocates the repaired copy, so it has to be released with g_free once text
               // has taken it over.
               char* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
               text = fixed;
               g_free(fixed);
             }
             // Drops a UTF-8 byte order mark, so a five-byte file of mark plus "hi" gives "hi". A
             // later fs.writeTextFile of that text does not put the mark back.
             if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
             return Result::value(text);
           },
       .validate = pathOnly,
       .runOn = RunOn::worker});

  registry.add({.name = "fs.remove",
                .run =
                    [checked](const Json& args, Reply) {
                      ScopedPath p = checked(args, Access::write);
                      if (!p.ok()) return scopeError(p);
                      // unlink removes a symbolic link itself, not its target. For a folder Linux
                      // answers EISDIR, which is the cue to try rmdir.
                      if (::unlink(p.path.c_str()) != 0) {
                        // An empty folder may go too; a full one stays.
                        if (errno != EISDIR || ::rmdir(p.path.c_str()) != 0) {
                          // errno belongs to whichever call failed last: unlink for a file, or
                          // rmdir for a folder, such as ENOTEMPTY when it still has entries.
                          return Result::error(systemError("cannot remove", p.path, errno));
                        }
                      }
                      return Result::value();
                    },
                .validate = pathOnly,
                .runOn = RunOn::worker});

  registry.add({.name = "fs.stat",
                .run =
                    [checked](const Json& args, Reply) {
                      ScopedPath p = checked(args, Access::read);
                      if (!p.ok()) return scopeError(p);
                      struct stat st {};
                      if (::stat(p.path.c_str(), &st) != 0)
                        return Result::error(systemError("cannot read", p.path, errno));
                      return Result::value(fileInfo(p.path, st));
                    },
                .validate = pathOnly,
                .runOn = RunOn::worker});

  // The bytes follow through the transfer route; the scope is checked here, before any arrive.
  registry.add(
      {.name = "fs.writeFile",
       .run =
           [checked, &state](const Json& args, Reply) {
             ScopedPath p = checked(args, Access::write);
             if (!p.ok()) return scopeError(p);
             std::error_code ec;
             // Reports a missing parent folder now, before the page sends its bytes. Any other
             // failure to look at the parent is also reported as ENOENT, since ec is not used.
             if (!fs::is_directory(p.path.parent_path(), ec)) {
               return Result::error(systemError("cannot write", p.path, ENOENT));
             }
             std::string ticket = state.tickets.issue({TransferTickets::Kind::upload, p.path, {}});
             return Result::value({{"ticket", ticket}});
           },
       .validate = pathOnly,
       .runOn = RunOn::worker});

  registry.add({.name = "fs.writeTextFile",
                .run =
                    [checked](const Json& args, Reply) {
                      ScopedPath p = checked(args, Access::write);
                      if (!p.ok()) return scopeError(p);
                      const std::string text = args.at("contents").get<std::string>();
                      // The span covers the string's own length, so no terminating zero is written
                      // and zeros inside the text are kept.
                      std::string error =
                          writeFileAtomically(p.path, std::as_bytes(std::span(text)));
                      if (!error.empty()) return Result::error(error);
                      return Result::value();
                    },
                .validate = requireArgs({{"path", ArgType::string}, {"contents", ArgType::string}}),
                .runOn = RunOn::worker});

  registry.add({.name = "path.appDataDir", .run = [&state](const Json&, Reply) {
                  return Result::value(state.host.dataDir.string());
                }});
  // Gives the whole documents folder, which is wider than the subfolder opened at start, so a path
  // built from it can still be refused by the file commands.
  registry.add({.name = "path.documentDir", .run = [](const Json&, Reply) {
                  return Result::value(documentsFolder().string());
                }});
  registry.add({.name = "path.join",
                .run =
                    [](const Json& args, Reply) {
                      fs::path joined;
                      for (const Json& part : args.at("paths")) {
                        if (!part.is_string())
                          return Result::error("invalid arguments: paths must be texts");
                        // An absolute part replaces everything before it: "/a" followed by "/b"
                        // gives "/b", not "/a/b".
                        joined /= part.get<std::string>();
                      }
                      // Works on the text alone, without looking at the disk: "/a", ".." and "b/"
                      // give "/b/", and the loop then cuts the last slash. The length test keeps a
                      // lone "/" intact.
                      std::string text = joined.lexically_normal().string();
                      while (text.size() > 1 && text.ends_with('/')) text.pop_back();
                      return Result::value(text);
                    },
                .validate = requireArgs({{"paths", ArgType::array}})});
  registry.add({.name = "path.dirname",
                .run =
                    [](const Json& args, Reply) {
                      fs::path p = fs::path(pathArg(args)).lexically_normal();
                      std::string text = p.string();
                      while (text.size() > 1 && text.ends_with('/')) text.pop_back();
                      // The slash had to go first, because the parent of "/a/b/" would be "/a/b"
                      // instead of "/a". A single name such as "a" has an empty parent, and "/" is
                      // its own parent, so both are errors.
                      fs::path parent = fs::path(text).parent_path();
                      if (parent.empty() || text == "/")
                        return Result::error("path has no parent: " + pathArg(args));
                      return Result::value(parent.string());
                    },
                .validate = pathOnly});

  // Pixels come raw through the transfer route; the sizes are checked before any arrive.
  registry.add(
      {.name = "image.fromRgba",
       .run =
           [&state](const Json& args, Reply) {
             const int64_t width = args.at("width").get<int64_t>();
             const int64_t height = args.at("height").get<int64_t>();
             // Sizes stay in 64 bits until they are checked. 16384 x 16384 needs 1073741824 bytes,
             // exactly the transfer limit, and passes; one more column is refused.
             auto bytes = rgbaByteCount(width, height);
             // GdkPixbuf keeps sizes and row strides in int.
             if (!bytes || width > (INT32_MAX / 4) || height > INT32_MAX ||
                 *bytes > kMaxTransferBytes) {
               return Result::error("invalid image size " + std::to_string(width) + " x " +
                                    std::to_string(height));
             }
             TransferTickets::Ticket t{TransferTickets::Kind::image, {}, {}};
             // Both values are now known to fit in an int, so the casts lose nothing. Moving them
             // above the check would let large sizes wrap.
             t.width = static_cast<int>(width);
             t.height = static_cast<int>(height);
             return Result::value({{"ticket", state.tickets.issue(std::move(t))}});
           },
       .validate = requireArgs({{"width", ArgType::integer}, {"height", ArgType::integer}})});

  registry.add({.name = "resources.close",
                .run =
                    [&state](const Json& args, Reply) {
                      // The result is ignored on purpose of the reply: closing an unknown or
                      // already closed id also reports success.
                      state.resources.close(args.at("rid").get<int>());
                      return Result::value();
                    },
                .validate = requireArgs({{"rid", ArgType::integer}})});
}

}  // namespace services

void registerServices(CommandRegistry& registry, HostContext& context) {
  // A failure is only logged and startup goes on. verifyMinisign calls sodium_init again, which is
  // allowed, and returns an error text if it still fails.
  if (sodium_init() < 0) std::fprintf(stderr, "[services] libsodium failed to start\n");
  // Lives as long as the process: commands and routes refer to it.
  auto* state = new services::ServiceState(context);
  services::addFileCommands(registry, *state);
  services::addDialogCommands(registry, *state);
  services::addWindowCommands(registry, *state);
  services::addSystemCommands(registry, *state);
  context.documentStartScripts.push_back(services::documentStartScript());
  // The route captures the pointer by value, so it stays usable after this function returns. It
  // serves the tickets that the commands registered above issue from the same state.
  context.schemeRoutes.push_back(
      {std::string(services::kTransferPath), [state](SchemeRequest request, SchemeRespond respond) {
         services::serveTransfer(*state, std::move(request), std::move(respond));
       }});
}

}  // namespace brenvo
