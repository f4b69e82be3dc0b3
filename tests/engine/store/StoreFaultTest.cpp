// The store's faults, each one a player could meet: a folder or disk that cannot be written, a
// full disk, a log or a file that is not the store's, links, and two processes on one folder.
// In every case the player's data is kept and the store says what happened in one line, which
// each test prints (scripts/store-faults.sh runs them all).
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/PrefsStore.h"
#include "engine/store/StoreTestUtil.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using engine::testing::Immutable;
using engine::testing::LogCapture;
using engine::testing::readAll;
using engine::testing::TempDir;

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::path onlyFileStartingWith(const fs::path& dir, const std::string& prefix) {
    fs::path found;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            found = entry.path();
            ++count;
        }
    }
    EXPECT_EQ(count, 1) << "files starting with " << prefix;
    return found;
}

// The player's data: a name, points and a saved game.
void writePlayer(PrefsStore& store, const std::string& name = "Ann", int points = 75) {
    store.setString("human_name", name);
    store.setInt("user_points", points);
    store.setInt("IS_GAME_SAVED", 1);
    store.setInt("PLAYER_CASH0", 1234);
}

::testing::AssertionResult holdsPlayer(const PrefsStore& store, const std::string& name = "Ann", int points = 75) {
    if (store.getString("human_name") != name) return ::testing::AssertionFailure() << "name " << store.getString("human_name");
    if (store.getInt("user_points") != points) return ::testing::AssertionFailure() << "points " << store.getInt("user_points");
    if (store.getInt("IS_GAME_SAVED") != 1 || store.getInt("PLAYER_CASH0") != 1234)
        return ::testing::AssertionFailure() << "the saved game is gone";
    return ::testing::AssertionSuccess();
}

// The one line the store said, printed for the fault run.
void expectOneLine(const LogCapture& log, const std::string& part) {
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(part), std::string::npos) << log.lines[0];
    std::printf("store said: %s\n", log.lines[0].c_str());
}

// A child writes the player's data and is killed with the store open: the newest writes are left
// in the log, as after a crash.
void writePlayerAndDie(const fs::path& file, const std::string& name = "Ann", int points = 75) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = openSqliteStore(file);
        writePlayer(*store, name, points);
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
}

// A folder and files that nothing may change, as on a read-only disk: the folder and everything
// in it made immutable.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& dir) {
        for (const auto& entry : fs::directory_iterator(dir)) locks_.push_back(std::make_unique<Immutable>(entry.path()));
        locks_.push_back(std::make_unique<Immutable>(dir));
    }
    bool on() const {
        return std::all_of(locks_.begin(), locks_.end(), [](const auto& l) { return l->on(); });
    }

private:
    std::vector<std::unique_ptr<Immutable>> locks_;
};

class PrefsStoreReadOnly : public ::testing::TestWithParam<bool> {};

// A read-only disk, with the log and index a kill left (true) or after a clean close (false):
// the player's data is read and the game plays on from memory.
TEST_P(PrefsStoreReadOnly, TheDataIsReadAndChangesStayInMemory) {
    TempDir dir;
    const fs::path sub = dir.path() / "data";
    const fs::path file = prefsFile(sub);
    if (GetParam()) {
        writePlayer(*openSqliteStore(file), "Old", 10);
        writePlayerAndDie(file);
    } else {
        writePlayer(*openSqliteStore(file));
    }
    const std::vector<std::string> names = namesIn(sub);
    const std::string before = readAll(file);
    {
        ReadOnlyFolder readOnly(sub);
        if (!readOnly.on()) GTEST_SKIP() << "cannot make a folder read-only here";
        LogCapture log;
        auto store = openSqliteStore(file);
        EXPECT_EQ(store->status(), StoreStatus::ReadOnly);
        EXPECT_TRUE(holdsPlayer(*store));
        store->setInt("user_points", 90);  // plays on from memory
        EXPECT_EQ(store->getInt("user_points"), 90);
        expectOneLine(log, "memory");
    }
    EXPECT_TRUE(readAll(file) == before);
    EXPECT_EQ(namesIn(sub), names);
}

