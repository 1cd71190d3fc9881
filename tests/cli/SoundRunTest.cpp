// The sounds of a scripted run on a test course, from the command line: every one traced in the order a
// player hears it, and the mixed sound recorded as a WAV, loud where a sound plays, silent where none does,
// never clipped. The switches of the settings as the run stores and reads them.

#include "platform/audio/Mixer.h"
#include "platform/audio/WavFile.h"
#include "support/MapNine.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "support/TraceFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;
using platform::testing::RunMedevac;
using platform::testing::RunResult;
using platform::testing::TempFolder;
using platform::testing::TraceFile;

// Level 1's start on a course of our own, as map 9, all in the lane: five soldiers, barrels, three soldiers,
// a ramp, a grenade post beside the lane whose bomb lands ahead of the runner, four more soldiers, the finish
// line, the beds and the end.
struct SoundCourse : platform::testing::MapNine {
    SoundCourse() {
        json level = LevelOne();
        json children = json::array();
        for (json& child : level["children"]) {
            if (child["name"] == "Pieces" || child["name"] == "Finish" || child["name"] == "Dressing") continue;
            if (child["name"] == "Soldiers") {
                child["children"] = json::array();
                int i = 0;
                for (double z : {10.0, 11.5, 13.0, 14.5, 16.0, 26.0, 27.5, 29.0, 30.5, 44.0, 45.5, 47.0, 48.5, 50.0, 66.0,
                                 67.5, 69.0, 70.5})
                    child["children"].push_back({{"template", "Characters/Soldier"},
                                                 {"name", "Soldier " + std::to_string(i++)},
                                                 {"position", {0, 0.3, z}}});
            }
            children.push_back(child);
        }
        for (auto [piece, x, z] : {std::tuple{"Pieces/Barrels", 0, 20}, {"Pieces/Ramp", 0, 36}, {"Pieces/GrenadePost", 7, 58},
                                   {"Pieces/FinishLine", 0, 80}, {"Pieces/FinishArea", 0, 80}, {"Pieces/CourseEnd", 0, 210}})
            children.push_back({{"template", piece}, {"position", {x, 0, z}}});
        level["children"] = children;
        Write(level);

        // A touch that starts the race; after the first knock off the barrels a drag left round them and back
        // into the lane; at the won screen a tap on the next-level button.
        std::string script = "0.5 down 270 800\n";
        int x = 270;
        for (double start : {3.2, 4.6}) {
            const int step = start < 4 ? -6 : 6;
            for (int i = 1; i <= 30; ++i) script += Time(start + i / 60.0) + " move " + std::to_string(x += step) + " 800\n";
        }
        script += "5.5 up\n15 down 270 750\n15.02 up\n";
        dir.Write("script.txt", script);
    }

    static std::string Time(double seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", seconds);
        return text;
    }

    // The scripted run until the level after the won one is entered, with its own data folder.
    RunResult Run(const std::string& name, const std::string& options = "") const {
        return RunMedevac("--headless --frames 3000 --levels 1 --map 9 --seed 3 --assets " + root.string() +
                          " --data-dir " + (dir / name).string() + " --trace " + (dir / (name + ".jsonl")).string() +
                          " --input " + (dir / "script.txt").string() + " " + options);
    }
    // Preferences stored in the data folder of the run `name` before it starts.
    void Store(const std::string& name, const json& values) const { dir.Write(name + "/prefs.json", values.dump()); }
};

std::vector<json> Sounds(const std::vector<json>& lines) {
    std::vector<json> sounds;
    for (const json& line : lines)
        if (line["kind"] == "event" && line["event"] == "sound") sounds.push_back(line);
    return sounds;
}

// The names in order, a run of the same one as the name and how many: ("pickup", 5).
std::vector<std::pair<std::string, int>> Runs(const std::vector<json>& sounds) {
    std::vector<std::pair<std::string, int>> runs;
    for (const json& sound : sounds) {
        std::string name = sound["args"]["name"];
        if (!runs.empty() && runs.back().first == name) ++runs.back().second;
        else runs.emplace_back(name, 1);
    }
    return runs;
}

