// The sound set and the sound switch: every named clip exists and sounds, one-shots overlap,
// the flight loop, the mute switch with its stored flag, and the music of the menu and the game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/PrefsStore.h"
#include "game/presentation/GameMusicScript.h"
#include "game/presentation/MusicScript.h"
#include "game/presentation/MuteButtonScript.h"
#include "game/presentation/SoundEffects.h"
#include "game/setup/TimerUtil.h"
#include "game/ui/InputManager.h"
#include "scenes/Sounds.h"

using tycoon::SoundEffects;

namespace {

// Root mean square of the samples, as a measure of loudness. The divisor is at least 1, so an
// empty clip gives 0 and fails the audible checks instead of dividing by zero.
double rms(const engine::AudioClip& c) {
    double e = 0;
    for (float s : c.samples()) e += static_cast<double>(s) * s;
    return std::sqrt(e / static_cast<double>(std::max<size_t>(1, c.samples().size())));
}

// Upward zero crossings per second: a rough pitch.
double crossingsPerSecond(const std::vector<float>& s, size_t from, size_t to) {
    // The range must not be empty, because its length is the divisor. A zero sample counts as the
    // upper side, so a wave that touches zero on its way up is counted once. Fifty such crossings
    // in a tenth of a second read as 500.
    int ups = 0;
    for (size_t i = from + 1; i < to; ++i) ups += s[i - 1] < 0 && s[i] >= 0;
    return ups * static_cast<double>(engine::AudioClip::kSampleRate) / static_cast<double>(to - from);
}

// The engine is declared first because the backend and the audio reference are both made from it.
struct Sounds : ::testing::Test {
    engine::Engine e{11};
    engine::HeadlessBackend hb{e};
    engine::Audio& audio = engine::Audio::of(e);

    // Adds the set to whatever scene is active and runs a frame, so that its components have
    // started before a test uses them. Calling it twice gives two sets, which one test does on
    // purpose.
    void addSoundSet() {
        scenes::addSoundEffects(e.activeScene());
        hb.runFrames(1);
    }
    // Reads one slot of the current set through a member pointer, so tests can name a sound by its
    // field.
    engine::AudioClip* clip(engine::AudioClip* SoundEffects::*which) { return SoundEffects::clip(which); }
};

TEST_F(Sounds, EveryNamedClipOfTheSetIsThereAndAudible) {
    addSoundSet();
    ASSERT_NE(SoundEffects::instance(), nullptr);
    // Pairs each slot with the name its clip must carry. The text is compared exactly, so it has
    // to match the clip's own spelling.
    const std::vector<std::pair<const char*, engine::AudioClip* SoundEffects::*>> named = {
        {"showPawnInOrder", &SoundEffects::showPawnInOrder},
        {"pauseSound", &SoundEffects::pauseSound},
        {"buttonClick", &SoundEffects::buttonClick},
        {"buttonClick2", &SoundEffects::buttonClick2},
        {"buttonClick3", &SoundEffects::buttonClick3},
        {"buttonClickFail", &SoundEffects::buttonClickFail},
        {"switchClick", &SoundEffects::switchClick},
        {"police", &SoundEffects::police},
        {"fly", &SoundEffects::fly},
        {"setPlayerTurn", &SoundEffects::setPlayerTurn},
        {"humanPlayerTurnNotifySound", &SoundEffects::humanPlayerTurnNotifySound},
        {"sell", &SoundEffects::sell},
        {"unmortgage", &SoundEffects::unmortgage},
        {"tradeSuccess", &SoundEffects::tradeSuccess},
        {"tradeOffer", &SoundEffects::tradeOffer},
        {"win", &SoundEffects::win},
        {"loose", &SoundEffects::loose},
        {"chance", &SoundEffects::chance},
        {"screenshotSound", &SoundEffects::screenshotSound},
        {"message", &SoundEffects::message},
        {"bell", &SoundEffects::bell}};
    std::vector<const engine::AudioClip*> distinct;
    for (const auto& [name, member] : named) {
        SCOPED_TRACE(name);
        const engine::AudioClip* c = clip(member);
        // Stops the test here on a missing clip, as the lines below dereference it.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name, name);
        EXPECT_GT(c->length(), 0.03f);
        EXPECT_LT(c->length(), 3.0f) << "a short sound";
        EXPECT_GT(rms(*c), 0.03) << "audible";
        float peak = 0;
        for (float s : c->samples()) peak = std::max(peak, std::abs(s));
        EXPECT_LE(peak, 0.95f) << "room left before clipping";
        // Compares addresses, which catches two slots wired to the same clip but not two clips
        // with equal samples.
        for (const auto* other : distinct) EXPECT_NE(other, c) << "each name has its own sound";
        distinct.push_back(c);
    }
    // The pawn's step and the dice's knock come with the set as well.
    for (const auto& [name, c] : scenes::soundBank().all()) {
        ASSERT_NE(c, nullptr) << name;
        EXPECT_GT(rms(*c), 0.03) << name;
    }
}

TEST_F(Sounds, ClipsSoundLikeWhatTheyName) {
    const scenes::SoundBank& b = scenes::soundBank();
    // The siren alternates between a high and a low tone, a fifth or so apart.
    const auto& siren = b.police->samples();
    const size_t half = siren.size() / 2;
    // The high tone fills the first half of the clip and the low one the second. A fifth is a
    // ratio of 1.5, so the limit of 1.2 leaves room for how rough the measure is.
    const double high = crossingsPerSecond(siren, 0, half), low = crossingsPerSecond(siren, half, siren.size());
    EXPECT_GT(high / low, 1.2);
    EXPECT_GT(low, 500);
    // The refusal buzzes low; the clicks are high and short.
    const auto& fail = b.buttonClickFail->samples();
    EXPECT_LT(crossingsPerSecond(fail, 0, fail.size() / 3), 400);
    EXPECT_GT(crossingsPerSecond(b.buttonClick2->samples(), 0, b.buttonClick2->samples().size()), 600);
    EXPECT_LT(b.buttonClick2->length(), 0.1f);
    // The bell rings out: loud at the strike, fading after.
    const auto& bell = b.bell->samples();
    // A plain sum of squares, not a mean, so only windows of equal length can be compared. Both
    // calls below take a tenth of a second.
    auto energy = [&](size_t from, size_t to) {
        double s = 0;
        for (size_t i = from; i < to; ++i) s += static_cast<double>(bell[i]) * bell[i];
        return s;
    };
    const size_t tenth = engine::AudioClip::kSampleRate / 10;
    // The bell must last at least that tenth, because the unsigned subtraction would wrap round
    // for a shorter clip.
    EXPECT_GT(energy(0, tenth), 4 * energy(bell.size() - tenth, bell.size()));
    // The loops come round without a jump: the step from the last sample to the first is no
    // bigger than steps within the sound.
    for (const auto* loop : {b.police.get(), b.fly.get()}) {
        const auto& s = loop->samples();
        // The largest step between neighbouring samples sets the limit, so each loop is judged by
        // its own waveform and not by a fixed number.
        float largest = 0;
        for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largest) << loop->name;
    }
    // The same sounds on every run.
    EXPECT_EQ(scenes::soundBank().sell.get(), b.sell.get());
}

