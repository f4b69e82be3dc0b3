#pragma once
// The sound output of the window backend: an SDL audio device fed from an engine's Audio. With
// no sound card it falls back to SDL's silent "dummy" driver, so the game runs the same.
#include <memory>
#include <string>

namespace engine {

class Audio;

class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the default output, or the dummy driver when that fails. False (with the reason in
    /// error) only when not even that opens; the game then runs without sound.
    bool open(std::string* error = nullptr);
    void close();
    bool isOpen() const;
    /// The SDL driver in use ("pulseaudio", "alsa", "dummy", ...).
    std::string driver() const;

    /// Connects the engine's sound to this device and keeps about latency seconds of it queued;
    /// call once a frame.
    void pump(Audio& audio, float latency = 0.1f);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