TEST(SoundRun, EverySoundIsTracedInTheOrderItIsHeard) {
    SoundCourse course;
    RunResult result = course.Run("heard");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<json> lines = course.Trace("heard");
    // The music from the level's entry; two knocks off the barrels, after which the drag takes the runner
    // round them; the ramp; the bomb landing ahead and its blast reaching the runner; five beds; the won
    // screen; the next-level button and the coins that arrive before the next level comes with its music.
    using Heard = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(Runs(Sounds(lines)), (Heard{{"music", 1}, {"pickup", 5}, {"hit", 1}, {"knock", 1}, {"hit", 1}, {"knock", 1},
                                          {"pickup", 3}, {"jump", 1}, {"knock", 1}, {"bomb_land", 1}, {"pickup", 4},
                                          {"blast", 1}, {"knock", 1}, {"pickup", 2}, {"bed", 5}, {"won", 1}, {"button", 1},
                                          {"coin", 18}, {"music", 1}}));

    // Each sound in the frame of what it sounds for, where the trace shows that.
    auto causeInFrame = [&](const json& sound) {
        const std::string name = sound["args"]["name"];
        for (const json& line : lines) {
            if (line["frame"] != sound["frame"]) continue;
            const json& args = line.contains("args") ? line["args"] : json::object();
            const bool stack = line["kind"] == "event" && line["event"] == "stack";
            if (name == "pickup" && stack && args["op"] == "put") return true;
            if ((name == "knock" || name == "hit") && stack && args["op"] == "hold") return true;
            if (name == "bed" && line["event"] == "bed" && args["laid"] > 0) return true;
            if (name == "jump" && line["event"] == "runner" && args["to"] == "JUMP") return true;
            if (name == "blast" && line["kind"] == "log" && line["text"] == "Grenades exploded .....") return true;
            if (name == "won" && line["event"] == "status" && args["to"] == "SETTLE") return true;
            if (name == "music" && line["event"] == "status" && args["to"] == "WAITIING") return true;
        }
        return name == "bomb_land" || name == "button" || name == "coin";
    };
    for (const json& sound : Sounds(lines)) EXPECT_TRUE(causeInFrame(sound)) << sound.dump();
}

// The root mean square of the samples from `from` seconds for `seconds`, 0 to 1.
double Loudness(const platform::SoundData& sound, double from, double seconds) {
    const auto first = static_cast<size_t>(from * sound.sampleRate);
    const size_t last = std::min(sound.samples.size(), static_cast<size_t>((from + seconds) * sound.sampleRate));
    double sum = 0;
    for (size_t i = first; i < last; ++i) sum += static_cast<double>(sound.samples[i]) * sound.samples[i];
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0;
}

