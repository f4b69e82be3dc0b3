// The preferences file: one SQLite database in WAL mode, one autocommit upsert per write, or one
// transaction per change.
//
// Every write runs on the caller's thread and has reached the log file (the OS cache) when it
// returns, so killing the process loses at most the write in flight and the file always holds a
// prefix of the writes in order. A change (beginChange ... endChange) is one transaction: its
// writes are one commit and a kill leaves all of them or none. Measured here, a change of five
// writes costs 17-25 us (median) where the same five writes alone cost 50-65 us and one write
// 10-12 us: the commit's locks are paid once, each page it touches is still one log frame.
// Reads never touch the file: a map loaded at open holds every value.
//
// Checkpoints copy the log into the main file and fsync both. SQLite's automatic one runs
// inside a commit and stalls it for milliseconds, so it is off. A background thread with its own
// connection runs passive checkpoints instead, and only at quiet moments: measured here, an fsync
// on another thread while writes keep appending to the log still stalls those writes for 1-60 ms,
// more the bigger the checkpoint. A quiet moment lasts at least as long as the checkpoint it
// starts is expected to take: kQuietGap plus, for each frame not yet copied, what a frame has
// cost the recent checkpoints (never below kQuietPerFrameUs), so a slow or busy disk waits for
// longer pauses. The burst of writes that a game action makes is checkpointed within a frame. A
// long dense stream of writes is checkpointed once kBusyFrames are waiting, without a pause, so
// the log stays a few megabytes however long the stream runs.
//
// When a checkpoint has copied the whole log, the next write starts the log over and must fsync
// its new header. The background thread makes that write itself (a counter in the meta table) so
// the caller does not pay for it, but a write that comes meanwhile waits for it; so the log is
// started over only after a longer pause (kRestartQuiet), or once it has grown to
// kRestartFrames: then the thread holds the writes back for one last short checkpoint of the
// frames that came during the first. Until then checkpoints copy just the frames added since the
// last one.
//
// Around the file:
// - The folder is locked while the store is open (flock on <file>.lock), so a second process
//   on the same folder reads the file and never writes it.
// - The file has an identity (store_id in the meta table). A log left beside it whose view of
//   that identity disagrees with the main file's own belongs to another database: it is moved
//   aside, never replayed. A log that never touched the meta page cannot show this; every log
//   the store starts over begins with a meta write, so its logs do.
// - A file that cannot be written is still read; a write that fails (a full disk) leaves the
//   file at the last state written, and the whole map is written in one transaction once a
//   retry succeeds, so the file never holds a state the game did not have.
//
// The store is used from one thread at a time; the background thread touches only its own
// connection and the atomics below.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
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
// This many frames waiting are checkpointed without a quiet moment (at 1 KiB a page, 2 MiB).
constexpr int kBusyFrames = 2 * 1024;
// A fully copied log is started over after this long without writes, or when it holds this many
// frames whatever the pauses.
constexpr std::chrono::milliseconds kRestartQuiet{5};
constexpr int kRestartFrames = 2 * 1024;
// A stream of writes faster than checkpoints can follow: at this many frames the writing thread
// copies the rest itself and starts the log over, so the log stays bounded on a small disk
// (8 MiB). Measured here in an unbroken stream of 100,000 writes, that write takes 12-50 ms
// (its fsyncs), about once per 8,000 writes; without the bound the log grew to 105 MB.
constexpr int kLogCapFrames = 8 * 1024;
// When another process holds the log, the next attempt waits this long.
constexpr std::chrono::milliseconds kBusyRetry{100};
// After a write failed, the next attempt to write everything since waits this long.
constexpr std::chrono::milliseconds kWriteRetry{1000};
// The log size at which SQLite checkpoints at commit when there is no background thread.
constexpr int kFallbackCheckpointFrames = 1000;
// Waiting for another connection that holds the write lock; longer than that the write fails.
constexpr int kBusyTimeoutMs = 200;
// A log that grew beyond this is trimmed back to it when it starts over.
constexpr sqlite3_int64 kLogSizeLimit = 4 * 1024 * 1024;
// A main file bigger than this is not read whole for the identity check.
constexpr std::uintmax_t kIdentityReadLimit = 256u * 1024 * 1024;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
// Rewriting everything after failed writes leaves the rows of a type this build does not know.
constexpr const char* kDeleteKnownSql = "DELETE FROM prefs WHERE type IN (0, 1, 2)";
constexpr const char* kLoadSql = "SELECT key, type, value FROM prefs";
constexpr const char* kIdentitySql = "SELECT value FROM meta WHERE name = 'store_id'";
constexpr const char* kSetIdentitySql = "INSERT OR IGNORE INTO meta(name, value) VALUES('store_id', ?1)";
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
    enum class Kind {
        Damaged,     // moved aside, then a fresh file
        Foreign,     // an SQLite file of something else: moved aside, then a fresh file
        ForeignLog,  // the log belongs to another database: the log is moved aside
        Unwritable,  // read, if it can be, and left alone
    } kind;
    std::string reason;
};

