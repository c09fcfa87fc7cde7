#pragma once

// How the page reaches the host.
//
//   const value = await window.webkit.messageHandlers.brenvo.postMessage(
//       {id: 7, cmd: "fs.readTextFile", args: {path: "/home/me/a.txt"}});
//
// The promise resolves with the command's JSON value, or rejects with its error text. The page is
// served from kAppOrigin (kAppScheme://kAppHost/...); a call from any other address is refused.

#include <string_view>

namespace brenvo {

inline constexpr std::string_view kMessageHandlerName = "brenvo";
inline constexpr std::string_view kAppScheme = "brenvo";
inline constexpr std::string_view kAppHost = "localhost";
inline constexpr std::string_view kAppOrigin = "brenvo://localhost";

}  // namespace brenvo
