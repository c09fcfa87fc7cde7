#pragma once

// A path prefix of the app scheme answered by a service instead of the asset table, for bytes
// that must not travel through JSON (file contents). Only the app's own pages reach the scheme.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace brenvo {

struct SchemeRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // normalised path, starting with the route's prefix
  std::string query;   // text after '?', undecoded; empty when none
  std::vector<std::uint8_t> body;
};

struct SchemeResponse {
  int status = 200;
  std::string contentType = "application/octet-stream";
  std::map<std::string, std::string> headers;
  std::vector<std::uint8_t> body;
};

// `respond` may be called from any thread, exactly once.
using SchemeRespond = std::function<void(SchemeResponse)>;

struct SchemeRoute {
  std::string prefix;  // e.g. "/__host/transfer/"; must start and end with '/'
  std::function<void(SchemeRequest request, SchemeRespond respond)> handle;
};

}  // namespace brenvo
