#pragma once
// Plain log lines to stderr and, once opened, a log file. The game's debug lines go through
// here verbatim; nothing in the game depends on what is logged.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

namespace log {
/// Writes one line at the given level.
void write(LogLevel level, std::string_view line);
/// Debug line, as the game's own diagnostics ("pause", "torque x").
inline void debug(std::string_view line) { write(LogLevel::Debug, line); }
/// Informational line.
inline void info(std::string_view line) { write(LogLevel::Info, line); }
/// Something went wrong but the program goes on.
inline void warning(std::string_view line) { write(LogLevel::Warning, line); }
/// Something failed.
inline void error(std::string_view line) { write(LogLevel::Error, line); }

/// Lines below this level are dropped (default Debug: everything is written).
void setLevel(LogLevel level);
/// Whether stderr gets the lines (default true); tests and the simulator may turn it off.
void setStderr(bool on);
/// Lines below this level are written everywhere but on stderr (default Debug): a program that
/// keeps a log file shows only its warnings and errors in the terminal.
void setConsoleLevel(LogLevel level);
/// Appends every line to this file as well; an empty path closes it. False when it cannot open.
bool openFile(const std::filesystem::path& path);
/// A sink that sees every written line (for tests and the event log); replaces the previous one.
/// The sink is per thread, so parallel engines in one process do not see each other's lines.
void setSink(std::function<void(LogLevel, std::string_view)> sink);
}  // namespace log

}  // namespace engine
