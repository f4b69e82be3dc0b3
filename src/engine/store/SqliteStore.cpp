// The preferences file: one SQLite database in WAL mode, one autocommit upsert per write.
//
// Every write runs on the caller's thread and has reached the log file (the OS cache) when it
// returns, so killing the process loses at most the write in flight and the file always holds a
// prefix of the writes in order. Reads never touch the file: a map loaded at open holds every
// value.
//
// Checkpoints copy the log into the main file and fsync both. SQLite's automatic one runs
// inside a commit and stalls it for milliseconds, so it is off. A background thread with its own
// connection runs passive checkpoints instead, and only at quiet moments: measured here, an fsync
// on another thread while writes keep appending to the log still stalls those writes for 1-60 ms,
// more the bigger the checkpoint. A quiet moment lasts at least as long as the checkpoint it
// starts is expected to take: kQuietGap plus, for each frame not yet copied, what a frame has
// cost the recent checkpoints (never below kQuietPerFrameUs), so a slow or busy disk waits for
// longer pauses. The burst of writes that a game action makes is checkpointed within a frame; a
// long dense stream of writes grows the log and is checkpointed once it stops.
//
// When a checkpoint has copied the whole log, the next write starts the log over and must fsync
// its new header. The background thread makes that write itself (a counter in the meta table) so
// the caller does not pay for it, but a write that comes meanwhile waits for it; so the log is
// started over only after a longer pause (kRestartQuiet), or once it has grown to
// kRestartFrames. Until then checkpoints copy just the frames added since the last one.
//
// The store is used from one thread at a time; the background thread touches only its own
// connection and the atomics below.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/PrefsMap.h"
#include "engine/store/PrefsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using store_detail::PrefsMap;

// The type column of a row.
enum class ValueType : int { Int = 0, Float = 1, String = 2 };

using Clock = std::chrono::steady_clock;

// No write for kQuietGap + (cost of a frame) * (frames not yet copied) is a quiet moment, when
// the background thread checkpoints. kQuietGap is about the fixed cost of a checkpoint (its two
// fsyncs) and kQuietPerFrame the least a frame is taken to cost, both measured on an idle disk.
constexpr std::chrono::microseconds kQuietGap{2000};
constexpr double kQuietPerFrameUs = 20.0;
// A fully copied log is started over after this long without writes, or when it holds this many
// frames (at 1 KiB a page, 16 MiB) whatever the pauses.
constexpr std::chrono::milliseconds kRestartQuiet{100};
constexpr int kRestartFrames = 16 * 1024;
// When another process holds the log, the next attempt waits this long.
constexpr std::chrono::milliseconds kBusyRetry{100};
// The log size at which SQLite checkpoints at commit when there is no background thread.
constexpr int kFallbackCheckpointFrames = 1000;
// Waiting for another process that holds the write lock; longer than that the write fails.
constexpr int kBusyTimeoutMs = 200;
// The background connection trims a log that a long stream grew beyond this when it restarts it.
constexpr sqlite3_int64 kLogSizeLimit = 64 * 1024 * 1024;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kLoadSql = "SELECT key, type, value FROM prefs";
// The write that starts a fully checkpointed log over.
constexpr const char* kRestartSql =
    "INSERT INTO meta(name, value) VALUES('log_cycles', 1) "
    "ON CONFLICT(name) DO UPDATE SET value = value + 1";

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct DbDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbDeleter>;

// A binding never gets a null pointer: SQLite would store NULL instead of an empty text.
const char* textPtr(std::string_view s) { return s.empty() ? "" : s.data(); }

// Multi-line diagnostics (an integrity report) folded into one log line.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    constexpr std::size_t kMax = 200;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Why opening did not give a usable file.
struct OpenFailure {
    enum class Kind { Damaged, Unwritable } kind;
    std::string reason;
};

Stmt prepare(sqlite3* db, const char* sql, int* rc) {
    sqlite3_stmt* s = nullptr;
    *rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return Stmt(s);
}

// The damaged file's new name next to it: <file>.corrupt-YYYYMMDD-HHMMSS, with a suffix when
// that name is taken.
fs::path asideName(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = file.string() + ".corrupt-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-wal", ec); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