TEST(SoundRun, TheRecordingIsLoudWhereASoundPlaysSilentWhereNoneDoesAndNeverClipped) {
    SoundCourse course;
    course.Store("recorded", json{{"MUSIC", 0}});  // the music would cover every gap
    RunResult result = course.Run("recorded", "--record-audio " + (course.dir / "mix.wav").string());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::string error;
    std::optional<platform::SoundData> mix = platform::ReadWav(course.dir / "mix.wav", error);
    ASSERT_TRUE(mix) << error;
    std::vector<json> lines = course.Trace("recorded");
    std::vector<json> sounds = Sounds(lines);
    ASSERT_GT(sounds.size(), 40u);
    for (const json& sound : sounds) EXPECT_NE(sound["args"]["name"], "music");

    // As long as the run's game time, to the sample.
    const double seconds = lines.back()["time"];
    EXPECT_NEAR(static_cast<double>(mix->samples.size()), seconds * platform::Mixer::SampleRate, 1.0);

    // Never at full scale: the limiter holds the loudest moment (the hit and the knock together) at its
    // ceiling.
    float peak = 0;
    for (float sample : mix->samples) peak = std::max(peak, std::abs(sample));
    EXPECT_LE(peak, platform::Mixer::Ceiling + 1.0f / 32767);
    EXPECT_GT(peak, 0.5f);

    // Loud in the first 30 ms of every sound: the quietest, a coin, is about 0.1.
    for (const json& sound : sounds) {
        const double at = sound["time"];
        EXPECT_GT(Loudness(*mix, at, 0.03), 0.05) << sound.dump();
    }
    // Silent before the first sound, and again once the won screen's tune has died away before the button.
    auto timeOf = [&](const std::string& name) {
        for (const json& sound : sounds)
            if (sound["args"]["name"] == name) return sound["time"].get<double>();
        return 0.0;
    };
    const double first = sounds.front()["time"], won = timeOf("won"), button = timeOf("button");
    EXPECT_EQ(Loudness(*mix, 0, first - 0.01), 0.0);
    ASSERT_GT(button - won, 1.3);
    EXPECT_EQ(Loudness(*mix, won + 1.15, button - won - 1.2), 0.0);
}

TEST(SoundRun, InAWindowTheMixGoesToSdlsAudioDevice) {
    // SDL's "disk" driver stands in for a sound card: it writes what the device is fed to a file, as 32-bit
    // floats, one channel at 44.1 kHz, the format the game asks for.
    TempFolder dir;
    const std::filesystem::path played = dir / "played.raw";
    RunResult result = platform::testing::RunCommand(
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + played.string() + " " + MEDEVAC_BINARY +
        " --frames 90 --assets " + MEDEVAC_BUILD_ASSETS + " --data-dir " + (dir / "data").string());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("audio:"), std::string::npos) << result.output;
    const std::string bytes = platform::testing::ReadBytes(played);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    ASSERT_GT(samples.size(), static_cast<size_t>(platform::Mixer::SampleRate)) << "a second at least";
    // The music, faded in, under the ceiling.
    platform::SoundData mix{platform::Mixer::SampleRate, samples};
    EXPECT_GT(Loudness(mix, mix.seconds() - 0.5, 0.5), 0.02);
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::abs(sample));
    EXPECT_LE(peak, platform::Mixer::Ceiling);
}

bool AnyAndroidCall(const std::vector<json>& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const json& line) { return line["kind"] == "call" && line["service"] == "android"; });
}

TEST(SoundRun, WithHapticsOffNoVibrationCallLeavesTheProcess) {
    SoundCourse course;
    ASSERT_EQ(course.Run("haptics").exitCode, 0);
    EXPECT_TRUE(AnyAndroidCall(course.Trace("haptics"))) << "the pickups and the beds vibrate";
    course.Store("quiet", json{{"HAPTICS", 0}});
    ASSERT_EQ(course.Run("quiet").exitCode, 0);
    std::vector<json> lines = course.Trace("quiet");
    EXPECT_FALSE(AnyAndroidCall(lines));
    EXPECT_EQ(Runs(Sounds(lines)), Runs(Sounds(course.Trace("haptics")))) << "only the vibration is gone";
}

// The settings panel in a run: the gear, the sound and music switches, then done; at 540 x 960 the gear's
// middle is at (48, 55) and the switches' at x 380, sound at y 455 and music at y 535, done at (270, 617).
const char* const SwitchSoundAndMusicOff = "0.5 down 48 55\n0.52 up\n0.8 down 380 455\n0.82 up\n"
                                           "1.1 down 380 535\n1.12 up\n1.4 down 270 617\n1.42 up\n";

std::vector<json> Statuses(const std::vector<json>& lines) {
    std::vector<json> statuses;
    for (const json& line : lines)
        if (line["kind"] == "event" && line["event"] == "status") statuses.push_back(line["args"]["to"]);
    return statuses;
}

