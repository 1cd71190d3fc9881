// Runs the real medevac binary and checks what a user of the command line sees.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace {

struct RunResult {
    int exitCode;
    std::string output;  // standard output and standard error together
};

RunResult RunMedevac(const std::string& arguments) {
    std::string command = std::string(MEDEVAC_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string output;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class TempDir {
public:
    TempDir() : path_(std::filesystem::temp_directory_path() / ("medevac-cli-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

TEST(MedevacBinary, RefusesBadOptionsWithExitCode2) {
    for (const char* arguments : {"--nope", "--frames", "--frames ten", "--seed -1"}) {
        RunResult result = RunMedevac(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_NE(result.output.find("medevac: "), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("--help"), std::string::npos) << result.output;
    }
}

TEST(MedevacBinary, HelpExitsCleanly) {
    RunResult result = RunMedevac("--help");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("--trace FILE"), std::string::npos);
}

TEST(MedevacBinary, HeadlessRunStopsAfterTheFramesAndWritesItsTrace) {
    TempDir dir;
    auto trace = dir / "run.jsonl";
    RunResult result = RunMedevac("--headless --frames 90 --seed 42 --trace " + trace.string());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("ran 90 frames, 1.50 s of game time"), std::string::npos) << result.output;

    std::ifstream in(trace);
    std::string first;
    ASSERT_TRUE(std::getline(in, first));
    auto start = nlohmann::json::parse(first);
    EXPECT_EQ(start["kind"], "event");
    EXPECT_EQ(start["event"], "start");
    EXPECT_EQ(start["args"]["seed"], 42);
    EXPECT_EQ(start["frame"], 0);
}

TEST(MedevacBinary, UnwritableTraceIsRefusedWithItsPath) {
    RunResult result = RunMedevac("--headless --frames 1 --trace /nonexistent-dir/run.jsonl");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("/nonexistent-dir/run.jsonl"), std::string::npos) << result.output;
}

}  // namespace
