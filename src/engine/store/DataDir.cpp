#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/store/PrefsStore.h"

namespace engine {
namespace {

// An unset or empty variable counts as missing.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

std::filesystem::path defaultDataDir() {
    if (const char* dir = env("TYCOON_DATA_DIR")) return dir;
    // XDG base directories must be absolute; a relative one is ignored as invalid.
    if (const char* xdg = env("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "globe-tycoon";
    }
    const char* home = env("HOME");
    if (!home) {
        // Services and some sandboxes run without HOME; the account database still knows it.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
    }
    std::filesystem::path base = home ? std::filesystem::path(home) : std::filesystem::path();
    return base / ".local" / "share" / "globe-tycoon";
}

}  // namespace engine
