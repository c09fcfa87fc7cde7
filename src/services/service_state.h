#pragma once

// What the commands share: the file-access scope, the transfer tickets, the resource handles and
// the updater settings. One instance lives for the whole run.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "bridge/command_registry.h"
#include "bridge/host_context.h"
#include "services/file_scope.h"
#include "services/transfer_tickets.h"
#include "services/update_manifest.h"
#include "services/updater.h"

namespace brenvo::services {

// Pixels handed over by the page, rows top to bottom, 4 bytes each.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::byte> pixels;
};

// Native objects the page refers to by number until it closes them.
class Resources {
 public:
  using Item = std::variant<RgbaImage, Release>;
  int add(Item item);
  std::optional<Item> get(int id) const;
  bool close(int id);

 private:
  mutable std::mutex mutex_;
  int next_ = 1;
  std::unordered_map<int, Item> items_;
};

struct ServiceState {
  explicit ServiceState(HostContext& host);

  HostContext& host;
  FileScope scope;
  TransferTickets tickets;
  Resources resources;
  std::filesystem::path startDirectory;  // for relative command-line paths

  UpdaterSettings updaterSettings() const;
};

// The documents folder of the user (may not exist yet).
std::filesystem::path documentsFolder();
inline constexpr std::string_view kDocumentsSubfolder = "brenvo-v4";

// Registration of each group of commands.
void addFileCommands(CommandRegistry& registry, ServiceState& state);
void addDialogCommands(CommandRegistry& registry, ServiceState& state);
void addWindowCommands(CommandRegistry& registry, ServiceState& state);
void addSystemCommands(CommandRegistry& registry, ServiceState& state);

// The page-wide script run before the page's own: the desktop marker and drag regions.
std::string documentStartScript();

}  // namespace brenvo::services