INSTANTIATE_TEST_SUITE_P(PrefsStoreFault, PrefsStoreReadOnly, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithTheLogOfAKill" : "AfterACleanClose";
                         });

// A small disk of its own, in a child with its own mount namespace: the disk fills while the
// game runs (a finished game's save is deleted and points change meanwhile), the store is opened
// again on the full disk, then room comes back.
TEST(PrefsStoreFault, AFullDiskKeepsTheDataAndWritesTheLastStateWhenThereIsRoom) {
    TempDir dir;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=1m") != 0) {
            _exit(77);
        }
        int code = 0;
        const fs::path file = prefsFile(dir.path() / "data");
        const fs::path filler = dir.path() / "filler";
        auto fill = [&] {
            std::FILE* f = std::fopen(filler.c_str(), "ab");
            const std::string block(4096, 'x');
            while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
            }
            if (f) std::fclose(f);
        };
        {
            LogCapture log;
            auto store = openSqliteStore(file);
            writePlayer(*store);
            fill();
            for (int i = 0; i < 400; ++i) store->setString("filler" + std::to_string(i), std::string(200, 'y'));
            store->deleteKey("IS_GAME_SAVED");  // the game ends meanwhile
            store->setInt("user_points", 85);
            if (store->status() != StoreStatus::WritesPending) code |= 1;
            if (log.lines.size() != 1 || log.lines[0].find("memory") == std::string::npos) code |= 2;
            if (!log.lines.empty()) std::printf("store said: %s\n", log.lines[0].c_str());
            // Reopened on the full disk (the game started again): what the file holds is read.
            store.reset();
            auto again = openSqliteStore(file);
            if (again->getString("human_name") != "Ann" || again->getInt("PLAYER_CASH0") != 1234) code |= 4;
            fs::remove(filler);
            again->setInt("user_points", 85);
            again->deleteKey("IS_GAME_SAVED");
            again->flush();
            if (again->status() != StoreStatus::Writing) code |= 8;
        }
        {
            auto store = openSqliteStore(file);
            if (store->hasKey("IS_GAME_SAVED") || store->getInt("user_points") != 85 ||
                store->getString("human_name") != "Ann")
                code |= 16;
        }
        std::fflush(stdout);
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a small disk here (needs a mount namespace)";
    const int code = WEXITSTATUS(status);
    EXPECT_EQ(code & 1, 0) << "the status did not say the writes are pending";
    EXPECT_EQ(code & 2, 0) << "not one line for the full disk";
    EXPECT_EQ(code & 4, 0) << "the data was not read on a full disk";
    EXPECT_EQ(code & 8, 0) << "writing did not come back with the room";
    EXPECT_EQ(code & 16, 0) << "the last state was not written";
}

// Another database's log beside the player's file: moved aside, never replayed.
TEST(PrefsStoreFault, AnotherDatabasesLogIsMovedAsideNotReplayed) {
    TempDir dir, other;
    const fs::path file = prefsFile(dir.path());
    writePlayer(*openSqliteStore(file));
    writePlayerAndDie(prefsFile(other.path()), "Zed", 1);
    const std::string strangerLog = readAll(prefsFile(other.path()).string() + "-wal");
    fs::copy_file(prefsFile(other.path()).string() + "-wal", file.string() + "-wal");

    LogCapture log;
    auto store = openSqliteStore(file);
    EXPECT_EQ(store->status(), StoreStatus::Writing);
    EXPECT_TRUE(holdsPlayer(*store));
    expectOneLine(log, "does not belong");
    EXPECT_TRUE(readAll(onlyFileStartingWith(dir.path(), "prefs.sqlite-wal.stale-")) == strangerLog);
}

