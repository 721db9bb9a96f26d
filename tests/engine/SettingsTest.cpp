/*
 * Checks a key-value store that keeps its entries as text in a file, from typed reads and writes
 * in memory to what survives on disk. Most tests write through one Settings object and read back
 * through a fresh one on the same path, so the answer comes from the file. Saving is tried
 * directly, from a second thread, through the background writer in a child process that gets
 * killed, and through engine frames. Damaged, oversized or unwritable files must leave a usable
 * store, and a failed save must keep its changes pending.
 */
#include "engine/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TempDir.h"

using engine::Settings;
using testsupport::TempDir;

namespace {
std::string allBytes() {
    std::string bytes;
    // The counter is an int because a char cannot reach 256. The result includes the zero byte,
    // the newline, '=' and the backslash, which a line-based text format has to escape.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}
}  // namespace

TEST(Settings, TypedValuesSurviveASaveAndAReload) {
    TempDir dir;
    const std::string path = dir.file("store/settings.txt");  // the folder is made on save
    {
        Settings settings(path);
        settings.setBool("tarv.sfx", false);
        settings.setInt("key-room-lvl", -1);
        settings.setFloat("volume", 0.35f);
        settings.setString("key-datetime", "23/12/2026");
        // The key holds a separator, a backslash and a newline as well, so keys need the same
        // escaping as values.
        settings.setString("odd = key\\\n", allBytes());
        settings.setString("empty", "");
        settings.setString("unicode", "C\xc3\xa1 v\xc3\xa0ng");
        ASSERT_TRUE(settings.saveIfChanged());
    }
    Settings reloaded(path);
    EXPECT_EQ(reloaded.size(), 7u);
    EXPECT_FALSE(reloaded.getBool("tarv.sfx", true));
    EXPECT_EQ(reloaded.getInt("key-room-lvl", 5), -1);
    EXPECT_FLOAT_EQ(reloaded.getFloat("volume", 0.f), 0.35f);
    EXPECT_EQ(reloaded.getString("key-datetime", ""), "23/12/2026");
    EXPECT_EQ(reloaded.getString("odd = key\\\n", ""), allBytes());
    // The fallback "x" tells a stored empty string from an absent key.
    EXPECT_EQ(reloaded.getString("empty", "x"), "");
    EXPECT_EQ(reloaded.getString("unicode", ""), "C\xc3\xa1 v\xc3\xa0ng");
    EXPECT_EQ(reloaded.getInt("absent", 42), 42);
}

TEST(Settings, ValueReadAsAnotherKindConvertsAsItsTextReads) {
    struct Case {
        std::string text;
        int asInt;
        float asFloat;
        bool asBool;
    } cases[] = {
        {"12", 12, 12.f, true},     {"-7", -7, -7.f, true},           {"0", 0, 0.f, false},
        {"2.75", 2, 2.75f, true},   {" 500 ", 500, 500.f, true},      {"true", -1, -1.f, true},
        {"false", -1, -1.f, false}, {"abc", -1, -1.f, true},          {"12abc", -1, -1.f, true},
        {"", -1, -1.f, true},       {"99999999999", -1, 1e11f, true}, {"nan", -1, -1.f, true},
        {"1e40", -1, -1.f, true},
    };
    // Each read passes a fallback, -1 or true, which comes back when the text does not convert.
    // "2.75" is cut to 2 as an int, "12abc" is refused as a whole, "99999999999" overflows an int
    // but fits a float, and "1e40" is too large for a float. With true as the bool fallback, false
    // can come only from text that reads as false.
    Settings settings;
    for (const auto& c : cases) {
        settings.setString("k", c.text);
        EXPECT_EQ(settings.getInt("k", -1), c.asInt) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(settings.getFloat("k", -1.f), c.asFloat) << '"' << c.text << '"';
        EXPECT_EQ(settings.getBool("k", true), c.asBool) << '"' << c.text << '"';
    }
    settings.setInt("n", 500);
    EXPECT_EQ(settings.getString("n", ""), "500");
    settings.setBool("b", true);
    EXPECT_EQ(settings.getString("b", ""), "true");
}

TEST(Settings, OnlyRealChangesAreWritten) {
    TempDir dir;
    Settings settings(dir.file("s.txt"));
    EXPECT_FALSE(settings.saveIfChanged());
    settings.setInt("key-level", 1);
    EXPECT_TRUE(settings.saveIfChanged());
    EXPECT_FALSE(settings.saveIfChanged());
    settings.setInt("key-level", 1);  // same value
    EXPECT_FALSE(settings.hasUnsavedChanges());
    // Changes are judged by the stored value, not by the setter used, so writing "2" over the int
    // 1 counts.
    settings.setString("key-level", "2");
    settings.remove("missing");
    EXPECT_TRUE(settings.saveIfChanged());
    // Removing the last key is a change too. If it went unsaved, the reload below would find the
    // old entry again.
    settings.remove("key-level");
    EXPECT_TRUE(settings.saveIfChanged());
    EXPECT_EQ(Settings(dir.file("s.txt")).size(), 0u);
}

TEST(Settings, SaveLeavesNoTemporaryFileAndHonoursTheFileMode) {
    TempDir dir;
    Settings settings(dir.file("secret.txt"), 0600);
    settings.setString("k", "v");
    ASSERT_TRUE(settings.saveIfChanged());
    struct stat info {};
    ASSERT_EQ(stat(dir.file("secret.txt").c_str(), &info), 0);
    // The mask strips the file type bits from st_mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(stat(dir.file("secret.txt.tmp").c_str(), &info), 0);
}

TEST(Settings, FailedWriteKeepsTheChangesForTheNextTry) {
    TempDir dir;
    // A regular file stands where the path needs a folder, so the folder cannot be created and the
    // save has to fail.
    dir.write("blocker", "a file where a folder should be");
    Settings settings(dir.file("blocker/s.txt"));
    settings.setInt("key-so-game", 3);
    EXPECT_FALSE(settings.saveIfChanged());
    EXPECT_TRUE(settings.hasUnsavedChanges());
    EXPECT_EQ(settings.getInt("key-so-game", 0), 3);
}

TEST(Settings, EveryTruncationOrDamageOfAFileReadsAsEmpty) {
    std::map<std::string, std::string> entries{{"a", "1"}, {"key-money-game", "500"}, {"x=y", "line\nbreak"}};
    const std::string good = Settings::serialize(entries);
    std::map<std::string, std::string> parsed;
    ASSERT_TRUE(Settings::parse(good, parsed));
    EXPECT_EQ(parsed, entries);

    // Runs from the empty text up to the text lacking its last byte, so even a missing final
    // newline must be noticed.
    for (std::size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(Settings::parse(good.substr(0, length), parsed)) << "prefix of " << length;
        // parsed still holds the three good entries when the loop begins, so this shows that a
        // failed parse clears its output instead of leaving old data there.
        EXPECT_TRUE(parsed.empty());
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string flipped = good;
        // Flips one bit of each byte in turn, including those of the header and the closing line.
        // A letter merely changes case, so a hash digit written in upper case has to be refused
        // too.
        flipped[i] = static_cast<char>(flipped[i] ^ 0x20);
        EXPECT_FALSE(Settings::parse(flipped, parsed)) << "byte " << i;
    }
    // The last text differs from the one accepted below just in its first line, 2 instead of 1, so
    // the number there must match even when the rest is well formed.
    const std::string others[] = {
        "",
        allBytes(),
        "fishtable-settings 1\nend 0 0000000000000000\n",            // hash of nothing is not zero
        "fishtable-settings 1\nk=v\nk=v\nend 2 0000000000000000\n",  // duplicate key
        "fishtable-settings 2\nend 0 cbf29ce484222325\n",
    };
    for (const auto& bytes : others) EXPECT_FALSE(Settings::parse(bytes, parsed));
    EXPECT_TRUE(Settings::parse("fishtable-settings 1\nend 0 cbf29ce484222325\n", parsed));
}

TEST(Settings, DamagedFileStartsAnEmptyStoreThatSavesCleanly) {
    TempDir dir;
    dir.write("s.txt", allBytes() + allBytes());
    Settings settings;
    // A false result reports the unreadable content, yet the path stays bound: the save below
    // replaces the damaged file.
    EXPECT_FALSE(settings.setPath(dir.file("s.txt")));
    EXPECT_EQ(settings.size(), 0u);
    settings.setInt("key-level", 4);
    ASSERT_TRUE(settings.saveIfChanged());
    EXPECT_EQ(Settings(dir.file("s.txt")).getInt("key-level", 0), 4);
}

TEST(Settings, OversizedFileReadsAsEmpty) {
    TempDir dir;
    // One byte above the limit, the smallest size that has to be refused.
    dir.write("big.txt", std::string(Settings::kMaxFileBytes + 1, 'a'));
    Settings settings;
    EXPECT_FALSE(settings.setPath(dir.file("big.txt")));
    EXPECT_EQ(settings.size(), 0u);
}

TEST(Settings, AFullStoreOfTheWorstBytesStillSavesAndReadsBack) {
    TempDir dir;
    Settings settings(dir.file("s.txt"));
    const std::string controlBytes(Settings::kMaxValueBytes, '\x01');  // four bytes each once escaped
    int accepted = 0;
    while (settings.setString("k" + std::to_string(accepted), controlBytes)) ++accepted;
    ASSERT_GT(accepted, 0);
    EXPECT_FALSE(settings.setString("k0", controlBytes + "x"));  // growing a value past the total is refused too
    // A full store must still accept a smaller value for a key it already has. The entry is
    // replaced, so the number of entries stays at accepted.
    EXPECT_TRUE(settings.setString("k0", "small"));
    ASSERT_TRUE(settings.saveIfChanged());
    // Built empty and then given its path, because setPath returns whether the file was read and a
    // constructor cannot.
    Settings reloaded;
    ASSERT_TRUE(reloaded.setPath(dir.file("s.txt")));
    EXPECT_EQ(reloaded.size(), static_cast<std::size_t>(accepted));
    EXPECT_EQ(reloaded.getString("k1", ""), controlBytes);
    reloaded.remove("k1");
    EXPECT_TRUE(reloaded.setString("k1", controlBytes));  // room freed by the removal
}

TEST(Settings, SizesAreBounded) {
    Settings settings;
    // Each limit is tried from both sides: one byte over is refused, and exactly the limit is
    // accepted further down. An empty key is refused as well.
    EXPECT_FALSE(settings.setString(std::string(Settings::kMaxKeyBytes + 1, 'k'), "v"));
    EXPECT_FALSE(settings.setString("", "v"));
    EXPECT_FALSE(settings.setString("k", std::string(Settings::kMaxValueBytes + 1, 'v')));
    EXPECT_TRUE(
        settings.setString(std::string(Settings::kMaxKeyBytes, 'k'), std::string(Settings::kMaxValueBytes, 'v')));
    // One entry is already stored, so the loop starts at 1 and adds "key-1" up to "key-" followed
    // by kMaxEntries - 1. That fills the store exactly and makes "key-1" a present key for the
    // check below.
    for (std::size_t i = settings.size(); i < Settings::kMaxEntries; ++i)
        ASSERT_TRUE(settings.setInt("key-" + std::to_string(i), 1));
    EXPECT_FALSE(settings.setInt("one-too-many", 1));
    EXPECT_TRUE(settings.setInt("key-1", 2));  // changing a present key still works
    EXPECT_EQ(settings.size(), Settings::kMaxEntries);
}

TEST(Settings, SavesFromAnotherThreadNeverLoseAChange) {
    TempDir dir;
    Settings settings(dir.file("s.txt"));
    std::atomic<bool> done{false};
    // Saves run back to back while values change, so some changes land in the middle of a save.
    // Such a change must stay marked as unsaved, or it would be missing from the file for good.
    std::thread saver([&] {
        while (!done.load()) settings.saveIfChanged();
    });
    for (int i = 0; i < 2000; ++i) {
        settings.setInt("key-money-game", i);
        settings.setString("key-" + std::to_string(i % 50), std::to_string(i));
    }
    done = true;
    saver.join();
    // The result is ignored because the saver may already have written the last change, in which
    // case there is nothing left to save and the call returns false.
    settings.saveIfChanged();
    EXPECT_FALSE(settings.hasUnsavedChanges());
    Settings reloaded(dir.file("s.txt"));
    EXPECT_EQ(reloaded.getInt("key-money-game", -1), 1999);
    // 1999 % 50 is 49, so this key takes the last value of the loop. The 50 numbered keys and the
    // money key make 51 entries.
    EXPECT_EQ(reloaded.getString("key-49", ""), "1999");
    EXPECT_EQ(reloaded.size(), 51u);
}

TEST(Settings, ChangesSavedByTheWriterOrAFlushSurviveAKillRightAfter) {
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        bool damagedBefore;
        std::function<bool(Settings&)> script;  // false when the child could not do its part
    } cases[] = {
        {"flush", false,
         [](Settings& s) {
             s.setInt("key-money-game", 7);
             return s.flush();
         }},
        {"flush while the writer gathers", false,
         [](Settings& s) {
             // A save is already pending when the second value arrives. flush must write at once
             // and not leave the work to the delayed writer.
             s.setInt("key-level", 3);
             s.saveSoon();
             s.setInt("key-money-game", 7);
             return s.flush();
         }},
        {"writer within a second", false,
         [](Settings& s) {
             s.setInt("key-money-game", 7);
             s.saveSoon();
             return s.waitUntilSaved(1s);
         }},
        {"writer stopped before its delay", false,
         [](Settings& s) {
             s.setInt("key-money-game", 7);
             s.saveSoon();
             // Stopping must write what is pending, not drop it.
             s.stopWriter();
             return !s.hasUnsavedChanges();
         }},
        {"flush over a damaged file", true,
         [](Settings& s) {
             // The damaged file has to be read as empty before anything is set; otherwise the
             // child reports failure.
             if (s.size() != 0) return false;
             s.setInt("key-money-game", 7);
             return s.flush();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.damagedBefore) dir.write("s.txt", "fishtable-settings 1\nkey-money-game=1\nend 1 00");
        // The store is created in the child, after the fork, because a fork copies just the
        // calling thread and a writer started earlier would not exist there.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Settings store(dir.file("s.txt"));
            // _exit runs no destructors or exit handlers, so the child's copies of the parent's
            // objects, the TempDir among them, are left alone.
            if (!c.script(store)) ::_exit(1);
            // Killed: no destructor, no exit handler, no buffered write gets a chance.
            ::raise(SIGKILL);
            ::_exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Only death by SIGKILL proves that the script succeeded. A failed script exits with
        // status 1 and is reported here.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        const Settings reloaded(dir.file("s.txt"));
        EXPECT_EQ(reloaded.getInt("key-money-game", -1), 7);
        EXPECT_FALSE(dir.read("s.txt").empty());
    }
}

namespace {

class Updating : public engine::Node {
public:
    std::function<void()> onUpdate;
    void update(float) override {
        if (onUpdate) onUpdate();
    }
};

// The shared store bound to a temporary file while the engine runs frames.
class SharedStore : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Settings::shared().setPath(dir.file("settings.txt"));
    }
    void TearDown() override {
        // The writer is stopped before the path changes. The TempDir is a member, destroyed after
        // TearDown, so the folder is still there for a last write.
        Settings::shared().stopWriter();
        Settings::shared().setPath("");
        EngineTest::TearDown();
    }
    // Reads through a new Settings object, so the answer is what the file holds and not what the
    // shared store has in memory. An absent key gives -1.
    int onDisk(const std::string& key) const { return Settings(dir.file("settings.txt")).getInt(key, -1); }

