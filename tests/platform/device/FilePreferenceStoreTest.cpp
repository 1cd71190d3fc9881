/*
 * Checks that integer preferences kept in a JSON file survive reopening, and that a bad file or
 * folder costs neither the old bytes nor the values of the current run. A store loads its file
 * when it is constructed and saves on writes, so a second store on the same path plays the part of
 * a restart. Damaged files are moved to a numbered name beside the original and reported in one
 * warning. The tests therefore compare three things: values, the names and bytes in the folder,
 * and the captured warnings.
 */
#include "platform/app/Log.h"
#include "platform/device/FilePreferenceStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace platform {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Lines of other levels are left out, so the counts in the tests concern warnings alone.
std::vector<LogLine> Warnings(const LogCapture& log) {
    std::vector<LogLine> warnings;
    for (const LogLine& line : log.lines())
        if (line.level == LogLevel::Warning) warnings.push_back(line);
    return warnings;
}

// Looks for the path in the form that Quoted gives it, so a message holding it in some other form
// does not count.
bool Mentions(const std::string& text, const std::filesystem::path& path) {
    return text.find(testing::Quoted(path)) != std::string::npos;
}

TEST(FilePreferenceStore, ValuesSurviveARestart) {
    TempFolder folder;
    LogCapture log;
    {
        FilePreferenceStore store(folder / "prefs.json");
        store.SetInt("LEVELID", 2);
        store.SetInt("GOLD", -40);
        // The second write to GOLD must win: the reopened store has to give 130, not -40.
        store.SetInt("GOLD", 130);
    }
    FilePreferenceStore reopened(folder / "prefs.json");
    EXPECT_EQ(2, reopened.GetInt("LEVELID", 1));
    EXPECT_EQ(130, reopened.GetInt("GOLD", 0));
    EXPECT_FALSE(reopened.HasKey("LASTLEVELID"));
    EXPECT_TRUE(Warnings(log).empty());
    // Nothing is left beside the file, not even the temporary file of the last write.
    EXPECT_EQ(std::vector<std::string>{"prefs.json"}, folder.Names());
}

TEST(FilePreferenceStore, ReadingAMissingKeyGivesTheDefaultAndWritesNothing) {
    TempFolder folder;
    LogCapture log;
    FilePreferenceStore store(folder / "prefs.json");
    EXPECT_EQ(0, store.GetInt("GOLD", 0));
    EXPECT_EQ(1, store.GetInt("LEVELID", 1));
    EXPECT_FALSE(store.HasKey("LASTLEVELID"));
    // Deleting a key that is not there must not create the file either, as the empty folder shows.
    store.DeleteKey("GOLD");
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(FilePreferenceStore, DeletedKeysStayDeletedAfterARestart) {
    TempFolder folder;
    {
        FilePreferenceStore store(folder / "prefs.json");
        store.SetInt("GOLD", 5);
        store.SetInt("LEVELID", 3);
        store.DeleteKey("GOLD");
        EXPECT_FALSE(store.HasKey("GOLD"));
    }
    // GOLD was saved before it was deleted, so its absence here shows that the deletion reached
    // the file too.
    FilePreferenceStore reopened(folder / "prefs.json");
    EXPECT_FALSE(reopened.HasKey("GOLD"));
    EXPECT_EQ(3, reopened.GetInt("LEVELID", 1));
}

TEST(FilePreferenceStore, LoadsTheWholeThirtyTwoBitRange) {
    TempFolder folder;
    // Both ends of int32_t must load, while -2147483649, one below, is refused in the table of
    // damaged files. The blanks, the tab and the line breaks are legal JSON, and -0 counts as an
    // integer.
    WriteBytes(folder / "prefs.json", "\n { \"MAX\" : 2147483647,\n\t\"MIN\": -2147483648, \"ZERO\": -0 }\n");
    LogCapture log;
    FilePreferenceStore store(folder / "prefs.json");
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), store.GetInt("MAX", 0));
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), store.GetInt("MIN", 0));
    EXPECT_TRUE(store.HasKey("ZERO"));
    EXPECT_TRUE(log.lines().empty());
}

// The bytes are a std::string because some cases contain zero bytes, at which a C string would
// end.
struct DamagedFile {
    const char* name;
    std::string bytes;
    const char* fault;  // part of the warning that says what is wrong
};

