#pragma once

// What is kept of each window between runs: size, position, maximised, visible and full screen.
// Decorations are deliberately not part of it.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brenvo {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct WindowState {
  int width = 0;  // the restored (not maximised) size
  int height = 0;
  std::optional<int> x;  // the restored position; absent when the system placed the window
  std::optional<int> y;
  bool maximized = false;
  bool visible = true;
  bool fullscreen = false;
  bool operator==(const WindowState&) const = default;
};

using WindowStates = std::map<std::string, WindowState, std::less<>>;

inline constexpr std::string_view kWindowStateFileName = ".window-state.json";

// Unreadable or damaged text gives no states (the windows open as configured).
WindowStates parseWindowStates(std::string_view text);
std::string serializeWindowStates(const WindowStates& states);

WindowStates loadWindowStates(const std::filesystem::path& file);
// Written to a temporary file and renamed over the old one. False when it could not be written.
bool saveWindowStates(const std::filesystem::path& file, const WindowStates& states);

// A frameless window is moved by its own title bar: keep that strip reachable. When the saved
// frame's top strip lies on no monitor (the screen it was on is gone), the frame is moved onto
// the primary monitor's work area, shrunk to fit if it must be.
inline constexpr int kTitleStripHeight = 32;
inline constexpr int kMinimumVisibleWidth = 100;
Rect placeOnScreen(Rect frame, std::span<const Rect> workAreas, size_t primary);

}  // namespace brenvo
