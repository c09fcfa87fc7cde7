#pragma once

// Contents the crash-safety test can recognise whole: generation N is "gen:N;" repeated up to a
// length that differs from one generation to the next.
#include <string>

namespace brenvo::services {

inline std::string generationContent(unsigned long gen) {
  const std::string unit = "gen:" + std::to_string(gen) + ";";
  const size_t length = 64 * 1024 + (gen * 7919) % (1024 * 1024);
  std::string out;
  out.reserve(length + unit.size());
  while (out.size() < length) out += unit;
  return out;
}

}  // namespace brenvo::services
