/*
 * Groups grants into a set of windows per operation, so repeated grants collapse.
 */
#include "bridge/allow_list.h"

namespace brenvo {

AllowList::AllowList(std::span<const Grant> grants) {
  for (const Grant& grant : grants) {
    byOperation_[std::string(grant.operation)].insert(std::string(grant.window));
  }
}

bool AllowList::permits(std::string_view operation, std::string_view window) const {
  auto found = byOperation_.find(std::string(operation));
  // An operation without grants is refused for every window.
  return found != byOperation_.end() && found->second.contains(std::string(window));
}

}  // namespace brenvo
