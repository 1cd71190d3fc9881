// The medevac program given damaged assets, odd files and extreme values, as a careless or hostile user
// would: each case ends with a clear message and its exit status (or a sound run), never a crash, a hang or
// a false success. Large inputs are small stand-ins that reach the same limits.

#include "platform/render/Screenshot.h"

#include "support/RunCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::testing::RunLimits;
using platform::testing::RunMedevac;
using platform::testing::RunResult;
using platform::testing::TempFolder;

// A run's folders: "assets" (a copy of the build's whole asset folder, or a small one of the project
// settings, an empty first scene and what the case adds), "data" for the saves, and room for other files.
struct Folders {
    // Declared before the two paths, which are built from it in the order of declaration. Neither
    // folder is created here: a case's set-up makes the assets, and makes the data folder only
    // when it has to put something there before the run.
    TempFolder dir;
    fs::path assets = dir / "assets";
    fs::path data = dir / "data";

    void Write(const std::string& relative, const std::string& content) const { dir.Write("assets/" + relative, content); }
};

// Copies everything, for a case whose scene needs the real assets; the others use the small set
// below.
void CopyBuildAssets(const Folders& f) { fs::copy(MEDEVAC_BUILD_ASSETS, f.assets, fs::copy_options::recursive); }

// The settings are the build's own and name Scenes/Main.json as the first scene, so that scene has
// to exist even though it is empty. Creating Resources first also creates the asset folder that
// the settings are copied into. Helpers that replace one of these files must call this before they
// write.
void SmallAssets(const Folders& f) {
    fs::create_directories(f.assets / "Resources");
    fs::copy_file(fs::path(MEDEVAC_BUILD_ASSETS) / "ProjectSettings.json", f.assets / "ProjectSettings.json");
    f.Write("Scenes/Main.json", R"({"objects": []})");
}

const fs::path BuiltFont = fs::path(MEDEVAC_BUILD_ASSETS) / "Resources/GUI/Fonts/DejaVuSans.ttf";

std::string Repeated(std::string_view piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Opening a FIFO for reading normally waits for a writer, and none comes here, so a program that
// opened it without looking at its type would hang until the time limit. A failed set-up throws,
// which gtest reports as a failure of the test.
void MakeFifo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed for " + path.string());
}

// A file of `bytes` that takes no room on the disk.
void MakeSparse(const fs::path& path, uintmax_t bytes) {
    // The folder and an empty file have to exist before resize_file can stretch the file. The
    // added length reads as zero bytes and, on file systems with sparse files, takes up no blocks.
    fs::create_directories(path.parent_path());
    platform::testing::WriteBytes(path, "");
    fs::resize_file(path, bytes);
}

struct HostileCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(const Folders&)> prepare;
    // The options; {assets}, {data} and {dir} stand for the run's folders.
    std::string arguments;
    // In the table, 2 goes with an option or an input script that is refused, 1 with a failed
    // check, a scene or settings that do not load, or a file that cannot be written, and 0 with a
    // run that carries on.
    int exitCode;
    std::string says;  // a part of the output
    std::optional<int> signal = std::nullopt;  // sent a second into the run
};

// Turns {data}/x into the real path of the data folder followed by /x, for as many places as the
// key appears. The search starts again from the front after each replacement, so it ends only as
// long as a folder's path does not contain the key itself. The paths go in without quotes, and the
// result passes through a shell, as the printf in one case's scene name shows.
std::string Expanded(std::string text, const Folders& f) {
    for (auto [key, value] : {std::pair{"{assets}", f.assets}, {"{data}", f.data}, {"{dir}", f.dir.path()}})
        for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, std::string_view(key).size(), value.string());
    return text;
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, EndsWithAClearMessageAndItsStatus) {
    const HostileCase& c = GetParam();
    Folders folders;
    c.prepare(folders);
    RunLimits limits;
    // Turns a hang into a failure instead of blocking the whole test program.
    limits.timeLimit = std::chrono::seconds(120);
    if (c.signal) limits.signalAfter = std::pair{*c.signal, std::chrono::milliseconds(1000)};
    RunResult result = RunMedevac(Expanded(c.arguments, folders), limits);
    // Screenshots need a GL context even without a window. Where none can be made, the run ends
    // for that reason and not the one under test, so the case is skipped before its status is
    // judged.
    if (result.output.find("cannot render offscreen") != std::string::npos)
        GTEST_SKIP() << "no GL context can be made here: " << result.output;
    // A hang and a death by signal are ruled out first, as the exit status means nothing after
    // either. The cases that send SIGTERM or SIGINT also expect signal 0 here: the program has to
    // catch the signal, finish its run and exit with 0 by itself.
    ASSERT_FALSE(result.timedOut) << result.output;
    ASSERT_EQ(result.signal, 0) << result.output;
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
}

