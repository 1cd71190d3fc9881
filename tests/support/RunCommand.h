#pragma once
// Runs a program of the build through the shell and collects what it prints.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace platform::testing {

struct RunResult {
    int exitCode;
    std::string output;  // standard output and standard error together
};

inline RunResult RunCommand(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string output;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The game binary with these arguments.
inline RunResult RunMedevac(const std::string& arguments) { return RunCommand(std::string(MEDEVAC_BINARY) + " " + arguments); }

}  // namespace platform::testing
