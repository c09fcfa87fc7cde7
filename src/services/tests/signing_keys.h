#pragma once

// Minisign key pairs and signatures made with Debian's minisign at test time; no secret key is
// ever committed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "services/tests/test_dir.h"

namespace brenvo::services {

inline std::string base64Of(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                 (unsigned char)bytes[i + 2];
    out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], abc[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    unsigned v = (unsigned char)bytes[i] << 16;
    out += {abc[v >> 18], abc[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
    out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], '='};
  }
  return out;
}

inline int run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

struct SigningKey {
  std::filesystem::path secret, pub;
  // The updater's form: Base64 of the whole public-key file.
  std::string publicKeyBase64() const { return base64Of(readAll(pub)); }

  // Signs `file` and returns the Base64 of the signature file, as a manifest carries it.
  std::string sign(const std::filesystem::path& file, bool legacy = false) const {
    const auto sig = file.string() + ".minisig";
    std::filesystem::remove(sig);
    EXPECT_EQ(run("minisign -S " + std::string(legacy ? "-l " : "") + "-s '" + secret.string() +
                  "' -x '" + sig + "' -m '" + file.string() + "'"),
              0);
    return base64Of(readAll(sig));
  }
};

inline SigningKey makeSigningKey(const TempDir& dir, const std::string& name) {
  SigningKey key{dir / (name + ".key"), dir / (name + ".pub")};
  EXPECT_EQ(run("minisign -G -W -f -p '" + key.pub.string() + "' -s '" + key.secret.string() + "'"),
            0);
  return key;
}

}  // namespace brenvo::services
