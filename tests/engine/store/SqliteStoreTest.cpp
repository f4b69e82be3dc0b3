// What only the file store has to get right: a kill in the middle of writing, damaged files,
// places it cannot write to, a disk that fills up, and flushing into the main file.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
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

void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

std::string indexKey(int i) { return "saved_key_" + std::to_string(i); }

// ---- kill -9 in the middle of a burst ---------------------------------------------------------

class PrefsStoreSqliteKill : public ::testing::TestWithParam<int> {};

// The child writes keys 0, 1, 2, ... in order and reports each write that returned; it is killed
// once it reports the parameter's index. The file must then hold exactly the writes 0..k for some
// k at or past the last one reported.
TEST_P(PrefsStoreSqliteKill, AKilledWriterLeavesAPrefixWithEveryReturnedWrite) {
    constexpr int kMaxWrites = 200'000;
    const int killAfter = GetParam();
    TempDir dir;
    const fs::path file = prefsFile(dir.path());

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        auto store = openSqliteStore(file);
        for (int i = 0; i < kMaxWrites; ++i) {
            store->setInt(indexKey(i), i);
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
        }
        _exit(2);  // never killed: the parent fails below
    }
    close(fds[1]);
    int last = -1;
    int reported = 0;
    while (last < killAfter && read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
        last = reported;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Reports already in the pipe were written before the kill, so they count too.
    while (read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) last = reported;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    ASSERT_GE(last, killAfter);

    LogCapture log;  // opening runs the integrity check and would report damage here
    auto store = openSqliteStore(file);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.sqlite.corrupt").empty());
    int present = 0;
    while (present < kMaxWrites && store->hasKey(indexKey(present))) {
        ASSERT_EQ(store->getInt(indexKey(present), -1), present);
        ++present;
    }
    EXPECT_GE(present - 1, last) << "a write that returned was lost";
    for (int i = present; i < kMaxWrites; ++i) {
        ASSERT_FALSE(store->hasKey(indexKey(i))) << "write " << i << " survived but " << present << " did not";
    }
}

// Kill points before the first checkpoint, around it and several checkpoints later.
INSTANTIATE_TEST_SUITE_P(PrefsStore, PrefsStoreSqliteKill, ::testing::Values(300, 1500, 6000));

class PrefsStoreSqliteChangeKill : public ::testing::TestWithParam<int> {};

