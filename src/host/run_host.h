#pragma once

namespace brenvo {

// The whole program: services, setup step, configuration on its own thread, event loop.
// Returns the process exit code (101 when start-up or running fails).
int runHost(int argc, char** argv);

}  // namespace brenvo
