// The preferences file: one SQLite database in WAL mode, and beside it the change log, which is
// what the caller's thread writes.
//
// A write, or a change (beginChange ... endChange), is one frame appended to the change log
// (<file>-changes) with one pwrite: when the call returns the frame is in the OS cache, so a kill
// after it leaves the change and a kill before it leaves none (a torn frame fails its checksum).
// The caller never waits for SQLite: an applier thread, below the caller's priority, takes the
// changes from memory without a lock and writes them into the database, many in one transaction
// (each key once, with its last operation), together with the number of the last change applied
// (applied_seq in the meta table). Measured here, a change of five writes
// costs the caller 2-4 us (median) where its transaction cost 18-25 us, and the first change
// after a pause of 20 ms 30-60 us where the transaction cost about 190 us (a thread that slept
// pays for every system call; this is one where a transaction made about ten). SQLite's fsyncs
// (checkpoints, the start of a new log) happen on the applier thread only, and they sync other
// files than the one the caller appends to, so they do not stall it (an fsync of a file stalls
// writes into that same file for up to 100 ms on this machine, not writes into another).
//
// Once every frame written is in the database, the next frame is written at the start of the
// change log again, so the file stays a page or two while the applier keeps up. Opening replays
// the frames the database does not hold yet: those whose number follows applied_seq, in order,
// up to the first torn or missing one, so the state is always a prefix of the changes made. The
// log is never fsynced; after a power loss the database may lose its last commits (synchronous
// is NORMAL) and the change log its last frames, and what is left is still a prefix. Each opening
// starts a new log under a new nonce, fsynced before any frame is written, so frames left from
// an earlier session are never taken for this one's. Reads never touch the files: a map loaded
// at open holds every value.
//
// The applier checkpoints the database whenever its log holds kCheckpointFrames, and after
// kIdleCheckpoint without frames, so the main file catches up within moments of a pause; a
// checkpoint that copied everything lets the next transaction start the log over.
//
// Around the files:
// - The folder is locked while the store is open (flock on <file>.lock), so a second process
//   on the same folder reads the file (and its change log) and never writes it.
// - The file has an identity (store_id in the meta table). A log left beside it whose view of
//   that identity disagrees with the main file's own belongs to another database: it is moved
//   aside, never replayed. Every transaction of the applier writes the meta page, so every log
//   the store writes shows the identity. The change log names the identity of its file in its
//   header; one that names another is moved aside too.
// - A file that cannot be written is still read; a write that fails (a full disk) leaves the
//   files at the last state written, and the whole map is written in one transaction once a
//   retry succeeds, so the file never holds a state the game did not have.
//
// The store is used from one thread at a time; the applier touches the connection only while it
// holds writeMutex_, and the map never.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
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
#include <unordered_map>
#include <utility>
#include <vector>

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

// The applier checkpoints when the database's log holds this many frames (1 KiB pages: 1 MiB)...
constexpr int kCheckpointFrames = 1024;
// ... and when no frame came for this long and the log holds frames not yet copied.
constexpr std::chrono::milliseconds kIdleCheckpoint{10};
// After a batch the applier waits this long for more before it sleeps: a burst of changes is
// applied in a few transactions and the caller rarely has to wake it.
constexpr std::chrono::microseconds kLinger{500};
// The longest the applier sleeps without looking for changes, should a wake have been lost.
constexpr std::chrono::milliseconds kSleep{50};
// The applier's nice value (the game's thread has 0).
constexpr int kApplierNice = 10;
// After a write failed, the next attempt to write everything since waits this long.
constexpr std::chrono::milliseconds kWriteRetry{1000};
// The log size at which SQLite checkpoints at commit when there is no applier thread.
constexpr int kFallbackCheckpointFrames = 1000;
// Waiting for another connection that holds the write lock; longer than that the write fails.
constexpr int kBusyTimeoutMs = 200;
// A log that grew beyond this is trimmed back to it when it starts over.
constexpr sqlite3_int64 kLogSizeLimit = 4 * 1024 * 1024;
// A main file bigger than this is not read whole for the identity check, nor a change log
// bigger than this for replaying.
constexpr std::uintmax_t kIdentityReadLimit = 256u * 1024 * 1024;
// The change log beside the file.
constexpr const char* kChangeLogSuffix = "-changes";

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
constexpr const char* kAppliedSql = "SELECT value FROM meta WHERE name = 'applied_seq'";
constexpr const char* kSetAppliedSql =
    "INSERT INTO meta(name, value) VALUES('applied_seq', ?1) "
    "ON CONFLICT(name) DO UPDATE SET value = excluded.value";
