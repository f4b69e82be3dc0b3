// Linked against the platform layer's core only: objects, components, routines, the clock, the
// seeded source and the store run without the physics, render, input or sound libraries.
#include <cstdio>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/store/PrefsStore.h"

namespace {
struct Counter : engine::Component {
    int frames = 0;
    void update() override { ++frames; }
};
}  // namespace

int main() {
    engine::Engine e(5);
    auto& counter = e.createObject("Counter").addComponent<Counter>();
    for (int i = 0; i < 10; ++i) e.frame(1.0f / 30.0f);
    e.prefs().setInt("frames", counter.frames);
    if (counter.frames != 10 || e.prefs().getInt("frames") != 10) {
        std::fprintf(stderr, "the core alone ran %d frames\n", counter.frames);
        return 1;
    }
    std::printf("the core alone ran %d frames\n", counter.frames);
    return 0;
}