    TempDir dir;
};

}  // namespace

TEST_F(SharedStore, ValueChangedAnywhereInAFrameIsOnDiskWithinASecondOfThatFrame) {
    auto change = [](int value) { return [value] { Settings::shared().setInt("key-money-game", value); }; };
    struct Case {
        const char* where;
        std::function<void(engine::Node&, std::function<void()>)> arrange;
    } cases[] = {
        {"between frames", [](engine::Node&, std::function<void()> set) { set(); }},
        {"posted task", [](engine::Node&, std::function<void()> set) { engine::Director::instance().post(set); }},
        {"node update",
         [](engine::Node& scene, std::function<void()> set) {
             // This node stays in the scene and sets 103 again in each later frame. A case listed
             // after it passes only if its own change comes later in the frame than node updates.
             auto* n = engine::createNode<Updating>();
             n->onUpdate = set;
             scene.addChild(n);
             n->scheduleUpdate();
         }},
        {"timer",
         [](engine::Node& scene, std::function<void()> set) {
             scene.scheduleOnce(
                 "save", [set](float) { set(); }, 0.f);
         }},
        {"call action",
         [](engine::Node& scene, std::function<void()> set) { scene.runAction(engine::Call::create(set)); }},
        {"end-of-frame hook",
         [](engine::Node&, std::function<void()> set) {
             // The hook stays registered after its first run, so the flag limits the change to one
             // frame. The lambda is mutable because it alters its own copy of the flag.
             engine::Director::instance().addEndOfFrameHook([set, done = false]() mutable {
                 if (!done) set();
                 done = true;
             });
         }},
    };
    int value = 100;
    for (const auto& c : cases) {
        // Each case gets a new number, 101 to 106, so a value left on disk by an earlier case
        // cannot pass for this one.
        ++value;
        c.arrange(*scene(), change(value));
        EXPECT_NE(onDisk("key-money-game"), value) << c.where;
        // No case asks for a save, so running the frame has to hand the change to the writer.
        driver.step();
        EXPECT_TRUE(Settings::shared().waitUntilSaved(std::chrono::seconds(1))) << c.where;
        EXPECT_EQ(onDisk("key-money-game"), value) << c.where;
        EXPECT_FALSE(Settings::shared().hasUnsavedChanges()) << c.where;
    }
}

TEST_F(SharedStore, FrameWithoutAChangeWritesNothing) {
    Settings::shared().setBool("tarv.sfx", false);
    driver.step();
    ASSERT_TRUE(Settings::shared().waitUntilSaved(std::chrono::seconds(1)));
    // The deleted file acts as the detector: any write during the next frames would create it
    // again. A result of 0 also proves that the first change had reached the disk.
    ASSERT_EQ(std::remove(dir.file("settings.txt").c_str()), 0);
    Settings::shared().setBool("tarv.sfx", false);  // the same value is no change
    driver.step(3);
    EXPECT_EQ(dir.read("settings.txt"), "");
    Settings::shared().setBool("tarv.sfx", true);
    driver.step();
    ASSERT_TRUE(Settings::shared().waitUntilSaved(std::chrono::seconds(1)));
    EXPECT_TRUE(Settings(dir.file("settings.txt")).getBool("tarv.sfx", false));
}