TEST_F(Sounds, OneShotsOverlapAndTheFlightLoopRunsUntilStopped) {
    addSoundSet();
    SoundEffects::playSound(clip(&SoundEffects::buttonClick2));
    SoundEffects::playSound(clip(&SoundEffects::sell), 0.5f);
    // No frame runs between the two calls and this check, so neither sound can have ended; the
    // list gives them in the order they were started.
    EXPECT_EQ(audio.playingClips(), (std::vector<const engine::AudioClip*>{clip(&SoundEffects::buttonClick2), clip(&SoundEffects::sell)}));

    SoundEffects::playLoop(clip(&SoundEffects::fly), 0.1f);
    // The loop plays on the set's own source, so its volume and loop flag can be read there.
    engine::AudioSource& source = *SoundEffects::instance()->audioSource;
    EXPECT_FLOAT_EQ(source.volume, 0.1f);
    EXPECT_TRUE(source.loop);
    // Five seconds is longer than the 3 s limit on the clips, so the two one-shots have ended and
    // the loop alone is left.
    hb.runFor(5.0);
    EXPECT_EQ(audio.playingClips(), std::vector<const engine::AudioClip*>{clip(&SoundEffects::fly)}) << "looping long after its length";
    SoundEffects::stopLoop();
    // Stopping also puts the source back to full volume with no clip, so the loop's quiet 0.1 does
    // not carry over to later use.
    EXPECT_FLOAT_EQ(source.volume, 1.0f);
    EXPECT_FALSE(source.loop);
    EXPECT_EQ(source.clip, nullptr);
    EXPECT_EQ(audio.playingCount(), 0);
    // Without a sound set nothing plays and nothing fails.
    e.destroy(SoundEffects::instance()->gameObject());
    // The frame lets the destruction take effect. The clips below come from the bank, because the
    // slots went away with the set.
    hb.runFrames(1);
    SoundEffects::playSound(scenes::soundBank().bell.get());
    SoundEffects::playLoop(scenes::soundBank().fly.get(), 0.1f);
    SoundEffects::stopLoop();
    EXPECT_EQ(audio.playingCount(), 0);
}

