#pragma once
// The persistent key-value preferences store: ints, floats and strings by key.
// Reads always see the last value written; every write reaches the backend at once (the file
// store: one frame appended to its change log), so a killed process loses at most the write in
// flight. The writes of a change (beginChange ... endChange, or a PrefsChange in scope) reach it
// together instead. A write of the value the key holds already is not written again.
// A store is used from one thread at a time (the game's main thread).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Where the store's writes go, as opened and since.
enum class StoreStatus {
    Memory,         ///< a memory store: nothing is ever written to disk
    Writing,        ///< every write reaches the file
    WritesPending,  ///< writing failed (a full disk): changes are kept in memory and written, all at
                    ///< once, when writing works again; the file keeps the last state written
    ReadOnly,       ///< the file was read but cannot be written: changes stay in memory this run
    LockedByOther,  ///< another process uses the data folder: its file was read, never written
    Unreadable,     ///< no file could be read (not a regular file, a folder that cannot be made):
                    ///< the store starts from defaults and keeps changes in memory
};

class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    /// The int stored under key, or def when the key is missing or holds another type.
    virtual int getInt(std::string_view key, int def = 0) const = 0;
    /// The float stored under key, or def when missing or of another type.
    virtual float getFloat(std::string_view key, float def = 0.0f) const = 0;
    /// The string stored under key, or def when missing or of another type.
    virtual std::string getString(std::string_view key, std::string_view def = {}) const = 0;
    /// Stores an int, replacing any earlier value of the key (whatever its type).
    virtual void setInt(std::string_view key, int value) = 0;
    /// Stores a float, replacing any earlier value of the key.
    virtual void setFloat(std::string_view key, float value) = 0;
    /// Stores a string, replacing any earlier value of the key.
    virtual void setString(std::string_view key, std::string_view value) = 0;
    /// Whether the key holds a value of any type.
    virtual bool hasKey(std::string_view key) const = 0;
    /// Removes the key; a missing key is no error.
    virtual void deleteKey(std::string_view key) = 0;
    /// Removes every key.
    virtual void deleteAll() = 0;
    /// Makes everything written so far durable (a checkpoint for the file store). Inside a
    /// change it waits for the change's end. Writes that are pending are tried again here.
    virtual void flush() = 0;

    /// Opens a change: every write until the matching endChange() reaches the file in one
    /// transaction, so a kill before the end leaves none of them and one after leaves all. A
    /// change costs about what one write does. Changes nest: an inner pair only counts, the
    /// outermost endChange() commits. Reads see each write at once, inside the change too.
    virtual void beginChange() = 0;
    /// Ends the change opened by the matching beginChange(); the outermost one commits it.
    virtual void endChange() = 0;
    /// Where the writes go; see StoreStatus.
    virtual StoreStatus status() const = 0;
};

/// One change of a store for the life of a scope: beginChange() at construction, endChange()
/// when the scope ends, however it ends (the writes made are in memory already, so an exception
/// commits them too rather than leaving the file behind what the game reads).
class PrefsChange {
public:
    explicit PrefsChange(PrefsStore& store) : store_(store) { store_.beginChange(); }
    ~PrefsChange() { store_.endChange(); }
    PrefsChange(const PrefsChange&) = delete;
    PrefsChange& operator=(const PrefsChange&) = delete;

private:
    PrefsStore& store_;
};

/// A store that lives in memory only: for tests and for simulations that must not touch the
/// player's data.
std::unique_ptr<PrefsStore> makeMemoryStore();

/// The SQLite store in the given file (created with its folder when missing). Never throws,
/// and every outcome other than Writing is logged in one line. Writes and changes are appended
/// to a change log beside the file (<file>-changes), which a thread of the store writes into the
/// file; the caller never waits for SQLite, and opening takes over what a kill left in the log.
/// Beyond that:
/// - the folder is locked (an advisory lock on <file>.lock) while the store is open; a store
///   whose folder another process holds reads the file and never writes it (LockedByOther);
/// - a damaged file, or an SQLite file that is not a preferences file, is moved aside with a
///   timestamped name before anything is written to it, and a fresh one is started;
/// - a write-ahead log or change log that does not belong to the file (the file's identity
///   disagrees) is moved aside, never replayed onto it;
/// - a file that cannot be written is read, and changes stay in memory (ReadOnly);
/// - anything but a regular file or a missing one is left alone (Unreadable);
/// - a write that fails (a full disk) leaves the file at the last state written and is tried
///   again, with everything since, after a pause, at flush and when the store closes.
std::unique_ptr<PrefsStore> openSqliteStore(const std::filesystem::path& file);

/// The folder of the player's data: TYCOON_DATA_DIR, else $XDG_DATA_HOME/globe-tycoon, else
/// ~/.local/share/globe-tycoon.
std::filesystem::path defaultDataDir();
/// The folder of what may be made again at any time (built shaders): $XDG_CACHE_HOME/globe-tycoon,
/// else ~/.cache/globe-tycoon.
std::filesystem::path defaultCacheDir();

/// The folder of the player's logs and records: $XDG_STATE_HOME/globe-tycoon, else
/// ~/.local/state/globe-tycoon.
std::filesystem::path defaultStateDir();

/// The folder of the player's pictures: $XDG_PICTURES_DIR, else ~/Pictures.
std::filesystem::path picturesDir();

/// Whether dir names the same folder as defaultDataDir(), however it is spelled (relative,
/// with a trailing slash, through a symbolic link); the folders need not exist.
bool isDefaultDataDir(const std::filesystem::path& dir);

/// The preferences file inside a data folder.
inline std::filesystem::path prefsFile(const std::filesystem::path& dataDir) {
    return dataDir / "prefs.sqlite";
}

}  // namespace engine
