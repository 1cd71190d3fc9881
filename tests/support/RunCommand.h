#pragma once
// Runs a program of the build through the shell and collects what it prints. A run that outlives its time
// limit is killed and reported as such, so that a hang fails its test instead of stalling the suite; a run may
// also be sent a signal after a delay, as a user stopping it would.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace platform::testing {

struct RunResult {
    int exitCode;        // -1 when the program did not exit by itself
    std::string output;  // standard output and standard error together
    int signal = 0;      // the signal that ended the program, 0 when it exited
    bool timedOut = false;
};

struct RunLimits {
    std::chrono::milliseconds timeLimit{std::chrono::minutes(10)};
    // A signal sent to the program once it has run this long.
    std::optional<std::pair<int, std::chrono::milliseconds>> signalAfter;
};

inline RunResult RunCommand(const std::string& command, const RunLimits& limits = {}) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {-1, "pipe failed"};
    pid_t child = ::fork();
    if (child < 0) return {-1, "fork failed"};
    if (child == 0) {
        // Its own process group, so that the signals reach the program and whatever it started.
        ::setpgid(0, 0);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        // The shell becomes the program, through env so that a command may start with variable settings.
        ::execl("/bin/sh", "sh", "-c", ("exec env " + command).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(child, child);
    ::close(pipeEnds[1]);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::optional<Clock::time_point> signalAt;
    if (limits.signalAfter) signalAt = start + limits.signalAfter->second;
    RunResult result{-1, ""};
    std::array<char, 4096> buffer{};
    for (;;) {
        Clock::time_point now = Clock::now();
        if (signalAt && now >= *signalAt) {
            ::kill(-child, limits.signalAfter->first);
            signalAt.reset();
        }
        if (now - start >= limits.timeLimit) {
            ::kill(-child, SIGKILL);
            result.timedOut = true;
            break;
        }
        Clock::time_point wake = signalAt ? std::min(*signalAt, start + limits.timeLimit) : start + limits.timeLimit;
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(std::min<long long>(wait, 1000))) <= 0) continue;
        ssize_t n = ::read(pipeEnds[0], buffer.data(), buffer.size());
        if (n <= 0) break;  // the program and everything it started closed the output
        result.output.append(buffer.data(), static_cast<size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// The game binary with these arguments.
inline RunResult RunMedevac(const std::string& arguments, const RunLimits& limits = {}) {
    return RunCommand(std::string(MEDEVAC_BINARY) + " " + arguments, limits);
}

}  // namespace platform::testing
