// The sound set and the music. Everything is made from tones, struck partials and filtered
// noise; the noise comes from a random source of its own with a fixed seed, so the sounds are
// the same on every run and making them draws nothing from the game's random source.
#include "scenes/Sounds.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/presentation/GameMusicScript.h"
#include "game/presentation/MusicScript.h"
#include "game/presentation/SoundEffects.h"

namespace scenes {
namespace {

using Samples = std::vector<float>;
using engine::synth::Partial;
using engine::synth::Wave;
namespace synth = engine::synth;

constexpr std::uint64_t kNoiseSeed = 0x50'75'6e'64;

// A short burst of filtered noise: the body of clicks, shutters and knocks.
Samples burst(engine::Random& random, float seconds, float low, float high, float decayTime) {
    Samples s = synth::noise(seconds, random, 1.0f);
    if (high > 0) synth::lowPass(s, high);
    if (low > 0) synth::highPass(s, low);
    synth::decay(s, decayTime);
    return s;
}

// A bright plucked note, for melodies and chimes.
Samples pluck(float frequency, float seconds, float decayTime) {
    return synth::strike(frequency, {{1, 1.0f}, {2, 0.45f}, {3, 0.2f}, {4, 0.1f}}, seconds, decayTime);
}

// A soft bell-like note (a few slightly stretched partials).
Samples chime(float frequency, float seconds, float decayTime) {
    return synth::strike(frequency, {{1, 1.0f}, {2.01f, 0.35f}, {3.02f, 0.18f}, {5.43f, 0.08f}}, seconds, decayTime);
}

// A brass-like note: a bright wave, softened, with a quick swell and a short release.
Samples horn(float frequency, float seconds, float cutoff) {
    Samples s = synth::mix(synth::tone(frequency, seconds, Wave::Saw, 0.6f), synth::tone(frequency, seconds, Wave::Square, 0.2f));
    synth::lowPass(s, cutoff);
    synth::lowPass(s, cutoff * 1.5f);
    synth::envelope(s, 0.015f, 0.08f, 0.75f, std::min(0.08f, seconds / 3));
    return s;
}

Samples finish(Samples s, float peak) {
    synth::normalize(s, peak);
    return s;
}

// A tone of several harmonics whose pitch follows frequencyAt: phases stay locked to the
// fundamental, so the timbre holds while the pitch moves.
Samples voiced(const std::function<float(float)>& frequencyAt, float seconds, std::initializer_list<Partial> harmonics) {
    Samples out = synth::silence(seconds);
    for (const Partial& h : harmonics) {
        const float r = h.ratio;
        synth::addAt(out, synth::glide([&, r](float t) { return r * frequencyAt(t); }, seconds, Wave::Sine, h.amplitude), 0.0f);
    }
    return out;
}

SoundBank makeBank() {
    engine::Random random(kNoiseSeed);
    SoundBank b;
    auto clip = [](const char* name, Samples s) { return synth::clip(name, std::move(s)); };

    {  // a short bright tick: the pawns shown one by one, countdowns
        Samples s = synth::strike(1760, {{1, 1.0f}, {2.7f, 0.3f}}, 0.07f, 0.015f);
        synth::addAt(s, burst(random, 0.004f, 3000, 0, 0.001f), 0, 0.3f);
        b.showPawnInOrder = clip("showPawnInOrder", finish(s, 0.6f));
    }
    {  // the game stops: two soft falling notes
        Samples s;
        synth::addAt(s, chime(synth::note(76), 0.45f, 0.12f), 0.0f);
        synth::addAt(s, chime(synth::note(72), 0.5f, 0.15f), 0.13f);
        b.pauseSound = clip("pauseSound", finish(s, 0.6f));
    }
    {  // a confirming click: two quick rising ticks
        Samples s;
        synth::addAt(s, synth::strike(synth::note(88), {{1, 1.0f}, {2, 0.4f}, {3, 0.2f}}, 0.08f, 0.025f), 0.0f);
        synth::addAt(s, synth::strike(synth::note(95), {{1, 1.0f}, {2, 0.4f}}, 0.1f, 0.03f), 0.035f, 0.8f);
        b.buttonClick = clip("buttonClick", finish(s, 0.7f));
    }
    {  // the ordinary button: one short woody click
        Samples s = synth::strike(synth::note(84), {{1, 1.0f}, {1.5f, 0.3f}, {2.76f, 0.2f}}, 0.05f, 0.012f);
        synth::addAt(s, burst(random, 0.005f, 0, 4000, 0.0015f), 0, 0.4f);
        b.buttonClick2 = clip("buttonClick2", finish(s, 0.6f));
    }
    {  // a pop: a quick falling blip
        Samples s = synth::sweep(900, 380, 0.07f, Wave::Sine, 1.0f);
        synth::decay(s, 0.025f);
        b.buttonClick3 = clip("buttonClick3", finish(s, 0.6f));
    }
    {  // refused: a low double buzz
        auto buzz = [](float f) {
            Samples s = synth::tone(f, 0.1f, Wave::Square, 1.0f);
            synth::lowPass(s, 1200);
            synth::envelope(s, 0.004f, 0.0f, 1.0f, 0.015f);
            return s;
        };
        Samples s;
        synth::addAt(s, buzz(156), 0.0f);
        synth::addAt(s, buzz(147), 0.14f);
        b.buttonClickFail = clip("buttonClickFail", finish(s, 0.6f));
    }
    {  // a switch flips: two small mechanical clicks
        Samples s = burst(random, 0.006f, 2000, 9000, 0.0015f);
        synth::addAt(s, synth::strike(3200, {{1, 1.0f}, {1.8f, 0.4f}}, 0.025f, 0.004f), 0.018f, 0.7f);
        b.switchClick = clip("switchClick", finish(s, 0.6f));
    }
    {  // the police siren of the flight to jail, two tones high and low; played as a loop
        const float lo = 740, hi = 988, half = 0.5f, slide = 0.03f;
        auto pitch = [=](float t) {
            const float u = std::fmod(t, 2 * half);
            if (u < half - slide) return hi;
            if (u < half) return hi + (lo - hi) * (u - (half - slide)) / slide;
            if (u < 2 * half - slide) return lo;
            return lo + (hi - lo) * (u - (2 * half - slide)) / slide;
        };
        Samples s = voiced(pitch, 2 * half + 0.02f, {{1, 1.0f}, {2, 0.25f}, {3, 0.3f}, {5, 0.1f}});
        synth::closeLoop(s, 0.02f);
        b.police = clip("police", finish(s, 0.8f));
    }
    {  // the flight: wind rushing past, swelling and easing; played as a loop
        const float length = 1.6f;
        Samples s = synth::noise(length + 0.15f, random, 1.0f);
        double low = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / engine::AudioClip::kSampleRate;
            const double swell = 0.5 - 0.5 * std::cos(6.283185307179586 * t / length);
            const double cutoff = 350 + 2200 * swell;
            low += (1 - std::exp(-6.283185307179586 * cutoff / engine::AudioClip::kSampleRate)) * (s[i] - low);
            s[i] = static_cast<float>(low * (0.45 + 0.55 * swell));
        }
        synth::addAt(s, synth::tone(70, length + 0.15f, Wave::Sine, 0.06f), 0.0f);
        synth::closeLoop(s, 0.15f);
        b.fly = clip("fly", finish(s, 0.8f));
    }
    {  // another seat's turn: a soft ding-dong
        Samples s;
        synth::addAt(s, chime(synth::note(79), 0.5f, 0.18f), 0.0f);
        synth::addAt(s, chime(synth::note(76), 0.6f, 0.22f), 0.18f);
        b.setPlayerTurn = clip("setPlayerTurn", finish(s, 0.6f));
    }
    {  // the human's turn: a bright rising call
        Samples s;
        const int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) synth::addAt(s, pluck(synth::note(notes[i]), 0.5f, 0.14f), 0.08f * static_cast<float>(i));
        b.humanPlayerTurnNotifySound = clip("humanPlayerTurnNotifySound", finish(s, 0.7f));
    }
    {  // coins: a handful of metallic clinks tumbling
        Samples s;
        const float at[] = {0.0f, 0.05f, 0.11f, 0.145f, 0.2f, 0.27f};
        for (int i = 0; i < 6; ++i) {
            const float f = random.range(2400.0f, 4200.0f);
            const Samples coin = synth::strike(f, {{1, 1.0f}, {1.47f, 0.6f}, {2.09f, 0.45f}, {2.56f, 0.25f}}, 0.3f, 0.07f);
            synth::addAt(s, coin, at[i], 1.0f - 0.1f * static_cast<float>(i));
        }
        b.sell = clip("sell", finish(s, 0.7f));
    }
    {  // the till: a drawer's clack, then a ring
        Samples s = burst(random, 0.02f, 300, 3000, 0.006f);
        synth::addAt(s, synth::strike(190, {{1, 1.0f}}, 0.05f, 0.012f), 0.0f, 0.8f);
        synth::addAt(s, synth::strike(synth::note(100), {{1, 1.0f}, {2, 0.5f}, {2.76f, 0.4f}, {5.4f, 0.2f}}, 0.6f, 0.25f), 0.08f, 0.9f);
        b.unmortgage = clip("unmortgage", finish(s, 0.7f));
    }
    {  // a trade agreed: a happy arpeggio that lands on a chord
        Samples s;
        const int notes[] = {72, 76, 79};
        for (int i = 0; i < 3; ++i) synth::addAt(s, pluck(synth::note(notes[i]), 0.4f, 0.12f), 0.09f * static_cast<float>(i));
        for (int n : {79, 84, 88}) synth::addAt(s, chime(synth::note(n), 0.8f, 0.3f), 0.3f, 0.7f);
        b.tradeSuccess = clip("tradeSuccess", finish(s, 0.7f));
    }
    {  // an offer arrives: two notes rising, like a question
        Samples s;
        synth::addAt(s, pluck(synth::note(67), 0.3f, 0.1f), 0.0f);
        Samples up = voiced([](float t) { return synth::note(72) * std::pow(2.0f, std::min(t, 0.12f) / 0.12f / 12.0f); }, 0.35f,
                            {{1, 1.0f}, {2, 0.3f}, {3, 0.12f}});
        synth::envelope(up, 0.01f, 0.1f, 0.6f, 0.15f);
        synth::addAt(s, up, 0.14f, 0.8f);
        b.tradeOffer = clip("tradeOffer", finish(s, 0.6f));
    }
    {  // a win: a fanfare
        Samples s;
        const struct {
            int midi;
            float at, length;
        } line[] = {{67, 0.0f, 0.14f}, {72, 0.15f, 0.14f}, {76, 0.3f, 0.14f}, {79, 0.45f, 0.2f}, {76, 0.66f, 0.12f}, {79, 0.8f, 0.8f}};
        for (const auto& n : line) synth::addAt(s, horn(synth::note(n.midi), n.length, 3000), n.at);
        for (int n : {64, 67, 72}) synth::addAt(s, horn(synth::note(n), 0.8f, 2000), 0.8f, 0.45f);
        b.win = clip("win", finish(s, 0.8f));
    }
    {  // a loss: a sad falling "wah wah wah waaah"
        Samples s;
        const int notes[] = {67, 66, 65, 64};
        for (int i = 0; i < 4; ++i) {
            const float length = i == 3 ? 1.1f : 0.38f;
            const float f = synth::note(notes[i]);
            Samples n = voiced([=](float t) { return f * std::pow(2.0f, (i == 3 ? 0.3f * std::sin(31.4f * t) : 0.0f) / 12.0f); },
                               length, {{1, 1.0f}, {2, 0.5f}, {3, 0.35f}, {4, 0.2f}, {5, 0.12f}});
            synth::lowPass(n, 1400);
            synth::envelope(n, 0.03f, 0.1f, 0.7f, i == 3 ? 0.4f : 0.08f);
            synth::addAt(s, n, 0.42f * static_cast<float>(i));
        }
        b.loose = clip("loose", finish(s, 0.7f));
    }
    {  // a card is drawn: a sparkling chime
        Samples s;
        const int notes[] = {84, 88, 91, 96};
        for (int i = 0; i < 4; ++i) synth::addAt(s, chime(synth::note(notes[i]), 0.9f, 0.35f), 0.07f * static_cast<float>(i));
        synth::addAt(s, synth::strike(synth::note(108), {{1, 1.0f}}, 0.5f, 0.15f), 0.3f, 0.3f);
        b.chance = clip("chance", finish(s, 0.7f));
    }
    {  // a camera shutter: click, whirr, click
        Samples s = burst(random, 0.008f, 1500, 6000, 0.002f);
        synth::addAt(s, burst(random, 0.08f, 200, 1200, 0.03f), 0.01f, 0.35f);
        synth::addAt(s, burst(random, 0.01f, 1500, 6000, 0.0025f), 0.11f, 0.8f);
        b.screenshotSound = clip("screenshotSound", finish(s, 0.7f));
    }
    {  // a message: two rising bloops
        Samples s;
        for (int i = 0; i < 2; ++i) {
            Samples pop = synth::sweep(520.0f * (1 + 0.5f * i), 1040.0f * (1 + 0.5f * i), 0.09f, Wave::Sine, 1.0f);
            synth::envelope(pop, 0.005f, 0.03f, 0.6f, 0.03f);
            synth::addAt(s, pop, 0.11f * static_cast<float>(i));
        }
        b.message = clip("message", finish(s, 0.6f));
    }
    {  // a hand bell rung twice
        auto ring = [] {
            return synth::strike(880, {{0.5f, 0.35f}, {1, 1.0f}, {1.19f, 0.5f}, {1.5f, 0.3f}, {2, 0.45f}, {2.52f, 0.2f}, {2.67f, 0.15f}, {3.01f, 0.12f}},
                                 1.6f, 0.7f);
        };
        Samples s;
        synth::addAt(s, ring(), 0.0f);
        synth::addAt(s, ring(), 0.45f, 0.85f);
        synth::envelope(s, 0.0f, 0.0f, 1.0f, 0.2f);
        b.bell = clip("bell", finish(s, 0.8f));
    }
    {  // a pawn's hop lands: a soft tap
        Samples s = synth::sweep(320, 170, 0.06f, Wave::Sine, 1.0f);
        synth::decay(s, 0.015f);
        synth::addAt(s, burst(random, 0.004f, 0, 2500, 0.0015f), 0, 0.3f);
        b.pawnStep = clip("pawnStep", finish(s, 0.35f));
    }
    {  // a die hits the table: a hard plastic clack
        Samples s = synth::strike(2200, {{1, 1.0f}, {1.73f, 0.6f}, {2.9f, 0.3f}}, 0.045f, 0.008f);
        synth::addAt(s, burst(random, 0.005f, 1000, 8000, 0.0015f), 0, 0.5f);
        b.diceImpact = clip("diceImpact", finish(s, 0.5f));
    }
    return b;
}