// The explicit length 15 keeps the zeros in the string: 11 characters of JSON and 4 zero bytes.
// That case must be reported as zero bytes and not as invalid JSON, so the more telling fault
// wins. Each fault text must be a part of the warning, so rewording a message in the store means
// changing it here.
const std::vector<DamagedFile> kDamagedFiles = {
    {"empty", "", "empty"},
    {"zero-filled", std::string(512, '\0'), "zero bytes"},
    {"zeros after the object", std::string("{\"GOLD\": 1}\0\0\0\0", 15), "zero bytes"},
    {"truncated", "{\n  \"GOLD\": 120,\n  \"LEVE", "not valid JSON"},
    {"garbage bytes", "\x89PNG\r\n\x1a\n\xff\xfe\x01\x7f", "not valid JSON"},
    {"invalid UTF-8 in a key", "{\"GO\xc3\x28LD\": 1}", "not valid JSON"},
    {"trailing content", "{\"GOLD\": 1} {}", "not valid JSON"},
    {"array instead of object", "[1, 2, 3]", "not a JSON object"},
    {"bare number", "7", "not a JSON object"},
    {"string value", "{\"GOLD\": \"120\"}", "the value of 'GOLD' is not an integer"},
    {"fractional value", "{\"GOLD\": 1.5}", "the value of 'GOLD' is not an integer"},
    {"null value", "{\"LEVELID\": 2, \"GOLD\": null}", "the value of 'GOLD' is not an integer"},
    {"nested object", "{\"GOLD\": {\"value\": 1}}", "the value of 'GOLD' is not an integer"},
    {"above the 32-bit range", "{\"GOLD\": 3000000000}", "the value of 'GOLD' is outside the 32-bit range"},
    {"below the 32-bit range", "{\"GOLD\": -2147483649}", "the value of 'GOLD' is outside the 32-bit range"},
    {"duplicate key", "{\"GOLD\": 1, \"LEVELID\": 2, \"GOLD\": 3}", "the key 'GOLD' appears twice"},
};