// Another file's change log beside the player's file (a folder put together from two places):
// moved aside, never replayed, though its frames come after every change the file holds.
TEST(PrefsStoreFault, AnotherFilesChangeLogIsMovedAsideNotReplayed) {
    TempDir dir, other;
    const fs::path file = prefsFile(dir.path());
    writePlayer(*openSqliteStore(file));
    const fs::path otherFile = prefsFile(other.path());
    ASSERT_TRUE(engine::testing::writeAndDieBeforeApplied(otherFile, [](PrefsStore& store) {
        for (int i = 0; i < 10; ++i) writePlayer(store, "Zed" + std::to_string(i), i);
    }));
    const std::string strangerLog = readAll(otherFile.string() + "-changes");
    fs::copy_file(otherFile.string() + "-changes", file.string() + "-changes");

    LogCapture log;
    auto store = openSqliteStore(file);
    EXPECT_EQ(store->status(), StoreStatus::Writing);
    EXPECT_TRUE(holdsPlayer(*store));
    expectOneLine(log, "does not belong");
    EXPECT_TRUE(readAll(onlyFileStartingWith(dir.path(), "prefs.sqlite-changes.stale-")) == strangerLog);
}

// A log left where the file is missing (the file was moved away): it is not made into a file.
TEST(PrefsStoreFault, ALogWithoutItsFileIsMovedAside) {
    TempDir dir, other;
    const fs::path file = prefsFile(dir.path());
    writePlayerAndDie(prefsFile(other.path()), "Zed", 1);
    fs::copy_file(prefsFile(other.path()).string() + "-wal", file.string() + "-wal");

    LogCapture log;
    auto store = openSqliteStore(file);
    EXPECT_FALSE(store->hasKey("human_name"));
    expectOneLine(log, "does not belong");
    onlyFileStartingWith(dir.path(), "prefs.sqlite-wal.stale-");
}

// The store's own log after a kill is replayed as before.
TEST(PrefsStoreFault, TheFilesOwnLogIsReplayed) {
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    writePlayer(*openSqliteStore(file), "Old", 10);
    writePlayerAndDie(file);
    LogCapture log;
    auto store = openSqliteStore(file);
    EXPECT_TRUE(holdsPlayer(*store));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

void makeDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct Foreign {
    const char* name;
    const char* sql;
};

class PrefsStoreForeignFile : public ::testing::TestWithParam<Foreign> {};

// Some other program's SQLite file in the store's place is moved aside as it was, untouched.
TEST_P(PrefsStoreForeignFile, IsMovedAsideBeforeAnythingIsWritten) {
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    makeDatabase(file, GetParam().sql);
    const std::string bytes = readAll(file);
    {
        LogCapture log;
        auto store = openSqliteStore(file);
        EXPECT_EQ(store->status(), StoreStatus::Writing);
        EXPECT_FALSE(store->hasKey("a"));
        store->setInt("volume", 3);
        expectOneLine(log, "not a preferences file");
    }
    EXPECT_TRUE(readAll(onlyFileStartingWith(dir.path(), "prefs.sqlite.foreign-")) == bytes);
    EXPECT_EQ(openSqliteStore(file)->getInt("volume"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    PrefsStoreFault, PrefsStoreForeignFile,
    ::testing::Values(Foreign{"OtherTables", "CREATE TABLE scores(player TEXT, points INT); INSERT INTO scores VALUES('a', 1);"},
                      Foreign{"OtherColumns", "CREATE TABLE prefs(a INT, b INT); INSERT INTO prefs VALUES(1, 2);"},
                      Foreign{"PrefsAndMore", "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INT, value); "
                                              "CREATE TABLE accounts(id INT);"}),
    [](const ::testing::TestParamInfo<Foreign>& info) { return info.param.name; });

// A link in the file's place is not followed: nothing is made beside what it points at, and a
// file it points at stays as it is.
TEST(PrefsStoreFault, ALinkInTheFilesPlaceIsLeftAlone) {
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    for (const fs::path& target : {fs::path("/dev/null"), dir.path() / "elsewhere.sqlite"}) {
        if (target != "/dev/null") writePlayer(*openSqliteStore(target));
        const std::string targetBytes = target == "/dev/null" ? "" : readAll(target);
        fs::remove(file);
        fs::create_symlink(target, file);
        {
            LogCapture log;
            auto store = openSqliteStore(file);
            EXPECT_EQ(store->status(), StoreStatus::Unreadable);
            store->setInt("volume", 3);
            EXPECT_EQ(store->getInt("volume"), 3);
            expectOneLine(log, "not a regular file");
        }
        EXPECT_FALSE(fs::exists("/dev/null-wal"));
        EXPECT_FALSE(fs::exists("/dev/null-shm"));
        if (target != "/dev/null") {
            EXPECT_TRUE(readAll(target) == targetBytes);
        }
    }
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"elsewhere.sqlite", "elsewhere.sqlite.lock", "prefs.sqlite"}));
}

