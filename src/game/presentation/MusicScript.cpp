/*
 * Keeps one music object per session: awake claims the shared instance or destroys the newcomer,
 * and onDestroy releases the claim.
 */
#include "game/presentation/MusicScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace tycoon {

void MusicScript::awake() {
    if (instance()) {
        engine().destroy(gameObject());
        return;
    }
    instance() = this;
    audioSource = gameObject().getComponent<engine::AudioSource>();
    engine().dontDestroyOnLoad(gameObject());
}

void MusicScript::onDestroy() {
    // A rejected copy also ends here and must not clear the surviving object's registration.
    if (instance() == this) instance() = nullptr;
}

void MusicScript::pause() {
    if (audioSource) audioSource->pause();
}

void MusicScript::resume() {
    if (audioSource) audioSource->unPause();
}

}  // namespace tycoon
