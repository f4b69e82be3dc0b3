/*
 * Opens an SDL output, falling back to the silent driver, and feeds it by queueing sound from the
 * frame loop. Opening only starts the device; the first pump connects an Audio, and each later one
 * tops up the queue. The connected Audio is held by plain pointer and told on close that its
 * output is gone, so it must outlive the connection.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

struct AudioDevice::Impl {
    SDL_AudioDeviceID device = 0;
    // Set only after a successful init, so that each SDL quit matches one init.
    bool subsystem = false;
    std::string driver;
    std::vector<float> buffer;
    Audio* connected = nullptr;
};

AudioDevice::AudioDevice() : impl_(std::make_unique<Impl>()) {}
AudioDevice::~AudioDevice() { close(); }

namespace {
SDL_AudioDeviceID openDefault() {
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // fed by SDL_QueueAudio from the frame loop
    // With no allowed changes, SDL converts for the hardware itself, so pump can count on stereo
    // floats at kSampleRate.
    return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
}
}  // namespace

bool AudioDevice::open(std::string* error) {
    close();
    Impl& i = *impl_;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        i.subsystem = true;
        i.device = openDefault();
    }
    if (!i.device) {
        // Copied now, because the quit and the second attempt may replace SDL's error text.
        const std::string why = SDL_GetError();
        if (i.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        i.subsystem = false;
        log::info("audio: no sound output (" + why + "); using the silent driver");
        // Override priority makes the dummy driver win even over one named in the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            i.subsystem = true;
            i.device = openDefault();
        }
        if (!i.device) {
            if (error) *error = std::string("no audio device: ") + SDL_GetError();
            if (i.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            i.subsystem = false;
            return false;
        }
    }
    const char* d = SDL_GetCurrentAudioDriver();
    i.driver = d ? d : "";
    // SDL opens devices paused; without this the queue would never drain.
    SDL_PauseAudioDevice(i.device, 0);
    return true;
}

void AudioDevice::close() {
    Impl& i = *impl_;
    if (i.connected) i.connected->setOutput(false);
    i.connected = nullptr;
    if (i.device) SDL_CloseAudioDevice(i.device);
    i.device = 0;
    if (i.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    i.subsystem = false;
}

bool AudioDevice::isOpen() const { return impl_->device != 0; }
std::string AudioDevice::driver() const { return impl_->driver; }

void AudioDevice::pump(Audio& audio, float latency) {
    Impl& i = *impl_;
    if (!i.device) return;
    if (i.connected != &audio) {
        if (i.connected) i.connected->setOutput(false);
        audio.setOutput(true);
        i.connected = &audio;
    }
    // A frame is two floats, 8 bytes, so 8192 queued bytes are 1024 frames.
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(i.device) / (2 * sizeof(float)));
    const int wanted = static_cast<int>(latency * AudioClip::kSampleRate);
    // At 0.1 s the goal is 4410 frames; with 1024 queued, 3386 are mixed.
    const int frames = wanted - queued;
    if (frames <= 0) return;
    i.buffer.resize(static_cast<size_t>(frames) * 2);
    audio.mix(i.buffer.data(), frames);
    // SDL copies the samples, so the buffer can be reused on the next call.
    SDL_QueueAudio(i.device, i.buffer.data(), static_cast<Uint32>(i.buffer.size() * sizeof(float)));
}

}  // namespace engine