TEST_F(Sounds, TheMuteSwitchSilencesTheListenerAndIsRemembered) {
    // Stored before the set is added, because the set reads the flag when it starts. A 1 means the
    // sound is off.
    e.prefs().setInt("isMuted", 1);
    addSoundSet();
    EXPECT_FALSE(SoundEffects::soundOn());
    EXPECT_EQ(audio.listenerVolume, 0.0f);

    // Held by these locals for the length of the test, as the button is given plain pointers.
    auto on = engine::Material::create({0, 1, 0, 1}), off = engine::Material::create({1, 0, 0, 1});
    engine::GameObject& b = e.createObject("MuteButton");
    auto& view = b.addComponent<engine::MeshRenderer>();
    auto& mute = b.addComponent<tycoon::MuteButtonScript>();
    mute.soundOnIcon = on.get();
    mute.soundOffIcon = off.get();
    e.createObject("InputManager").addComponent<tycoon::InputManager>();
    hb.runFrames(1);
    EXPECT_EQ(view.sharedMaterial(), off.get()) << "the off icon from the first frame";

    // Turning the sound on plays the click; turning it off plays nothing.
    tycoon::InputManager::simulatedClickButton() = "MuteButton";
    hb.runFrames(1);
    EXPECT_TRUE(SoundEffects::soundOn());
    EXPECT_EQ(audio.listenerVolume, 1.0f);
    EXPECT_EQ(e.prefs().getInt("isMuted", -1), 0);
    EXPECT_EQ(view.sharedMaterial(), on.get());
    EXPECT_EQ(audio.playingClips(), std::vector<const engine::AudioClip*>{clip(&SoundEffects::buttonClick2)});
    EXPECT_EQ(tycoon::InputManager::clickedButton(), "") << "consumed";
    // Gives the click, shorter than 0.1 s, time to end. Otherwise the count of 0 further down
    // could not show that switching off is silent.
    hb.runFor(1.0);
    tycoon::InputManager::simulatedClickButton() = "MuteButton";
    hb.runFrames(1);
    EXPECT_FALSE(SoundEffects::soundOn());
    EXPECT_EQ(audio.listenerVolume, 0.0f);
    EXPECT_EQ(e.prefs().getInt("isMuted", -1), 1);
    EXPECT_EQ(audio.playingCount(), 0);

    // Switched elsewhere, the icon follows within a second.
    SoundEffects::instance()->turnOnSound();
    hb.runFor(1.05);
    EXPECT_EQ(view.sharedMaterial(), on.get());
}

TEST_F(Sounds, ASecondSoundSetTakesOverAndSaysSo) {
    std::vector<std::string> errors;
    // The sink keeps errors alone and writes to a local list, so it must be taken out again before
    // that list goes out of scope.
    engine::log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    addSoundSet();
    SoundEffects* first = SoundEffects::instance();
    addSoundSet();
    engine::log::setSink(nullptr);
    // The first pointer is merely compared and not followed, so it does not matter here what
    // became of that set.
    EXPECT_NE(SoundEffects::instance(), first);
    EXPECT_EQ(errors, std::vector<std::string>{"Multiple instances of SoundEffects!"});
}

TEST_F(Sounds, MenuMusicSurvivesSceneLoadsOnceAndGameMusicPlaysOnlyWhilePaused) {
    // The builders run on each load, so going back to the menu later creates a second copy of its
    // music.
    e.registerScene("menu", [](engine::Scene& s) { scenes::addMenuMusic(s); });
    e.registerScene("game", [](engine::Scene& s) { scenes::addGameMusic(s); });
    e.loadSceneNow("menu");
    hb.runFrames(1);
    tycoon::MusicScript* music = tycoon::MusicScript::instance();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->audioSource->isPlaying());
    // Paused by hand, so the music stays silent through the game scene and the resume at the end
    // has something to show.
    music->pause();
    EXPECT_FALSE(music->audioSource->isPlaying());

    e.loadSceneNow("game");
    hb.runFrames(1);
    EXPECT_EQ(tycoon::MusicScript::instance(), music) << "kept across the load";
    auto* game = e.find("GameMusic")->getComponent<tycoon::GameMusicScript>();
    // Longer than the 29 frames within which the script notices a pause, so the silence is not
    // just a check that has yet to come. The waits of 30 frames below are chosen against the same
    // interval.
    hb.runFrames(40);
    EXPECT_FALSE(game->audioSource->isPlaying());
    EXPECT_EQ(game->audioSource->clip, nullptr) << "the music is made at the first pause";
    tycoon::TimerUtil::pause();
    hb.runFrames(30);
    EXPECT_TRUE(game->audioSource->isPlaying()) << "within 29 frames of the pause";
    tycoon::TimerUtil::release();
    hb.runFrames(30);
    EXPECT_FALSE(game->audioSource->isPlaying());

    // Back in the menu: its new copy of the music removes itself and the first one resumes.
    e.loadSceneNow("menu");
    hb.runFrames(1);
    EXPECT_EQ(tycoon::MusicScript::instance(), music);
    music->resume();
    EXPECT_TRUE(music->audioSource->isPlaying());
    // A single entry in the list shows that the second copy is not playing the same clip alongside
    // the first.
    EXPECT_EQ(audio.playingClips(), std::vector<const engine::AudioClip*>{scenes::menuMusic().get()});
}

}  // namespace
