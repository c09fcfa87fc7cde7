/*
 * Checks by table how a requested path is turned into a lookup path and how a file gets its
 * content type. Each row becomes one test named by its index: the first suite expects either the
 * normalised path or no value for a refusal, the second passes a path with the file's leading
 * bytes. The rows share no state, so their order carries no meaning.
 */
#include "assets/asset_paths.h"

#include <gtest/gtest.h>

#include <vector>

namespace brenvo {
namespace {

struct PathCase {
  const char* requested;
  std::optional<std::string> expected;
};

class NormalizeAssetPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(NormalizeAssetPathTest, Normalises) {
  EXPECT_EQ(normalizeAssetPath(GetParam().requested), GetParam().expected);
}

// Dots are judged after percent decoding: `/a/%2e%2e/%2e%2e/x` reads as `/a/../../x`, where the
// first climb removes `a` and the second would leave the root, so it is refused.
// `/fonts/a/../b.json` stays inside and is accepted. A broken escape (`%zz`, a cut `%2`) or an
// encoded NUL refuses the whole path.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeAssetPathTest,
    ::testing::Values(PathCase{"/", "/"}, PathCase{"", "/"}, PathCase{"index.html", "/index.html"},
                      PathCase{"/assets//x.js", "/assets/x.js"},
                      PathCase{"/assets/./x.js?v=1#top", "/assets/x.js"},
                      PathCase{"/fonts/a/../b.json", "/fonts/b.json"},
                      PathCase{"/%66onts/x.json", "/fonts/x.json"},
                      PathCase{"\\textures\\snap_dot.png", "/textures/snap_dot.png"},
                      PathCase{"/../etc/passwd", std::nullopt},
                      PathCase{"/a/%2e%2e/%2e%2e/x", std::nullopt},
                      PathCase{"/bad%zz", std::nullopt}, PathCase{"/nul%00", std::nullopt},
                      PathCase{"/cut%2", std::nullopt}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// An empty head stands for a file whose type has to come from its extension, or from the default
// when that says nothing.
struct TypeCase {
  const char* path;
  std::vector<unsigned char> head;
  const char* expected;
};

class ContentTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypeTest, ByExtensionThenFirstBytes) {
  EXPECT_EQ(contentTypeFor(GetParam().path, GetParam().head), GetParam().expected);
}

// The last row has the RIFF mark but only six bytes, so there is no `WAVE` at offset 8 to read and
// the type falls back to the default.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentTypeTest,
    ::testing::Values(
        TypeCase{"/index.html", {}, "text/html"},
        TypeCase{"/assets/index-abc.js", {}, "text/javascript"},
        TypeCase{"/assets/index.CSS", {}, "text/css"},
        TypeCase{"/fonts/Roboto_Italic.json", {}, "application/json"},
        TypeCase{"/favicon.svg", {}, "image/svg+xml"},
        TypeCase{"/fonts/NotoSansJP/OFL.txt", {}, "text/plain"},
        TypeCase{"/v4-main-logo-w.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "image/png"},
        TypeCase{"/textures/wood/spf/color.jpg", {0xFF, 0xD8, 0xFF, 0xE0}, "image/jpeg"},
        TypeCase{"/textures/texPlywood.bmp", {'B', 'M', 0x36}, "image/bmp"},
        TypeCase{"/assets/manifold-BSQAbLTO.wasm",
                 {0x00, 'a', 's', 'm', 1, 0, 0, 0},
                 "application/wasm"},
        TypeCase{"/assets/camera.wav",
                 {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
                 "audio/x-wav"},
        TypeCase{"/fonts/NotoSansJP/NotoSansJP-Bold.ttf",
                 {0x00, 0x01, 0x00, 0x00},
                 "application/font-sfnt"},
        TypeCase{"/textures/wood/iron/.gitkeep", {}, "application/octet-stream"},
        TypeCase{"/misc.bin", {'R', 'I', 'F', 'F', 0, 0}, "application/octet-stream"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace brenvo