class SqliteStore final : public PrefsStore {
public:
    explicit SqliteStore(fs::path file) : file_(std::move(file)) {}
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;
    ~SqliteStore() override { close(); }

    void start();

    int getInt(std::string_view key, int def) const override { return values_.getOr<int>(key, def); }
    float getFloat(std::string_view key, float def) const override { return values_.getOr<float>(key, def); }
    std::string getString(std::string_view key, std::string_view def) const override {
        return values_.getOr<std::string>(key, def);
    }
    bool hasKey(std::string_view key) const override { return values_.has(key); }

    void setInt(std::string_view key, int value) override {
        values_.set(key, value);
        upsert(key, ValueType::Int, [&](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); });
    }
    void setFloat(std::string_view key, float value) override {
        values_.set(key, value);
        // NaN is stored as NULL by SQLite; the loader turns a NULL float back into NaN.
        upsert(key, ValueType::Float,
               [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, static_cast<double>(value)); });
    }
    void setString(std::string_view key, std::string_view value) override {
        values_.set(key, std::string(value));
        upsert(key, ValueType::String, [&](sqlite3_stmt* s) {
            return sqlite3_bind_text(s, 3, textPtr(value), static_cast<int>(value.size()), SQLITE_STATIC);
        });
    }
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    void flush() override;

private:
    std::optional<OpenFailure> tryOpen();
    bool moveAside(const std::string& reason);
    bool loadValues(std::string* reason);
    void startCheckpointer();
    template <class Bind>
    void upsert(std::string_view key, ValueType type, Bind bind);
    void execute(sqlite3_stmt* stmt, int rc, const char* what);
    void writeFailed(const char* what);
    static int onCommit(void* self, sqlite3* db, const char* name, int frames);
    void checkpointLoop();
    bool waitForQuiet(std::unique_lock<std::mutex>& lock);
    bool quietSince(std::unique_lock<std::mutex>& lock, std::uint64_t commits, Clock::duration pause);
    void learnFrameCost(Clock::duration took, int frames);
    void restartOwnLog();
    static bool restartLog(sqlite3_stmt* restart);
    void close();
    void memoryOnly(const std::string& line);

    fs::path file_;
    PrefsMap values_;

    // The caller's connection and statements. null when the store works from memory only.
    Db db_;
    Stmt upsert_, delete_, deleteAll_, restart_;
    std::atomic<bool> failed_{false};  // a write failed: the file stays at the last good prefix
    bool restarting_ = false;          // the caller's own restart write, which needs no checkpoint
    bool flushWarned_ = false;

    // Writes to the file, from either connection, go one at a time so neither waits in SQLite's
    // sleeping busy handler for the other.
    std::mutex writeMutex_;
    // One checkpoint at a time: a second passive one would fail at once instead of waiting.
    std::mutex checkpointMutex_;
    std::atomic<std::uint64_t> commits_{0};   // the caller's commits that wrote to the log
    std::atomic<Clock::rep> lastCommit_{0};   // when the last of them was made
    std::atomic<int> logFrames_{0};           // frames in the log after it
    std::atomic<int> copiedFrames_{0};        // frames of the log already in the main file

    // The background checkpointer.
    Db bgDb_;
    Stmt bgRestart_;
    std::thread thread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::atomic<bool> sleeping_{false};  // waiting on wake_ for a commit: the next one notifies
    double frameCostUs_ = kQuietPerFrameUs;  // recent checkpoints' cost of a frame; thread only
    bool stop_ = false;                  // guarded by wakeMutex_
};

void SqliteStore::memoryOnly(const std::string& line) {
    log::error(line);
    upsert_.reset();
    delete_.reset();
    deleteAll_.reset();
    restart_.reset();
    db_.reset();
}

