// The room service for online games, on its own: WebSocket rooms, /healthz and /metrics on one
// port. Every option may come from the environment instead (the command line wins); SIGTERM or
// SIGINT stops it cleanly, telling every connection first.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "Commands.h"
#include "engine/core/Log.h"
#include "engine/net/RoomServer.h"

namespace {

// Runs the room service as a program of its own until it is told to stop. Each setting starts from
// its default, is replaced by its environment variable and then by the command line, and stays
// text until main checks it and fills RoomServerOptions. The stop signals are blocked before the
// server is created, and the main thread then does nothing but wait for one. The exit status is 2
// for a bad setting, 1 when the server cannot start and 0 after a requested stop.
int fail(const std::string& message) {
    std::fprintf(stderr, "tycoon-room: %s\n", message.c_str());
    return 2;
}

// The value field holds the default at first and is also the string CLI11 writes into, so a
// Setting must stay in place until parsing is done.
struct Setting {
    const char* option;
    const char* env;
    std::string value;
    const char* help;
};

}  // namespace

int main(int argc, char** argv) {
    Setting listen{"--listen", "TYCOON_ROOM_LISTEN", "0.0.0.0:7777", "ADDR:PORT to listen on (port 0: any free one)"};
    Setting rooms{"--max-rooms", "TYCOON_ROOM_MAX_ROOMS", "1000", "rooms at most; more are refused (createFailed)"};
    Setting connections{"--max-connections", "TYCOON_ROOM_MAX_CONNECTIONS", "4000", "open connections at most; more are closed at once"};
    Setting frameBytes{"--max-frame-bytes", "TYCOON_ROOM_MAX_FRAME_BYTES", "16384", "a longer message closes its connection"};
    Setting rate{"--max-messages-per-second", "TYCOON_ROOM_MAX_MESSAGES_PER_SECOND", "100",
                 "more messages from one connection within a second close it"};
    Setting level{"--log-level", "TYCOON_ROOM_LOG_LEVEL", "info", "debug, info, warning or error"};
    Setting* settings[] = {&listen, &rooms, &connections, &frameBytes, &rate, &level};

    CLI::App cli{"Globe Tycoon room service"};
    for (Setting* s : settings) {
        // A variable that is set but empty counts as not set. This comes before add_option because
        // capture_default_str records the value at that moment, so --help shows the one from the
        // environment.
        if (const char* env = std::getenv(s->env); env && *env) s->value = env;
        cli.add_option(s->option, s->value, std::string(s->help) + " (or " + s->env + ")")->capture_default_str();
    }
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& help) {
        return cli.exit(help);
    } catch (const CLI::ParseError& e) {
        std::string text = e.what();
        for (char& c : text)
            if (c == '\n') c = ' ';
        return fail(text + " (see tycoon-room --help)");
    }

    engine::RoomServerOptions options;
    // The last colon is the one before the port, since an IPv6 address has colons of its own:
    // "[::1]:7777" splits into "[::1]" and "7777". Without a colon the port stays empty and main
    // returns before colon is used as a length.
    const std::size_t colon = listen.value.rfind(':');
    const auto port = colon == std::string::npos ? std::nullopt : app::wholeNumber(listen.value.substr(colon + 1), 0, 65535);
    if (!port) return fail("--listen must be ADDR:PORT, not \"" + listen.value + "\"");
    options.address = listen.value.substr(0, colon);
    // Takes the brackets off, "[::1]" becoming "::1"; the size test leaves a bare "[]" alone.
    if (options.address.size() > 2 && options.address.front() == '[' && options.address.back() == ']')
        options.address = options.address.substr(1, options.address.size() - 2);
    options.port = static_cast<std::uint16_t>(*port);
    struct Limit {
        Setting& setting;
        long long lo, hi;
    };
    long long values[4] = {};
    // The order here fixes the meaning of values[0] to values[3] below, so both must change
    // together. The upper frame limit, 16 << 20, is 16777216 bytes.
    const Limit limits[] = {{rooms, 1, 1'000'000}, {connections, 1, 1'000'000}, {frameBytes, 256, 16 << 20}, {rate, 1, 1'000'000}};
    for (int i = 0; i < 4; ++i) {
        const auto v = app::wholeNumber(limits[i].setting.value, limits[i].lo, limits[i].hi);
        if (!v)
            return fail(std::string(limits[i].setting.option) + " must be a whole number from " + std::to_string(limits[i].lo) + " to " +
                        std::to_string(limits[i].hi) + ", not \"" + limits[i].setting.value + "\"");
        values[i] = *v;
    }
    options.maxRooms = static_cast<std::size_t>(values[0]);
    options.maxConnections = static_cast<std::size_t>(values[1]);
    options.maxFrameBytes = static_cast<std::size_t>(values[2]);
    options.maxMessagesPerSecond = static_cast<int>(values[3]);
    const std::pair<const char*, engine::LogLevel> levels[] = {
        {"debug", engine::LogLevel::Debug}, {"info", engine::LogLevel::Info}, {"warning", engine::LogLevel::Warning}, {"error", engine::LogLevel::Error}};
    bool known = false;
    for (const auto& [name, value] : levels)
        if (level.value == name) {
            // Set before the server exists, so its start-up messages already follow the chosen
            // level.
            engine::log::setLevel(value);
            known = true;
        }
    if (!known) return fail("--log-level must be debug, info, warning or error, not \"" + level.value + "\"");

    // The signals wait for this thread alone: blocked before the service's threads start, so
    // they inherit the mask and never take one.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // An optional lets the server be built inside the try block and still live on after it.
    std::optional<engine::RoomServer> server;
    try {
        server.emplace(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tycoon-room: %s\n", e.what());
        return 1;
    }
    // Asks the server for its port because with port 0 the number in options is not the one in
    // use.
    std::fprintf(stderr, "tycoon-room: listening on %s:%u\n", options.address.c_str(), static_cast<unsigned>(server->port()));

    int signal = 0;
    // A signal that arrived since the mask was set is still pending and is taken here at once, so
    // a stop requested during start-up is not lost.
    sigwait(&stopSignals, &signal);
    engine::log::info(std::string("room service: ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") + ", stopping");
    server->stop();
    return 0;
}