// The write that starts a fully checkpointed log over at open.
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

// ---- the change log ----------------------------------------------------------------------------
//
// Header: kLogMagic, the nonce (u32), the identity's length (u32) and bytes, a checksum (u64).
// Frame: payload length (u32), nonce (u32), number (u64), payload, checksum (u64) of all before
// it. A payload is operations: a kind byte, the key's length (u32) and bytes, then for an int or
// a float its 4 bytes, for a string its length (u32) and bytes. Host byte order: the file never
// leaves the machine.

constexpr char kLogMagic[16] = {'t', 'y', 'c', 'o', 'o', 'n', ' ', 'c', 'h', 'a', 'n', 'g', 'e', 's', '\0', '\1'};
constexpr std::size_t kFrameHead = 16;
constexpr std::size_t kFrameTail = 8;
// More than any change of the game; a length beyond it is a torn frame.
constexpr std::uint32_t kMaxPayload = 64u * 1024 * 1024;

enum class OpKind : std::uint8_t { Int = 0, Float = 1, String = 2, Delete = 3, DeleteAll = 4 };

std::uint64_t checksum(const char* data, std::size_t size) {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 0x100000001b3ull;
    }
    return h;
}

template <class T>
void putRaw(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
bool getRaw(std::string_view& in, T* v) {
    if (in.size() < sizeof(T)) return false;
    std::memcpy(v, in.data(), sizeof(T));
    in.remove_prefix(sizeof(T));
    return true;
}

bool getText(std::string_view& in, std::string_view* text) {
    std::uint32_t n = 0;
    if (!getRaw(in, &n) || in.size() < n) return false;
    *text = in.substr(0, n);
    in.remove_prefix(n);
    return true;
}

void putText(std::string& out, std::string_view text) {
    putRaw(out, static_cast<std::uint32_t>(text.size()));
    out.append(text.data(), text.size());
}

// One operation of a payload, decoded; the views point into the payload.
struct Op {
    OpKind kind = OpKind::Int;
    std::string_view key;
    int i = 0;
    float f = 0;
    std::string_view s;
};

// Calls f(op) for each operation of a payload; false when the payload does not parse.
template <class F>
bool forEachOp(std::string_view payload, F&& f) {
    while (!payload.empty()) {
        std::uint8_t kind = 0;
        if (!getRaw(payload, &kind) || kind > static_cast<std::uint8_t>(OpKind::DeleteAll)) return false;
        Op op;
        op.kind = static_cast<OpKind>(kind);
        if (op.kind != OpKind::DeleteAll && !getText(payload, &op.key)) return false;
        bool ok = true;
        if (op.kind == OpKind::Int) ok = getRaw(payload, &op.i);
        else if (op.kind == OpKind::Float) ok = getRaw(payload, &op.f);
        else if (op.kind == OpKind::String) ok = getText(payload, &op.s);
        if (!ok) return false;
        f(op);
    }
    return true;
}

// Changes in memory, on their way from the caller to the applier: number (u64), payload length
// (u32), payload, one after another.
void putChange(std::string& out, std::uint64_t seq, std::string_view payload) {
    putRaw(out, seq);
    putText(out, payload);
}

template <class F>
void forEachChange(std::string_view changes, F&& f) {
    std::uint64_t seq = 0;
    std::string_view payload;
    while (getRaw(changes, &seq) && getText(changes, &payload)) f(seq, payload);
}

// What a change log beside a file holds for it.
struct Replay {
    enum class Kind { None, Ours, Foreign } kind = Kind::None;
    std::string changes;      // the frames after the applied one, in order (putChange)
    std::uint64_t last = 0;   // the number of the last of them, or the applied one

    // The changes made to a map.
    void into(PrefsMap& values) const {
        forEachChange(changes, [&](std::uint64_t, std::string_view payload) {
            forEachOp(payload, [&](const Op& op) {
                switch (op.kind) {
                    case OpKind::Int: values.set(op.key, op.i); break;
                    case OpKind::Float: values.set(op.key, op.f); break;
                    case OpKind::String: values.set(op.key, std::string(op.s)); break;
                    case OpKind::Delete: values.erase(op.key); break;
                    case OpKind::DeleteAll: values.clear(); break;
                }
            });
        });
    }
};

std::string logHeader(std::uint32_t nonce, std::string_view identity) {
    std::string h(kLogMagic, sizeof kLogMagic);
    putRaw(h, nonce);
    putText(h, identity);
    putRaw(h, checksum(h.data(), h.size()));
    return h;
}

// Reads the change log at path: the frames numbered applied+1, applied+2, ... of the session its
// header names, up to the first one torn, missing or of another session. Foreign when the
// header names another identity than the file's.
Replay readChangeLog(const fs::path& path, std::string_view identity, std::uint64_t applied) {
    Replay r;
    r.last = applied;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return r;
    struct stat st {};
    std::string bytes;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) <= kIdentityReadLimit) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    std::string_view in = bytes;
    if (in.size() < sizeof kLogMagic || in.compare(0, sizeof kLogMagic, std::string_view(kLogMagic, sizeof kLogMagic)) != 0)
        return r;  // empty, or torn before its header was whole: nothing to replay
    in.remove_prefix(sizeof kLogMagic);
    std::uint32_t nonce = 0;
    std::string_view id;
    std::uint64_t sum = 0;
    if (!getRaw(in, &nonce) || !getText(in, &id)) return r;
    const std::size_t headerSize = bytes.size() - in.size();
    if (!getRaw(in, &sum) || sum != checksum(bytes.data(), headerSize)) return r;
    if (id != identity) {
        r.kind = Replay::Kind::Foreign;
        return r;
    }
    r.kind = Replay::Kind::Ours;
    while (in.size() >= kFrameHead + kFrameTail) {
        const char* frame = in.data();
        std::uint32_t length = 0, frameNonce = 0;
        std::uint64_t seq = 0;
        std::string_view head = in;
        getRaw(head, &length);
        getRaw(head, &frameNonce);
        getRaw(head, &seq);
        if (length > kMaxPayload || in.size() < kFrameHead + length + kFrameTail) break;
        std::memcpy(&sum, frame + kFrameHead + length, sizeof sum);
        if (frameNonce != nonce || sum != checksum(frame, kFrameHead + length)) break;
        const std::string_view payload(frame + kFrameHead, length);
        in.remove_prefix(kFrameHead + length + kFrameTail);
        // Frames before the last start over are older than every frame after it: skipped. A gap
        // means the frames after it cannot follow what the file holds.
        if (seq <= r.last) continue;
        if (seq != r.last + 1 || !forEachOp(payload, [](const Op&) {})) break;
        putChange(r.changes, seq, payload);
        r.last = seq;
    }
    return r;
}

