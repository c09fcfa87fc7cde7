#pragma once

// Small argument checks for Command::validate.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/json.h"

namespace brenvo {

using ArgsCheck = std::function<std::optional<std::string>(const Json& args)>;

enum class ArgType { string, number, boolean, object, array, integer };

struct ArgSpec {
  std::string_view key;
  ArgType type;
  bool optional = false;  // absent or null is accepted
};

// Accepts an object whose listed keys have the listed types; other keys are ignored.
ArgsCheck requireArgs(std::initializer_list<ArgSpec> specs);

}  // namespace brenvo
