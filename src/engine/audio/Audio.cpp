/*
 * Keeps the engine's list of voices on its unscaled clock and, while an output is connected, plays
 * each new voice in the mixer as well. An AudioSource asks for a voice and holds only its id,
 * where 0 means none. Whether a voice plays and how far it is are worked out from the clock and
 * never read back from the mixer, so the answers do not depend on an output. Volume and mute are
 * read from the owning source on each mix.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// A voice ends when the clock is within this of its end, as the engine's timed waits do.
constexpr double kEpsilon = 1e-6;
}

Audio& Audio::of(Engine& engine) { return engine.subsystem<Audio>(); }
Audio& Audio::current() { return of(Engine::current()); }

double Audio::now() const { return engine_->time().unscaledTime; }

// Not wrapped for loops and not limited to the clip length. A voice started at clock 10 with
// offset 2 is at 5 when the clock reads 13.
double Audio::positionOf(const Voice& v) const { return v.paused ? v.offset : v.offset + (now() - v.startedAt); }

bool Audio::ended(const Voice& v) const {
    return !v.loop && positionOf(v) + kEpsilon >= static_cast<double>(v.clip->length());
}

const Audio::Voice* Audio::find(VoiceId id) const {
    for (const auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

// The pointer goes into voices_, so it holds only until the next voice is added or erased.
Audio::Voice* Audio::find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

// Runs only when a voice starts or an output connects. Until then ended voices stay listed, which
// is why the queries below test ended() themselves.
void Audio::prune() {
    // Ended voices leave the books; their last output still plays out in the mixer.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return ended(v); }),
                  voices_.end());
}

Audio::VoiceId Audio::start(const AudioSource* owner, std::shared_ptr<const AudioClip> clip, float scale, bool loop,
                            float fromSeconds) {
    prune();
    if (!clip || clip->frames() == 0) return 0;
    Voice v{next_++, owner, std::move(clip), scale, loop, false, now(), std::max(0.0, static_cast<double>(fromSeconds)), 0};
    if (output_) {
        // A muted source still gets a voice, at gain 0, so it keeps its place and can be heard as
        // soon as mute is cleared.
        const float gain = owner ? (owner->mute ? 0.0f : owner->volume * scale) : scale;
        v.out = mixer_.play(v.clip, gain, loop, static_cast<int>(v.offset * AudioClip::kSampleRate));
    }
    voices_.push_back(v);
    return v.id;
}

void Audio::stop(VoiceId id) {
    if (Voice* v = find(id)) {
        // The mixer's copy goes first, because the erase below leaves v invalid.
        if (v->out) mixer_.stop(v->out);
        voices_.erase(voices_.begin() + (v - voices_.data()));
    }
}

void Audio::pause(VoiceId id) {
    Voice* v = find(id);
    // An ended voice is left alone, so a finished sound is not reported as paused.
    if (!v || v->paused || ended(*v)) return;
    // Has to come before paused is set: positionOf() would then return the old offset and the time
    // played since the last start would be lost.
    v->offset = positionOf(*v);
    v->paused = true;
    if (v->out) mixer_.setPaused(v->out, true);
}

void Audio::resume(VoiceId id) {
    Voice* v = find(id);
    if (!v || !v->paused) return;
    v->paused = false;
    // Restarting the count here leaves out the time spent paused. Paused at 2 s and resumed at
    // clock 30, the voice is at 3 s when the clock reads 31.
    v->startedAt = now();
    if (v->out) mixer_.setPaused(v->out, false);
}

bool Audio::isPlaying(VoiceId id) const {
    const Voice* v = find(id);
    return v && !v->paused && !ended(*v);
}

bool Audio::isPaused(VoiceId id) const {
    const Voice* v = find(id);
    return v && v->paused;
}

float Audio::position(VoiceId id) const {
    const Voice* v = find(id);
    if (!v) return 0.0f;
    double p = positionOf(*v);
    const double len = v->clip->length();
    // Seven seconds into a three-second loop gives 1.
    if (v->loop && len > 0) p = std::fmod(p, len);
    // An ended voice that is still listed reports the clip's full length, not the time since it
    // started.
    return static_cast<float>(std::min(p, len));
}

int Audio::playingCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !v.paused && !ended(v); }));
}

std::vector<const AudioClip*> Audio::playingClips() const {
    std::vector<const AudioClip*> out;
    for (const auto& v : voices_)
        if (!v.paused && !ended(v)) out.push_back(v.clip.get());
    return out;
}

void Audio::setOutput(bool connected) {
    if (connected == output_) return;
    output_ = connected;
    if (!connected) {
        mixer_.stopAll();
        // With the mixer ids cleared, later stops and pauses skip the mixer while the voices run
        // on by the clock.
        for (auto& v : voices_) v.out = 0;
        return;
    }
    // Sounds started before the output came (in the first frame, say) are heard from where
    // they are now.
    prune();
    for (auto& v : voices_) {
        double at = positionOf(v);
        const double len = v.clip->length();
        // The mixer restarts a loop from frame 0 when given a start past the end, so the position
        // must be wrapped here to stay in step with the clock.
        if (v.loop && len > 0) at = std::fmod(at, len);
        const float gain = v.owner ? (v.owner->mute ? 0.0f : v.owner->volume * v.scale) : v.scale;
        v.out = mixer_.play(v.clip, gain, v.loop, static_cast<int>(at * AudioClip::kSampleRate));
        // Paused before the next mix, so nothing of it is heard, but a resume finds it at the
        // right place.
        if (v.paused) mixer_.setPaused(v.out, true);
    }
}

void Audio::mix(float* out, int frames) {
    // Volumes may change while a sound plays; the mixer takes them as they are now.
    for (const auto& v : voices_)
        if (v.out && v.owner) mixer_.setGain(v.out, v.owner->mute ? 0.0f : v.owner->volume * v.scale);
    mixer_.mix(out, frames, std::clamp(listenerVolume, 0.0f, 1.0f));
}

// ---------------------------------------------------------------- AudioSource

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), volume(other.volume), loop(other.loop), playOnAwake(other.playOnAwake),
      mute(other.mute) {}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    log::warning(std::string("cannot ") + what + " on " + name() + ": its audio source is not running");
    return false;
}

void AudioSource::play() {
    if (!canPlay("play a sound")) return;
    Audio& a = Audio::of(engine());
    // Playing again restarts the main sound and leaves one-shots running. With no clip set, the
    // old sound still stops.
    if (main_) a.stop(main_);
    main_ = clip ? a.start(this, clip, 1.0f, loop) : 0;
}

void AudioSource::stop() {
    if (!main_ && oneShots_.empty()) return;
    Audio& a = Audio::of(engine());
    if (main_) a.stop(main_);
    main_ = 0;
    for (auto id : oneShots_) a.stop(id);
    oneShots_.clear();
}

void AudioSource::pause() {
    // Only the main voice pauses; one-shots play on.
    if (main_) Audio::of(engine()).pause(main_);
}

void AudioSource::unPause() {
    if (main_) Audio::of(engine()).resume(main_);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !canPlay("play a one-shot")) return;
    Audio& a = Audio::of(engine());
    // Finished one-shots are forgotten before a new one is added, so the list does not grow with
    // every sound played.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [&](Audio::VoiceId id) { return !a.isPlaying(id); }),
                    oneShots_.end());
    if (auto id = a.start(this, std::move(oneShot), volumeScale, false)) oneShots_.push_back(id);
}

bool AudioSource::isPlaying() const {
    if (!main_ && oneShots_.empty()) return false;
    const Audio& a = Audio::of(engine());
    // main_ keeps its id after the clip has ended, so a nonzero id alone does not mean that it
    // sounds.
    if (main_ && a.isPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](Audio::VoiceId id) { return a.isPlaying(id); });
}

// After the end this gives the clip length while the voice is still listed, and 0 once it has been
// pruned.
float AudioSource::time() const { return main_ ? Audio::of(engine()).position(main_) : 0.0f; }

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace engine
