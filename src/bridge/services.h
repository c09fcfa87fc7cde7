#pragma once

// The hook between the host and its native services.
//
// The services library (src/services/, a CMake target named `brenvo_services` that links
// `brenvo_core` and, for the toolkit, `PkgConfig::GUI`) defines
//
//     void brenvo::registerServices(CommandRegistry& registry, HostContext& context);
//
// runHost calls it once, first thing, on the main thread. It adds one Command per operation the
// page calls, under the wire names of config/grants.cpp (only granted names can be reached):
//
//     registry.add({.name = "fs.readTextFile",
//                   .run = [&context](const Json& args, Reply) { ... return Result::value(text); },
//                   .validate = requireArgs({{"path", ArgType::string}}),
//                   .runOn = RunOn::worker});
//
// and may add document-start scripts and scheme routes to `context`. When the library is absent
// the host links an empty definition instead, and every call answers "unknown command".

#include "bridge/command_registry.h"
#include "bridge/host_context.h"
#include "bridge/wire.h"

namespace brenvo {

void registerServices(CommandRegistry& registry, HostContext& context);

}  // namespace brenvo
