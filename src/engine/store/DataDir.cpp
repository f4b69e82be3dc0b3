#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/store/PrefsStore.h"

namespace engine {
namespace {

// An unset or empty variable counts as missing.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The folder as the file system resolves it, without a trailing separator.
std::filesystem::path resolved(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
    if (ec) p = std::filesystem::absolute(dir, ec);
    p = p.lexically_normal();
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

// HOME, or where the account database puts it (services and some sandboxes run without HOME).
std::filesystem::path home() {
    const char* dir = env("HOME");
    if (!dir) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) dir = pw->pw_dir;
    }
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

}  // namespace

std::filesystem::path defaultDataDir() {
    if (const char* dir = env("TYCOON_DATA_DIR")) return dir;
    // XDG base directories must be absolute; a relative one is ignored as invalid.
    if (const char* xdg = env("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "globe-tycoon";
    }
    return home() / ".local" / "share" / "globe-tycoon";
}

std::filesystem::path defaultCacheDir() {
    if (const char* xdg = env("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "globe-tycoon";
    return home() / ".cache" / "globe-tycoon";
}

bool isDefaultDataDir(const std::filesystem::path& dir) {
    if (dir.empty()) return false;
    return resolved(dir) == resolved(defaultDataDir());
}

}  // namespace engine
