// The flag and character pictures: what registering them costs at start-up, how long painting
// every flag takes (the first opening of the country list paints the six it shows; a whole
// scroll through it paints them all), and the memory they hold painted and after the renderer
// let their pixels go, and what opening the country list costs headless. Prints medians of the
// runs.
//
//   ./build/bin/bench_pictures [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ColorEmoji.h"
#include "engine/render/Sprite.h"
#include "scenes/ChoicePopups.h"
#include "scenes/Pictures.h"

using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Resident memory of the process, in MB.
double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double before = residentMb();
    const auto t0 = Clock::now();
    scenes::registerPictures();
    const double registerMs = ms(Clock::now() - t0);
    const auto flags = engine::SpriteRegistry::instance().folder("Flags");
    const double registered = residentMb();

    std::vector<double> first, all;
    double painted = 0, released = 0;
    size_t bytes = 0;
    for (int r = 0; r < runs; ++r) {
        // The font closed, every picture unpainted: as after start-up.
        engine::ColorEmoji::instance().release();
        for (engine::Sprite* f : flags) f->texture->releasePixels();
        auto t = Clock::now();
        (void)flags.front()->texture->image();
        first.push_back(ms(Clock::now() - t));
        t = Clock::now();
        bytes = 0;
        for (engine::Sprite* f : flags) bytes += f->texture->image().pixels.size();
        all.push_back(ms(Clock::now() - t));
        painted = residentMb();
        for (engine::Sprite* f : flags) f->texture->releasePixels();
        released = residentMb();
    }
    std::printf("%zu flags, %d runs\n", flags.size(), runs);
    std::printf("registering every picture: %.3f ms\n", registerMs);
    std::printf("first flag painted (opens the font): median %.1f ms\n", median(first));
    std::printf("every other flag painted: median %.1f ms (%.2f ms a flag)\n", median(all), median(all) / static_cast<double>(flags.size()));
    std::printf("pixels of every flag: %.2f MB\n", static_cast<double>(bytes) / (1024.0 * 1024.0));
    std::printf("resident: %.1f MB at start, %.1f registered, %.1f all painted, %.1f pixels let go\n", before, registered, painted,
                released);
    engine::ColorEmoji::instance().release();
    std::printf("resident with the font closed: %.1f MB\n", residentMb());

    // Opening the country list headless: its 186 items made, nothing drawn.
    std::vector<double> opens;
    for (int r = 0; r < runs; ++r) {
        engine::Engine e(1);
        engine::HeadlessBackend hb(e);
        e.registerScene("choices", scenes::buildChoicePopupsStage);
        e.loadSceneNow("choices");
        hb.runFrames(1);
        engine::GameObject* popup = e.activeScene().find("countrySelrctorPopup", true);
        const auto t = Clock::now();
        popup->setActive(true);
        hb.runFrames(1);
        opens.push_back(ms(Clock::now() - t));
    }
    std::printf("opening the country list (its items made, first frame): median %.1f ms\n", median(opens));
    return 0;
}
