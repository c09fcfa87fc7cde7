/*
 * Drives the update path end to end against a local HTTPS server: the version check, the download
 * with its signature check, and swapping and starting a program file. The fixture builds one
 * folder, one server and two signing keys for the whole suite. Each test writes its files into the
 * server's root and calls the updater with settings built by the fixture. The tests share that
 * root, so a new test needs file names of its own.
 */
#include "services/updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "services/minisign.h"
#include "services/self_install.h"
#include "services/tests/test_server.h"

namespace brenvo::services {
namespace {
using nlohmann::json;

class UpdaterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new TempDir;
    server = new LocalHttpsServer(*dir);
    key = new SigningKey(makeSigningKey(*dir, "release"));
    otherKey = new SigningKey(makeSigningKey(*dir, "stranger"));
  }
  // The folder is deleted last, as the server and both keys were made from it.
  static void TearDownTestSuite() {
    delete server;
    delete key;
    delete otherKey;
    delete dir;
  }

  // Publishes a package and a manifest offering it; returns the manifest's address.
  std::string publish(const std::string& name, const json& manifest) {
    writeAll(server->root() / name, manifest.dump());
    return server->url("/" + name);
  }
  UpdaterSettings settings(std::vector<std::string> endpoints) const {
    // The running version is fixed at 4.1.2, so an offer of 4.2.0 is newer and one of 4.0.9 is
    // older.
    return {std::move(endpoints), key->publicKeyBase64(), server->caFile(), "4.1.2"};
  }
  // A check copies the url and signature out of the manifest without fetching or verifying
  // anything, so it works with a `pkg` that no test writes.
  json offer(const std::string& version, const std::string& package, const std::string& signature) {
    return {{"version", version},
            {"notes", "新しい版"},
            {"pub_date", "2026-12-15T09:00:00Z"},
            {"platforms",
             {{"linux-x86_64", {{"url", server->url("/" + package)}, {"signature", signature}}}}}};
  }

  static TempDir* dir;
  static LocalHttpsServer* server;
  static SigningKey* key;
  static SigningKey* otherKey;
};
TempDir* UpdaterTest::dir;
LocalHttpsServer* UpdaterTest::server;
SigningKey* UpdaterTest::key;
SigningKey* UpdaterTest::otherKey;

TEST_F(UpdaterTest, CheckAnswersNoUpdateOrTheOfferOrItsError) {
  const std::string newer = publish("newer.json", offer("4.2.0", "pkg", "sig"));
  const std::string same = publish("same.json", offer("4.1.2", "pkg", "sig"));
  const std::string older = publish("older.json", offer("4.0.9", "pkg", "sig"));
  json badDate = offer("4.2.0", "pkg", "sig");
  badDate["pub_date"] = "15/12/2026";
  const std::string bad = publish("bad-date.json", badDate);
  writeAll(server->root() / "broken.json", "{\"version\": ");

  auto up = checkForUpdate(settings({newer}));
  ASSERT_TRUE(up.update) << up.error;
  EXPECT_EQ(up.update->version, "4.2.0");
  EXPECT_EQ(up.update->notes, "新しい版");
  EXPECT_EQ(up.update->pubDate, "2026-12-15T09:00:00Z");

  // A failed transfer, an error status or unparsable JSON only skips an endpoint, so the general
  // message appears when every endpoint was skipped. A manifest that parses but has a bad field
  // ends the check with its own message, as the `bad pub_date` row shows.
  const struct {
    const char* name;
    std::vector<std::string> endpoints;
    std::string caFile;
    bool offered;
    std::string error;
  } cases[] = {
      {"204", {server->url("/status/204")}, server->caFile(), false, ""},
      {"equal version", {same}, server->caFile(), false, ""},
      {"older version", {older}, server->caFile(), false, ""},
      {"bad pub_date", {bad}, server->caFile(), false, "invalid value for `pub_date`: 15/12/2026"},
      {"failing first endpoint", {server->url("/status/500"), newer}, server->caFile(), true, ""},
      {"no usable answer",
       {server->url("/status/404"), server->url("/broken.json")},
       server->caFile(),
       false,
       "Could not fetch a valid release JSON from the remote"},
      {"untrusted certificate",
       {newer},
       server->otherCaFile(),
       false,
       "Could not fetch a valid release JSON from the remote"},
      {"the system's store does not know the test CA",
       {newer},
       "",
       false,
       "Could not fetch a valid release JSON from the remote"},
      {"plain http",
       {"http://127.0.0.1:9/x.json"},
       server->caFile(),
       false,
       "Could not fetch a valid release JSON from the remote"},
      {"no endpoints", {}, server->caFile(), false, "Updater does not have any endpoints set."},
  };
  for (const auto& c : cases) {
    UpdaterSettings s = settings(c.endpoints);
    s.caFile = c.caFile;
    auto r = checkForUpdate(s);
    // Both fields are compared, since an absent update means up to date only when the error is
    // empty too.
    EXPECT_EQ(r.update.has_value(), c.offered) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
  }
}

