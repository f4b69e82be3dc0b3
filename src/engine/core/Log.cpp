/*
 * Passes a line that reaches the minimum level to the calling thread's sink, then to stderr if its
 * own threshold allows, then to the log file if one is open. The settings are atomics read without
 * a lock, while the mutex guards the file stream.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine::log {
namespace {
std::atomic<int> minLevel{0};
std::atomic<bool> toStderr{true};
std::atomic<int> consoleLevel{0};
std::mutex fileMutex;
std::ofstream file;
thread_local std::function<void(LogLevel, std::string_view)> sink;

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "";
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

void write(LogLevel level, std::string_view line) {
    if (static_cast<int>(level) < minLevel.load(std::memory_order_relaxed)) return;
    // Called before the file lock is taken, so a sink may itself call openFile without
    // deadlocking.
    if (sink) sink(level, line);
    if (toStderr.load(std::memory_order_relaxed) && static_cast<int>(level) >= consoleLevel.load(std::memory_order_relaxed)) {
        // A string_view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
    }
    std::lock_guard lock(fileMutex);
    if (file.is_open()) {
        file << prefix(level) << line << '\n';
        file.flush();
    }
}

void setLevel(LogLevel level) { minLevel = static_cast<int>(level); }
void setStderr(bool on) { toStderr = on; }
void setConsoleLevel(LogLevel level) { consoleLevel = static_cast<int>(level); }

bool openFile(const std::filesystem::path& path) {
    std::lock_guard lock(fileMutex);
    if (file.is_open()) file.close();
    if (path.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // Any directory error stays unread in ec, because the result of this open decides what is
    // returned.
    file.open(path, std::ios::app);
    return file.is_open();
}

void setSink(std::function<void(LogLevel, std::string_view)> s) { sink = std::move(s); }

}  // namespace engine::log