// A link where the log goes is moved out of the way rather than written through.
TEST(PrefsStoreFault, ALinkInTheLogsPlaceIsMovedAside) {
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    writePlayer(*openSqliteStore(file));
    const fs::path target = dir.path() / "target";
    { std::ofstream(target) << "keep"; }
    fs::create_symlink(target, file.string() + "-wal");
    LogCapture log;
    auto store = openSqliteStore(file);
    EXPECT_TRUE(holdsPlayer(*store));
    store->setInt("volume", 3);
    expectOneLine(log, "not a regular file");
    EXPECT_EQ(readAll(target), "keep");
    EXPECT_TRUE(fs::is_symlink(onlyFileStartingWith(dir.path(), "prefs.sqlite-wal.strange-")));
}

// A second process on the same folder reads the player's data, says so once and never writes.
TEST(PrefsStoreFault, ASecondProcessReadsAndNeverWrites) {
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        close(done[1]);
        auto store = openSqliteStore(file);
        writePlayer(*store);
        char c = 'r';
        if (write(ready[1], &c, 1) != 1) _exit(3);
        if (read(done[0], &c, 1) != 1) _exit(3);  // holds the folder until told
        store->setInt("PLAYER_CASH1", 50);
        _exit(0);  // killed-like: no close
    }
    close(ready[1]);
    close(done[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    {
        LogCapture log;
        auto second = openSqliteStore(file);
        EXPECT_EQ(second->status(), StoreStatus::LockedByOther);
        EXPECT_TRUE(holdsPlayer(*second));
        second->setInt("user_points", 1);
        second->setString("human_name", "Intruder");
        second->deleteAll();
        second->flush();
        expectOneLine(log, "another process");
    }
    ASSERT_EQ(write(done[1], &c, 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    close(ready[0]);
    close(done[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    LogCapture log;
    auto store = openSqliteStore(file);
    EXPECT_EQ(store->status(), StoreStatus::Writing);
    EXPECT_TRUE(holdsPlayer(*store));
    EXPECT_EQ(store->getInt("PLAYER_CASH1"), 50);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// A long unbroken run of writes starts its log over as it goes, so the log stays small.
TEST(PrefsStoreFault, ALongRunOfWritesKeepsTheLogSmall) {
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    auto store = openSqliteStore(file);
    std::uintmax_t largest = 0;
    for (int i = 0; i < 40'000; ++i) {
        store->setInt("key" + std::to_string(i % 200), i);
        if (i % 1000 == 0) largest = std::max(largest, fs::file_size(file.string() + "-wal"));
    }
    // About 1 KiB a write without restarts: 40 MB.
    EXPECT_LT(largest, 12u * 1024 * 1024);
    std::printf("largest log during 40,000 writes: %.1f MB\n", static_cast<double>(largest) / 1e6);
}

}  // namespace
}  // namespace engine
