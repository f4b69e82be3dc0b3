/*
 * Polls the pause state and switches the music source to match, making the clip on first need.
 */
#include "game/presentation/GameMusicScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/setup/TimerUtil.h"

namespace tycoon {

void GameMusicScript::awake() { audioSource = gameObject().getComponent<engine::AudioSource>(); }

void GameMusicScript::update() {
    if (++counter < 30) return;
    // Restarting at 1 means 29 more updates bring the counter back to 30.
    counter = 1;
    if (!audioSource) return;
    const bool paused = TimerUtil::paused();
    if (paused && !audioSource->clip && music) audioSource->clip = music();
    audioSource->setEnabled(paused);
}

}  // namespace tycoon