void SqliteStore::start() {
    const fs::path dir = file_.parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            memoryOnly("cannot create the preferences folder " + dir.string() + " (" + ec.message() +
                       "); preferences are kept in memory only");
            return;
        }
    }

    std::optional<OpenFailure> failure = tryOpen();
    if (failure && failure->kind == OpenFailure::Kind::Damaged) {
        values_.clear();
        if (!moveAside(failure->reason)) return;
        failure = tryOpen();
    }
    if (failure) {
        if (failure->kind == OpenFailure::Kind::Damaged) {
            memoryOnly("cannot start a new preferences file " + file_.string() + " (" + failure->reason +
                       "); preferences are kept in memory only");
        } else {
            memoryOnly(failure->reason);
        }
        return;
    }
    startCheckpointer();
}

std::optional<OpenFailure> SqliteStore::tryOpen() {
    using Kind = OpenFailure::Kind;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                 SQLITE_OPEN_EXRESCODE,
                             nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        std::string msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        db_.reset();
        return OpenFailure{Kind::Unwritable, "cannot open the preferences file " + file_.string() + " (" +
                                                 msg + "); preferences are kept in memory only"};
    }
    sqlite3* db = db_.get();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file has passed the checks below, closing it must not checkpoint or delete its
    // log: a damaged file is moved aside with its log exactly as they were.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto failed = [&](int code) {
        std::string msg = sqlite3_errmsg(db);
        if (isDamage(code)) return OpenFailure{Kind::Damaged, msg};
        return OpenFailure{Kind::Unwritable, "cannot use the preferences file " + file_.string() + " (" +
                                                 msg + "); preferences are kept in memory only"};
    };

    // The first read of the file: this is where a file that is no database, or a damaged one,
    // shows. The file is small, so the full check costs little.
    {
        Stmt check = prepare(db, "PRAGMA integrity_check", &rc);
        if (rc != SQLITE_OK) return failed(rc);
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failed(rc);
        const unsigned char* text = sqlite3_column_text(check.get(), 0);
        std::string result = text ? reinterpret_cast<const char*>(text) : "";
        if (result != "ok") return OpenFailure{Kind::Damaged, "integrity check: " + oneLine(result)};
    }

    if (sqlite3_db_readonly(db, "main") == 1) {
        // Still worth reading: the player keeps their settings for this run.
        std::string reason;
        if (!loadValues(&reason)) values_.clear();
        return OpenFailure{Kind::Unwritable, "the preferences file " + file_.string() +
                                                 " is read-only; changes are kept in memory only"};
    }

    // Small pages for a new file (an existing one keeps its own): a write logs one page, so
    // 1 KiB pages make a write about a fifth faster than 4 KiB ones and its checkpoint 2-4 times
    // cheaper. The size has to be set before the log is switched on.
    rc = sqlite3_exec(db, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    {
        Stmt mode = prepare(db, "PRAGMA journal_mode=WAL", &rc);
        if (rc != SQLITE_OK) return failed(rc);
        rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) return failed(rc);
        const unsigned char* text = sqlite3_column_text(mode.get(), 0);
        if (!text || std::string_view(reinterpret_cast<const char*>(text)) != "wal") {
            log::warning("the preferences file " + file_.string() +
                         " cannot use a write-ahead log; writes will be slower");
        }
    }
    // NORMAL: a commit reaches the log without an fsync; checkpoints still fsync, so a power
    // loss can drop the last commits but never damages the file.
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);

    // A file made by something else with a table of that name fails here; it is moved aside
    // like a damaged one rather than overwritten.
    upsert_ = prepare(db, kUpsertSql, &rc);
    if (rc == SQLITE_OK) delete_ = prepare(db, kDeleteSql, &rc);
    if (rc == SQLITE_OK) deleteAll_ = prepare(db, kDeleteAllSql, &rc);
    if (rc == SQLITE_OK) restart_ = prepare(db, kRestartSql, &rc);
    if (rc != SQLITE_OK) {
        std::string msg = sqlite3_errmsg(db);
        if ((rc & 0xff) == SQLITE_ERROR) return OpenFailure{Kind::Damaged, "unexpected layout: " + msg};
        return failed(rc);
    }
    std::string reason;
    if (!loadValues(&reason)) {
        values_.clear();
        return OpenFailure{Kind::Damaged, reason};
    }

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Commits are counted to plan the checkpoints; this also turns off SQLite's own.
    sqlite3_wal_hook(db, &SqliteStore::onCommit, this);
    // Take over what a killed session left in the log and start it over here, where a pause is
    // expected, rather than in the first write.
    {
        std::lock_guard lock(checkpointMutex_);
        int logFrames = 0, copied = 0;
        rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        if (rc == SQLITE_OK && copied == logFrames) restartOwnLog();
        if (rc != SQLITE_OK && !isDamage(rc)) {
            log::warning("could not checkpoint the preferences file " + file_.string() + " (" +
                         sqlite3_errmsg(db) + ")");
        }
    }
    return std::nullopt;
}