Stmt prepare(sqlite3* db, const char* sql, int* rc) {
    sqlite3_stmt* s = nullptr;
    *rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return Stmt(s);
}

// The first column of the first row of sql, as text; nullopt when there is none or it fails.
std::optional<std::string> queryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return std::nullopt;
    }
    Stmt s(raw);
    if (sqlite3_step(raw) != SQLITE_ROW || sqlite3_column_type(raw, 0) == SQLITE_NULL) return std::nullopt;
    const unsigned char* text = sqlite3_column_text(raw, 0);
    return std::string(text ? reinterpret_cast<const char*>(text) : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
}

std::string stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

bool taken(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// A new name next to file for something moved out of the way: <file><tag>-YYYYMMDD-HHMMSS, with a
// suffix when that name (or its log's name) is taken.
fs::path asideName(const fs::path& file, const char* tag) {
    const std::string base = file.string() + tag + "-" + stamp();
    fs::path candidate = base;
    for (int n = 2; taken(candidate) || taken(candidate.string() + "-wal"); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// What is at a path, without following a symbolic link.
enum class Entry { Missing, Regular, Other };
Entry entryAt(const fs::path& p) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) return errno == ENOENT ? Entry::Missing : Entry::Other;
    return S_ISREG(st.st_mode) ? Entry::Regular : Entry::Other;
}

// file: URI of a path, for the read-only opens (every byte outside the unreserved set encoded).
std::string fileUri(const fs::path& file, const char* query) {
    std::string uri = "file:";
    static const char* digits = "0123456789ABCDEF";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 15];
        }
    }
    return uri + query;
}

// The identity recorded in the main file alone, not counting its log: the file is read into
// memory and marked as a rollback-journal database there, so SQLite does not look for a log.
// nullopt when the file has none (made before identities, or not a database).
std::optional<std::string> mainFileIdentity(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size < 100 || size > kIdentityReadLimit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 100 || bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return std::nullopt;
    bytes[18] = 1;  // the read and write versions: 2 is WAL mode
    bytes[19] = 1;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(raw);
        return std::nullopt;
    }
    Db db(raw);
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (!copy) return std::nullopt;
    std::memcpy(copy, bytes.data(), bytes.size());
    const auto n = static_cast<sqlite3_int64>(bytes.size());
    if (sqlite3_deserialize(raw, "main", copy, n, n, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
        SQLITE_OK) {
        return std::nullopt;  // the copy is freed by SQLite even when this fails
    }
    return queryText(raw, kIdentitySql);
}

// A new file's identity: when and by which process it was made, which no other file shares.
std::string newIdentity() {
    const auto ns = std::chrono::system_clock::now().time_since_epoch() / std::chrono::nanoseconds(1);
    return std::to_string(ns) + "-" + std::to_string(getpid());
}

