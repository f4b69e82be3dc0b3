// Sources on the engine's clock (what game logic sees, with or without a sound card), the mixer
// that makes the sound, Ogg decoding and the synthesis kit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

// Every sample counts alike, both channels of an interleaved buffer included. The sum runs in
// double to keep precision over long buffers, and an empty buffer gives 0 instead of dividing by
// zero. A sine of amplitude 0.5 comes out as 0.5 / √2, about 0.354.
float rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// gtest builds a new fixture for each test, so clock and voices start afresh. The engine must stay
// declared first, since the backend and the source are made from it. At 1/30 s a frame, the 0.5 s
// clip lasts 15 frames and the 0.2 s clip 6.
class AudioSources : public testing::Test {
protected:
    Engine engine{1};
    HeadlessBackend backend{engine};  // 1/30 s frames
    AudioSource& source = engine.createObject("Speaker").addComponent<AudioSource>();
    std::shared_ptr<AudioClip> half = synth::clip("half", synth::tone(440, 0.5f));
    std::shared_ptr<AudioClip> short_ = synth::clip("short", synth::tone(880, 0.2f));
};

TEST_F(AudioSources, ClipPlaysForItsLengthOnTheVirtualClock) {
    source.clip = half;
    source.play();
    EXPECT_TRUE(source.isPlaying());
    backend.runFrames(14);  // 0.467 s
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 14.0f / 30, 1e-4f);
    backend.runFrames(1);  // 0.5 s
    EXPECT_FALSE(source.isPlaying());

    // Sound ignores the time scale: a paused game still plays its music.
    engine.time().timeScale = 0;
    // Playing a finished clip starts it over, so the same 15 frames must end it again. On scaled
    // time it would stand still here and still be playing.
    source.play();
    backend.runFrames(15);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSources, OneShotsOverlapEachOtherAndTheClip) {
    // No clip is assigned in this test, so isPlaying() below answers for the one-shots alone.
    source.playOneShot(half);
    backend.runFrames(3);
    source.playOneShot(short_.get(), 0.5f);
    EXPECT_EQ(Audio::of(engine).playingCount(), 2) << "the second does not cut the first";
    source.playOneShot(short_);
    EXPECT_EQ(Audio::of(engine).playingCount(), 3);
    // The long shot has now run 3 + 6 = 9 frames. The short ones started at frame 3 and have had
    // their 6, which is exactly 0.2 s.
    backend.runFrames(6);  // 0.3 s: the short ones are over
    EXPECT_EQ(Audio::of(engine).playingCount(), 1);
    EXPECT_TRUE(source.isPlaying());
    backend.runFrames(6);  // 0.5 s
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(Audio::of(engine).playingCount(), 0);
}

