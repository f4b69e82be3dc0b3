#pragma once
// Helpers for the store tests: a temporary folder, a file's bytes, a capture of the log lines, a read-only
// file or folder, and a writer killed before its changes reach the database.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"

namespace engine::testing {

/// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() /
                ("prefs-test-" + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" +
                 std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// The bytes of a file; empty when it cannot be read.
inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Collects the warning and error lines written on this thread while it lives.
class LogCapture {
public:
    LogCapture() {
        log::setSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Warning) lines.emplace_back(line);
        });
    }
    ~LogCapture() { log::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};

// Sets or clears the immutable attribute, which even root cannot write through. False where the
// file system or the container does not allow it.
inline bool setImmutable(const std::filesystem::path& p, bool on) {
    const int fd = open(p.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

class Immutable {
public:
    explicit Immutable(std::filesystem::path p) : path_(std::move(p)), on_(setImmutable(path_, true)) {}
    ~Immutable() {
        if (on_) setImmutable(path_, false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool on() const { return on_; }

private:
    std::filesystem::path path_;
    bool on_;
};

/// Runs writes on a store of file in a child that is killed when they return, while another
/// connection holds the database's write lock: every change written is in the change log and
/// none in the database, as when a kill comes before the applier got to them. False when the child
/// did not die as planned.
inline bool writeAndDieBeforeApplied(const std::filesystem::path& file, const std::function<void(PrefsStore&)>& writes) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        auto store = openSqliteStore(file);
        sqlite3* other = nullptr;
        if (sqlite3_open(file.c_str(), &other) != SQLITE_OK ||
            sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(2);
        writes(*store);
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace engine::testing