// The advisory lock on the data folder, held while the store is open.
class FolderLock {
public:
    enum class Outcome { Held, HeldByOther, Unavailable };

    Outcome take(const fs::path& lockFile, std::string* reason) {
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) {
            *reason = std::strerror(errno);
            return Outcome::Unavailable;
        }
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return Outcome::Held;
        const int err = errno;
        release();
        *reason = std::strerror(err);
        return err == EWOULDBLOCK ? Outcome::HeldByOther : Outcome::Unavailable;
    }
    void release() {
        if (fd_ >= 0) ::close(fd_);  // closing drops the lock
        fd_ = -1;
    }
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { release(); }

private:
    int fd_ = -1;
};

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
        write(upsert_.get(), "write", [&] { return bindUpsert(key, value); });
    }
    void setFloat(std::string_view key, float value) override {
        values_.set(key, value);
        write(upsert_.get(), "write", [&] { return bindUpsert(key, value); });
    }
    void setString(std::string_view key, std::string_view value) override {
        values_.set(key, std::string(value));
        write(upsert_.get(), "write", [&] { return bindUpsert(key, value); });
    }
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    void flush() override;
    void beginChange() override;
    void endChange() override;
    StoreStatus status() const override {
        return opened_ == StoreStatus::Writing && pending_.load() ? StoreStatus::WritesPending : opened_;
    }

private:
    std::optional<OpenFailure> tryOpen();
    std::optional<OpenFailure> checkLog(sqlite3* db);
    std::optional<OpenFailure> checkTables(sqlite3* db);
    OpenFailure unusable(sqlite3* db, int rc) const;
    bool moveAside(const OpenFailure& why);
    bool moveLogAside(const std::string& reason);
    void setStrangeCompanionsAside();
    bool loadValues(sqlite3* db, std::string* reason);
    void readOnly(StoreStatus status, const std::string& line);
    void startCheckpointer();
    int bindUpsert(std::string_view key, int value);
    int bindUpsert(std::string_view key, float value);
    int bindUpsert(std::string_view key, std::string_view value);
    int bindKey(std::string_view key, ValueType type);
    template <class Bind>
    void write(sqlite3_stmt* stmt, const char* what, Bind bind);
    bool openTransaction();
    int commit();
    void rollback();
    void writeFailed(const char* what, int rc);
    void boundLog();
    void retryPending(bool now);
    bool writeEverything();
    static int onCommit(void* self, sqlite3* db, const char* name, int frames);
    void checkpointLoop();
    bool waitForQuiet(std::unique_lock<std::mutex>& lock);
    bool quietSince(std::unique_lock<std::mutex>& lock, std::uint64_t commits, Clock::duration pause);
    void learnFrameCost(Clock::duration took, int frames);
    bool catchUpAndRestart();
    void restartOwnLog();
    static bool restartLog(sqlite3_stmt* restart);
    void doFlush();
    void close();
    void closeFile();
    void memoryOnly(const std::string& line);

    fs::path file_;
    PrefsMap values_;
    FolderLock lock_;
    StoreStatus opened_ = StoreStatus::Writing;

    // The caller's connection and statements. null when the store works from memory only.
    Db db_;
    Stmt upsert_, delete_, deleteAll_, deleteKnown_, restart_, begin_, commit_, rollback_;
    // A write failed: the file stays at the last state committed, the map holds the rest.
    std::atomic<bool> pending_{false};
    Clock::time_point nextRetry_{};
    bool clearedWhilePending_ = false;  // deleteAll came while writes were pending
    bool restarting_ = false;          // the caller's own restart write, which needs no checkpoint
    bool flushWarned_ = false;
    int changeDepth_ = 0;              // nested beginChange calls not yet ended
    bool inTransaction_ = false;       // the change's transaction is open (at its first write)
    bool flushAfterChange_ = false;    // flush was asked inside a change
    std::atomic<bool> changeOpen_{false};  // the background thread leaves an open change alone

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