TEST_F(AudioSources, LoopPauseStopAndDisable) {
    source.clip = short_;
    source.loop = true;
    source.play();
    backend.runFrames(25);
    EXPECT_TRUE(source.isPlaying()) << "a loop does not end";
    // 25 frames are 0.833 s: four whole rounds of 0.2 s, then 0.033 s into the fifth. The time
    // reported is the place within the clip, not the total played.
    EXPECT_NEAR(source.time(), 25.0f / 30 - 0.8f, 1e-3f);

    source.pause();
    EXPECT_FALSE(source.isPlaying());
    const float at = source.time();
    // A paused source must hold its place while the engine's clock runs on.
    backend.runFrames(10);
    EXPECT_FLOAT_EQ(source.time(), at);
    source.unPause();
    backend.runFrames(1);
    EXPECT_TRUE(source.isPlaying());
    // One frame on from the held place, about 0.033 + 0.033 = 0.067 s. The fmod keeps the expected
    // value inside the clip should the step cross its end.
    EXPECT_NEAR(source.time(), std::fmod(at + 1.0f / 30, 0.2f), 1e-3f);

    source.playOneShot(half);
    source.stop();
    EXPECT_FALSE(source.isPlaying()) << "stop ends one-shots too";
    EXPECT_EQ(Audio::of(engine).playingCount(), 0);

    // Disabling stops; enabling plays the clip again from the top.
    source.play();
    source.setEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.setEnabled(true);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    // Switching off the whole object must silence the source just as disabling the component does.
    source.gameObject().setActive(false);
    EXPECT_FALSE(source.isPlaying());
    source.play();  // refused: the source is not running
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioMixerTest, ToneMixesToSoundAtItsLoudnessAndVoicesAdd) {
    AudioMixer mixer;
    auto tone = synth::clip("a", synth::tone(440, 0.1f, synth::Wave::Sine, 0.5f));
    const auto id = mixer.play(tone, 1.0f, false);
    // Two floats a frame, left and right interleaved. 2205 frames are 0.05 s at 44100 Hz, which
    // holds 22 whole cycles of 440 Hz, so the loudness is not skewed by a cut cycle.
    std::vector<float> out(2 * 2205);
    mixer.mix(out.data(), 2205);
    EXPECT_NEAR(rms(out), 0.5f / std::sqrt(2.0f), 0.01f);
    EXPECT_TRUE(mixer.isPlaying(id)) << "0.1 s is 4410 frames: two such blocks";
    mixer.mix(out.data(), 2205);
    // The second block uses up the clip's last frame, and the voice must be gone as soon as that
    // mix returns, not one block later.
    EXPECT_FALSE(mixer.isPlaying(id));
    EXPECT_EQ(mixer.voiceCount(), 0);
    // The buffer still holds the tone from the block before, so silence here also proves that
    // mix() overwrites its output and does not add to it.
    mixer.mix(out.data(), 2205);
    EXPECT_EQ(rms(out), 0.0f) << "nothing left: silence";

    // Both voices start together and so run in phase: their amplitudes add to 1.0, and the
    // loudness doubles to about 0.707.
    mixer.play(tone, 1.0f, false);
    mixer.play(tone, 1.0f, false);
    mixer.mix(out.data(), 1000);
    // Only 1000 frames were mixed, so only the first 2000 floats are new; measuring the whole
    // buffer would dilute the result with what was there before.
    std::vector<float> twice(out.begin(), out.begin() + 2000);
    EXPECT_NEAR(rms(twice), 2 * 0.5f / std::sqrt(2.0f), 0.03f);

    // The two tones have 3410 frames left and would otherwise sound on into the next check.
    mixer.stopAll();
    mixer.play(tone, 1.0f, false);
    mixer.mix(out.data(), 1000, 0.0f);
    EXPECT_EQ(rms(std::vector<float>(out.begin(), out.begin() + 2000)), 0.0f) << "master gain 0 is silence";

    // A loop keeps going past its end.
    mixer.stopAll();
    const auto loop = mixer.play(tone, 1.0f, true);
    // Five blocks are 11025 frames, two and a half times the clip's 4410, so the last block is
    // heard only if the voice came round.
    for (int i = 0; i < 5; ++i) mixer.mix(out.data(), 2205);
    EXPECT_TRUE(mixer.isPlaying(loop));
    EXPECT_GT(rms(out), 0.3f);
}

TEST(AudioOutput, SourcesSoundThroughTheEngineMixWithLiveVolumeAndListenerVolume) {
    Engine e(1);
    Audio& audio = Audio::of(e);
    audio.setOutput(true);
    auto& src = e.createObject("S").addComponent<AudioSource>();
    src.clip = synth::clip("t", synth::tone(440, 1.0f, synth::Wave::Sine, 0.5f));
    src.play();
    // The five blocks mixed below take 5120 of the clip's 44100 frames, so each silence comes from
    // the setting under test and not from the clip running out.
    std::vector<float> out(2 * 1024);
    audio.mix(out.data(), 1024);
    const float full = rms(out);
    EXPECT_GT(full, 0.3f);
    // Changed after play(), so the voice already sounding must pick up the new volume at the next
    // mix.
    src.volume = 0.5f;
    audio.mix(out.data(), 1024);
    EXPECT_NEAR(rms(out), full * 0.5f, 0.01f);
    audio.listenerVolume = 0;
    audio.mix(out.data(), 1024);
    EXPECT_EQ(rms(out), 0.0f);
    // Restored first, so that mute alone accounts for the next silence.
    audio.listenerVolume = 1;
    src.mute = true;
    audio.mix(out.data(), 1024);
    EXPECT_EQ(rms(out), 0.0f);
    src.mute = false;
    src.stop();
    audio.mix(out.data(), 1024);
    EXPECT_EQ(rms(out), 0.0f);
}