bool SqliteStore::loadValues(std::string* reason) {
    int rc = 0;
    Stmt load = prepare(db_.get(), kLoadSql, &rc);
    if (rc != SQLITE_OK) {
        *reason = sqlite3_errmsg(db_.get());
        return false;
    }
    sqlite3_stmt* s = load.get();
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        switch (static_cast<ValueType>(sqlite3_column_int(s, 1))) {
            case ValueType::Int:
                values_.set(key, sqlite3_column_int(s, 2));
                break;
            case ValueType::Float:
                values_.set(key, sqlite3_column_type(s, 2) == SQLITE_NULL
                                     ? std::numeric_limits<float>::quiet_NaN()
                                     : static_cast<float>(sqlite3_column_double(s, 2)));
                break;
            case ValueType::String: {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                values_.set(key, std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2))));
                break;
            }
            default:
                // A type this build does not know stays in the file untouched.
                break;
        }
    }
    if (rc != SQLITE_DONE) {
        *reason = sqlite3_errmsg(db_.get());
        return false;
    }
    return true;
}

bool SqliteStore::moveAside(const std::string& reason) {
    upsert_.reset();
    delete_.reset();
    deleteAll_.reset();
    restart_.reset();
    db_.reset();

    const fs::path aside = asideName(file_);
    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec) {
        memoryOnly("the preferences file " + file_.string() + " is damaged (" + reason +
                   ") and cannot be moved aside (" + ec.message() + "); preferences are kept in memory only");
        return false;
    }
    // The logs belong to the old file: left here they would be replayed onto the new one. An
    // empty one (opening made it) holds nothing to keep.
    const std::string from = file_.string();
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code sizeError, ignored;
        const auto size = fs::file_size(from + suffix, sizeError);
        if (sizeError) continue;
        if (size == 0) fs::remove(from + suffix, ignored);
        else fs::rename(from + suffix, aside.string() + suffix, ignored);
    }
    std::error_code ignored;
    fs::remove(from + "-shm", ignored);
    log::warning("the preferences file " + file_.string() + " is damaged (" + reason + "); moved it to " +
                 aside.string() + " and started with defaults");
    return true;
}