void SqliteStore::closeFile() {
    upsert_.reset();
    delete_.reset();
    deleteAll_.reset();
    deleteKnown_.reset();
    restart_.reset();
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    db_.reset();
}

void SqliteStore::memoryOnly(const std::string& line) {
    log::error(line);
    closeFile();
    lock_.release();
    opened_ = StoreStatus::Unreadable;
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
    // A link or a device in the file's place is nothing the store made: SQLite would follow it
    // and make its log and index beside whatever it points at.
    if (entryAt(file_) == Entry::Other) {
        memoryOnly("the preferences file " + file_.string() +
                   " is not a regular file; it is left alone and preferences are kept in memory only");
        return;
    }

    std::string why;
    switch (lock_.take(file_.string() + ".lock", &why)) {
        case FolderLock::Outcome::Held:
            break;
        case FolderLock::Outcome::HeldByOther:
            readOnly(StoreStatus::LockedByOther, "the preferences folder " + dir.string() +
                                                     " is in use by another process; changes are kept in memory only");
            return;
        case FolderLock::Outcome::Unavailable:
            readOnly(StoreStatus::ReadOnly, "the preferences folder " + dir.string() + " cannot be written (" + why +
                                                "); changes are kept in memory only");
            return;
    }
    setStrangeCompanionsAside();

    std::optional<OpenFailure> failure = tryOpen();
    if (failure && failure->kind == OpenFailure::Kind::ForeignLog) {
        if (!moveLogAside(failure->reason)) return;
        failure = tryOpen();
    }
    if (failure && (failure->kind == OpenFailure::Kind::Damaged || failure->kind == OpenFailure::Kind::Foreign)) {
        values_.clear();
        if (!moveAside(*failure)) return;
        failure = tryOpen();
    }
    if (failure) {
        closeFile();
        if (failure->kind == OpenFailure::Kind::Unwritable) {
            readOnly(StoreStatus::ReadOnly, failure->reason);
        } else {
            memoryOnly("cannot start a new preferences file " + file_.string() + " (" + failure->reason +
                       "); preferences are kept in memory only");
        }
        return;
    }
    startCheckpointer();
}

// The store cannot write its file: it reads what it can and keeps changes in memory.
void SqliteStore::readOnly(StoreStatus status, const std::string& line) {
    closeFile();
    values_.clear();
    opened_ = status;
    if (entryAt(file_) != Entry::Regular) {
        log::error(line);
        return;
    }
    // Reading a WAL file needs its index; where that cannot be made (a read-only folder without
    // one), the main file alone is read, which holds everything up to the last checkpoint.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        sqlite3* raw = nullptr;
        const std::string uri = fileUri(file_, query);
        int rc = sqlite3_open_v2(uri.c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                                 nullptr);
        Db db(raw);
        std::string reason;
        if (rc == SQLITE_OK && loadValues(raw, &reason)) {
            log::error(line);
            return;
        }
        values_.clear();
    }
    log::error(line + "; it cannot be read either, so the game starts from defaults");
}

// A log or index beside the file that is not a regular file (a link, a device) would be followed
// by SQLite; it is moved out of the way.
void SqliteStore::setStrangeCompanionsAside() {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path p = file_.string() + suffix;
        if (entryAt(p) != Entry::Other) continue;
        const fs::path aside = asideName(p, ".strange");
        std::error_code ec;
        fs::rename(p, aside, ec);
        log::warning(p.string() + " is not a regular file; " +
                     (ec ? "cannot move it aside (" + ec.message() + ")" : "moved it to " + aside.string()));
    }
}

