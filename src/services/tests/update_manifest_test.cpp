/*
 * Tests the parts of the updater that work on text and JSON alone: ordering versions, checking
 * dates, reading a release manifest and filling in endpoint addresses. Tables of inputs are used
 * where many forms must be told apart. Parsing a manifest gives either a release or an error text,
 * and the error texts are compared whole, so rewording one means changing the table here too.
 */
#include "services/update_manifest.h"

#include <gtest/gtest.h>

namespace brenvo::services {
namespace {
using nlohmann::json;

TEST(VersionOrder, FollowsSemanticVersionPrecedence) {
  // Number parts compare as numbers, so 4.2.0 is below 4.10.0 and beta.2 below beta.10. A
  // pre-release sorts before its release, a numeric part before a word, and a shorter list before
  // a longer one it begins. Build data and a leading "v" do not count.
  const struct {
    const char *a, *b;
    int order;
  } cases[] = {
      {"4.1.2", "4.1.2", 0},         {"4.1.3", "4.1.2", 1},
      {"4.2.0", "4.10.0", -1},       {"v4.1.2", "4.1.2", 0},
      {"4.1.2-beta.1", "4.1.2", -1}, {"4.1.2-beta.2", "4.1.2-beta.10", -1},
      {"4.1.2-alpha", "4.1.2-1", 1}, {"4.1.2-rc", "4.1.2-rc.1", -1},
      {"4.1.2+build.7", "4.1.2", 0}, {"10.0.0", "9.99.99", 1},
  };
  for (auto& c : cases) EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
  // A malformed version gives no order at all, which differs from 0 for equal. Leading zeros are
  // refused in the pre-release part as well.
  for (const char* bad : {"", "4.1", "4.1.2.3", "04.1.2", "4.x.2", "4.1.2-", "4.1.2-01"}) {
    EXPECT_FALSE(compareVersions(bad, "1.0.0")) << bad;
  }
}

TEST(PublicationDate, AcceptsOnlyRfc3339DateTimes) {
  // The lower-case "t" and the space are accepted as separators. 29 February passes for 2024, a
  // leap year, and fails below for 2025.
  for (const char* good : {"2026-12-15T23:00:00Z", "2026-12-15T23:00:00.123+09:00",
                           "2024-02-29t00:00:00-05:30", "2026-12-15 23:00:00Z"}) {
    EXPECT_TRUE(isRfc3339DateTime(good)) << good;
  }
  for (const char* bad : {"2026-12-15", "yesterday", "2026-13-01T00:00:00Z", "2025-02-29T00:00:00Z",
                          "2026-12-15T24:00:00Z", "2026-12-15T23:00:00", "2026-12-15T23:00:00+0900",
                          "2026-12-15T23:00:00.Z", "2026-12-15T23:00:00Zjunk"}) {
    EXPECT_FALSE(isRfc3339DateTime(bad)) << bad;
  }
}

TEST(ReleaseManifest, PicksThisPlatformsPackage) {
  // Both Linux entries fit this platform, so the test shows that the more specific appimage one is
  // preferred.
  json platforms = {{"windows-x86_64", {{"url", "https://x/w.exe"}, {"signature", "w"}}},
                    {"linux-x86_64", {{"url", "https://x/plain"}, {"signature", "p"}}},
                    {"linux-x86_64-appimage", {{"url", "https://x/app"}, {"signature", "a"}}}};
  auto r = parseReleaseManifest({{"version", "v4.2.0"},
                                 {"notes", "直しました"},
                                 {"pub_date", "2026-12-01T10:00:00Z"},
                                 {"platforms", platforms}});
  ASSERT_TRUE(r.release) << r.error;
  // The leading "v" is dropped while parsing, so later code sees the bare version.
  EXPECT_EQ(r.release->version, "4.2.0");
  EXPECT_EQ(r.release->url, "https://x/app");
  EXPECT_EQ(r.release->signature, "a");
  EXPECT_EQ(r.release->notes, "直しました");
  EXPECT_EQ(r.release->pubDate, "2026-12-01T10:00:00Z");

  // With the specific entry gone the plain one is used, and the absent notes and date stay unset
  // without being an error.
  platforms.erase("linux-x86_64-appimage");
  r = parseReleaseManifest({{"version", "4.2.0"}, {"platforms", platforms}});
  ASSERT_TRUE(r.release);
  EXPECT_EQ(r.release->url, "https://x/plain");
  EXPECT_FALSE(r.release->notes);
  EXPECT_FALSE(r.release->pubDate);

  // A manifest without `platforms` may carry the address and signature at the top level.
  r = parseReleaseManifest({{"version", "4.2.0"}, {"url", "https://x/top"}, {"signature", "t"}});
  ASSERT_TRUE(r.release);
  EXPECT_EQ(r.release->url, "https://x/top");
}

TEST(ReleaseManifest, NamesWhatIsWrong) {
  // Each manifest has one fault, so the expected text does not depend on the order of the checks.
  // A wrong value is quoted in the message, even when it is a number such as 5.
  const struct {
    json manifest;
    const char* error;
  } cases[] = {
      {json::array(), "the update manifest is not a JSON object"},
      {{{"url", "u"}, {"signature", "s"}},
       "the `version` field was not set on the updater response"},
      {{{"version", "soon"}, {"url", "u"}, {"signature", "s"}},
       "invalid value for `version`: soon"},
      {{{"version", "4.2.0"}, {"pub_date", "last tuesday"}, {"url", "u"}, {"signature", "s"}},
       "invalid value for `pub_date`: last tuesday"},
      {{{"version", "4.2.0"}, {"pub_date", 5}, {"url", "u"}, {"signature", "s"}},
       "invalid value for `pub_date`: 5"},
      {{{"version", "4.2.0"}, {"signature", "s"}},
       "the `url` field was not set on the updater response"},
      {{{"version", "4.2.0"}, {"url", "u"}},
       "the `signature` field was not set on the updater response"},
      {{{"version", "4.2.0"},
        {"platforms", {{"darwin-aarch64", {{"url", "u"}, {"signature", "s"}}}}}},
       " None of the fallback platforms `[\"linux-x86_64-appimage\", \"linux-x86_64\"]` were found "
       "in the "
       "response `platforms` object"},
      {{{"version", "4.2.0"}, {"platforms", {{"linux-x86_64", {{"url", "u"}}}}}},
       "the `signature` field was not set on the updater response"},
  };
  for (auto& c : cases) {
    auto r = parseReleaseManifest(c.manifest);
    EXPECT_FALSE(r.release) << c.manifest.dump();
    EXPECT_EQ(r.error, c.error) << c.manifest.dump();
  }
}

TEST(Endpoint, PlaceholdersAreFilledInBothForms) {
  // Placeholders may come plain or percent-encoded, where %7B and %7D stand for the braces, and
  // are filled in the path and the query alike.
  EXPECT_EQ(
      expandEndpoint("https://h/{{target}}/{{arch}}/{{current_version}}?k=%7B%7Bbundle_type%7D%7D",
                     "4.1.2"),
      "https://h/linux/x86_64/4.1.2?k=appimage");
  // An address without placeholders must come through unchanged.
  EXPECT_EQ(expandEndpoint("https://h/data/updater.json", "4.1.2"), "https://h/data/updater.json");
}

}  // namespace
}  // namespace brenvo::services
