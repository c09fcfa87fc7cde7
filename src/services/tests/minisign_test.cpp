/*
 * Tests minisign verification against keys and signatures made by the real minisign tool. Two key
 * pairs are made once and shared by the fixture's tests, which sign a file, then verify its bytes
 * with the genuine or altered parts. Verification takes the signature as Base64 of the whole
 * signature file or as its plain text, and returns an empty string when it accepts. A separate
 * test feeds malformed text to the key parser.
 */
#include "services/minisign.h"

#include <gtest/gtest.h>

#include "services/tests/signing_keys.h"

namespace brenvo::services {
namespace {

class MinisignTest : public ::testing::Test {
 protected:
  // Made once for the suite, since each key pair runs an external program. The tests only read the
  // keys, so sharing them does not tie one test to another.
  static void SetUpTestSuite() {
    dir = new TempDir;
    keyA = new SigningKey(makeSigningKey(*dir, "a"));
    keyB = new SigningKey(makeSigningKey(*dir, "b"));
  }
  static void TearDownTestSuite() {
    delete keyA;
    delete keyB;
    delete dir;
  }
  static MinisignPublicKey publicKey(const SigningKey& k) {
    auto parsed = parseMinisignPublicKey(k.publicKeyBase64());
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
    // functions.
    EXPECT_EQ(parsed.error, "");
    return parsed.key;
  }
  static std::string verify(const std::string& data, const std::string& sig,
                            const MinisignPublicKey& key) {
    return verifyMinisign(
        std::span(reinterpret_cast<const unsigned char*>(data.data()), data.size()), sig, key);
  }
  static std::string decoded(const std::string& b64) {
    std::string out;
    EXPECT_TRUE(decodeBase64(b64, out));
    return out;
  }

  static TempDir* dir;
  static SigningKey* keyA;
  static SigningKey* keyB;
};
TempDir* MinisignTest::dir;
SigningKey* MinisignTest::keyA;
SigningKey* MinisignTest::keyB;

TEST_F(MinisignTest, AcceptsPrehashedAndLegacySignaturesInEveryWrapping) {
  const std::string data = "package bytes \x01\x02 ばいと";
  writeAll(*dir / "pkg", data);
  for (bool legacy : {false, true}) {
    const std::string sig = keyA->sign(*dir / "pkg", legacy);
    // The second line of the signature file is Base64 itself. Its first 4 characters decode to 3
    // bytes, and the first two name the algorithm: "ED" for prehashed, "Ed" for legacy.
    EXPECT_EQ(decoded(decoded(sig).substr(decoded(sig).find('\n') + 1, 4)).substr(0, 2),
              legacy ? "Ed" : "ED");
    EXPECT_EQ(verify(data, sig, publicKey(*keyA)), "") << "legacy=" << legacy;
    EXPECT_EQ(verify(data, decoded(sig), publicKey(*keyA)), "");  // the file's text itself
  }
  // The key as file text, and as its key line alone.
  const std::string pubText = readAll(keyA->pub);
  const std::string keyLine = pubText.substr(pubText.find('\n') + 1);
  for (const std::string& form : {pubText, keyLine}) {
    auto parsed = parseMinisignPublicKey(form);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.key.key, publicKey(*keyA).key);
  }
}

TEST_F(MinisignTest, RefusesEveryForgery) {
  const std::string data(100000, 'p');
  writeAll(*dir / "big", data);
  const std::string sig = decoded(keyA->sign(*dir / "big"));
  // Text ending in a newline yields a last empty element, so "a\nb\n" becomes "a", "b", "".
  // Joining that again ends with one extra blank line, which the verifier has to tolerate for the
  // altered cases to reach their own errors.
  auto lines = [&](std::string s) {
    std::vector<std::string> out;
    size_t pos;
    while ((pos = s.find('\n')) != std::string::npos) {
      out.push_back(s.substr(0, pos));
      s.erase(0, pos + 1);
    }
    out.push_back(s);
    return out;
  };
  const auto parts = lines(sig);
  ASSERT_GE(parts.size(), 4u);
  auto join = [](const std::vector<std::string>& p) {
    std::string s;
    for (auto& l : p) s += l + "\n";
    return s;
  };

  // Key B's key bytes under key A's id: the id matches, the signature does not.
  MinisignPublicKey impostor = publicKey(*keyB);
  // With the id copied, the id comparison passes and only the signature check itself can refuse
  // the key.
  impostor.keyId = publicKey(*keyA).keyId;

  auto otherId = parts;
  std::string raw = decoded(otherId[1]);
  // Bytes 0 and 1 are the algorithm and the 8 bytes from index 2 are the key id, so this alters
  // the id and leaves the signature bytes alone.
  raw[2] ^= 0x5a;
  otherId[1] = base64Of(raw);

  auto otherComment = parts;
  // The trusted comment is covered by a second signature on line four, so changing its text must
  // be noticed although the data still matches.
  otherComment[2] = "trusted comment: timestamp:0\tfile:evil";

  std::string tampered = data;
  tampered[5000] = 'q';

  const struct {
    const char* name;
    std::string data, sig;
    MinisignPublicKey key;
    const char* expected;
  } cases[] = {
      {"tampered data", tampered, sig, publicKey(*keyA), "does not match the file"},
      {"another key", data, sig, publicKey(*keyB), "key id mismatch"},
      {"another key with a copied id", data, sig, impostor, "does not match the file"},
      {"a changed key id", data, join(otherId), publicKey(*keyA), "key id mismatch"},
      {"a changed trusted comment", data, join(otherComment), publicKey(*keyA), "trusted comment"},
      {"no signature", data, "", publicKey(*keyA), "not a minisign signature"},
      {"garbage", data, "dW50cnVzdGVkIGNvbW1lbnQ6IHgKISEhCnRydXN0ZWQgY29tbWVudDogeAp4",
       publicKey(*keyA), "not valid"},
  };
  for (const auto& c : cases) {
    const std::string error = verify(c.data, c.sig, c.key);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
  }
  // The untouched signature still passes, so the refusals above come from the changes made.
  EXPECT_EQ(verify(data, sig, publicKey(*keyA)), "");
}

TEST(MinisignKey, RefusesMalformedKeys) {
  for (const char* text :
       {"", "not base64!", "dW50cnVzdGVkIGNvbW1lbnQ6IG9ubHkgb25lIGxpbmU=", "RWQAAAA="}) {
    EXPECT_NE(parseMinisignPublicKey(text).error, "") << text;
  }
}

}  // namespace
}  // namespace brenvo::services