// ---------------------------------------------------------------- music

// One bar of a chord progression: the chord's notes (MIDI) and the bass note.
struct Bar {
    int bass;
    int notes[3];
};

// A seamless loop: a bass on beats one and three, a pad holding each chord and a plucked line
// over it. Notes that ring past the end come round to the start. Each distinct note is made
// once and laid down wherever it sounds.
Samples compose(const std::vector<Bar>& bars, float beat, float padGain, const int* line, size_t lineLength, float lineStep) {
    const float barLength = 4 * beat;
    std::map<int, Samples> basses, pads, plucks;
    auto made = [](std::map<int, Samples>& cache, int midi, auto make) -> const Samples& {
        auto it = cache.find(midi);
        if (it == cache.end()) it = cache.emplace(midi, make(synth::note(midi))).first;
        return it->second;
    };
    auto bass = [&](float f) { return synth::strike(f, {{1, 1.0f}, {2, 0.3f}, {3, 0.1f}}, 2 * beat, 0.5f); };
    auto pad = [&](float f) {
        Samples s = synth::tone(f, barLength + 0.3f, Wave::Triangle, 1.0f);
        synth::lowPass(s, 1200);
        synth::envelope(s, 0.35f, 0.2f, 0.8f, 0.5f);
        return s;
    };
    auto lead = [](float f) { return pluck(f, 1.0f, 0.25f); };

    Samples out = synth::silence(barLength * static_cast<float>(bars.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
        const float at = barLength * static_cast<float>(i);
        const Bar& bar = bars[i];
        for (int k = 0; k < 2; ++k)
            synth::addAt(out, made(basses, bar.bass, bass), at + 2 * beat * static_cast<float>(k), 0.5f, true);
        for (int n : bar.notes) synth::addAt(out, made(pads, n, pad), at, padGain, true);
    }
    const auto steps = static_cast<size_t>(std::lround(static_cast<double>(out.size()) / engine::AudioClip::kSampleRate / lineStep));
    for (size_t s = 0; s < steps; ++s) {
        const int n = line[s % lineLength];
        if (n <= 0) continue;  // a rest
        synth::addAt(out, made(plucks, n, lead), lineStep * static_cast<float>(s), 0.28f, true);
    }
    synth::normalize(out, 0.5f);
    return out;
}

Samples makeMenuMusic() {
    // C, Am, F, G, C, Am, Dm, G at 100 beats a minute: a light, bright loop for the menus.
    const std::vector<Bar> bars = {{48, {64, 67, 72}}, {45, {64, 69, 72}}, {41, {65, 69, 72}}, {43, {62, 67, 71}},
                                   {48, {64, 67, 72}}, {45, {64, 69, 72}}, {38, {62, 65, 69}}, {43, {62, 67, 71}}};
    const int line[] = {76, 79, 84, 79, 76, 0, 79, 0, 76, 81, 84, 81, 76, 0, 72, 0, 77, 81, 84, 81, 77, 0, 72, 0,
                        74, 79, 83, 79, 74, 0, 71, 0, 76, 79, 84, 88, 84, 0, 79, 0, 76, 81, 84, 81, 72, 0, 76, 0,
                        74, 77, 81, 77, 74, 0, 69, 0, 74, 79, 83, 86, 83, 79, 74, 71};
    return compose(bars, 0.6f, 0.12f, line, std::size(line), 0.3f);
}

Samples makeGameMusic() {
    // Am, F, C, G, Am, F, Dm, E at 80 beats a minute: calm, for the pause page.
    const std::vector<Bar> bars = {{45, {60, 64, 69}}, {41, {60, 65, 69}}, {48, {60, 64, 67}}, {43, {59, 62, 67}},
                                   {45, {60, 64, 69}}, {41, {60, 65, 69}}, {38, {62, 65, 69}}, {40, {59, 64, 68}}};
    const int line[] = {76, 0, 72, 0, 69, 0, 72, 0, 77, 0, 72, 0, 69, 0, 65, 0, 76, 0, 72, 0, 67, 0, 72, 0, 74, 0, 71, 0, 67, 0, 0, 0,
                        76, 0, 81, 0, 72, 0, 76, 0, 77, 0, 72, 0, 69, 0, 72, 0, 74, 0, 69, 0, 65, 0, 69, 0, 71, 0, 68, 0, 64, 0, 0, 0};
    return compose(bars, 0.75f, 0.14f, line, std::size(line), 0.375f);
}

engine::GameObject& soundObject(engine::Scene& scene, const char* name, std::shared_ptr<engine::AudioClip> clip, bool loop) {
    engine::GameObject& o = scene.createObject(name);
    auto& source = o.addComponent<engine::AudioSource>();
    source.clip = std::move(clip);
    source.loop = loop;
    source.playOnAwake = source.clip != nullptr;
    return o;
}

}  // namespace