std::optional<OpenFailure> SqliteStore::tryOpen() {
    using Kind = OpenFailure::Kind;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                 SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        std::string msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        db_.reset();
        return OpenFailure{Kind::Unwritable, "cannot open the preferences file " + file_.string() + " (" +
                                                 msg + "); changes are kept in memory only"};
    }
    sqlite3* db = db_.get();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file has passed the checks below, closing it must not checkpoint or delete its
    // log: a damaged file is moved aside with its log exactly as they were.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto failed = [&](int code) { return unusable(db, code); };

    if (auto f = checkLog(db)) return f;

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
    if (auto f = checkTables(db)) return f;

    if (sqlite3_db_readonly(db, "main") == 1) {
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
    const std::string setup = "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; PRAGMA journal_size_limit=" +
                              std::to_string(kLogSizeLimit) + ";";
    rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    {
        Stmt setId = prepare(db, kSetIdentitySql, &rc);
        if (rc != SQLITE_OK) return failed(rc);
        const std::string id = newIdentity();
        rc = sqlite3_bind_text(setId.get(), 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) rc = sqlite3_step(setId.get());
        if (rc != SQLITE_DONE) return failed(rc);
    }

    upsert_ = prepare(db, kUpsertSql, &rc);
    if (rc == SQLITE_OK) delete_ = prepare(db, kDeleteSql, &rc);
    if (rc == SQLITE_OK) deleteAll_ = prepare(db, kDeleteAllSql, &rc);
    if (rc == SQLITE_OK) deleteKnown_ = prepare(db, kDeleteKnownSql, &rc);
    if (rc == SQLITE_OK) restart_ = prepare(db, kRestartSql, &rc);
    if (rc == SQLITE_OK) begin_ = prepare(db, "BEGIN", &rc);
    if (rc == SQLITE_OK) commit_ = prepare(db, "COMMIT", &rc);
    if (rc == SQLITE_OK) rollback_ = prepare(db, "ROLLBACK", &rc);
    if (rc != SQLITE_OK) {
        std::string msg = sqlite3_errmsg(db);
        if ((rc & 0xff) == SQLITE_ERROR) return OpenFailure{Kind::Foreign, "unexpected layout: " + msg};
        return failed(rc);
    }
    std::string reason;
    if (!loadValues(db, &reason)) {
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

// Why a statement of the opening failed, as damage or as a file that cannot be used.
OpenFailure SqliteStore::unusable(sqlite3* db, int rc) const {
    std::string msg = sqlite3_errmsg(db);
    if (isDamage(rc)) return OpenFailure{OpenFailure::Kind::Damaged, msg};
    return OpenFailure{OpenFailure::Kind::Unwritable, "cannot use the preferences file " + file_.string() + " (" + msg +
                                                          "); changes are kept in memory only"};
}

// A log beside the file is replayed onto it by the first read, so it must be the file's own: a
// main file with nothing in it, or whose identity the log's view disagrees with, did not make it.
std::optional<OpenFailure> SqliteStore::checkLog(sqlite3* db) {
    std::error_code ec;
    const std::uintmax_t logSize = fs::file_size(file_.string() + "-wal", ec);
    if (ec || logSize == 0) return std::nullopt;
    const std::uintmax_t mainSize = fs::file_size(file_, ec);
    if (ec || mainSize == 0) {
        return OpenFailure{OpenFailure::Kind::ForeignLog, "there is no file it could belong to"};
    }
    const std::optional<std::string> own = mainFileIdentity(file_);
    if (!own) return std::nullopt;  // a file from before identities, or damage the checks below find
    const std::optional<std::string> seen = queryText(db, kIdentitySql);
    if (seen == own) return std::nullopt;
    return OpenFailure{OpenFailure::Kind::ForeignLog, "it belongs to another database"};
}

// Only the store's own tables, or none yet: anything else is some other program's file.
std::optional<OpenFailure> SqliteStore::checkTables(sqlite3* db) {
    int rc = 0;
    Stmt tables = prepare(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", &rc);
    if (rc != SQLITE_OK) return unusable(db, rc);
    std::string names;
    bool ours = true, hasPrefs = false;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(tables.get(), 0);
        const std::string name = text ? reinterpret_cast<const char*>(text) : "";
        hasPrefs = hasPrefs || name == "prefs";
        ours = ours && (name == "prefs" || name == "meta");
        if (names.size() < 120) names += (names.empty() ? "" : ", ") + name;
    }
    if (rc != SQLITE_DONE) return OpenFailure{OpenFailure::Kind::Damaged, sqlite3_errmsg(db)};
    if (names.empty()) return std::nullopt;
    if (!ours || !hasPrefs) return OpenFailure{OpenFailure::Kind::Foreign, "tables: " + oneLine(names)};
    // Tables of those names but other columns: the statements do not compile.
    for (const char* sql : {kUpsertSql, kLoadSql}) {
        Stmt s = prepare(db, sql, &rc);
        if (rc == SQLITE_OK) continue;
        if ((rc & 0xff) == SQLITE_ERROR) return OpenFailure{OpenFailure::Kind::Foreign, "unexpected layout: " + oneLine(sqlite3_errmsg(db))};
        return unusable(db, rc);
    }
    return std::nullopt;
}

bool SqliteStore::loadValues(sqlite3* db, std::string* reason) {
    int rc = 0;
    Stmt load = prepare(db, kLoadSql, &rc);
    if (rc != SQLITE_OK) {
        *reason = sqlite3_errmsg(db);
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
        *reason = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

bool SqliteStore::moveAside(const OpenFailure& why) {
    closeFile();
    const bool damaged = why.kind == OpenFailure::Kind::Damaged;
    const std::string what = damaged ? "is damaged" : "is not a preferences file";
    const fs::path aside = asideName(file_, damaged ? ".corrupt" : ".foreign");
    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec) {
        memoryOnly("the preferences file " + file_.string() + " " + what + " (" + why.reason +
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
    log::warning("the preferences file " + file_.string() + " " + what + " (" + why.reason + "); moved it to " +
                 aside.string() + " and started with defaults");
    return true;
}

bool SqliteStore::moveLogAside(const std::string& reason) {
    closeFile();  // no checkpoint on close yet: nothing of the log reached the file
    const fs::path log = file_.string() + "-wal";
    const fs::path aside = asideName(log, ".stale");
    std::error_code ec;
    fs::rename(log, aside, ec);
    if (ec) {
        memoryOnly("the write-ahead log " + log.string() + " does not belong to the preferences file (" + reason +
                   ") and cannot be moved aside (" + ec.message() + "); preferences are kept in memory only");
        return false;
    }
    // Its index describes the moved log; SQLite makes a new one.
    std::error_code ignored;
    fs::remove(file_.string() + "-shm", ignored);
    log::warning("the write-ahead log " + log.string() + " does not belong to the preferences file (" + reason +
                 "); moved it to " + aside.string() + " without replaying it");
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
    int rc = sqlite3_open_v2(file_.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOFOLLOW,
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

int SqliteStore::bindKey(std::string_view key, ValueType type) {
    sqlite3_stmt* s = upsert_.get();
    int rc = sqlite3_bind_text(s, 1, textPtr(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(type));
    return rc;
}

int SqliteStore::bindUpsert(std::string_view key, int value) {
    int rc = bindKey(key, ValueType::Int);
    return rc == SQLITE_OK ? sqlite3_bind_int(upsert_.get(), 3, value) : rc;
}

int SqliteStore::bindUpsert(std::string_view key, float value) {
    // NaN is stored as NULL by SQLite; the loader turns a NULL float back into NaN.
    int rc = bindKey(key, ValueType::Float);
    return rc == SQLITE_OK ? sqlite3_bind_double(upsert_.get(), 3, static_cast<double>(value)) : rc;
}

int SqliteStore::bindUpsert(std::string_view key, std::string_view value) {
    int rc = bindKey(key, ValueType::String);
    return rc == SQLITE_OK ? sqlite3_bind_text(upsert_.get(), 3, textPtr(value), static_cast<int>(value.size()),
                                               SQLITE_STATIC)
                           : rc;
}

// One statement against the file: bind binds it and returns the binding's result. The map holds
// the value already, so a write that cannot reach the file now is written with the next retry.
template <class Bind>
void SqliteStore::write(sqlite3_stmt* stmt, const char* what, Bind bind) {
    if (!db_) return;
    if (pending_.load(std::memory_order_relaxed)) {
        retryPending(false);
        return;
    }
    std::lock_guard lock(writeMutex_);
    if (changeDepth_ > 0 && !inTransaction_ && !openTransaction()) {
        writeFailed(what, sqlite3_errcode(db_.get()));
        return;
    }
    int rc = bind();
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        rollback();
        writeFailed(what, rc);
    } else if (!inTransaction_) {
        boundLog();
    }
}

// Called with writeMutex_ held, outside a transaction: no write can come in, so the passive
// checkpoint copies the whole log and the log starts over.
void SqliteStore::boundLog() {
    if (logFrames_.load(std::memory_order_relaxed) < kLogCapFrames) return;
    std::lock_guard ck(checkpointMutex_);
    int logFrames = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) != SQLITE_OK)
        return;
    copiedFrames_.store(copied);
    if (copied == logFrames) restartOwnLog();
}

void SqliteStore::deleteKey(std::string_view key) {
    values_.erase(key);
    write(delete_.get(), "delete a key from", [&] { return sqlite3_bind_text(delete_.get(), 1, textPtr(key), static_cast<int>(key.size()), SQLITE_STATIC); });
}

void SqliteStore::deleteAll() {
    values_.clear();
    if (pending_.load(std::memory_order_relaxed)) clearedWhilePending_ = true;
    write(deleteAll_.get(), "clear", [] { return SQLITE_OK; });
}

// Called with writeMutex_ held.
bool SqliteStore::openTransaction() {
    const int rc = sqlite3_step(begin_.get());
    sqlite3_reset(begin_.get());
    inTransaction_ = rc == SQLITE_DONE;
    return inTransaction_;
}

// Called with writeMutex_ held; SQLITE_DONE when committed. A failed commit is rolled back: the
// file keeps the last state.
int SqliteStore::commit() {
    inTransaction_ = false;
    const int rc = sqlite3_step(commit_.get());
    sqlite3_reset(commit_.get());
    if (rc != SQLITE_DONE) rollback();
    return rc;
}

// Called with writeMutex_ held; undoes an open transaction, if SQLite has not done so already.
void SqliteStore::rollback() {
    inTransaction_ = false;
    if (sqlite3_get_autocommit(db_.get())) return;
    sqlite3_step(rollback_.get());
    sqlite3_reset(rollback_.get());
}

void SqliteStore::beginChange() {
    if (changeDepth_++ == 0) changeOpen_.store(true);
}

void SqliteStore::endChange() {
    if (changeDepth_ == 0) return;  // an unmatched end: nothing is open
    if (--changeDepth_ > 0) return;
    if (db_ && inTransaction_) {
        std::lock_guard lock(writeMutex_);
        if (const int rc = commit(); rc == SQLITE_DONE) boundLog();
        else writeFailed("write a change to", rc);
    }
    changeOpen_.store(false);
    if (pending_.load(std::memory_order_relaxed)) retryPending(false);
    if (std::exchange(flushAfterChange_, false)) doFlush();
}

void SqliteStore::writeFailed(const char* what, int rc) {
    // Writing on after a lost write would leave a file that is no longer a prefix of the writes
    // made, so the file stays as it is until everything can be written at once.
    nextRetry_ = Clock::now() + kWriteRetry;
    if (pending_.exchange(true)) return;
    log::error(std::string("cannot ") + what + " the preferences file " + file_.string() + " (" +
               sqlite3_errstr(rc) + "); changes are kept in memory and written when it can be written again");
}

// Tries to write everything since the failed write, once its pause is over (now: at once).
void SqliteStore::retryPending(bool now) {
    if (!db_ || !pending_.load() || changeDepth_ > 0) return;
    if (!now && Clock::now() < nextRetry_) return;
    std::lock_guard lock(writeMutex_);
    if (writeEverything()) {
        pending_.store(false);
        clearedWhilePending_ = false;
        log::info("the preferences file " + file_.string() + " is written again");
    } else {
        nextRetry_ = Clock::now() + kWriteRetry;
    }
}

// The whole map in one transaction, replacing every row of a known type. Called with
// writeMutex_ held.
bool SqliteStore::writeEverything() {
    if (!openTransaction()) return false;
    bool ok = true;
    auto run = [&](sqlite3_stmt* s, int rc) {
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        sqlite3_reset(s);
        ok = ok && rc == SQLITE_DONE;
    };
    run(clearedWhilePending_ ? deleteAll_.get() : deleteKnown_.get(), SQLITE_OK);
    values_.forEach([&](const std::string& key, const PrefsMap::Value& value) {
        if (!ok) return;
        std::visit([&](const auto& v) { run(upsert_.get(), bindUpsert(key, v)); }, value);
    });
    if (!ok) {
        rollback();
        return false;
    }
    return commit() == SQLITE_DONE;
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

// Waits for a quiet moment, or for a log too big to wait for one; false when the store is closing.
bool SqliteStore::waitForQuiet(std::unique_lock<std::mutex>& lock) {
    while (!stop_) {
        const Clock::rep last = lastCommit_.load();
        const int frames = logFrames_.load();
        const int copiedFrames = copiedFrames_.load();
        // A log smaller than what was copied has restarted since: all of it is new.
        const int pending = frames >= copiedFrames ? frames - copiedFrames : frames;
        if (pending >= kBusyFrames) return true;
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
        if (pending_.load()) {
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
            if (copied == logFrames && logFrames >= kRestartFrames) {
                lock.unlock();
                if (catchUpAndRestart()) checkpointed = commits_.load();
                lock.lock();
            } else if (copied == logFrames && quietSince(lock, before, kRestartQuiet)) {
                lock.unlock();
                // Only if no write slipped in since: then the whole log is in the main file.
                {
                    std::lock_guard w(writeMutex_);
                    if (commits_.load() == before && !pending_.load() && !changeOpen_.load() &&
                        restartLog(bgRestart_.get())) {
                        copiedFrames_.store(0);
                    }
                }
                lock.lock();
            }
        } else if ((rc & 0xff) == SQLITE_BUSY) {
            retry = true;  // another connection holds the log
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

// A long log in a stream of writes: the writes wait while the frames added since the last
// checkpoint are copied too, and the log starts over. True when it did.
bool SqliteStore::catchUpAndRestart() {
    std::lock_guard w(writeMutex_);
    if (pending_.load() || changeOpen_.load()) return false;
    std::lock_guard ck(checkpointMutex_);
    int logFrames = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(bgDb_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) != SQLITE_OK)
        return false;
    copiedFrames_.store(copied);
    if (copied != logFrames || !restartLog(bgRestart_.get())) return false;
    copiedFrames_.store(0);
    return true;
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
    if (changeDepth_ > 0) {
        flushAfterChange_ = true;
        return;
    }
    retryPending(true);
    doFlush();
}

void SqliteStore::doFlush() {
    if (!db_) return;
    std::lock_guard w(writeMutex_);
    if (pending_.load()) return;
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
    // A change left open commits: its writes are in the map the game read.
    if (changeDepth_ > 0) {
        changeDepth_ = 1;
        endChange();
    }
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
        retryPending(true);  // the last state, if there is room for it now
        // Everything into the main file and the log emptied, so the folder holds one file.
        if (!pending_.load()) {
            sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        closeFile();
    }
    lock_.release();
}

}  // namespace

std::unique_ptr<PrefsStore> openSqliteStore(const std::filesystem::path& file) {
    auto store = std::make_unique<SqliteStore>(file);
    store->start();
    return store;
}

}  // namespace engine
