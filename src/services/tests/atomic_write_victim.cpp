// Rewrites one file over and over with the shared write routine until it is killed.
// Usage: atomic_write_victim TARGET FIRST_GENERATION
#include <cstdlib>
#include <string>

#include "services/atomic_write.h"
#include "services/tests/generation.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::filesystem::path target = argv[1];
  for (unsigned long gen = std::strtoul(argv[2], nullptr, 10);; ++gen) {
    const std::string text = brenvo::services::generationContent(gen);
    if (!brenvo::services::writeFileAtomically(target, std::as_bytes(std::span(text))).empty()) {
      return 1;
    }
  }
}
