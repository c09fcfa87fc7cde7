/*
 * Decides whether a path from the page may be read or written, and keeps the user's choices on
 * disk. canonicalTarget turns text into a resolved path, and both the granting methods and check
 * go through it, so isWithin compares like with like. check tries the roots, then the chosen
 * grants, then, for reads, the side folders, and refuses what none of them covers. One mutex
 * guards the three lists, and grantChosen saves while still holding it.
 */
#include "services/file_scope.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "services/atomic_write.h"

namespace brenvo::services {
namespace fs = std::filesystem;
namespace {

// Enough for years of recent files without the file growing without bound.
constexpr size_t kMaxRemembered = 1000;

ScopedPath refused(std::string text) {
  return {{}, std::move(text)};
}

}  // namespace

ScopedPath canonicalTarget(std::string_view text) {
  if (text.empty()) return refused("invalid path: empty");
  if (text.find('\0') != std::string_view::npos) return refused("invalid path: contains NUL");
  const fs::path given(text);
  if (!given.is_absolute()) return refused("path is not absolute: " + std::string(text));

  std::vector<fs::path> parts(given.begin(), given.end());
  // The deepest part that exists (a link counts, even a broken one) is resolved by the system.
  size_t existing = parts.size();
  fs::path prefix;
  std::error_code ec;
  // Drops parts from the end until what is left exists. For /data/link/new/a.glb, where link
  // points to /mnt/x and new is missing, the count falls from 5 to 3 and the result becomes
  // /mnt/x/new/a.glb.
  for (; existing > 0; --existing) {
    prefix.clear();
    for (size_t i = 0; i < existing; ++i) prefix /= parts[i];
    if (fs::exists(fs::symlink_status(prefix, ec))) break;
  }
  // A broken link ends the loop above but fails here, so the path is refused instead of being
  // taken for a missing name that a write could follow elsewhere.
  fs::path result = fs::canonical(prefix, ec);
  if (ec) return refused("cannot resolve " + prefix.string() + ": " + ec.message());
  for (size_t i = existing; i < parts.size(); ++i) {
    const fs::path& part = parts[i];
    if (part == "." || part.empty()) continue;
    // Nothing below a missing folder exists, so stepping back up from there has no meaning.
    if (part == "..") return refused("invalid path: " + std::string(text));
    result /= part;
  }
  return {result, {}};
}

bool isWithin(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  // Compares part by part, so /data/ab is not inside /data/a, which a plain text prefix test would
  // accept.
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

FileScope::FileScope(fs::path grantsFile) : grantsFile_(std::move(grantsFile)) {
  load();
}

void FileScope::addRoot(fs::path root) {
  std::lock_guard lock(mutex_);
  roots_.push_back(std::move(root));
}

void FileScope::grantChosen(std::string_view path, bool folder) {
  ScopedPath target = canonicalTarget(path);
  if (!target.ok()) return;
  std::lock_guard lock(mutex_);
  const std::string key = target.path.string();
  // Removing and appending moves a repeated choice to the end, so the front holds the oldest ones
  // and the trim below drops those first.
  std::erase_if(chosen_, [&](const Grant& g) { return g.path == key && g.folder == folder; });
  chosen_.push_back({key, folder});
  if (chosen_.size() > kMaxRemembered) {
    chosen_.erase(chosen_.begin(), chosen_.begin() + (chosen_.size() - kMaxRemembered));
  }
  save();
}

void FileScope::grantSideFolder(std::string_view folder) {
  ScopedPath target = canonicalTarget(folder);
  if (!target.ok()) return;
  std::lock_guard lock(mutex_);
  if (std::find(sideFolders_.begin(), sideFolders_.end(), target.path) == sideFolders_.end()) {
    sideFolders_.push_back(target.path);
  }
}

ScopedPath FileScope::check(std::string_view path, Access access) const {
  ScopedPath target = canonicalTarget(path);
  if (!target.ok()) return target;
  std::lock_guard lock(mutex_);
  for (const fs::path& root : roots_) {
    // Resolved on every check: the folder may be created, or turn out to be a link, later.
    ScopedPath canonicalRoot = canonicalTarget(root.string());
    if (canonicalRoot.ok() && isWithin(target.path, canonicalRoot.path)) return target;
  }
  for (const Grant& grant : chosen_) {
    if (grant.folder ? isWithin(target.path, grant.path) : target.path == grant.path) return target;
  }
  if (access == Access::read) {
    for (const fs::path& folder : sideFolders_) {
      // The parent of / is / itself, so the second test keeps a root folder from counting as a
      // file inside itself.
      if (target.path.parent_path() == folder && target.path != folder) return target;
    }
  }
  return refused("access denied: " + std::string(path) +
                 " is outside the folders this program may use");
}

void FileScope::load() {
  if (grantsFile_.empty()) return;
  std::ifstream in(grantsFile_, std::ios::binary);
  if (!in) return;
  // With exceptions off, broken text gives a discarded value that is not an object, and the run
  // starts without remembered grants.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object() || !doc["chosen"].is_array()) return;
  for (const auto& entry : doc["chosen"]) {
    if (!entry.is_object() || !entry["path"].is_string()) continue;
    const std::string path = entry["path"].get<std::string>();
    if (!fs::path(path).is_absolute()) continue;
    chosen_.push_back({path, entry.value("folder", false)});
  }
}

void FileScope::save() const {
  if (grantsFile_.empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const Grant& grant : chosen_)
    list.push_back({{"path", grant.path}, {"folder", grant.folder}});
  // The replace handler keeps dump from throwing on a file name that is not valid UTF-8.
  const std::string text = nlohmann::json{{"chosen", list}}.dump(
      1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::error_code ec;
  fs::create_directories(grantsFile_.parent_path(), ec);
  writeFileAtomically(grantsFile_, std::as_bytes(std::span(text.data(), text.size())));
}

}  // namespace brenvo::services