std::vector<std::pair<std::string, SoundBank::Clip>> SoundBank::all() const {
    return {{"showPawnInOrder", showPawnInOrder},
            {"pauseSound", pauseSound},
            {"buttonClick", buttonClick},
            {"buttonClick2", buttonClick2},
            {"buttonClick3", buttonClick3},
            {"buttonClickFail", buttonClickFail},
            {"switchClick", switchClick},
            {"police", police},
            {"fly", fly},
            {"setPlayerTurn", setPlayerTurn},
            {"humanPlayerTurnNotifySound", humanPlayerTurnNotifySound},
            {"sell", sell},
            {"unmortgage", unmortgage},
            {"tradeSuccess", tradeSuccess},
            {"tradeOffer", tradeOffer},
            {"win", win},
            {"loose", loose},
            {"chance", chance},
            {"screenshotSound", screenshotSound},
            {"message", message},
            {"bell", bell},
            {"pawnStep", pawnStep},
            {"diceImpact", diceImpact}};
}

const SoundBank& soundBank() {
    static const SoundBank bank = makeBank();
    return bank;
}

namespace {
struct Silence {
    explicit Silence(engine::Engine&) {}
    bool on = false;
};
bool silent(const engine::Scene& scene) { return scene.engine().subsystem<Silence>().on; }
}  // namespace

