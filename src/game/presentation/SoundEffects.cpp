/*
 * Routes the static play calls through the registered instance's one AudioSource and drops them
 * silently when the instance, clip or source is missing. awake registers the component and
 * restores the switch from "isMuted"; each switch change updates the session flag, the listener
 * volume and the preference together.
 */
#include "game/presentation/SoundEffects.h"

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"

namespace tycoon {

namespace {
// The source's clip slot holds a shared pointer; the scene's clips are owned by the scene's
// sound set, so a clip that nobody owns is lent without ownership.
std::shared_ptr<engine::AudioClip> lend(engine::AudioClip* clip) {
    if (auto owned = clip->weak_from_this().lock()) return owned;
    // Aliasing constructor: the pointer is usable but has no owner, so releasing it deletes
    // nothing and the clip must outlive its use in the source.
    return {std::shared_ptr<engine::AudioClip>(), clip};
}
}  // namespace

void SoundEffects::awake() {
    if (instance()) engine::log::error("Multiple instances of SoundEffects!");
    instance() = this;
    audioSource = gameObject().getComponent<engine::AudioSource>();
    if (engine().prefs().getInt("isMuted", 0) > 0) turnOffSound();
    else turnOnSound();
}

void SoundEffects::onDestroy() {
    // A later awake may have replaced this instance; the check keeps the newer one registered.
    if (instance() == this) instance() = nullptr;
}

void SoundEffects::playSound(engine::AudioClip* clip, float volumeScale) {
    if (!instance() || !clip || !instance()->audioSource) return;
    instance()->audioSource->playOneShot(clip, volumeScale);
}

void SoundEffects::playLoop(engine::AudioClip* clip, float volumeScale) {
    if (!instance() || !clip || !instance()->audioSource) return;
    engine::AudioSource& source = *instance()->audioSource;
    source.volume = volumeScale;
    source.clip = lend(clip);
    source.loop = true;
    source.play();
}

void SoundEffects::stopLoop() {
    if (!instance() || !instance()->audioSource) return;
    engine::AudioSource& source = *instance()->audioSource;
    // playLoop left its scale on the shared source, so full volume is put back here.
    source.volume = 1.0f;
    source.clip = nullptr;
    source.loop = false;
    source.stop();
}

void SoundEffects::turnOnSound() {
    soundOn() = true;
    engine::Audio::of(engine()).listenerVolume = 1.0f;
    engine().prefs().setInt("isMuted", 0);
}

void SoundEffects::turnOffSound() {
    soundOn() = false;
    engine::Audio::of(engine()).listenerVolume = 0.0f;
    engine().prefs().setInt("isMuted", 1);
}

}  // namespace tycoon
