// Argument checks shared by the subcommands, so each bad value gets the same kind of line.
#include <cstdio>

#include "Commands.h"

namespace app {

std::optional<long long> wholeNumber(const std::string& text, long long lo, long long hi) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

int failArgument(const char* command, const std::string& message) {
    std::fprintf(stderr, "tycoon %s: %s\n", command, message.c_str());
    return 2;
}

}  // namespace app
