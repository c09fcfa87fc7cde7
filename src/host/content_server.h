#pragma once

// Answers every request of the app scheme: service routes first, then the asset table, with the
// HTTP headers the page is served under.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.h"
#include "bridge/scheme_route.h"
#include "bridge/worker_pool.h"

namespace brenvo {

// Scripts only from the app's own origin; remote pictures and feeds over https, never code.
// blob: scripts can only be made by code already running in the page: the 3D text worker
// loads its own functions that way.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' blob:; worker-src 'self' blob:; "
    "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:; "
    "font-src 'self' data: blob:; connect-src 'self' data: blob: https:; "
    "media-src 'self' blob:; frame-src 'none'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'";

// The answer for one asset request, decompressed (blocking; run it off the main thread).
SchemeResponse assetResponse(const AssetTable& assets, const SchemeRequest& request,
                             const std::function<void(const std::string&)>& log);

class ContentServer {
 public:
  using Log = std::function<void(const std::string&)>;
  ContentServer(const AssetTable& assets, std::vector<SchemeRoute> routes, WorkerPool& workers,
                Log log);

  // `respond` is called exactly once, possibly from a worker thread.
  void serve(SchemeRequest request, SchemeRespond respond);

 private:
  const AssetTable& assets_;
  std::vector<SchemeRoute> routes_;
  WorkerPool& workers_;
  Log log_;
};

}  // namespace brenvo