// Each case goes through three stages: the damaged file is set aside, a write creates a healthy
// file that loads again, and a second damaged file is set aside under the next number.
TEST(FilePreferenceStore, ADamagedFileIsSetAsideUntouchedAndTheStoreStartsFromDefaults) {
    for (const DamagedFile& damaged : kDamagedFiles) {
        SCOPED_TRACE(damaged.name);
        TempFolder folder;
        auto path = folder / "prefs.json";
        auto firstAside = folder / "prefs.json.damaged-1";
        WriteBytes(path, damaged.bytes);

        // Capturing must begin before the store exists, because the warning comes from its
        // constructor.
        LogCapture log;
        {
            FilePreferenceStore store(path);
            EXPECT_FALSE(store.HasKey("GOLD"));
            EXPECT_FALSE(store.HasKey("LEVELID"));
            // One bad entry discards the whole file. The null case holds a valid LEVELID of 2, yet
            // the default 1 is returned.
            EXPECT_EQ(1, store.GetInt("LEVELID", 1));
            auto warnings = Warnings(log);
            ASSERT_EQ(1u, warnings.size());
            EXPECT_TRUE(Mentions(warnings[0].text, path)) << warnings[0].text;
            EXPECT_TRUE(Mentions(warnings[0].text, firstAside)) << warnings[0].text;
            EXPECT_NE(std::string::npos, warnings[0].text.find(damaged.fault)) << warnings[0].text;
            // The files hold raw bytes such as line breaks, and none may reach the log line. The
            // cast matters where char is signed: a byte like 0xC3 would be negative and be taken
            // for a control character.
            EXPECT_TRUE(std::none_of(warnings[0].text.begin(), warnings[0].text.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
            // The original bytes now sit under the new name and the old name is free until the
            // next write.
            EXPECT_EQ(damaged.bytes, ReadBytes(firstAside));
            EXPECT_FALSE(std::filesystem::exists(path));

            store.SetInt("GOLD", 9);
        }
        FilePreferenceStore healed(path);
        EXPECT_EQ(9, healed.GetInt("GOLD", 0));

        // Damaged again: the first set-aside file is kept and the new one gets the next name.
        WriteBytes(path, damaged.bytes + "x");
        // Forgets the warning of the first load, so that the count of one below belongs to the
        // second.
        log.Clear();
        FilePreferenceStore again(path);
        EXPECT_FALSE(again.HasKey("GOLD"));
        auto secondAside = folder / "prefs.json.damaged-2";
        ASSERT_EQ(1u, Warnings(log).size());
        EXPECT_TRUE(Mentions(Warnings(log)[0].text, secondAside)) << Warnings(log)[0].text;
        EXPECT_EQ(damaged.bytes, ReadBytes(firstAside));
        // The added x tells the two files apart and leaves the contents damaged: "7" becomes "7x",
        // for example.
        EXPECT_EQ(damaged.bytes + "x", ReadBytes(secondAside));
    }
}

TEST(FilePreferenceStore, SetAsideNeverReplacesAFileAlreadyThere) {
    TempFolder folder;
    auto path = folder / "prefs.json";
    WriteBytes(folder / "prefs.json.damaged-1", "older");
    // With 1 and 3 taken, the new file must get 2, the first free number, and not 4, the one after
    // the highest.
    WriteBytes(folder / "prefs.json.damaged-3", "oldest");
    // This is valid JSON but not an object, which is enough to count as damaged.
    WriteBytes(path, "[]");
    LogCapture log;
    FilePreferenceStore store(path);
    EXPECT_EQ("older", ReadBytes(folder / "prefs.json.damaged-1"));
    EXPECT_EQ("[]", ReadBytes(folder / "prefs.json.damaged-2"));
    EXPECT_EQ("oldest", ReadBytes(folder / "prefs.json.damaged-3"));
}

TEST(FilePreferenceStore, AFolderThatCannotBeWrittenKeepsTheValuesInMemoryWithOneWarning) {
    TempFolder folder;
    auto gone = folder / "gone";
    std::filesystem::create_directory(gone);
    auto path = gone / "prefs.json";
    FilePreferenceStore store(path);
    // remove deletes a folder only when it is empty, which it is because opening a store writes
    // nothing. From here on saving fails.
    std::filesystem::remove(gone);

    LogCapture log;
    store.SetInt("GOLD", 10);
    store.SetInt("LEVELID", 4);
    EXPECT_EQ(10, store.GetInt("GOLD", 0));
    EXPECT_EQ(4, store.GetInt("LEVELID", 1));
    auto warnings = Warnings(log);
    // Two writes fail, but the second adds no warning.
    ASSERT_EQ(1u, warnings.size());
    // Searches for the bare path, so a longer name that begins with it would match as well.
    EXPECT_NE(std::string::npos, warnings[0].text.find(path.string())) << warnings[0].text;

    // Once the folder is back, the next write saves everything kept in the meantime.
    std::filesystem::create_directory(gone);
    // A write saves the full set of values, not just the key being set, so 10 and 4 reach the file
    // along with 5.
    store.SetInt("LASTLEVELID", 5);
    FilePreferenceStore reopened(path);
    EXPECT_EQ(10, reopened.GetInt("GOLD", 0));
    EXPECT_EQ(4, reopened.GetInt("LEVELID", 1));
    EXPECT_EQ(5, reopened.GetInt("LASTLEVELID", 1));
}

TEST(FilePreferenceStore, AFileThatCannotBeReadIsLeftAloneAndTheValuesLiveInMemory) {
    TempFolder folder;
    // A folder where the file should be: it can be neither read nor replaced.
    auto path = folder / "prefs.json";
    std::filesystem::create_directory(path);
    LogCapture log;
    FilePreferenceStore store(path);
    store.SetInt("GOLD", 3);
    EXPECT_EQ(3, store.GetInt("GOLD", 0));
    auto warnings = Warnings(log);
    // The capture spans both the failed load and the later SetInt, so the write must not add a
    // second warning.
    ASSERT_EQ(1u, warnings.size());
    EXPECT_TRUE(Mentions(warnings[0].text, path)) << warnings[0].text;
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // The folder was not set aside as damaged, and no temporary file stayed behind.
    EXPECT_EQ(std::vector<std::string>{"prefs.json"}, folder.Names());
}

}  // namespace
}  // namespace platform
