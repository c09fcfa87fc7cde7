/*
 * Keeps window geometry as a JSON object with one entry per window label, and moves a saved frame
 * back onto a monitor. Loading is tolerant: an entry without a usable size is skipped and other
 * bad fields fall back to defaults, so no input here raises an error for the caller. Saving writes
 * a second file beside the target and renames it.
 */
#include "host/window_state.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "bridge/json.h"

namespace brenvo {
namespace {

std::optional<int> intField(const Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  long long value = found->get<long long>();
  // The bound keeps later sums such as x + width well inside the range of int.
  if (value < -1000000 || value > 1000000) return std::nullopt;
  return static_cast<int>(value);
}

bool boolField(const Json& object, const char* key, bool fallback) {
  auto found = object.find(key);
  return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

}  // namespace

WindowStates parseWindowStates(std::string_view text) {
  WindowStates states;
  // The false argument makes the parser return a discarded value where it would otherwise throw. A
  // discarded value is not an object, so the next test catches it.
  Json root = Json::parse(text, nullptr, false);
  if (!root.is_object()) return states;
  for (const auto& [label, value] : root.items()) {
    if (!value.is_object()) continue;
    std::optional<int> width = intField(value, "width");
    std::optional<int> height = intField(value, "height");
    if (!width || !height || *width <= 0 || *height <= 0) continue;
    WindowState state;
    state.width = *width;
    state.height = *height;
    state.x = intField(value, "x");
    state.y = intField(value, "y");
    // A position counts only as a pair: a saved x without y is dropped, and the window is placed
    // by the system.
    if (!state.x || !state.y) state.x = state.y = std::nullopt;
    state.maximized = boolField(value, "maximized", false);
    state.visible = boolField(value, "visible", true);
    state.fullscreen = boolField(value, "fullscreen", false);
    states.emplace(label, state);
  }
  return states;
}

std::string serializeWindowStates(const WindowStates& states) {
  Json root = Json::object();
  for (const auto& [label, state] : states) {
    Json entry = {{"width", state.width},
                  {"height", state.height},
                  {"maximized", state.maximized},
                  {"visible", state.visible},
                  {"fullscreen", state.fullscreen}};
    if (state.x && state.y) {
      entry["x"] = *state.x;
      entry["y"] = *state.y;
    }
    root[label] = entry;
  }
  return root.dump(2) + "\n";
}

WindowStates loadWindowStates(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  return parseWindowStates(text.str());
}

bool saveWindowStates(const std::filesystem::path& file, const WindowStates& states) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    // The block closes the stream before the rename. The check after flush() catches a failed
    // write, such as a full disk, while the old file is still untouched.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << serializeWindowStates(states);
    out.flush();
    if (!out) return false;
  }
  std::filesystem::rename(temporary, file, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

Rect placeOnScreen(Rect frame, std::span<const Rect> workAreas, size_t primary) {
  if (workAreas.empty()) return frame;
  for (const Rect& area : workAreas) {
    int left = std::max(frame.x, area.x);
    int right = std::min(frame.x + frame.width, area.x + area.width);
    // The top 32 pixels must fit vertically and 100 pixels, or the full width of a narrower frame,
    // must show horizontally. On a 1920 x 1040 area at 0,0, a frame 1400 wide at x = -1300 shows
    // 100 pixels and stays; at x = -1301 it shows 99 and is moved.
    bool stripInside = frame.y >= area.y && frame.y + kTitleStripHeight <= area.y + area.height;
    if (stripInside && right - left >= std::min(kMinimumVisibleWidth, frame.width)) return frame;
  }
  // An index past the end picks the last area.
  const Rect& area = workAreas[std::min(primary, workAreas.size() - 1)];
  Rect placed = frame;
  placed.width = std::min(frame.width, area.width);
  placed.height = std::min(frame.height, area.height);
  // Centres the frame: 1400 x 900 on a 1920 x 1040 area at 0,0 lands at 260,70.
  placed.x = area.x + (area.width - placed.width) / 2;
  placed.y = area.y + (area.height - placed.height) / 2;
  return placed;
}

}  // namespace brenvo
