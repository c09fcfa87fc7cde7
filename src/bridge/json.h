#pragma once

#include <nlohmann/json.hpp>

namespace brenvo {

using Json = nlohmann::json;

}  // namespace brenvo
