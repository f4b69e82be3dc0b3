// One headless frame with many running components, each with a per-frame callback.
#include <benchmark/benchmark.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void update() override { angle += engine().time().deltaTime; }
};

// Components without a per-frame callback cost nothing per frame.
struct Idle : engine::Component {};

void BM_HeadlessFrame(benchmark::State& state) {
    engine::Engine e(1);
    engine::HeadlessBackend hb(e);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::GameObject& g = e.createObject("spinner" + std::to_string(i));
        g.addComponent<Spinner>();
        g.addComponent<Idle>();
    }
    hb.runFrames(2);
    for (auto _ : state) e.frame(hb.frameStep());
    state.SetLabel(std::to_string(n) + " components with update()");
}
BENCHMARK(BM_HeadlessFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFrameNested(benchmark::State& state) {
    // The same count, each three levels deep, so activity checks walk parents.
    engine::Engine e(1);
    engine::HeadlessBackend hb(e);
    for (int i = 0; i < 250; ++i) {
        engine::GameObject& a = e.createObject("a");
        engine::GameObject& b = e.createObject("b", &a.transform());
        engine::GameObject& c = e.createObject("c", &b.transform());
        engine::GameObject& d = e.createObject("d", &c.transform());
        for (engine::GameObject* g : {&a, &b, &c, &d}) g->addComponent<Spinner>();
    }
    hb.runFrames(2);
    for (auto _ : state) e.frame(hb.frameStep());
}
BENCHMARK(BM_HeadlessFrameNested)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
