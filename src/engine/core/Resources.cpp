/*
 * Keeps one table of builders for the process, as a vector sorted by path so that adding and
 * instantiating can use a binary search. The mutex covers each access to the table but not the run
 * of a builder.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A path from outside for a log line: short, and with no byte that could break the line.
std::string printable(std::string_view path) {
    std::string out;
    for (char c : path.substr(0, 64)) {
        // Without this cast a platform with signed char would see bytes from 0x80 up as negative,
        // below 0x20, and escape ordinary UTF-8 text. A newline becomes the four characters \x0A.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    if (path.size() > 64) out += "...";
    return out;
}

}  // namespace

ResourceRegistry& ResourceRegistry::instance() {
    static ResourceRegistry registry;
    return registry;
}

void ResourceRegistry::add(std::string path, Builder build) {
    std::lock_guard lock(mutex_);
    // The search gives the match or the insertion point: with "a" and "c" stored, "b" lands before
    // "c", which keeps the order.
    auto it = std::lower_bound(builders_.begin(), builders_.end(), path, [](const auto& e, const std::string& p) { return e.first < p; });
    if (it != builders_.end() && it->first == path) it->second = std::move(build);
    else builders_.insert(it, {std::move(path), std::move(build)});
}

void ResourceRegistry::remove(std::string_view path) {
    std::lock_guard lock(mutex_);
    std::erase_if(builders_, [&](const auto& e) { return e.first == path; });
}

bool ResourceRegistry::has(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return std::any_of(builders_.begin(), builders_.end(), [&](const auto& e) { return e.first == path; });
}

GameObject* ResourceRegistry::instantiate(std::string_view path, Scene& scene) const {
    Builder build;
    {
        std::lock_guard lock(mutex_);
        auto it = std::lower_bound(builders_.begin(), builders_.end(), path, [](const auto& e, std::string_view p) { return e.first < p; });
        // Copied, so another thread may replace or remove the entry while this builder runs.
        if (it != builders_.end() && it->first == path) build = it->second;
    }
    // An entry registered with an empty function ends here too.
    if (!build) {
        log::warning("resources: no resource \"" + printable(path) + "\"");
        return nullptr;
    }
    // Built outside the lock: a builder may ask for other resources.
    return &build(scene);
}

}  // namespace engine
