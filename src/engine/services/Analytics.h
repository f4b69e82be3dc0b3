#pragma once
// The analytics service of one engine: named custom events with text parameters.
//
// A front end installs the service it sends to; until then every engine has the quiet stand-in,
// which keeps nothing (robot games and tests send no events anywhere). The game's own sender is
// `AnalyticsFile`: one JSON line per event in a file of the state folder, written by a thread of
// its own so that a frame never waits for the disk.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Engine;

using EventParams = std::map<std::string, std::string>;

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    /// Sends the event; never blocks and never fails the caller.
    virtual void event(const std::string& name, const EventParams& params) = 0;
};

/// The service of an engine with no sender: events go nowhere.
class QuietAnalytics : public AnalyticsService {
public:
    void event(const std::string& /*name*/, const EventParams& /*params*/) override {}
};

/// Events as JSON Lines, {"time": ISO-8601 UTC, "event": name, "params": {...}}, appended to a
/// file. Lines wait in memory and a writer thread appends them at least once a second and when
/// the service goes; the folder is made when missing. A file that cannot be written is logged
/// once and its events are dropped: analytics never stop the game.
class AnalyticsFile : public AnalyticsService {
public:
    explicit AnalyticsFile(std::filesystem::path file);
    ~AnalyticsFile() override;
    AnalyticsFile(const AnalyticsFile&) = delete;
    AnalyticsFile& operator=(const AnalyticsFile&) = delete;

    void event(const std::string& name, const EventParams& params) override;
    /// Writes what waits now and returns when it is in the file (the exit, tests).
    void flush();
    const std::filesystem::path& file() const { return file_; }
    /// How many times a failing file was logged.
    int problemsLogged() const { return problems_.load(); }

    /// The standard place: analytics.jsonl in the state folder.
    static std::filesystem::path defaultFile();
    /// "2026-12-25T03:04:05Z".
    static std::string isoTime(std::chrono::system_clock::time_point t);

private:
    void run();
    void writeOut(std::vector<std::string>& lines);

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::vector<std::string> waiting_;
    unsigned long long queued_ = 0, done_ = 0;
    bool stop_ = false, failed_ = false, flushWanted_ = false;
    std::atomic<int> problems_{0};
    std::thread writer_;
};

/// The engine's analytics service (an engine subsystem).
class Analytics {
public:
    explicit Analytics(Engine& engine);
    static Analytics& of(Engine& engine);
    static Analytics& current();

    AnalyticsService& service() { return *service_; }
    /// Replaces the service (null: the quiet stand-in again).
    void install(std::unique_ptr<AnalyticsService> service);

private:
    std::unique_ptr<AnalyticsService> service_;
};

}  // namespace engine