TEST_F(UpdaterTest, OnlyAPackageSignedByTheConfiguredKeyIsAccepted) {
  const std::string package = "#!/bin/sh\necho \"started $*\" > \"$1\"\n";
  writeAll(server->root() / "brenvo-4.2.0", package);
  const std::string good = key->sign(server->root() / "brenvo-4.2.0");
  const std::string legacy = key->sign(server->root() / "brenvo-4.2.0", /*legacy=*/true);
  const std::string stranger = otherKey->sign(server->root() / "brenvo-4.2.0");
  writeAll(server->root() / "brenvo-tampered", package + "rm -rf ~\n");

  std::string sigText;
  ASSERT_TRUE(decodeBase64(good, sigText));
  std::string raw;
  // A minisign signature file has a comment on its first line and the Base64 signature on its
  // second, so the second line is cut out.
  const size_t lineStart = sigText.find('\n') + 1, lineEnd = sigText.find('\n', lineStart);
  ASSERT_TRUE(decodeBase64(sigText.substr(lineStart, lineEnd - lineStart), raw));
  // The raw signature starts with a two-byte algorithm mark and the eight-byte key id, so byte 3
  // lies in the id. Flipping one bit there changes the id and leaves the signature bytes as they
  // were.
  raw[3] ^= 1;
  const std::string wrongId =
      base64Of(sigText.substr(0, lineStart) + base64Of(raw) + sigText.substr(lineEnd));

  const struct {
    const char* name;
    std::string file, signature;
    std::string expected;  // empty: accepted
  } cases[] = {
      {"good", "brenvo-4.2.0", good, ""},
      {"good legacy", "brenvo-4.2.0", legacy, ""},
      {"tampered package", "brenvo-tampered", good, "does not match the file"},
      {"another key", "brenvo-4.2.0", stranger, "key id mismatch"},
      {"wrong key id", "brenvo-4.2.0", wrongId, "key id mismatch"},
      {"missing signature", "brenvo-4.2.0", "", "not a minisign signature"},
      {"missing package", "no-such-file", good, "status 404"},
  };
  for (const auto& c : cases) {
    Release release{"4.2.0", {}, {}, server->url("/" + c.file), c.signature};
    VerifiedPackage pkg = downloadVerifiedPackage(settings({}), release);
    if (c.expected.empty()) {
      EXPECT_EQ(pkg.error, "") << c.name;
      EXPECT_EQ(std::string(pkg.bytes.begin(), pkg.bytes.end()), package) << c.name;
    } else {
      // A substring is enough because the updater puts its own prefix before the reason, such as
      // `the update package was rejected: `.
      EXPECT_NE(pkg.error.find(c.expected), std::string::npos) << c.name << ": " << pkg.error;
      EXPECT_TRUE(pkg.bytes.empty()) << c.name;
    }
  }
  // A manifest without a signature never gets as far as a download.
  json unsigned_ = offer("4.2.0", "brenvo-4.2.0", "");
  // Erased, not set to other text, because the parser reports only a field that is absent or not a
  // string.
  unsigned_["platforms"]["linux-x86_64"].erase("signature");
  EXPECT_EQ(checkForUpdate(settings({publish("unsigned.json", unsigned_)})).error,
            "the `signature` field was not set on the updater response");
}

TEST_F(UpdaterTest, AVerifiedPackageReplacesTheProgramFileWhichThenStarts) {
  const std::string package = "#!/bin/sh\necho \"started $*\" > \"$1\"\n";
  writeAll(server->root() / "brenvo-next", package);
  Release release{
      "4.2.0", {}, {}, server->url("/brenvo-next"), key->sign(server->root() / "brenvo-next")};
  VerifiedPackage pkg = downloadVerifiedPackage(settings({}), release);
  ASSERT_EQ(pkg.error, "");

  TempDir install;
  const auto program = install / "brenvo";
  std::filesystem::copy_file("/bin/true", program);
  ASSERT_EQ(replaceProgramFile(program, pkg.bytes), "");
  EXPECT_EQ(readAll(program), package);
  struct stat st {};
  ASSERT_EQ(::stat(program.c_str(), &st), 0);
  // The new file needs the execute bit, or the start below could not run it.
  EXPECT_TRUE(st.st_mode & S_IXUSR);

  const auto marker = install / "marker";
  ASSERT_EQ(startProgram(program, {marker.string(), "design.brenv4"}), "");
  // The script runs as a separate process, so its output is polled for up to 100 times 20 ms,
  // about two seconds.
  for (int i = 0; i < 100 && readAll(marker).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(readAll(marker), "started " + marker.string() + " design.brenv4\n");

  // An empty image has to be refused and the installed file left untouched.
  EXPECT_NE(replaceProgramFile(program, {}), "");
  EXPECT_EQ(readAll(program), package);
}

}  // namespace
}  // namespace brenvo::services