void buildSilent(engine::Engine& engine) { engine.subsystem<Silence>().on = true; }

const SoundBank& sceneSounds(const engine::Scene& scene) {
    static const SoundBank none;
    return silent(scene) ? none : soundBank();
}

std::shared_ptr<engine::AudioClip> menuMusic() {
    static const std::shared_ptr<engine::AudioClip> clip = synth::clip("menuMusic", makeMenuMusic());
    return clip;
}

std::shared_ptr<engine::AudioClip> gameMusic() {
    static const std::shared_ptr<engine::AudioClip> clip = synth::clip("gameMusic", makeGameMusic());
    return clip;
}

void addSoundEffects(engine::Scene& scene) {
    engine::GameObject& o = soundObject(scene, "SoundEffects", nullptr, false);
    auto& fx = o.addComponent<tycoon::SoundEffects>();
    const SoundBank& b = sceneSounds(scene);
    fx.showPawnInOrder = b.showPawnInOrder.get();
    fx.pauseSound = b.pauseSound.get();
    fx.buttonClick = b.buttonClick.get();
    fx.buttonClick2 = b.buttonClick2.get();
    fx.buttonClick3 = b.buttonClick3.get();
    fx.buttonClickFail = b.buttonClickFail.get();
    fx.switchClick = b.switchClick.get();
    fx.police = b.police.get();
    fx.fly = b.fly.get();
    fx.setPlayerTurn = b.setPlayerTurn.get();
    fx.humanPlayerTurnNotifySound = b.humanPlayerTurnNotifySound.get();
    fx.sell = b.sell.get();
    fx.unmortgage = b.unmortgage.get();
    fx.tradeSuccess = b.tradeSuccess.get();
    fx.tradeOffer = b.tradeOffer.get();
    fx.win = b.win.get();
    fx.loose = b.loose.get();
    fx.chance = b.chance.get();
    fx.screenshotSound = b.screenshotSound.get();
    fx.message = b.message.get();
    fx.bell = b.bell.get();
}

void addMenuMusic(engine::Scene& scene) {
    soundObject(scene, "Music", silent(scene) ? nullptr : menuMusic(), true).addComponent<tycoon::MusicScript>();
}

void addGameMusic(engine::Scene& scene) {
    engine::GameObject& o = soundObject(scene, "GameMusic", nullptr, true);
    // Made the first time the game is paused, and silent until then.
    auto& script = o.addComponent<tycoon::GameMusicScript>();
    if (!silent(scene)) script.music = gameMusic;
    auto* source = o.getComponent<engine::AudioSource>();
    source->playOnAwake = true;
    source->setEnabled(false);
}

}  // namespace scenes
