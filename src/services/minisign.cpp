/*
 * Parses minisign public keys and checks signatures with libsodium. Both entry points reduce their
 * input to file text, which may arrive plain or wrapped in Base64, then pick lines by position and
 * decode them to raw bytes: a two-byte algorithm tag, an eight-byte key id, then the key or
 * signature. A signature passes only after two checks, one over the data and one over the trusted
 * comment. Errors come back as text for the caller to show.
 */
#include "services/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace brenvo::services {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

std::string_view trim(std::string_view s) {
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The views point into text, so the string behind it must outlive the result. A final newline adds
// no empty entry: "a\r\nb\n" gives just "a" and "b".
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

// The file's text: either given as is, or Base64 of it.
std::string fileText(std::string_view text) {
  text = trim(text);
  if (text.starts_with(kUntrusted)) return std::string(text);
  std::string decoded;
  // A bare key line is Base64 too, but it decodes to raw bytes without the comment prefix, so it
  // falls through to the last return unchanged.
  if (decodeBase64(text, decoded) && decoded.starts_with(kUntrusted)) return decoded;
  return std::string(text);
}

}  // namespace

bool decodeBase64(std::string_view text, std::string& out) {
  text = trim(text);
  // Room for the largest result: the 56 characters of a key line give 56 / 4 * 3 + 3 = 45 bytes,
  // of which 42 are used.
  out.resize(text.size() / 4 * 3 + 3);
  size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, sodium may stop at a foreign character and still return 0, so comparing
  // end is what rejects leftover text. On failure out holds scratch bytes and must not be used.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return false;
  }
  out.resize(length);
  return true;
}

MinisignParsedKey parseMinisignPublicKey(std::string_view text) {
  MinisignParsedKey result;
  const std::string file = fileText(text);
  std::string_view keyLine = file;
  if (keyLine.starts_with(kUntrusted)) {
    auto all = lines(file);
    if (all.size() < 2) return {{}, "the public key has no key line"};
    keyLine = all[1];
  }
  std::string raw;
  if (!decodeBase64(keyLine, raw) || raw.size() != 42) return {{}, "the public key is not valid"};
  if (raw[0] != 'E' || raw[1] != 'd') return {{}, "the public key is not an Ed25519 key"};
  std::memcpy(result.key.keyId.data(), raw.data() + 2, 8);
  std::memcpy(result.key.key.data(), raw.data() + 10, 32);
  return result;
}

std::string verifyMinisign(std::span<const unsigned char> data, std::string_view signature,
                           const MinisignPublicKey& key) {
  if (sodium_init() < 0) return "the signature library could not start";
  const std::string file = fileText(signature);
  auto all = lines(file);
  if (all.size() < 4 || !all[0].starts_with(kUntrusted) || !all[2].starts_with(kTrusted)) {
    return "the signature is not a minisign signature";
  }
  std::string sig;
  // 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature.
  if (!decodeBase64(all[1], sig) || sig.size() != 74) return "the signature is not valid";
  const bool prehashed = sig[0] == 'E' && sig[1] == 'D';
  const bool legacy = sig[0] == 'E' && sig[1] == 'd';
  if (!prehashed && !legacy) return "the signature uses an unknown algorithm";
  if (std::memcmp(sig.data() + 2, key.keyId.data(), 8) != 0) {
    return "the signature was made with a different key (key id mismatch)";
  }
  const auto* sigBytes = reinterpret_cast<const unsigned char*>(sig.data() + 10);

  int rc;
  if (prehashed) {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, data.data(), data.size(), nullptr, 0);
    rc = crypto_sign_verify_detached(sigBytes, digest, sizeof digest, key.key.data());
  } else {
    rc = crypto_sign_verify_detached(sigBytes, data.data(), data.size(), key.key.data());
  }
  if (rc != 0) return "the signature does not match the file";

  // The trusted comment is signed together with the signature, so it cannot be swapped.
  std::string global;
  if (!decodeBase64(all[3], global) || global.size() != crypto_sign_BYTES) {
    return "the signature's trusted comment is not signed";
  }
  std::string_view comment = all[2].substr(kTrusted.size());
  // The signed message is the 64 signature bytes followed by the comment without its prefix. Any
  // change to that layout makes valid files fail.
  std::vector<unsigned char> signedPart(sigBytes, sigBytes + crypto_sign_BYTES);
  signedPart.insert(signedPart.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global.data()),
                                  signedPart.data(), signedPart.size(), key.key.data()) != 0) {
    return "the signature's trusted comment does not match";
  }
  return {};
}

}  // namespace brenvo::services
