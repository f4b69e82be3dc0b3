#pragma once
// The game's sounds and music, synthesised in code the first time a scene asks for them and
// shared by every scene and thread from then on (clips do not change once made).
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class AudioClip;
class Engine;
class Scene;
}  // namespace engine

namespace scenes {

/// Every clip of the sound set: the named sounds the screens and the game play, the pawn's
/// step and the dice's impact.
struct SoundBank {
    using Clip = std::shared_ptr<engine::AudioClip>;
    Clip showPawnInOrder, pauseSound, buttonClick, buttonClick2, buttonClick3, buttonClickFail, switchClick, police, fly,
        setPlayerTurn, humanPlayerTurnNotifySound, sell, unmortgage, tradeSuccess, tradeOffer, win, loose, chance,
        screenshotSound, message, bell;
    Clip pawnStep, diceImpact;

    /// The clips by name, in the order above.
    std::vector<std::pair<std::string, Clip>> all() const;
};

/// The sound set, made on first use.
const SoundBank& soundBank();
/// Scenes this engine builds from now on get no clips (every clip null, so nothing is played,
/// and nothing is synthesised): for robot games, which nobody hears and which no sound changes.
void buildSilent(engine::Engine& engine);
/// The sound set for a scene: soundBank(), or a set of null clips when its engine builds silent.
const SoundBank& sceneSounds(const engine::Scene& scene);
/// The menu's music and the music of the paused game, seamless loops made on first use.
std::shared_ptr<engine::AudioClip> menuMusic();
std::shared_ptr<engine::AudioClip> gameMusic();

/// The object "SoundEffects": the shared source and every named clip.
void addSoundEffects(engine::Scene& scene);
/// The object "Music" with the menu music, kept across scene loads by the first menu.
void addMenuMusic(engine::Scene& scene);
/// The object "GameMusic", heard while the game is paused (the music is made at the first pause).
void addGameMusic(engine::Scene& scene);

}  // namespace scenes
