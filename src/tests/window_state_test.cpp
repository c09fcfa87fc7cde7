/*
 * Checks that window states survive being written and read back, that damaged input gives no
 * state, and that a saved frame is moved when it can no longer be reached. States go through text
 * on their way to the file, so most cases work on the text alone and one test touches the disk.
 * Placement is a separate step that takes a frame and the known screen areas and returns the frame
 * to use.
 */
#include "host/window_state.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brenvo {
namespace {

TEST(WindowStateTest, RoundTripsWithoutDecorations) {
  WindowStates states;
  states["main"] = {1200, 800, 100, 120, true, true, false};
  std::string text = serializeWindowStates(states);
  EXPECT_EQ(text.find("decorat"), std::string::npos);
  EXPECT_EQ(parseWindowStates(text), states);

  // A window without a position has to come back without one, not at 0, 0.
  WindowStates unplaced;
  unplaced["main"] = {1400, 900, std::nullopt, std::nullopt, false, true, false};
  EXPECT_EQ(parseWindowStates(serializeWindowStates(unplaced)), unplaced);
}

TEST(WindowStateTest, DamagedFilesGiveNoState) {
  // Besides broken JSON, these cover valid JSON of the wrong shape and sizes that are negative,
  // not a number or, like 1e12, too large for a 32-bit integer.
  for (const char* text :
       {"", "{", "[]", "null", "{\"main\": 3}", "{\"main\": {\"width\": -5, \"height\": 900}}",
        "{\"main\": {\"width\": \"wide\", \"height\": 900}}",
        "{\"main\": {\"width\": 1e12, \"height\": 900}}"}) {
    EXPECT_TRUE(parseWindowStates(text).empty()) << text;
  }
  // A half position is no position.
  WindowStates half = parseWindowStates(R"({"main": {"width": 1400, "height": 900, "x": 5}})");
  ASSERT_EQ(half.size(), 1u);
  EXPECT_FALSE(half["main"].x);
  EXPECT_FALSE(half["main"].y);
}

TEST(WindowStateTest, SavesByReplacingTheFile) {
  auto dir = std::filesystem::temp_directory_path() /
             ("brenvo-state-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The directory name can repeat between runs, so leftovers are cleared first. The save then also
  // has to create both missing directory levels.
  std::filesystem::remove_all(dir);
  auto file = dir / "nested" / std::string(kWindowStateFileName);
  WindowStates states;
  // The position 0, 0 is a real one and must not be read back as absent.
  states["main"] = {1000, 700, 0, 0, false, true, true};
  ASSERT_TRUE(saveWindowStates(file, states));
  EXPECT_EQ(loadWindowStates(file), states);
  // The temporary file beside the target must be gone once the save has succeeded.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  EXPECT_TRUE(loadWindowStates(dir / "absent.json").empty());
  std::filesystem::remove_all(dir);
}

struct PlacementCase {
  const char* name;
  Rect frame;
  std::vector<Rect> areas;
  Rect expected;
};

class PlaceOnScreenTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceOnScreenTest, KeepsTheTitleStripReachable) {
  EXPECT_EQ(placeOnScreen(GetParam().frame, GetParam().areas, 0), GetParam().expected);
}

const Rect kFullHd{0, 0, 1920, 1080};
const Rect kRightScreen{1920, 0, 1280, 1024};

// A frame that has to move is centred: 1400 by 900 on 1920 by 1080 gives x = (1920 - 1400) / 2 =
// 260 and y = (1080 - 900) / 2 = 90. At x = 1700 there are still 220 pixels of the title in view,
// so the frame stays; at -1350 only 50 remain, so it moves. A frame larger than the screen is cut
// to its size, and without any known area it is left as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaceOnScreenTest,
    ::testing::Values(
        PlacementCase{"onScreen", {100, 120, 1200, 800}, {kFullHd}, {100, 120, 1200, 800}},
        PlacementCase{
            "partlyOffButReachable", {1700, 900, 1400, 900}, {kFullHd}, {1700, 900, 1400, 900}},
        PlacementCase{"goneSecondScreen", {2200, 100, 1400, 900}, {kFullHd}, {260, 90, 1400, 900}},
        PlacementCase{"onSecondScreen",
                      {2200, 100, 1000, 700},
                      {kFullHd, kRightScreen},
                      {2200, 100, 1000, 700}},
        PlacementCase{"farAway", {5000, 5000, 1400, 900}, {kFullHd}, {260, 90, 1400, 900}},
        PlacementCase{"titleAboveTop", {100, -20, 1400, 900}, {kFullHd}, {260, 90, 1400, 900}},
        PlacementCase{"onlyASliverLeft", {-1350, 100, 1400, 900}, {kFullHd}, {260, 90, 1400, 900}},
        PlacementCase{"largerThanScreen", {4000, 0, 2500, 1500}, {kFullHd}, {0, 0, 1920, 1080}},
        PlacementCase{"noMonitorsKnown", {5000, 5000, 1400, 900}, {}, {5000, 5000, 1400, 900}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace brenvo
