/*
 * Turns a scheme request into a response, through a service route or from the asset table. serve()
 * picks the first route whose prefix matches the normalised path and otherwise queues
 * assetResponse() on a worker, since decompression blocks. Both ways pass through
 * addCommonHeaders(), so error answers carry the same headers as pages.
 */
#include "host/content_server.h"

#include "assets/asset_paths.h"
#include "bridge/wire.h"

namespace brenvo {
namespace {

SchemeResponse plain(int status, std::string_view text) {
  SchemeResponse response;
  response.status = status;
  response.contentType = "text/plain";
  response.body.assign(text.begin(), text.end());
  return response;
}

// Assignment overwrites a header of the same name, so a route cannot replace these four with its
// own values.
void addCommonHeaders(SchemeResponse& response) {
  response.headers["Content-Security-Policy"] = std::string(kContentSecurityPolicy);
  response.headers["X-Content-Type-Options"] = "nosniff";
  response.headers["Cache-Control"] = "no-cache";
  response.headers["Access-Control-Allow-Origin"] = std::string(kAppOrigin);
}

}  // namespace

SchemeResponse assetResponse(const AssetTable& assets, const SchemeRequest& request,
                             const std::function<void(const std::string&)>& log) {
  SchemeResponse response;
  if (request.method != "GET" && request.method != "HEAD") {
    response = plain(405, "method not allowed");
  } else if (std::optional<ResolvedAsset> resolved = assets.resolve(request.path); !resolved) {
    response = plain(400, "bad path");
  } else {
    for (const std::string& line : resolved->log) log(line);
    std::optional<AssetBody> body;
    if (resolved->entry) body = assets.load(*resolved->entry);
    if (!resolved->entry) {
      response = plain(404, "the page is not built into this program");
    } else if (!body) {
      log("Asset `" + std::string(resolved->entry->path) + "` is damaged");
      response = plain(500, "damaged asset");
    } else {
      response.status = 200;
      response.contentType = std::string(body->contentType);
      // HEAD gets the status and type with an empty body. The asset is still loaded for it, so a
      // damaged one answers 500 there too.
      if (request.method == "GET") response.body = std::move(body->bytes);
    }
  }
  addCommonHeaders(response);
  return response;
}

ContentServer::ContentServer(const AssetTable& assets, std::vector<SchemeRoute> routes,
                             WorkerPool& workers, Log log)
    : assets_(assets), routes_(std::move(routes)), workers_(workers), log_(std::move(log)) {}

void ContentServer::serve(SchemeRequest request, SchemeRespond respond) {
  std::optional<std::string> path = normalizeAssetPath(request.path);
  if (path) {
    // A route prefix ends with '/'; the normalised path has no trailing one.
    for (const SchemeRoute& route : routes_) {
      // The added '/' lets the route's own root match: with the prefix "/__host/transfer/", the
      // path "/__host/transfer" matches and "/__host/transferred" does not.
      if ((*path + "/").starts_with(route.prefix)) {
        request.path = *path;
        route.handle(std::move(request), [respond](SchemeResponse response) {
          addCommonHeaders(response);
          respond(std::move(response));
        });
        return;
      }
    }
  }
  // The task keeps a pointer to this server, so the pool must be stopped before the server is
  // destroyed.
  workers_.submit([this, request = std::move(request), respond = std::move(respond)] {
    respond(assetResponse(assets_, request, log_));
  });
}

}  // namespace brenvo
