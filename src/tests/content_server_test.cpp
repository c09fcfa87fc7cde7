/*
 * Runs the content server over a small packed table and checks the status, type, body and headers
 * it answers with. A request goes first to the service routes, matched by path prefix, and
 * otherwise to the asset table, whose fallbacks are reported through the log callback. The server
 * answers through a callback, so the fixture waits for each answer before the test looks at it.
 * The policy header is expected on assets, on refusals and on routed answers alike.
 */
#include "host/content_server.h"

#include <gtest/gtest.h>

#include <future>

namespace brenvo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps the strings, entries and blob together, because the entries describe places in the blob
// and the table is built over both.
struct Packed {
  std::vector<std::string> paths;
  std::vector<AssetEntry> entries;
  Bytes blob;
};

Packed pack(std::vector<std::pair<std::string, std::string>> files) {
  Packed out;
  out.paths.reserve(files.size());
  for (auto& [path, text] : files) {
    Bytes raw(text.begin(), text.end());
    Bytes packed = compressAsset(raw, path);
    out.paths.push_back(path);
    out.entries.push_back({"", out.blob.size(), packed.size(), raw.size()});
    out.blob.insert(out.blob.end(), packed.begin(), packed.end());
  }
  // Done after the last path is added, when the strings no longer move within the vector.
  for (size_t i = 0; i < out.entries.size(); ++i) out.entries[i].path = out.paths[i];
  return out;
}

class ContentServerTest : public ::testing::Test {
 protected:
  ContentServerTest()
      : packed_(pack({{"/index.html", "<html>start</html>"}, {"/assets/a.js", "let a;"}})),
        table_(packed_.entries, packed_.blob) {}

  // Turns the callback into a plain return value. It blocks until the server has answered, on
  // whichever thread that happens, so the locals captured by reference outlive the call. An answer
  // that never came would hang the test.
  SchemeResponse get(ContentServer& server, std::string path, std::string method = "GET") {
    std::promise<SchemeResponse> answer;
    server.serve({method, std::move(path), "", {}},
                 [&answer](SchemeResponse response) { answer.set_value(std::move(response)); });
    return answer.get_future().get();
  }

  Packed packed_;
  // Built from packed_, so it has to be declared after it.
  AssetTable table_;
  WorkerPool workers_{1};
  std::vector<std::string> log_;
};

TEST_F(ContentServerTest, AssetsGoOutWithTheirTypeAndThePolicyHeader) {
  ContentServer server(table_, {}, workers_,
                       [this](const std::string& line) { log_.push_back(line); });
  SchemeResponse script = get(server, "/assets/a.js");
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.contentType, "text/javascript");
  EXPECT_EQ(std::string(script.body.begin(), script.body.end()), "let a;");
  EXPECT_EQ(script.headers["Content-Security-Policy"], kContentSecurityPolicy);
  EXPECT_EQ(script.headers["X-Content-Type-Options"], "nosniff");

  std::string policy(kContentSecurityPolicy);
  EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval' blob:;"), std::string::npos);
  // `wasm-` has five letters, so the first `unsafe-eval'` in the policy must be the tail of
  // `wasm-unsafe-eval'`. A plain `'unsafe-eval'` placed earlier would be found first and break the
  // equality.
  EXPECT_EQ(policy.find("unsafe-eval'"), policy.find("wasm-unsafe-eval'") + 5);
  EXPECT_NE(policy.find("frame-src 'none'"), std::string::npos);
  EXPECT_NE(policy.find("object-src 'none'"), std::string::npos);

  SchemeResponse missing = get(server, "/assets/gone.js");
  EXPECT_EQ(missing.status, 200);
  EXPECT_EQ(missing.contentType, "text/html");
  // The missing script went through three fallbacks, one line each, before the start page was
  // served; the script found directly added none.
  EXPECT_EQ(log_.size(), 3u);

  SchemeResponse head = get(server, "/index.html", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.empty());
}

TEST_F(ContentServerTest, RefusesWritesAndClimbingPaths) {
  ContentServer server(table_, {}, workers_, [](const std::string&) {});
  EXPECT_EQ(get(server, "/index.html", "POST").status, 405);
  SchemeResponse climbing = get(server, "/../secret");
  EXPECT_EQ(climbing.status, 400);
  // The header is present on an error too, not just on served assets.
  EXPECT_EQ(climbing.headers["Content-Security-Policy"], kContentSecurityPolicy);
}

TEST_F(ContentServerTest, ServiceRoutesComeFirst) {
  std::vector<SchemeRequest> seen;
  // The route records the request and sets only a status, so any header in its answer was added by
  // the server.
  SchemeRoute route{"/__host/transfer/", [&seen](SchemeRequest request, SchemeRespond respond) {
                      seen.push_back(request);
                      SchemeResponse response;
                      response.status = 201;
                      respond(std::move(response));
                    }};
  ContentServer server(table_, {route}, workers_, [](const std::string&) {});
  SchemeResponse routed = get(server, "/__host/transfer/abc");
  EXPECT_EQ(routed.status, 201);
  EXPECT_EQ(routed.headers["Content-Security-Policy"], kContentSecurityPolicy);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/__host/transfer/abc");
  // A path that only begins like the prefix is an asset request.
  EXPECT_EQ(get(server, "/__host/transferx").contentType, "text/html");
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace brenvo
