#pragma once

// Checks minisign signatures (Ed25519): the prehashed form ("ED", BLAKE2b-512 of the data) that
// minisign writes by default, the legacy form ("Ed", the data itself), the key id, and the
// global signature over the trusted comment.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brenvo::services {

struct MinisignPublicKey {
  std::array<unsigned char, 8> keyId{};
  std::array<unsigned char, 32> key{};
};

struct MinisignParsedKey {
  MinisignPublicKey key;
  std::string error;  // empty when parsed
};

// Accepts the Base64 text of a whole public-key file (comment line and key line), the file's
// text itself, or its key line alone.
MinisignParsedKey parseMinisignPublicKey(std::string_view text);

// Empty when `signature` (the Base64 text of a .minisig file, or the file's text) is a valid
// signature of `data` by `key`; else why not.
std::string verifyMinisign(std::span<const unsigned char> data, std::string_view signature,
                           const MinisignPublicKey& key);

// Standard Base64 with padding; whitespace around the text is ignored. False on bad input.
bool decodeBase64(std::string_view text, std::string& out);

}  // namespace brenvo::services
