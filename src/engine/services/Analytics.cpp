/*
 * Queues events as JSON lines in memory and appends them to a file from a writer thread. Callers
 * and the writer share the queue and its counters under mutex_; the writer takes the whole queue
 * and lets go of the lock before it touches the disk. queued_ counts lines added and done_ lines
 * dealt with, which tells flush() when to return.
 */
#include "engine/services/Analytics.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"

namespace engine {

AnalyticsFile::AnalyticsFile(std::filesystem::path file) : file_(std::move(file)) {
    writer_ = std::thread([this] { run(); });
}

AnalyticsFile::~AnalyticsFile() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

std::string AnalyticsFile::isoTime(std::chrono::system_clock::time_point t) { return timeText(t, "%Y-%m-%dT%H:%M:%SZ", true); }

void AnalyticsFile::event(const std::string& name, const EventParams& params) {
    nlohmann::ordered_json line = {{"time", isoTime(std::chrono::system_clock::now())}, {"event", name}, {"params", params}};
    // Names and values come from the game, but a broken UTF-8 byte must not throw here.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // The line is built before the lock is taken, and the writer is not woken: its timed wait ends
    // within a second.
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(text));
    ++queued_;
}

void AnalyticsFile::flush() {
    std::unique_lock lock(mutex_);
    const unsigned long long target = queued_;
    flushWanted_ = true;
    wake_.notify_one();
    written_.wait(lock, [&] { return done_ >= target; });
}

void AnalyticsFile::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_ || flushWanted_; });
        flushWanted_ = false;
        std::vector<std::string> lines;
        lines.swap(waiting_);
        const unsigned long long upTo = queued_;
        // A stop that arrives during the write is not seen in last, so another pass picks up lines
        // queued meanwhile.
        const bool last = stop_;
        lock.unlock();
        if (!lines.empty()) writeOut(lines);
        lock.lock();
        // Advances after a failed write too, or flush() would wait for ever. With 3 lines taken
        // and a fourth added meanwhile, done_ becomes 3 and a flush with target 3 returns.
        done_ = upTo;
        written_.notify_all();
        if (last && waiting_.empty()) return;
    }
}

// Runs on the writer thread without the lock: failed_ is used only here, and problems_ is atomic
// for readers on other threads.
void AnalyticsFile::writeOut(std::vector<std::string>& lines) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
    out.flush();
    if (out) {
        failed_ = false;
        return;
    }
    // Said once until a write succeeds again: a full disk must not flood the log.
    if (!failed_) {
        log::warning("analytics: cannot write " + file_.string() + "; events are dropped");
        ++problems_;
    }
    failed_ = true;
}

std::filesystem::path AnalyticsFile::defaultFile() { return defaultStateDir() / "analytics.jsonl"; }

Analytics::Analytics(Engine& /*engine*/) : service_(std::make_unique<QuietAnalytics>()) {}

Analytics& Analytics::of(Engine& engine) { return engine.subsystem<Analytics>(); }

Analytics& Analytics::current() { return of(Engine::current()); }

void Analytics::install(std::unique_ptr<AnalyticsService> service) {
    service_ = service ? std::move(service) : std::make_unique<QuietAnalytics>();
}

}  // namespace engine
