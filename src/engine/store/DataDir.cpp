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

std::filesystem::path homeDir() {
    const char* home = env("HOME");
    if (!home) {
        // Services and some sandboxes run without HOME; the account database still knows it.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
    }
    return home ? std::filesystem::path(home) : std::filesystem::path();
}

// An XDG folder variable, else the folder under the home; XDG folders must be absolute, and a
// relative one is ignored as invalid.
std::filesystem::path xdgDir(const char* variable, const std::filesystem::path& underHome) {
    if (const char* xdg = env(variable); xdg && xdg[0] == '/') return xdg;
    return homeDir() / underHome;
}

}  // namespace

std::filesystem::path defaultDataDir() {
    if (const char* dir = env("TYCOON_DATA_DIR")) return dir;
    return xdgDir("XDG_DATA_HOME", std::filesystem::path(".local") / "share") / "globe-tycoon";
}

std::filesystem::path defaultStateDir() {
    return xdgDir("XDG_STATE_HOME", std::filesystem::path(".local") / "state") / "globe-tycoon";
}

std::filesystem::path picturesDir() { return xdgDir("XDG_PICTURES_DIR", "Pictures"); }

std::filesystem::path defaultCacheDir() { return xdgDir("XDG_CACHE_HOME", ".cache") / "globe-tycoon"; }

bool isDefaultDataDir(const std::filesystem::path& dir) {
    if (dir.empty()) return false;
    return resolved(dir) == resolved(defaultDataDir());
}

}  // namespace engine