TEST(AudioOutput, DeviceOpensWithoutASoundCardAndPlaysToTheDiskDriver) {
    // The disk driver writes what would be heard to a file: proof that the sound gets out.
    const auto file = std::filesystem::temp_directory_path() / ("tycoon_audio_" + std::to_string(::getpid()) + ".raw");
    // SDL reads these variables when the device is opened, so they must be set before open(). The
    // delay shortens the driver's wait between writes, and the process id in the file name keeps
    // parallel runs apart.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    Engine e(1);
    AudioDevice device;
    std::string error;
    ASSERT_TRUE(device.open(&error)) << error;
    EXPECT_EQ(device.driver(), "disk");
    auto& src = e.createObject("S").addComponent<AudioSource>();
    src.clip = synth::clip("t", synth::tone(440, 1.0f, synth::Wave::Square, 0.5f));
    src.play();  // before the device is connected, as in a game's first frame
    // Waits for 200000 bytes, which is 50000 floats, but gives up after 100 rounds of 10 ms so
    // that a silent driver fails the test instead of hanging it.
    for (int i = 0; i < 100 && (!std::filesystem::exists(file) || std::filesystem::file_size(file) < 200000); ++i) {
        device.pump(Audio::of(e));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Closed before the file is read, so the driver is no longer writing to it. The variables are
    // then cleared so that later tests in this process do not open the disk driver.
    device.close();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    std::ifstream in(file, std::ios::binary);
    std::vector<float> written(std::filesystem::file_size(file) / sizeof(float));
    in.read(reinterpret_cast<char*>(written.data()), static_cast<std::streamsize>(written.size() * sizeof(float)));
    std::filesystem::remove(file);
    // The peak is measured, not the loudness: silence at the start of the file would lower an rms
    // but leaves the square wave's 0.5 untouched.
    float peak = 0;
    for (float v : written) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.5f, 0.01f) << "the tone reached the driver (before it, the driver wrote silence)";
}