// The change log the caller appends to.
class ChangeLog {
public:
    ChangeLog() = default;
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;
    ~ChangeLog() { close(); }

    // Starts a new log at path for the file of this identity, durable before anything is
    // appended; false with errno set when it cannot.
    bool create(const fs::path& path, std::string_view identity) {
        close();
        std::uint32_t nonce = 0;
        const auto ns = std::chrono::steady_clock::now().time_since_epoch().count();
        nonce = static_cast<std::uint32_t>(ns ^ (ns >> 32) ^ (static_cast<long long>(getpid()) << 16)) | 1u;
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) return false;
        const std::string header = logHeader(nonce, identity);
        if (!writeAt(header.data(), header.size(), 0) || ::fdatasync(fd_) != 0) {
            const int err = errno;
            close();
            errno = err;
            return false;
        }
        nonce_ = nonce;
        start_ = tail_ = header.size();
        return true;
    }

    bool isOpen() const { return fd_ >= 0; }

    // Appends one frame of the payload; with rewind, at the start of the log instead (every
    // frame before it is in the database). False with errno set when the write failed.
    bool append(std::uint64_t seq, std::string_view payload, bool rewind) {
        if (fd_ < 0) {
            errno = EBADF;
            return false;
        }
        frame_.clear();
        putRaw(frame_, static_cast<std::uint32_t>(payload.size()));
        putRaw(frame_, nonce_);
        putRaw(frame_, seq);
        frame_.append(payload.data(), payload.size());
        putRaw(frame_, checksum(frame_.data(), frame_.size()));
        const std::size_t at = rewind ? start_ : tail_;
        if (!writeAt(frame_.data(), frame_.size(), at)) return false;
        tail_ = at + frame_.size();
        return true;
    }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    bool writeAt(const char* data, std::size_t size, std::size_t at) {
        while (size > 0) {
            const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) errno = ENOSPC;
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
            at += static_cast<std::size_t>(n);
        }
        return true;
    }

    int fd_ = -1;
    std::uint32_t nonce_ = 0;
    std::size_t start_ = 0;  // where the first frame goes
    std::size_t tail_ = 0;   // where the next one goes
    std::string frame_;      // kept so appending does not allocate
};

