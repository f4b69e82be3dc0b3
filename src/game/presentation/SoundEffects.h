#pragma once
// The game's short sounds, played through one shared source, and the global sound switch. The
// clips are set by the scene; the switch is the engine's listener volume and "isMuted".
#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace tycoon {

class SoundEffects : public engine::Component {
public:
    static SoundEffects*& instance() { return GameSession::current().instance<SoundEffects>(); }
    static bool& soundOn() { return values().soundOn; }

    engine::AudioClip* showPawnInOrder = nullptr;
    engine::AudioClip* pauseSound = nullptr;
    engine::AudioClip* buttonClick = nullptr;
    engine::AudioClip* buttonClick2 = nullptr;
    engine::AudioClip* buttonClick3 = nullptr;
    engine::AudioClip* buttonClickFail = nullptr;
    engine::AudioClip* switchClick = nullptr;
    engine::AudioClip* police = nullptr;
    engine::AudioClip* fly = nullptr;
    engine::AudioClip* setPlayerTurn = nullptr;
    engine::AudioClip* humanPlayerTurnNotifySound = nullptr;
    engine::AudioClip* sell = nullptr;
    engine::AudioClip* unmortgage = nullptr;
    engine::AudioClip* tradeSuccess = nullptr;
    engine::AudioClip* tradeOffer = nullptr;
    engine::AudioClip* win = nullptr;
    engine::AudioClip* loose = nullptr;
    engine::AudioClip* chance = nullptr;
    engine::AudioClip* screenshotSound = nullptr;
    engine::AudioClip* message = nullptr;
    engine::AudioClip* bell = nullptr;
    engine::AudioSource* audioSource = nullptr;

    void awake() override;
    void onDestroy() override;

    /// Plays a clip once over whatever is playing (nothing without a sound scene).
    static void playSound(engine::AudioClip* clip, float volumeScale = 1.0f);
    /// Plays a clip in a loop on the shared source (the pawn's flight).
    static void playLoop(engine::AudioClip* clip, float volumeScale);
    static void stopLoop();
    /// Sound on: listener volume 1, "isMuted" 0.
    void turnOnSound();
    /// Sound off: listener volume 0, "isMuted" 1.
    void turnOffSound();

    /// The clip of this name in the scene's sound set, for callers that name their sound.
    static engine::AudioClip* clip(engine::AudioClip* SoundEffects::*member) {
        return instance() ? instance()->*member : nullptr;
    }
private:
    // This class's values in the game session.
    struct Values {
        bool soundOn{true};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