TEST(SettingsRun, SwitchesSetOnThePanelAreStoredAtOnceAndHoldAfterARestart) {
    TempFolder dir;
    dir.Write("settings.txt", SwitchSoundAndMusicOff);
    auto run = [&](const std::string& name, const std::string& input) {
        return RunMedevac("--headless --frames 120 --seed 1 --assets " + std::string(MEDEVAC_BUILD_ASSETS) +
                          " --data-dir " + (dir / "data").string() + " --trace " + (dir / (name + ".jsonl")).string() +
                          input);
    };
    RunResult first = run("first", " --input " + (dir / "settings.txt").string());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::vector<json> lines = TraceFile::ReadLines(dir / "first.jsonl");
    // Written through as each switch is pressed, each under its own key.
    std::vector<std::pair<std::string, int>> written;
    for (const json& line : lines)
        if (line["kind"] == "call" && line["call"] == "SetInt") written.emplace_back(line["args"]["key"], line["args"]["value"]);
    EXPECT_EQ(written, (std::vector<std::pair<std::string, int>>{{"SOUND", 0}, {"MUSIC", 0}}));
    // The music and the gear's click; with the sound switched off, no click after.
    std::vector<std::string> heard;
    for (const json& sound : Sounds(lines)) heard.push_back(sound["args"]["name"]);
    EXPECT_EQ(heard, (std::vector<std::string>{"music", "button"}));
    EXPECT_EQ(Statuses(lines), (std::vector<json>{"NONE", "WAITIING"})) << "the taps on the panel start no race";

    // The next start reads them back: no music, no sound, though a tap starts the race.
    dir.Write("start.txt", "0.5 down 270 800\n0.52 up\n");
    ASSERT_EQ(run("second", " --input " + (dir / "start.txt").string()).exitCode, 0);
    std::vector<json> again = TraceFile::ReadLines(dir / "second.jsonl");
    EXPECT_TRUE(Sounds(again).empty());
    EXPECT_EQ(Statuses(again).back(), "GAMING");
    json stored = json::parse(platform::testing::ReadBytes(dir / "data/prefs.json"));
    EXPECT_EQ(stored["SOUND"], 0);
    EXPECT_EQ(stored["MUSIC"], 0);
    EXPECT_FALSE(stored.contains("HAPTICS")) << "a switch never pressed is not stored";
}

TEST(SettingsRun, ADamagedOrMissingSwitchCountsAsOnWithAWarningNamingItsKey) {
    TempFolder dir;
    // Out of range, and a switch missing altogether; the other keys of the file are kept as they are.
    dir.Write("data/prefs.json", json{{"SOUND", 7}, {"MUSIC", -2}, {"GOLD", 40}}.dump());
    RunResult result = RunMedevac("--headless --frames 30 --seed 1 --assets " + std::string(MEDEVAC_BUILD_ASSETS) +
                                  " --data-dir " + (dir / "data").string() + " --trace " + (dir / "trace.jsonl").string());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<json> lines = TraceFile::ReadLines(dir / "trace.jsonl");
    std::vector<std::string> warnings;
    for (const json& line : lines)
        if (line["kind"] == "log" && line["level"] == "warning") warnings.push_back(line["text"]);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "preferences: 'SOUND' holds 7, neither 0 (off) nor 1 (on); it counts as on",
                            "preferences: 'MUSIC' holds -2, neither 0 (off) nor 1 (on); it counts as on"}));
    ASSERT_EQ(Sounds(lines).size(), 1u);
    EXPECT_EQ(Sounds(lines)[0]["args"]["name"], "music");
    json stored = json::parse(platform::testing::ReadBytes(dir / "data/prefs.json"));
    EXPECT_EQ(stored, (json{{"SOUND", 7}, {"MUSIC", -2}, {"GOLD", 40}})) << "nothing lost";
}

}  // namespace