TEST(AudioClipTest, OggDecodesToTheMixerRateAndBadDataIsAClearError) {
    // Found from this source file's own place, so the test does not depend on the working
    // directory.
    const auto path = std::filesystem::path(__FILE__).parent_path() / "data" / "tone-440hz-stereo-22khz.ogg";
    std::string error;
    auto clip = AudioClip::loadOgg(path, &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f) << "22.05 kHz became 44.1 kHz at the same length";
    EXPECT_EQ(clip->name, "tone-440hz-stereo-22khz");
    std::vector<float> left, right;
    for (int f = 0; f < clip->frames(); ++f) {
        left.push_back(clip->sample(f, 0));
        right.push_back(clip->sample(f, 1));
    }
    // The channels differ in level, about 0.259 left and 0.129 right, so swapped or blended
    // channels would fail.
    EXPECT_NEAR(rms(left), 12000.0f / 32768 / std::sqrt(2.0f), 0.04f);
    EXPECT_NEAR(rms(right), 6000.0f / 32768 / std::sqrt(2.0f), 0.03f);

    // The data opens with the real Ogg marker, so looking at the first four bytes is not enough to
    // refuse it.
    EXPECT_EQ(AudioClip::loadOggFromMemory("junk", "OggS but not really", &error), nullptr);
    EXPECT_EQ(error, "junk: not an Ogg Vorbis sound");
    EXPECT_EQ(AudioClip::loadOgg("/nonexistent/sound.ogg", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(AudioSynth, ToolkitMakesTheSoundsItSays) {
    // 440 Hz for one second crosses zero upwards 440 times.
    const auto t = synth::tone(440, 1.0f);
    int ups = 0;
    for (size_t i = 1; i < t.size(); ++i) ups += t[i - 1] < 0 && t[i] >= 0;
    EXPECT_NEAR(ups, 440, 1);
    EXPECT_EQ(t.size(), 44100u);

    // A sweep goes from low to high: more crossings in its second half.
    const auto s = synth::sweep(200, 2000, 1.0f);
    int early = 0, late = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) (i < s.size() / 2 ? early : late)++;
    EXPECT_GT(late, 2 * early);

    Random a(42), b(42);
    EXPECT_EQ(synth::noise(0.1f, a), synth::noise(0.1f, b)) << "noise replays by seed";

    // A square wave at full level has samples of size 1, so after shaping each sample's size is
    // the envelope itself. At 0.3 s the 0.05 s attack and 0.1 s decay are over and the 0.1 s
    // release has not begun.
    auto shaped = synth::tone(300, 0.5f, synth::Wave::Square, 1.0f);
    synth::envelope(shaped, 0.05f, 0.1f, 0.5f, 0.1f);
    EXPECT_NEAR(shaped.front(), 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(shaped.back()), 0.0f, 1e-3f);
    EXPECT_NEAR(std::abs(shaped[static_cast<size_t>(0.3 * 44100)]), 0.5f, 1e-3f) << "sustain level";

    const auto joined = synth::concat(synth::silence(0.1f), synth::tone(440, 0.1f));
    EXPECT_EQ(joined.size(), 8820u);
    // The result takes the longer length. Where both tones sound they are in phase and reach about
    // 1.6, so normalize has to scale down to 0.9.
    auto loud = synth::mix(synth::tone(440, 0.1f, synth::Wave::Sine, 0.8f), synth::tone(440, 0.2f, synth::Wave::Sine, 0.8f));
    EXPECT_EQ(loud.size(), 8820u);
    synth::normalize(loud, 0.9f);
    float peak = 0;
    for (float v : loud) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.9f, 1e-5f);
}

TEST(AudioSynth, StruckSoundsFiltersAndLoopsBehave) {
    // A struck note starts at once, rings at its pitch and dies away.
    const auto bell = synth::strike(synth::note(69), {{1, 1.0f}, {2.76f, 0.3f}}, 1.0f, 0.1f);
    ASSERT_EQ(bell.size(), 44100u);
    float early = 0, late = 0;
    // The first 45 ms are compared with the last 93 ms.
    for (size_t i = 0; i < 2000; ++i) early = std::max(early, std::abs(bell[i]));
    for (size_t i = 40000; i < bell.size(); ++i) late = std::max(late, std::abs(bell[i]));
    EXPECT_GT(early, 0.5f);
    EXPECT_LT(late, 0.01f * early);
    EXPECT_NEAR(synth::note(69), 440.0f, 1e-3f);
    // Twelve notes up is an octave, which doubles the frequency.
    EXPECT_NEAR(synth::note(81), 880.0f, 1e-2f);

    // A glide follows its pitch function: one second at 300 Hz, then one at 600 Hz.
    const auto g = synth::glide([](float t) { return t < 1.0f ? 300.0f : 600.0f; }, 2.0f);
    int first = 0, second = 0;
    for (size_t i = 1; i < g.size(); ++i)
        if (g[i - 1] < 0 && g[i] >= 0) (i < 44100 ? first : second)++;
    EXPECT_NEAR(first, 300, 2);
    EXPECT_NEAR(second, 600, 2);

    // Low-pass keeps a low tone and weakens a high one; high-pass the other way round.
    auto peak = [](const std::vector<float>& v) {
        float p = 0;
        // Skips the first half, so the swing of a filter settling at the start is not taken for
        // its steady level.
        for (size_t i = v.size() / 2; i < v.size(); ++i) p = std::max(p, std::abs(v[i]));
        return p;
    };
    auto low = synth::tone(100, 0.2f, synth::Wave::Sine, 1.0f), high = synth::tone(8000, 0.2f, synth::Wave::Sine, 1.0f);
    // The filters work in place, so the high-pass needs its own copies taken before the low-pass
    // runs.
    auto lowCut = low, highCut = high;
    synth::lowPass(low, 1000);
    synth::lowPass(high, 1000);
    synth::highPass(lowCut, 1000);
    synth::highPass(highCut, 1000);
    EXPECT_GT(peak(low), 0.9f);
    EXPECT_LT(peak(high), 0.25f);
    EXPECT_LT(peak(lowCut), 0.15f);
    EXPECT_GT(peak(highCut), 0.9f);

    // Adding past the end grows the sound, or comes round to its start.
    std::vector<float> target(10, 0.0f);
    const std::vector<float> blip(4, 1.0f);
    auto grown = target;
    // 8 / 44100 s is sample 8, so four samples fill 8 to 11 and the ten-sample target grows to 12.
    synth::addAt(grown, blip, 8.0f / 44100, 0.5f);
    EXPECT_EQ(grown.size(), 12u);
    EXPECT_FLOAT_EQ(grown[11], 0.5f);
    // Same place, but wrapping: samples 8 and 9 take the first half of the blip, 0 and 1 the rest,
    // and the length stays 10.
    synth::addAt(target, blip, 8.0f / 44100, 1.0f, true);
    EXPECT_EQ(target, (std::vector<float>{1, 1, 0, 0, 0, 0, 0, 0, 1, 1}));

    // Closing a loop blends its tail into its head: the seam is as smooth as the sound.
    Random random(3);
    auto loop = synth::noise(0.5f, random, 1.0f);
    // Smoothed first so that neighbouring samples lie close together; in raw noise the largest
    // step would be so big that almost any seam would pass.
    synth::lowPass(loop, 500);
    const size_t before = loop.size();
    synth::closeLoop(loop, 0.05f);
    // The 0.05 s blended into the head, 2205 samples, is taken off the end.
    EXPECT_EQ(loop.size(), before - 2205);
    float step = 0;
    for (size_t i = 1; i < loop.size(); ++i) step = std::max(step, std::abs(loop[i] - loop[i - 1]));
    EXPECT_LE(std::abs(loop.front() - loop.back()), step);
}

}  // namespace
