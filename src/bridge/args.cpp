/*
 * Builds argument checkers from a short list of specs. requireArgs copies the specs into a
 * closure, which later tests each call's JSON in spec order and returns the first problem as text,
 * or nullopt when all fit.
 */
#include "bridge/args.h"

namespace brenvo {
namespace {

bool hasType(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::string:
      return value.is_string();
    case ArgType::number:
      return value.is_number();
    case ArgType::integer:
      // Goes by how the value is stored, so 3 passes but 3.0, held as a float, does not.
      return value.is_number_integer() || value.is_number_unsigned();
    case ArgType::boolean:
      return value.is_boolean();
    case ArgType::object:
      return value.is_object();
    case ArgType::array:
      return value.is_array();
  }
  return false;
}

const char* typeName(ArgType type) {
  switch (type) {
    case ArgType::string:
      return "a text";
    case ArgType::number:
      return "a number";
    case ArgType::integer:
      return "an integer";
    case ArgType::boolean:
      return "true or false";
    case ArgType::object:
      return "an object";
    case ArgType::array:
      return "a list";
  }
  return "?";
}

}  // namespace

ArgsCheck requireArgs(std::initializer_list<ArgSpec> specs) {
  // The initializer list's array ends with the caller's statement, so the closure needs its own
  // copy.
  std::vector<ArgSpec> list(specs);
  std::vector<std::string> keys;
  for (const ArgSpec& spec : list) keys.emplace_back(spec.key);
  return [list, keys](const Json& args) -> std::optional<std::string> {
    if (!args.is_object()) return "arguments must be an object";
    for (size_t i = 0; i < list.size(); ++i) {
      auto found = args.find(keys[i]);
      // Null counts as absent, so a required key set to null is reported as missing, not as a
      // wrong type.
      if (found == args.end() || found->is_null()) {
        if (list[i].optional) continue;
        return "missing " + keys[i];
      }
      if (!hasType(*found, list[i].type)) return keys[i] + " must be " + typeName(list[i].type);
    }
    return std::nullopt;
  };
}

}  // namespace brenvo
