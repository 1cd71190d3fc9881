#pragma once
// Runs the real medevac binary with arguments and collects what it prints.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace platform::testing {

struct RunResult {
    int exitCode;
    std::string output;  // standard output and standard error together
};

inline RunResult RunMedevac(const std::string& arguments) {
    std::string command = std::string(MEDEVAC_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string output;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace platform::testing