// Writes only the description of the font; the case adds the font file, or leaves the description
// pointing at something else.
void WithFont(const Folders& f, const std::string& json) {
    SmallAssets(f);
    f.Write("Resources/GUI/Fonts/Face.json", json);
}

// The image is made last, at the path the material names, and may be anything the case can put
// there, a FIFO included.
void WithMaterialTexture(const Folders& f, const std::function<void(const fs::path&)>& makeImage) {
    SmallAssets(f);
    f.Write("Resources/Image.json", R"({"kind": "material", "mainTexture": "Image.png"})");
    makeImage(f.assets / "Resources/Image.png");
}

void WithSettings(const Folders& f, const std::string& settings) {
    SmallAssets(f);
    f.Write("ProjectSettings.json", settings);
}

// Ends in a space so that a case can append its own options. Two frames are enough to start up,
// take input and end with a status.
const std::string Run = "--headless --frames 2 --assets {assets} --data-dir {data} ";
const std::string Check = "--check-assets --assets {assets}";

// The function at the end names each test after its case, so one can be run alone by a filter that
// ends in, say, /FifoAsInput.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileInput,
    testing::Values(
        // A truncated font: the text goes without it, and the check names the table that is cut off.
        HostileCase{"TruncatedFontInAScene",
                    [](const Folders& f) {
                        CopyBuildAssets(f);
                        // A font's table directory stands at the front of the file, so the first
                        // 2000 bytes still list tables whose data has been cut off. Only the copy
                        // is overwritten, never the build's font.
                        platform::testing::WriteBytes(f.assets / "Resources/GUI/Fonts/DejaVuSans.ttf",
                                                      platform::testing::ReadBytes(BuiltFont).substr(0, 2000));
                    },
                    "--screenshot {dir}/s.png --size 54x96 --scene CanvasSandbox --assets {assets} --data-dir {data}", 0,
                    "the font's 'GPOS' table runs past the end of the file (2000 bytes)"},
        HostileCase{"TruncatedFontChecked",
                    [](const Folders& f) {
                        WithFont(f, R"({"kind": "font", "file": "Face.ttf"})");
                        platform::testing::WriteBytes(f.assets / "Resources/GUI/Fonts/Face.ttf",
                                                      platform::testing::ReadBytes(BuiltFont).substr(0, 2000));
                    },
                    Check, 1, "Resources/GUI/Fonts/Face.json: /file: the font's 'GPOS' table runs past the end"},
        // Deep nesting.
        HostileCase{"TemplateNestedTwentyThousandDeep",
                    [](const Folders& f) {
                        SmallAssets(f);
                        f.Write("Resources/Deep.json",
                                Repeated(R"({"children": [)", 20000) + "{}" + Repeated("]}", 20000));
                    },
                    Check, 1, "Resources/Deep.json: the JSON nests deeper than 256 levels at line 1, column"},
        HostileCase{"FieldValueOfNestedArrays",
                    [](const Folders& f) {
                        SmallAssets(f);
                        // Here the depth lies inside the value of one field and not in a chain of
                        // children, so the limit has to hold for values as well.
                        f.Write("Resources/Deep.json",
                                R"({"layer": )" + Repeated("[", 100000) + Repeated("]", 100000) + "}");
                    },
                    Check, 1, "Resources/Deep.json: the JSON nests deeper than 256 levels"},
        // What used to throw out of the run.
        HostileCase{"InputScriptIsAFolder", SmallAssets, Run + "--input {dir}", 2, "it is a folder"},
        HostileCase{"FontFileIsAFolder", [](const Folders& f) { WithFont(f, R"({"kind": "font", "file": "."})"); },
                    Check, 1, "Resources/GUI/Fonts/Face.json: /file: cannot read"},
        HostileCase{"LinkLoopUnderResources",
                    [](const Folders& f) {
                        SmallAssets(f);
                        // The target is relative to the link's own folder, so the link points to
                        // itself and following it fails with the system's error for too many
                        // links.
                        fs::create_directory_symlink("Loop", f.assets / "Resources/Loop");
                    },
                    Check, 1, "Resources/Loop: cannot be looked at: Too many levels of symbolic links"},
        // Writes that fail.
        HostileCase{"ScreenshotOnAFullDisk", SmallAssets,
                    "--screenshot /dev/full --size 54x96 --assets {assets} --data-dir {data}", 1,
                    "--screenshot: cannot write '/dev/full': No space left on device"},
        HostileCase{"ScreenshotIntoAKernelFile", SmallAssets,
                    "--screenshot /proc/version --size 54x96 --assets {assets} --data-dir {data}", 1,
                    "--screenshot: cannot write '/proc/version'"},
        HostileCase{"TraceOnAFullDisk", SmallAssets, Run + "--trace /dev/full", 1,
                    "--trace: cannot write '/dev/full': No space left on device"},
        // Small inputs that stand for huge ones.
        HostileCase{"ImageWiderThanTheLimit",
                    [](const Folders& f) {
                        WithMaterialTexture(f, [](const fs::path& png) {
                            // One row of 4097 pixels at 4 bytes each, 16388 bytes: one pixel over
                            // the limit of 4096 with almost no data.
                            std::vector<uint8_t> row(4097 * 4, 200);
                            std::string error;
                            if (!platform::WritePng(png, 4097, 1, row, error)) throw std::runtime_error(error);
                        });
                    },
                    Check, 1, "is 4097 x 1 pixels; a side may have at most 4096"},
        HostileCase{"EndlessDeviceAsInput", SmallAssets, Run + "--input /dev/zero", 2,
                    "cannot read '/dev/zero': it is not a regular file"},
        HostileCase{"EndlessDeviceAsPreferences",
                    [](const Folders& f) {
                        SmallAssets(f);
                        fs::create_directories(f.data);
                        // The device gives zeros without end, so reading the preferences to the
                        // end of the file would never finish. The data folder has to exist before
                        // the link can be put in it.
                        fs::create_symlink("/dev/zero", f.data / "prefs.json");
                    },
                    Run, 0, "it is not a regular file; keeping the preferences in memory"},
        HostileCase{"InputScriptOverTheLimit",
                    [](const Folders& f) {
                        SmallAssets(f);
                        // 64 x 1048576 + 1 = 67108865 bytes, one over the limit. The shift is done
                        // in uintmax_t, the type of a file size.
                        MakeSparse(f.dir / "big.txt", (uintmax_t{64} << 20) + 1);
                    },
                    Run + "--input {dir}/big.txt", 2, "it holds more than 64 MB"},
        HostileCase{"PreferencesOverTheLimit",
                    [](const Folders& f) {
                        SmallAssets(f);
                        MakeSparse(f.data / "prefs.json", (uintmax_t{1} << 20) + 1);
                    },
                    Run, 0, "it holds more than 1 MB; keeping the preferences in memory"},
        HostileCase{"TenThousandFingersInAFrame",
                    [](const Folders& f) {
                        SmallAssets(f);
                        std::string script;
                        // The last number differs on each line, so these are 10000 separate
                        // fingers, all down at the same moment and none lifted. The run reports
                        // the limit of 64 and still ends with 0.
                        for (int i = 0; i < 10000; ++i) script += "0.01 down 10 10 " + std::to_string(i) + "\n";
                        f.dir.Write("fingers.txt", script);
                    },
                    Run + "--input {dir}/fingers.txt", 0, "more than 64 fingers are down at once"},
        // FIFOs are refused, and a run always stops on SIGTERM or SIGINT.
        HostileCase{"FifoAsInput", [](const Folders& f) { SmallAssets(f); MakeFifo(f.dir / "fifo"); },
                    Run + "--input {dir}/fifo", 2, "it is not a regular file"},
        HostileCase{"FifoAsPreferences", [](const Folders& f) { SmallAssets(f); MakeFifo(f.data / "prefs.json"); },
                    Run, 0, "prefs.json': it is not a regular file"},
        HostileCase{"FifoAsScene", [](const Folders& f) { SmallAssets(f); MakeFifo(f.assets / "Scenes/Fifo.json"); },
                    Run + "--scene Fifo", 1, "Fifo.json': it is not a regular file"},
        HostileCase{"FifoAsTexture",
                    [](const Folders& f) { WithMaterialTexture(f, MakeFifo); },
                    Check, 1, "Image.png': it is not a regular file"},
        HostileCase{"SigtermStopsAnEndlessRun", SmallAssets, "--headless --assets {assets} --data-dir {data}", 0,
                    "ran ", SIGTERM},
        HostileCase{"SigintStopsAnEndlessRun", SmallAssets, "--headless --assets {assets} --data-dir {data}", 0,
                    "ran ", SIGINT},
        // Values that are sound as doubles and not as floats, and a screenshot that would take forever.
        HostileCase{"FrameTimeZeroAsAFloat", SmallAssets, Run + "--frame-time 1e-46", 2,
                    "--frame-time 1e-46: expects a number of seconds from 0.0001 to 1"},
        HostileCase{"ScreenshotAnHourOfTinyFrames", SmallAssets,
                    "--screenshot {dir}/s.png --frame-time 0.001 --at 3600 --assets {assets}", 2,
                    "takes 3600000 frames; a screenshot or a dump runs at most 216000"},
        HostileCase{"FixedTimestepZeroAsAFloat",
                    [](const Folders& f) { WithSettings(f, R"({"fixedTimestep": 1e-300})"); }, Run, 1,
                    "ProjectSettings.json: /fixedTimestep: expected a number of seconds from 0.0001 to 1"},
        HostileCase{"GravityInfiniteAsAFloat",
                    [](const Folders& f) { WithSettings(f, R"({"gravity": [0, 1e300, 0]})"); }, Run, 1,
                    "ProjectSettings.json: /gravity: expected [x, y, z]"},
        // Diagnostics.
        HostileCase{"MalformedSettingsArePlaced",
                    [](const Folders& f) { WithSettings(f, "{\n  \"tags\": [\"a\"\n  \"b\"]\n}"); }, Run, 1,
                    "ProjectSettings.json: malformed JSON at byte 22 (line 3, column 5)"},
        HostileCase{"ControlBytesOfASceneNameAreEscaped", SmallAssets, Run + "--scene \"$(printf 'A\\033[2J')\"", 1,
                    "the scene 'A\\x1b[2J' does not load"},
        HostileCase{"ABrokenMaterialGivesItsCause",
                    [](const Folders& f) {
                        SmallAssets(f);
                        f.Write("Resources/Materials/Red.json", R"({"kind": "material", "colour": "#ff0000"})");
                        // The scene names the same material twice. The message has to carry the
                        // cause, the unknown field, and not just say that there is no asset.
                        f.Write("Scenes/Red.json", R"({"objects": [{"components": [{"type": "MeshRenderer",
                            "sharedMaterials": [{"asset": "Materials/Red"}, {"asset": "Materials/Red"}]}]}]})");
                    },
                    Run + "--scene Red", 1,
                    "no asset at 'Materials/Red' (Resources/Materials/Red.json: unknown field 'colour' of a material)"},
        HostileCase{"AMissingFirstSceneIsChecked",
                    [](const Folders& f) {
                        SmallAssets(f);
                        // The settings still name this scene as the first one. Another scene stays
                        // in the folder, so the check has to look for the named file and not for
                        // just any scene.
                        fs::remove(f.assets / "Scenes/Main.json");
                        f.Write("Scenes/Other.json", R"({"objects": []})");
                    },
                    Check, 1, "ProjectSettings.json: /firstScene: there is no scene file 'Scenes/Main.json'"}),
    [](const testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

}  // namespace
