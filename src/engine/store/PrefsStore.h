#pragma once
// The persistent key-value preferences store: ints, floats and strings by key.
// Reads always see the last value written; every write reaches the backend at once, one
// statement per write, so a killed process loses at most the write in flight.
// A store is used from one thread at a time (the game's main thread).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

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
    /// Makes everything written so far durable (a checkpoint for the file store).
    virtual void flush() = 0;
};

/// A store that lives in memory only: for tests and for simulations that must not touch the
/// player's data.
std::unique_ptr<PrefsStore> makeMemoryStore();

/// The SQLite store in the given file (created with its folder when missing). Never throws:
/// a corrupt file is moved aside with a timestamped name and a fresh one is started; a file
/// that cannot be written leaves the store working from memory. Both are logged once.
std::unique_ptr<PrefsStore> openSqliteStore(const std::filesystem::path& file);

/// The folder of the player's data: TYCOON_DATA_DIR, else $XDG_DATA_HOME/globe-tycoon, else
/// ~/.local/share/globe-tycoon.
std::filesystem::path defaultDataDir();

/// Whether dir names the same folder as defaultDataDir(), however it is spelled (relative,
/// with a trailing slash, through a symbolic link); the folders need not exist.
bool isDefaultDataDir(const std::filesystem::path& dir);

/// The preferences file inside a data folder.
inline std::filesystem::path prefsFile(const std::filesystem::path& dataDir) {
    return dataDir / "prefs.sqlite";
}

}  // namespace engine