// The child makes changes of kKeys writes each, every key holding the change's number, and
// reports each write and each end; it is killed in the middle of the parameter's change. The file
// must then hold one whole change, every key the same number: the last one that ended, or the
// one in the middle if its commit had landed.
TEST_P(PrefsStoreSqliteChangeKill, AKilledChangeLeavesAllOfItsWritesOrNone) {
    constexpr int kKeys = 8;
    const int killIn = GetParam();
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        auto store = openSqliteStore(file);
        for (int change = 0; change < 1'000'000; ++change) {
            store->beginChange();
            for (int k = 0; k < kKeys; ++k) {
                store->setInt(indexKey(k), change);
                const int report[2] = {change, k};
                if (write(fds[1], report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(3);
            }
            store->endChange();
            const int ended[2] = {change, kKeys};
            if (write(fds[1], ended, sizeof ended) != static_cast<ssize_t>(sizeof ended)) _exit(3);
        }
        _exit(2);
    }
    close(fds[1]);
    int report[2] = {-1, 0};
    int lastEnded = -1;
    while (read(fds[0], report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
        if (report[1] == kKeys) lastEnded = report[0];
        if (report[0] == killIn && report[1] == kKeys / 2) break;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read(fds[0], report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
        if (report[1] == kKeys) lastEnded = report[0];
    }
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;

    auto store = openSqliteStore(file);
    const int held = store->getInt(indexKey(0), -1);
    for (int k = 1; k < kKeys; ++k) ASSERT_EQ(store->getInt(indexKey(k), -1), held) << "a change was cut in two";
    EXPECT_GE(held, lastEnded) << "a change that ended was lost";
    EXPECT_LE(held, lastEnded + 1);
}

INSTANTIATE_TEST_SUITE_P(PrefsStore, PrefsStoreSqliteChangeKill, ::testing::Values(0, 300, 3000));

// ---- the change log ---------------------------------------------------------------------------

// The folder's lock held as another process would hold it.
class FolderHold {
public:
    explicit FolderHold(const fs::path& lockFile) : fd_(open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~FolderHold() {
        if (fd_ >= 0) close(fd_);
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

struct LogDamage {
    const char* name;
    // Done to the change log, given its size after each change.
    std::function<void(const fs::path& log, const std::vector<std::uintmax_t>& sizes)> apply;
    int held;  // the change every key holds afterwards
};

class PrefsStoreSqliteChangeLog : public ::testing::TestWithParam<LogDamage> {};

// A kill left five changes in the change log and none in the database. They come back, each
// whole, up to the first frame that is torn or damaged: read by a second process without writing
// anything, written into the file by the next opening, after which writing goes on.
TEST_P(PrefsStoreSqliteChangeLog, ChangesOnlyInTheLogComeBackUpToTheFirstBadFrame) {
    constexpr int kChanges = 5;
    constexpr int kKeys = 4;
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    const fs::path log = file.string() + "-changes";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_TRUE(engine::testing::writeAndDieBeforeApplied(file, [&](PrefsStore& store) {
        for (int c = 0; c < kChanges; ++c) {
            {
                PrefsChange change(store);
                for (int k = 0; k < kKeys; ++k) store.setInt(indexKey(k), c);
            }
            const std::uintmax_t size = fs::file_size(log);
            if (write(fds[1], &size, sizeof size) != static_cast<ssize_t>(sizeof size)) _exit(4);
        }
    }));
    close(fds[1]);
    std::vector<std::uintmax_t> sizes;
    std::uintmax_t size = 0;
    while (read(fds[0], &size, sizeof size) == static_cast<ssize_t>(sizeof size)) sizes.push_back(size);
    close(fds[0]);
    ASSERT_EQ(sizes.size(), static_cast<std::size_t>(kChanges));
    GetParam().apply(log, sizes);
    auto expectHeld = [&](const PrefsStore& store) {
        for (int k = 0; k < kKeys; ++k) EXPECT_EQ(store.getInt(indexKey(k), -1), GetParam().held) << indexKey(k);
    };
    {
        FolderHold other(file.string() + ".lock");
        ASSERT_TRUE(other.held());
        const std::string logBytes = readAll(log);
        LogCapture capture;
        auto reader = openSqliteStore(file);
        EXPECT_EQ(reader->status(), StoreStatus::LockedByOther);
        expectHeld(*reader);
        reader.reset();
        EXPECT_TRUE(readAll(log) == logBytes) << "the reader wrote the change log";
    }
    {
        LogCapture capture;
        auto store = openSqliteStore(file);
        EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
        expectHeld(*store);
        store->setInt("after", 1);
    }
    auto store = openSqliteStore(file);
    expectHeld(*store);
    EXPECT_EQ(store->getInt("after"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    PrefsStore, PrefsStoreSqliteChangeLog,
    ::testing::Values(LogDamage{"Whole", [](const fs::path&, const std::vector<std::uintmax_t>&) {}, 4},
                      LogDamage{"TornLastFrame",
                                [](const fs::path& log, const std::vector<std::uintmax_t>& sizes) {
                                    fs::resize_file(log, sizes[4] - 3);
                                },
                                3},
                      LogDamage{"DamagedThirdFrame",
                                [](const fs::path& log, const std::vector<std::uintmax_t>& sizes) {
                                    std::string bytes = readAll(log);
                                    bytes[(sizes[1] + sizes[2]) / 2] ^= 0x40;
                                    writeAll(log, bytes);
                                },
                                1},
                      LogDamage{"GarbageAfterTheLast",
                                [](const fs::path& log, const std::vector<std::uintmax_t>&) {
                                    std::ofstream(log, std::ios::binary | std::ios::app) << std::string(100, '\x07');
                                },
                                4}),
    [](const ::testing::TestParamInfo<LogDamage>& info) { return info.param.name; });

// ---- damaged files ----------------------------------------------------------------------------

struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> apply;
};

class PrefsStoreSqliteDamaged : public ::testing::TestWithParam<Damage> {};

TEST_P(PrefsStoreSqliteDamaged, IsMovedAsideAndTheStoreStartsWithDefaults) {
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    GetParam().apply(file);
    const std::string damagedBytes = readAll(file);
    const bool hadLog = fs::exists(file.string() + "-wal");
    const std::string logBytes = hadLog ? readAll(file.string() + "-wal") : "";

    {
        LogCapture log;
        auto store = openSqliteStore(file);
        EXPECT_EQ(store->getInt("volume", 3), 3);
        EXPECT_FALSE(store->hasKey("name"));
        store->setInt("volume", 8);

        const auto aside = filesStartingWith(dir.path(), "prefs.sqlite.corrupt-");
        ASSERT_EQ(aside.size(), hadLog ? 2u : 1u);
        const fs::path moved = aside.front().string().ends_with("-wal") ? aside.back() : aside.front();
        // Nothing is lost: the old bytes are all there under the new name.
        EXPECT_EQ(readAll(moved), damagedBytes);
        if (hadLog) {
            EXPECT_EQ(readAll(moved.string() + "-wal"), logBytes);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(moved.string()), std::string::npos) << log.lines[0];
        std::printf("store said: %s\n", log.lines[0].c_str());
    }
    LogCapture log;
    auto store = openSqliteStore(file);
    EXPECT_EQ(store->getInt("volume"), 8);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

INSTANTIATE_TEST_SUITE_P(
    PrefsStore, PrefsStoreSqliteDamaged,
    ::testing::Values(
        Damage{"Garbage",
               [](const fs::path& file) {
                   std::string bytes;
                   for (int i = 0; i < 10'000; ++i) bytes += static_cast<char>((i * 7919) % 251);
                   writeAll(file, bytes);
                   writeAll(file.string() + "-wal", "not a log either");
               }},
        Damage{"Truncated",
               [](const fs::path& file) {
                   {
                       auto store = openSqliteStore(file);
                       for (int i = 0; i < 300; ++i) store->setString(indexKey(i), std::string(400, 'a' + i % 26));
                   }
                   fs::resize_file(file, fs::file_size(file) / 2);
               }},
        Damage{"TextFile", [](const fs::path& file) { writeAll(file, "volume=8\nname=Ann\n"); }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

// ---- places that cannot be written ------------------------------------------------------------

// A store that cannot write keeps every change for this run and says so once.
void expectWorksFromMemory(PrefsStore& store, const LogCapture& log) {
    for (int i = 0; i < 50; ++i) store.setInt(indexKey(i), i);
    store.setString("name", "Ann");
    store.setFloat("speed", 1.5f);
    store.deleteKey(indexKey(3));
    store.flush();
    EXPECT_EQ(store.getInt(indexKey(49)), 49);
    EXPECT_FALSE(store.hasKey(indexKey(3)));
    EXPECT_EQ(store.getString("name"), "Ann");
    EXPECT_EQ(store.getFloat("speed"), 1.5f);
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("name"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("memory"), std::string::npos) << log.lines[0];
    std::printf("store said: %s\n", log.lines[0].c_str());
}

TEST(PrefsStoreSqlite, AFolderThatCannotBeCreatedLeavesTheStoreInMemory) {
    TempDir dir;
    writeAll(dir.path() / "plain-file", "x");
    LogCapture log;
    auto store = openSqliteStore(dir.path() / "plain-file" / "data" / "prefs.sqlite");
    expectWorksFromMemory(*store, log);
}

TEST(PrefsStoreSqlite, AFileThatCannotBeOpenedLeavesTheStoreInMemory) {
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    fs::create_directory(file);  // a folder where the file should be
    LogCapture log;
    auto store = openSqliteStore(file);
    expectWorksFromMemory(*store, log);
}

TEST(PrefsStoreSqlite, AReadOnlyFolderLeavesTheStoreInMemory) {
    TempDir dir;
    const fs::path sub = dir.path() / "locked";
    fs::create_directory(sub);
    Immutable lock(sub);
    if (!lock.on()) GTEST_SKIP() << "cannot make a folder immutable here";
    LogCapture log;
    auto store = openSqliteStore(prefsFile(sub));
    expectWorksFromMemory(*store, log);
    store.reset();
    EXPECT_TRUE(fs::is_empty(sub));
}

TEST(PrefsStoreSqlite, AReadOnlyFileIsReadAndChangesStayInMemory) {
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    openSqliteStore(file)->setString("name", "Ann");
    const std::string before = readAll(file);
    {
        Immutable lock(file);
        if (!lock.on()) GTEST_SKIP() << "cannot make a file immutable here";
        LogCapture log;
        auto store = openSqliteStore(file);
        EXPECT_EQ(store->getString("name"), "Ann");
        store->setString("name", "Bob");
        EXPECT_EQ(store->getString("name"), "Bob");
        expectWorksFromMemory(*store, log);
    }
    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(openSqliteStore(file)->getString("name"), "Ann");
}

// The disk fills up in the middle of a session (a file size limit stands in for it, in a child
// process so the limit stays there): the store goes on from memory and logs once, the file keeps
// a prefix of the writes meanwhile, and once there is room again everything since, deletes too,
// is written at once.
TEST(PrefsStoreSqlite, AFullDiskKeepsAPrefixThenWritesEverythingWhenThereIsRoom) {
    constexpr int kWrites = 100;
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        int code = 0;
        {
            LogCapture log;
            auto store = openSqliteStore(file);
            store->setInt("before", 1);
            rlimit saved{};
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit full = saved;
            // Not a byte more in any file: the store batches writes, and a log that does not
            // need to grow would take them all.
            full.rlim_cur = 1;
            setrlimit(RLIMIT_FSIZE, &full);
            for (int i = 0; i < kWrites; ++i) store->setInt(indexKey(i), i);
            store->setInt(indexKey(0), 1000);
            store->deleteKey("before");  // as a finished game deletes its save
            if (store->status() != StoreStatus::WritesPending) code |= 4;
            {
                // Meanwhile the file holds a prefix of the writes; a second store on the folder
                // reads it without writing, and says so.
                auto other = openSqliteStore(file);
                int present = 0;
                while (present < kWrites && other->getInt(indexKey(present), -1) == present) ++present;
                for (int i = present; i < kWrites; ++i) code |= other->hasKey(indexKey(i)) ? 8 : 0;
                if (present == kWrites || other->getInt("before") != 1) code |= 8;
            }
            setrlimit(RLIMIT_FSIZE, &saved);
            store->flush();  // room again: tried at once here, else after a pause
            if (store->status() != StoreStatus::Writing) code |= 4;
            store->setInt("after", 1);
            if (store->getInt(indexKey(0)) != 1000 || store->getInt(indexKey(kWrites - 1)) != kWrites - 1) code |= 1;
            if (log.lines.size() != 2 || log.lines[0].find("memory") == std::string::npos ||
                log.lines[1].find("another process") == std::string::npos)
                code |= 2;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "reads did not see the writes";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "not one log line for the full disk and one for the second store";
    EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "the status did not follow the disk";
    EXPECT_EQ(WEXITSTATUS(status) & 8, 0) << "the file did not hold a prefix while the disk was full";

    LogCapture log;
    auto store = openSqliteStore(file);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_FALSE(store->hasKey("before"));
    EXPECT_EQ(store->getInt(indexKey(0)), 1000);
    for (int i = 1; i < kWrites; ++i) EXPECT_EQ(store->getInt(indexKey(i), -1), i);
    EXPECT_EQ(store->getInt("after"), 1);
}

// ---- flushing ---------------------------------------------------------------------------------

TEST(PrefsStoreSqlite, FlushPutsEveryWriteIntoTheMainFile) {
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    auto store = openSqliteStore(file);
    // More writes than one log cycle, so background checkpoints run in between.
    for (int i = 0; i < 3000; ++i) store->setInt(indexKey(i % 500), i);
    store->setString("last", "done");
    store->flush();

    // The main file alone, without its log, must hold everything.
    TempDir copyDir;
    fs::copy_file(file, prefsFile(copyDir.path()));
    LogCapture log;
    auto copy = openSqliteStore(prefsFile(copyDir.path()));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    for (int k = 0; k < 500; ++k) ASSERT_EQ(copy->getInt(indexKey(k)), 2500 + k);
    EXPECT_EQ(copy->getString("last"), "done");
}

// Whether a copy of the main file alone, without its log, holds the given round of writes. A copy
// taken in the middle of a checkpoint may be torn; that just counts as not yet.
bool mainFileHoldsRound(const fs::path& file, int round) {
    TempDir copyDir;
    std::error_code ec;
    fs::copy_file(file, prefsFile(copyDir.path()), ec);
    if (ec) return false;
    LogCapture log;
    auto copy = openSqliteStore(prefsFile(copyDir.path()));
    return log.lines.empty() && copy->getInt("round", -1) == round;
}

// Without any flush, a pause after a burst of writes is enough for them to reach the main file,
// and the log then starts over instead of growing with every burst.
TEST(PrefsStoreSqlite, APauseCheckpointsTheBurstAndRestartsTheLog) {
    constexpr int kRounds = 20;
    constexpr int kWritesPerRound = 100;
    TempDir dir;
    const fs::path file = prefsFile(dir.path());
    auto store = openSqliteStore(file);
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kWritesPerRound; ++i) store->setInt(indexKey(i), round);
        store->setInt("round", round);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!mainFileHoldsRound(file, round)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "round " << round << " never checkpointed";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // One round logs about 100 KiB; without restarts the log would hold all twenty.
    EXPECT_LT(fs::file_size(file.string() + "-wal"), 5u * kWritesPerRound * 1100);
}

}  // namespace
}  // namespace engine
