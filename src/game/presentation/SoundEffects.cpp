#include "game/presentation/SoundEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"

namespace tycoon {

void SoundEffects::awake() {
    if (instance) engine::log::error("Multiple instances of SoundEffects!");
    instance = this;
    if (engine().prefs().getInt("isMuted", 0) > 0) turnOffSound();
    else turnOnSound();
}

void SoundEffects::onDestroy() {
    if (instance == this) instance = nullptr;
}

void SoundEffects::playSound(engine::AudioClip* clip, float volumeScale) {
    if (!instance || !clip || !instance->audioSource) return;
    (void)volumeScale;
}

void SoundEffects::playLoop(engine::AudioClip* clip, float volumeScale) {
    if (!instance || !clip || !instance->audioSource) return;
    (void)volumeScale;
}

void SoundEffects::stopLoop() {
    if (!instance || !instance->audioSource) return;
}

void SoundEffects::turnOnSound() {
    soundOn = true;
    engine().prefs().setInt("isMuted", 0);
}

void SoundEffects::turnOffSound() {
    soundOn = false;
    engine().prefs().setInt("isMuted", 1);
}

}  // namespace tycoon