void SqliteStore::startCheckpointer() {
    auto fallBack = [&](const std::string& why) {
        // Without the thread SQLite checkpoints at commit: slower writes now and then, still safe.
        log::warning("preferences checkpoints run on the writing thread (" + why + ")");
        bgRestart_.reset();
        bgDb_.reset();
        sqlite3_wal_autocheckpoint(db_.get(), kFallbackCheckpointFrames);
    };
    if (!sqlite3_threadsafe()) return fallBack("SQLite is built without threads");

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    bgDb_.reset(raw);
    if (rc != SQLITE_OK) return fallBack(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    // synchronous=NORMAL makes this connection's checkpoints fsync; the size limit lets it trim
    // the log when it restarts it.
    const std::string setup = "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; PRAGMA journal_size_limit=" +
                              std::to_string(kLogSizeLimit) + ";";
    rc = sqlite3_exec(raw, setup.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) bgRestart_ = prepare(raw, kRestartSql, &rc);
    if (rc != SQLITE_OK) return fallBack(sqlite3_errmsg(raw));
    try {
        thread_ = std::thread([this] { checkpointLoop(); });
    } catch (const std::system_error& e) {
        fallBack(e.what());
    }
}

template <class Bind>
void SqliteStore::upsert(std::string_view key, ValueType type, Bind bind) {
    if (!upsert_) return;
    std::lock_guard lock(writeMutex_);
    if (failed_.load(std::memory_order_relaxed)) return;
    sqlite3_stmt* s = upsert_.get();
    int rc = sqlite3_bind_text(s, 1, textPtr(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(type));
    if (rc == SQLITE_OK) rc = bind(s);
    execute(s, rc, "write");
}

void SqliteStore::deleteKey(std::string_view key) {
    values_.erase(key);
    if (!delete_) return;
    std::lock_guard lock(writeMutex_);
    if (failed_.load(std::memory_order_relaxed)) return;
    int rc = sqlite3_bind_text(delete_.get(), 1, textPtr(key), static_cast<int>(key.size()), SQLITE_STATIC);
    execute(delete_.get(), rc, "delete a key from");
}

void SqliteStore::deleteAll() {
    values_.clear();
    if (!deleteAll_) return;
    std::lock_guard lock(writeMutex_);
    if (failed_.load(std::memory_order_relaxed)) return;
    execute(deleteAll_.get(), SQLITE_OK, "clear");
}

// Runs a bound statement; called with writeMutex_ held.
void SqliteStore::execute(sqlite3_stmt* stmt, int rc, const char* what) {
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) writeFailed(what);
}

void SqliteStore::writeFailed(const char* what) {
    // Writing on after a lost write would leave a file that is no longer a prefix of the writes
    // made, so the file stays as it is and the rest of the run lives in memory.
    failed_.store(true);
    log::error(std::string("cannot ") + what + " the preferences file " + file_.string() + " (" +
               sqlite3_errmsg(db_.get()) + "); changes are kept in memory only from now on");
}

int SqliteStore::onCommit(void* self, sqlite3*, const char*, int frames) {
    auto* store = static_cast<SqliteStore*>(self);
    if (store->restarting_) return SQLITE_OK;
    store->logFrames_.store(frames);
    store->lastCommit_.store(Clock::now().time_since_epoch().count());
    store->commits_.fetch_add(1);
    // Only a commit that finds the thread waiting for one has to wake it.
    if (store->sleeping_.load() && store->sleeping_.exchange(false)) {
        { std::lock_guard lock(store->wakeMutex_); }
        store->wake_.notify_one();
    }
    return SQLITE_OK;
}

// Waits for a quiet moment; false when the store is closing.
bool SqliteStore::waitForQuiet(std::unique_lock<std::mutex>& lock) {
    while (!stop_) {
        const Clock::rep last = lastCommit_.load();
        const int frames = logFrames_.load();
        const int copiedFrames = copiedFrames_.load();
        // A log smaller than what was copied has restarted since: all of it is new.
        const int pending = frames >= copiedFrames ? frames - copiedFrames : frames;
        const auto gap = kQuietGap + std::chrono::microseconds(static_cast<std::int64_t>(frameCostUs_ * pending));
        const Clock::time_point quietAt = Clock::time_point(Clock::duration(last)) + gap;
        if (wake_.wait_until(lock, quietAt, [&] { return stop_; })) return false;
        if (lastCommit_.load() == last) return true;
    }
    return false;
}

void SqliteStore::checkpointLoop() {
    // Counting starts at open, not when this thread gets going: writes may come first.
    std::uint64_t checkpointed = 0;
    bool warned = false;
    bool retry = false;
    std::unique_lock lock(wakeMutex_);
    while (true) {
        if (retry) {
            if (wake_.wait_for(lock, kBusyRetry, [&] { return stop_; })) return;
            retry = false;
        } else {
            // Everything is checkpointed: sleep until the next commit. The counter is read after
            // sleeping_ is set, so a commit either shows here or sees sleeping_ and wakes us.
            sleeping_.store(true);
            wake_.wait(lock, [&] { return stop_ || commits_.load() != checkpointed; });
            sleeping_.store(false);
        }
        if (!waitForQuiet(lock)) return;
        if (failed_.load()) {
            checkpointed = commits_.load();
            continue;
        }
        lock.unlock();

        const std::uint64_t before = commits_.load();
        int logFrames = 0, copied = 0, rc = 0;
        const int copiedBefore = copiedFrames_.load();
        const auto started = Clock::now();
        {
            std::lock_guard ck(checkpointMutex_);
            rc = sqlite3_wal_checkpoint_v2(bgDb_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
            if (rc == SQLITE_OK) copiedFrames_.store(copied);
        }
        lock.lock();
        if (rc == SQLITE_OK) {
            learnFrameCost(Clock::now() - started, copied >= copiedBefore ? copied - copiedBefore : copied);
            checkpointed = before;
            if (copied == logFrames && (logFrames >= kRestartFrames || quietSince(lock, before, kRestartQuiet))) {
                lock.unlock();
                // Only if no write slipped in since: then the whole log is in the main file.
                {
                    std::lock_guard w(writeMutex_);
                    if (commits_.load() == before && !failed_.load() && restartLog(bgRestart_.get())) {
                        copiedFrames_.store(0);
                    }
                }
                lock.lock();
            }
        } else if ((rc & 0xff) == SQLITE_BUSY) {
            retry = true;  // another process holds the log
        } else {
            // Tried again after the next writes; said once.
            checkpointed = before;
            if (!std::exchange(warned, true)) {
                log::warning("background checkpoint of the preferences file " + file_.string() + " failed (" +
                             sqlite3_errmsg(bgDb_.get()) + ")");
            }
        }
        if (stop_) return;
    }
}

// Waits until the last commit is pause old; true if no commit came after the first `commits`
// meanwhile (the next one ends the wait) and the store is not closing.
bool SqliteStore::quietSince(std::unique_lock<std::mutex>& lock, std::uint64_t commits, Clock::duration pause) {
    const Clock::time_point until = Clock::time_point(Clock::duration(lastCommit_.load())) + pause;
    sleeping_.store(true);
    const bool interrupted = wake_.wait_until(lock, until, [&] { return stop_ || commits_.load() != commits; });
    sleeping_.store(false);
    return !interrupted;
}

// Folds one checkpoint's duration into the expected cost of a frame: what it took beyond the
// fixed part, per frame copied, smoothed over the last few checkpoints.
void SqliteStore::learnFrameCost(Clock::duration took, int frames) {
    if (frames <= 0) return;
    const double us = std::chrono::duration<double, std::micro>(took - kQuietGap).count();
    const double sample = std::max(kQuietPerFrameUs, us / frames);
    frameCostUs_ += (sample - frameCostUs_) / 4;
}

// The caller's connection restarts the log (at open and flush, where a pause is expected); that
// write is left out of the commits the background thread checkpoints.
void SqliteStore::restartOwnLog() {
    restarting_ = true;
    if (restartLog(restart_.get())) copiedFrames_.store(0);
    restarting_ = false;
}

// Writes the meta counter into a log that is fully checkpointed, which starts the log over;
// called with writeMutex_ held. A failure is harmless: the next write restarts the log instead.
bool SqliteStore::restartLog(sqlite3_stmt* restart) {
    int rc = sqlite3_step(restart);
    sqlite3_reset(restart);
    return rc == SQLITE_DONE;
}

void SqliteStore::flush() {
    if (!db_) return;
    std::lock_guard w(writeMutex_);
    if (failed_.load()) return;
    std::lock_guard ck(checkpointMutex_);
    int logFrames = 0, copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc != SQLITE_OK) {
        if (!std::exchange(flushWarned_, true)) {
            log::warning("could not flush the preferences file " + file_.string() + " (" +
                         sqlite3_errmsg(db_.get()) + "); the writes stay in its log");
        }
        return;
    }
    // The log is all in the main file: start it over here rather than in the next write.
    if (copied == logFrames) restartOwnLog();
}

void SqliteStore::close() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(wakeMutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    bgRestart_.reset();
    bgDb_.reset();
    if (db_) {
        // Everything into the main file and the log emptied, so the folder holds one file.
        if (!failed_.load()) {
            sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        upsert_.reset();
        delete_.reset();
        deleteAll_.reset();
        restart_.reset();
        db_.reset();
    }
}

}  // namespace

std::unique_ptr<PrefsStore> openSqliteStore(const std::filesystem::path& file) {
    auto store = std::make_unique<SqliteStore>(file);
    store->start();
    return store;
}

}  // namespace engine
