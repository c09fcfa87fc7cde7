#pragma once

// Installing an update on this platform: the verified package is the new program file. It
// replaces the running one in a single rename, and the new program is started.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace brenvo::services {

// The file the running process was started from.
std::filesystem::path runningProgramPath();
// The running process's arguments after the program name.
std::vector<std::string> runningProgramArguments();

// Empty on success, else why the program file was left as it was.
std::string replaceProgramFile(const std::filesystem::path& program,
                               std::span<const unsigned char> package);

// Starts `program` with `args` as a process of its own; empty on success.
std::string startProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& args);

}  // namespace brenvo::services
