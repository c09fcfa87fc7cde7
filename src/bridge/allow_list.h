#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace brenvo {

// One operation the page may call, bound to the window label that may call it.
struct Grant {
  std::string_view operation;
  std::string_view window;
};

// Checked on every call: the operation must be granted, and to the calling window.
class AllowList {
 public:
  explicit AllowList(std::span<const Grant> grants);
  bool permits(std::string_view operation, std::string_view window) const;
  bool grants(std::string_view operation) const {
    return byOperation_.contains(std::string(operation));
  }
  size_t size() const { return byOperation_.size(); }

 private:
  std::unordered_map<std::string, std::unordered_set<std::string>> byOperation_;
};

// The product's grants: exactly the operations the page calls, all for window "main".
// Defined in config/grants.cpp; the names are the wire names services register under.
std::span<const Grant> productGrants();

}  // namespace brenvo