class SqliteStore final : public PrefsStore {
public:
    explicit SqliteStore(fs::path file) : file_(std::move(file)), logPath_(file_.string() + kChangeLogSuffix) {}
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

    // A value the key already holds is not written again: the file holds it too.
    void setInt(std::string_view key, int value) override {
        if (const int* v = values_.find<int>(key); v && *v == value) return;
        values_.set(key, value);
        record(OpKind::Int, key, &value, sizeof value);
    }
    void setFloat(std::string_view key, float value) override {
        // Compared bit for bit: 0.0 and -0.0 differ, and a NaN is one value.
        if (const float* v = values_.find<float>(key); v && std::memcmp(v, &value, sizeof value) == 0) return;
        values_.set(key, value);
        record(OpKind::Float, key, &value, sizeof value);
    }
    void setString(std::string_view key, std::string_view value) override {
        if (const std::string* v = values_.find<std::string>(key); v && *v == value) return;
        values_.set(key, std::string(value));
        record(OpKind::String, key, value.data(), value.size());
    }
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    void flush() override;
    void beginChange() override;
    void endChange() override;
    StoreStatus status() const override {
        reportFailure();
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
    Replay readOwnChangeLog(sqlite3* db);
    void readOnly(StoreStatus status, const std::string& line);
    void replayChanges();
    void startApplier();
    int bindUpsert(std::string_view key, int value);
    int bindUpsert(std::string_view key, float value);
    int bindUpsert(std::string_view key, std::string_view value);
    int bindKey(std::string_view key, ValueType type);
    void record(OpKind kind, std::string_view key, const void* value, std::size_t size);
    void commitChange();
    void applierLoop();
    bool applyChanges(std::string_view changes);
    void checkpoint();
    void waitForApplier();
    bool openTransaction();
    int commit();
    void rollback();
    void writeFailed(const char* what, int rc);
    void writeFailed(const char* what, const std::string& reason);
    void reportFailure() const;
    void retryPending(bool now);
    bool writeEverything();
    static int onCommit(void* self, sqlite3* db, const char* name, int frames);
    void doFlush();
    void close();
    void closeFile();
    void memoryOnly(const std::string& line);

    fs::path file_;
    fs::path logPath_;
    PrefsMap values_;
    FolderLock lock_;
    StoreStatus opened_ = StoreStatus::Writing;

    // The connection and its statements, used by the applier and, while it is idle, by the
    // caller. null when the store works from memory only.
    Db db_;
    Stmt upsert_, delete_, deleteAll_, deleteKnown_, setApplied_, begin_, commit_, rollback_;
    std::string identity_;
    ChangeLog log_;
    // A write failed: the files stay at the last state written, the map holds the rest.
    std::atomic<bool> pending_{false};
    std::atomic<Clock::rep> nextRetry_{0};
    bool clearedWhilePending_ = false;  // deleteAll came while writes were pending
    bool flushWarned_ = false;
    int changeDepth_ = 0;              // nested beginChange calls not yet ended
    bool flushAfterChange_ = false;    // flush was asked inside a change
    std::string change_;               // the operations of the change being made (or the write)
    std::uint64_t seq_ = 0;            // the number of the last change written to the change log
    std::atomic<std::uint64_t> applied_{0};  // the number of the last change in the database
    // The line a failed write says, made on whichever thread failed and said on the caller's
    // (log sinks are per thread).
    mutable std::mutex failureMutex_;
    mutable std::string failureLine_;
    mutable std::atomic<bool> failureToSay_{false};

    // Transactions and checkpoints on the connection go one at a time.
    std::mutex writeMutex_;
    std::atomic<int> logFrames_{0};    // frames in the database's log after the last commit
    std::atomic<bool> uncopied_{false};  // the log holds commits not yet in the main file
    std::unordered_map<std::string_view, Op> lastOps_;  // a batch's last operation by key; writeMutex_

    // The applier and the changes on their way to it. The caller hands a change over without a
    // lock: the applier may be stopped by the machine at any moment, and a caller waiting for a
    // lock it holds would wait with it. Nodes come back through a free list, so handing over
    // allocates nothing once the store has run a while.
    struct Pending {
        Pending* next = nullptr;
        std::uint64_t seq = 0;
        std::string payload;
    };
    std::atomic<Pending*> pushed_{nullptr};  // newest first
    std::atomic<Pending*> free_{nullptr};    // nodes the applier is done with
    Pending* spare_ = nullptr;               // the caller's own share of them
    std::atomic<std::uint64_t> handled_{0};  // the last change the applier wrote or let go
    std::thread thread_;
    std::mutex queueMutex_;              // for the waits only
    std::condition_variable wake_;       // changes came while the applier slept, or the store closes
    std::condition_variable idle_;       // the applier handled a batch
    std::atomic<bool> sleeping_{false};  // the applier waits for a notify
    std::atomic<bool> stop_{false};
};

void SqliteStore::closeFile() {
    upsert_.reset();
    delete_.reset();
    deleteAll_.reset();
    deleteKnown_.reset();
    setApplied_.reset();
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    db_.reset();
    log_.close();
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
    replayChanges();
    startApplier();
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
            // What the change log holds beyond the file is read too, never written.
            readOwnChangeLog(raw).into(values_);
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
    for (const char* suffix : {"-wal", "-shm", "-journal", kChangeLogSuffix}) {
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
    if (rc == SQLITE_OK) setApplied_ = prepare(db, kSetAppliedSql, &rc);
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

    identity_ = queryText(db, kIdentitySql).value_or("");

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Commits report the log's size to plan the checkpoints; this also turns off SQLite's own.
    sqlite3_wal_hook(db, &SqliteStore::onCommit, this);
    // Take over what a killed session left in the log and start it over here, where a pause is
    // expected. The restart write is a meta write, so the new log shows the file's identity.
    {
        int logFrames = 0, copied = 0;
        rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        if (rc == SQLITE_OK && copied == logFrames) {
            Stmt restart = prepare(db, kRestartSql, &rc);
            if (rc == SQLITE_OK) sqlite3_step(restart.get());
        } else if (rc != SQLITE_OK && !isDamage(rc)) {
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
    for (const char* suffix : {"-wal", "-journal", kChangeLogSuffix}) {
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

std::uint64_t parseSeq(const std::optional<std::string>& text) {
    if (!text) return 0;
    try {
        return std::stoull(*text);
    } catch (const std::exception&) {
        return 0;
    }
}

Replay SqliteStore::readOwnChangeLog(sqlite3* db) {
    const std::string identity = queryText(db, kIdentitySql).value_or("");
    return readChangeLog(logPath_, identity, parseSeq(queryText(db, kAppliedSql)));
}

// At open: the changes the change log holds beyond the file go into the file and the map, and a
// new change log starts. When they cannot be written (a full disk), the log stays as it is and
// the store starts with its writes pending.
void SqliteStore::replayChanges() {
    Replay replay = readOwnChangeLog(db_.get());
    if (replay.kind == Replay::Kind::Foreign) {
        const fs::path aside = asideName(logPath_, ".stale");
        std::error_code ec;
        fs::rename(logPath_, aside, ec);
        log::warning("the change log " + logPath_.string() + " does not belong to the preferences file; " +
                     (ec ? "cannot move it aside (" + ec.message() + ")" : "moved it to " + aside.string()) +
                     " without replaying it");
    }
    seq_ = replay.last;
    applied_.store(replay.last);
    handled_.store(replay.last);
    replay.into(values_);
    std::lock_guard lock(writeMutex_);
    if (!replay.changes.empty() && !applyChanges(replay.changes)) {
        reportFailure();
        return;
    }
    if (!log_.create(logPath_, identity_)) {
        writeFailed("start the change log of", std::strerror(errno));
        reportFailure();
    }
}

void SqliteStore::startApplier() {
    if (!sqlite3_threadsafe()) {
        // Without the thread each change is applied at once and SQLite checkpoints at commit:
        // slower writes, still safe.
        log::warning("preferences are written on the writing thread (SQLite is built without threads)");
        sqlite3_wal_autocheckpoint(db_.get(), kFallbackCheckpointFrames);
        return;
    }
    try {
        thread_ = std::thread([this] { applierLoop(); });
    } catch (const std::system_error& e) {
        log::warning(std::string("preferences are written on the writing thread (") + e.what() + ")");
        sqlite3_wal_autocheckpoint(db_.get(), kFallbackCheckpointFrames);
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

// One operation of the caller, after the map took it: into the open change, or a change of its
// own. The map holds the value already, so a write that cannot reach the files now is written
// with the next retry.
void SqliteStore::record(OpKind kind, std::string_view key, const void* value, std::size_t size) {
    if (!db_) return;
    reportFailure();
    if (pending_.load(std::memory_order_relaxed)) {
        retryPending(false);
        return;
    }
    putRaw(change_, static_cast<std::uint8_t>(kind));
    if (kind != OpKind::DeleteAll) putText(change_, key);
    if (kind == OpKind::String) putRaw(change_, static_cast<std::uint32_t>(size));
    change_.append(static_cast<const char*>(value), size);
    if (changeDepth_ == 0) commitChange();
}

// The change made so far as one frame of the change log, then on to the applier.
void SqliteStore::commitChange() {
    if (change_.empty()) return;
    if (pending_.load(std::memory_order_relaxed)) {
        change_.clear();  // the retry writes the whole map
        return;
    }
    // Every frame written before is in the database: the log starts over.
    const bool rewind = applied_.load(std::memory_order_acquire) == seq_;
    if (!log_.append(seq_ + 1, change_, rewind)) {
        change_.clear();
        std::lock_guard lock(writeMutex_);
        writeFailed("write", std::strerror(errno));
        reportFailure();
        return;
    }
    ++seq_;
    if (!thread_.joinable()) {
        std::string one;
        putChange(one, seq_, change_);
        change_.clear();
        std::lock_guard lock(writeMutex_);
        if (!applyChanges(one)) reportFailure();
        return;
    }
    if (!spare_) spare_ = free_.exchange(nullptr);
    Pending* node = spare_ ? spare_ : new Pending;
    if (spare_) spare_ = spare_->next;
    node->seq = seq_;
    node->payload.swap(change_);  // the node's old buffer becomes the next change's
    change_.clear();
    node->next = pushed_.load(std::memory_order_relaxed);
    while (!pushed_.compare_exchange_weak(node->next, node)) {
    }
    // Only an applier asleep needs waking (then, once a burst). Without the lock: the applier
    // may be stopped while it holds it, and runs below this thread. A wake that comes while it is
    // about to sleep is lost; its sleep is bounded (kSleep), so the change waits that long at most.
    if (sleeping_.load()) wake_.notify_one();
}

void SqliteStore::deleteKey(std::string_view key) {
    values_.erase(key);
    record(OpKind::Delete, key, nullptr, 0);
}

void SqliteStore::deleteAll() {
    values_.clear();
    if (pending_.load(std::memory_order_relaxed)) clearedWhilePending_ = true;
    record(OpKind::DeleteAll, {}, nullptr, 0);
}

// Called with writeMutex_ held.
bool SqliteStore::openTransaction() {
    const int rc = sqlite3_step(begin_.get());
    sqlite3_reset(begin_.get());
    return rc == SQLITE_DONE;
}

// Called with writeMutex_ held; SQLITE_DONE when committed. A failed commit is rolled back: the
// file keeps the last state.
int SqliteStore::commit() {
    const int rc = sqlite3_step(commit_.get());
    sqlite3_reset(commit_.get());
    if (rc != SQLITE_DONE) rollback();
    return rc;
}

// Called with writeMutex_ held; undoes an open transaction, if SQLite has not done so already.
void SqliteStore::rollback() {
    if (sqlite3_get_autocommit(db_.get())) return;
    sqlite3_step(rollback_.get());
    sqlite3_reset(rollback_.get());
}

void SqliteStore::beginChange() { ++changeDepth_; }

void SqliteStore::endChange() {
    if (changeDepth_ == 0) return;  // an unmatched end: nothing is open
    if (--changeDepth_ > 0) return;
    commitChange();
    if (pending_.load(std::memory_order_relaxed)) retryPending(false);
    if (std::exchange(flushAfterChange_, false)) doFlush();
}

void SqliteStore::writeFailed(const char* what, int rc) { writeFailed(what, std::string(sqlite3_errstr(rc))); }

// Called with writeMutex_ held, on either thread.
void SqliteStore::writeFailed(const char* what, const std::string& reason) {
    // Writing on after a lost write would leave files that are no longer a prefix of the writes
    // made, so they stay as they are until everything can be written at once.
    nextRetry_.store((Clock::now() + kWriteRetry).time_since_epoch().count());
    if (pending_.exchange(true)) return;
    std::lock_guard lock(failureMutex_);
    failureLine_ = std::string("cannot ") + what + " the preferences file " + file_.string() + " (" + reason +
                   "); changes are kept in memory and written when it can be written again";
    failureToSay_.store(true);
}

// Says a failure of the applier's on the caller's thread, where the log sink is.
void SqliteStore::reportFailure() const {
    if (!failureToSay_.load(std::memory_order_relaxed) || !failureToSay_.exchange(false)) return;
    std::lock_guard lock(failureMutex_);
    log::error(failureLine_);
}

// Tries to write everything since the failed write, once its pause is over (now: at once).
void SqliteStore::retryPending(bool now) {
    if (!db_ || !pending_.load() || changeDepth_ > 0) return;
    if (!now && Clock::now().time_since_epoch().count() < nextRetry_.load()) return;
    waitForApplier();
    std::lock_guard lock(writeMutex_);
    if (writeEverything()) {
        applied_.store(seq_);
        // A change log the failure left behind or never made starts anew; while it cannot, the
        // writes stay pending.
        if (log_.isOpen() || log_.create(logPath_, identity_)) {
            pending_.store(false);
            clearedWhilePending_ = false;
            log::info("the preferences file " + file_.string() + " is written again");
            return;
        }
    }
    nextRetry_.store((Clock::now() + kWriteRetry).time_since_epoch().count());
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
    if (ok) run(setApplied_.get(), sqlite3_bind_int64(setApplied_.get(), 1, static_cast<sqlite3_int64>(seq_)));
    if (!ok) {
        rollback();
        return false;
    }
    return commit() == SQLITE_DONE;
}

int SqliteStore::onCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<SqliteStore*>(self)->logFrames_.store(frames);
    return SQLITE_OK;
}

// Changes in the database, in one transaction with the number of the last; called with
// writeMutex_ held. False (and the writes pending) when they could not be written.
bool SqliteStore::applyChanges(std::string_view changes) {
    if (pending_.load()) return false;  // the retry writes the whole map
    if (!openTransaction()) {
        writeFailed("write", sqlite3_errcode(db_.get()));
        return false;
    }
    int rc = SQLITE_OK;
    std::uint64_t last = 0;
    auto run = [&](sqlite3_stmt* s, int bound) {
        if (rc != SQLITE_OK) return;
        if (bound == SQLITE_OK) bound = sqlite3_step(s);
        sqlite3_reset(s);
        rc = bound == SQLITE_DONE ? SQLITE_OK : bound;
    };
    // The transaction shows only its end, so each key gets its last operation only: a stream of
    // changes over a few hundred keys costs the applier a few hundred statements a batch, and it
    // keeps up with the caller however fast the changes come.
    lastOps_.clear();
    bool cleared = false;
    forEachChange(changes, [&](std::uint64_t seq, std::string_view payload) {
        last = seq;
        forEachOp(payload, [&](const Op& op) {
            if (op.kind == OpKind::DeleteAll) {
                cleared = true;
                lastOps_.clear();
            } else {
                lastOps_[op.key] = op;
            }
        });
    });
    if (cleared) run(deleteAll_.get(), SQLITE_OK);
    for (const auto& [key, op] : lastOps_) {
        switch (op.kind) {
            case OpKind::Int: run(upsert_.get(), bindUpsert(key, op.i)); break;
            case OpKind::Float: run(upsert_.get(), bindUpsert(key, op.f)); break;
            case OpKind::String: run(upsert_.get(), bindUpsert(key, op.s)); break;
            case OpKind::Delete:
                run(delete_.get(),
                    sqlite3_bind_text(delete_.get(), 1, textPtr(key), static_cast<int>(key.size()), SQLITE_STATIC));
                break;
            case OpKind::DeleteAll: break;
        }
    }
    run(setApplied_.get(), sqlite3_bind_int64(setApplied_.get(), 1, static_cast<sqlite3_int64>(last)));
    if (rc == SQLITE_OK) rc = commit() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_.get());
    else rollback();
    if (rc != SQLITE_OK) {
        writeFailed("write", rc);
        return false;
    }
    applied_.store(last, std::memory_order_release);
    uncopied_ = true;
    return true;
}

// Copies the log into the main file; once all of it is there, the next transaction starts the
// log over. Called with writeMutex_ held.
void SqliteStore::checkpoint() {
    int logFrames = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) == SQLITE_OK &&
        copied == logFrames)
        uncopied_ = false;
}

void SqliteStore::applierLoop() {
    // Below the game's thread: woken by a change, the applier would otherwise often take the
    // caller's processor on a busy machine and hold the caller up for a scheduler tick (4 ms).
    // Measured here, a third as many changes took over 2 ms; the applier's work can wait.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kApplierNice);
    std::string batch;
    std::vector<Pending*> nodes;
    auto waitFor = [&](auto duration) {
        std::unique_lock lock(queueMutex_);
        return wake_.wait_for(lock, duration, [&] { return stop_.load() || pushed_.load() != nullptr; });
    };
    while (true) {
        Pending* list = pushed_.exchange(nullptr);
        if (!list) {
            if (stop_.load()) return;
            // A moment for more changes to come before sleeping; the caller wakes a sleeping
            // applier only. Asleep, it checkpoints once nothing came for a while.
            if (waitFor(kLinger)) continue;
            bool woken = true;
            {
                std::unique_lock lock(queueMutex_);
                sleeping_.store(true);
                auto due = [&] { return stop_.load() || pushed_.load() != nullptr; };
                woken = wake_.wait_for(lock, uncopied_.load() ? kIdleCheckpoint : kSleep, due);
                sleeping_.store(false);
            }
            if (!woken && uncopied_.load()) {
                std::lock_guard w(writeMutex_);
                checkpoint();
            }
            continue;
        }
        nodes.clear();
        for (Pending* n = list; n; n = n->next) nodes.push_back(n);
        batch.clear();
        std::uint64_t last = 0;
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            putChange(batch, (*it)->seq, (*it)->payload);
            last = std::max(last, (*it)->seq);
        }
        {
            std::lock_guard w(writeMutex_);
            applyChanges(batch);
            if (logFrames_.load() >= kCheckpointFrames) checkpoint();
        }
        // The whole chain back to the caller in one exchange.
        Pending* tail = nodes.back();
        tail->next = free_.load(std::memory_order_relaxed);
        while (!free_.compare_exchange_weak(tail->next, list)) {
        }
        handled_.store(last);
        {
            std::lock_guard lock(queueMutex_);
        }
        idle_.notify_all();
    }
}

// Waits until the applier handled every change handed over (wrote it, or let it go to the
// retry of pending writes).
void SqliteStore::waitForApplier() {
    if (!thread_.joinable() || handled_.load() == seq_) return;
    std::unique_lock lock(queueMutex_);
    wake_.notify_one();
    idle_.wait(lock, [&] { return handled_.load() == seq_; });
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
    waitForApplier();
    reportFailure();
    std::lock_guard w(writeMutex_);
    if (pending_.load()) return;
    int logFrames = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc == SQLITE_OK) {
        if (copied == logFrames) uncopied_ = false;
    } else if (!std::exchange(flushWarned_, true)) {
        log::warning("could not flush the preferences file " + file_.string() + " (" + sqlite3_errmsg(db_.get()) +
                     "); the writes stay in its log");
    }
}

void SqliteStore::close() {
    // A change left open commits: its writes are in the map the game read.
    if (changeDepth_ > 0) {
        changeDepth_ = 1;
        endChange();
    }
    if (thread_.joinable()) {
        {
            std::lock_guard lock(queueMutex_);
            stop_.store(true);  // the applier hands everything over first
        }
        wake_.notify_one();
        thread_.join();
    }
    for (std::atomic<Pending*>* list : {&pushed_, &free_}) {
        for (Pending* n = list->exchange(nullptr); n;) delete std::exchange(n, n->next);
    }
    while (spare_) delete std::exchange(spare_, spare_->next);
    if (db_) {
        retryPending(true);  // the last state, if there is room for it now
        reportFailure();
        // Everything into the main file and the logs emptied, so the folder holds one file.
        if (!pending_.load()) {
            sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            log_.close();
            std::error_code ignored;
            fs::remove(logPath_, ignored);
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
