// Throws two dice into a walled tray, the way the game throws them, from many seeds: steps until
// both rest, CPU time per throw (world and objects included), which faces come up, and whether
// the face detectors agree with the orientation.
//
//   bench_dice [throws=1000]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

const glm::vec3 kAxes[6] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}};

// On a face of the die; a contact with the table means the opposite face is up.
struct Detector : Component {
    int* roll = nullptr;
    int value = 0;
    void onTriggerEnter(Collider& o) override { seen(o); }
    void onTriggerStay(Collider& o) override { seen(o); }
    void seen(Collider& o) {
        if (o.tag() == "Dice Table") *roll = value;
    }
};

struct Die : Component {
    int roll = 0;
    long steps = 0;
    long restStep = -1;
    Rigidbody* body = nullptr;
    void start() override { body = gameObject().getComponent<Rigidbody>(); }
    void fixedUpdate() override {
        ++steps;
        if (restStep < 0 && steps > 25 && glm::length(body->velocity()) < 0.001f) restStep = steps;
    }
    // The value on top, read from the orientation: the face axis that points most upward.
    int faceUp() const {
        int best = 0;
        float bestY = -2;
        for (int i = 0; i < 6; ++i) {
            const float y = (transform().rotation() * kAxes[i]).y;
            if (y > bestY) bestY = y, best = i;
        }
        return best + 1;
    }
};

void wall(Engine& e, glm::vec3 pos, glm::vec3 size) {
    GameObject& w = e.createObject("wall");
    w.transform().setPosition(pos);
    w.addComponent<BoxCollider>().size = size;
}

GameObject& makeDie(Engine& e, glm::vec3 pos, glm::vec3 euler) {
    GameObject& d = e.createObject("die");
    d.transform().setPosition(pos);
    d.transform().setEulerAngles(euler);
    d.addComponent<Rigidbody>();
    d.addComponent<BoxCollider>();
    Die& die = d.addComponent<Die>();
    for (int i = 0; i < 6; ++i) {
        // The detector on the face opposite value i + 1 touches the table when i + 1 is up.
        GameObject& f = e.createObject("side", &d.transform());
        f.transform().localPosition = -0.5f * kAxes[i];
        auto& c = f.addComponent<BoxCollider>();
        c.isTrigger = true;
        c.size = glm::vec3(0.8f) - 0.7f * glm::abs(kAxes[i]);
        auto& det = f.addComponent<Detector>();
        det.roll = &die.roll;
        det.value = i + 1;
    }
    return d;
}

double cpuMicros() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    const int throws = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    std::vector<long> steps;
    std::vector<double> cpu;
    int faces[7] = {};
    int unresolved = 0, mismatched = 0, tilted = 0;
    for (int t = 0; t < throws; ++t) {
        const double t0 = cpuMicros();
        Engine e(static_cast<std::uint64_t>(t) + 1);
        HeadlessBackend hb(e);
        GameObject& table = e.createObject("table");
        table.tag = "Dice Table";
        table.transform().setPosition({0, -0.5f, 0});
        table.addComponent<BoxCollider>().size = {20, 1, 20};
        wall(e, {10.5f, 2, 0}, {1, 5, 22});
        wall(e, {-10.5f, 2, 0}, {1, 5, 22});
        wall(e, {0, 2, 10.5f}, {22, 5, 1});
        wall(e, {0, 2, -10.5f}, {22, 5, 1});
        Die* dice[2];
        for (int i = 0; i < 2; ++i) {
            GameObject& d = makeDie(e, {i ? 2.0f : -2.0f, 4, -8}, {50, i ? -10.0f : 10.0f, 0});
            dice[i] = d.getComponent<Die>();
            auto& rb = *d.getComponent<Rigidbody>();
            rb.addForce(d.transform().forward() * static_cast<float>(e.random().range(500, 1000)));
            Random& r = e.random();
            rb.addTorque(glm::vec3(r.range(0, 360), r.range(0, 360), r.range(0, 360)));
        }
        hb.runUntil([&] { return (dice[0]->restStep >= 0 && dice[1]->restStep >= 0) || dice[0]->steps > 1000; }, 30);
        long s = std::max(dice[0]->restStep, dice[1]->restStep);
        if (dice[0]->restStep < 0 || dice[1]->restStep < 0) {
            ++unresolved;
            s = dice[0]->steps;
        }
        steps.push_back(s);
        for (Die* d : dice) {
            const int up = d->faceUp();
            const float y = (d->transform().rotation() * kAxes[up - 1]).y;
            if (y < 0.99f) ++tilted;
            ++faces[up];
            if (d->roll != up) ++mismatched;
        }
        cpu.push_back(cpuMicros() - t0);
    }
    std::vector<long> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0, cpuMean = 0;
    for (long s : steps) mean += static_cast<double>(s);
    for (double c : cpu) cpuMean += c;
    mean /= static_cast<double>(steps.size());
    cpuMean /= static_cast<double>(cpu.size());
    std::sort(cpu.begin(), cpu.end());
    const size_t p99 = std::min(sorted.size() - 1, sorted.size() * 99 / 100);
    std::printf("%d throws of 2 dice: steps to rest mean %.1f (%.2f s), p99 %ld, max %ld; never rested: %d\n", throws,
                mean, mean * 0.02, sorted[p99], sorted.back(), unresolved);
    std::printf("CPU per throw: mean %.0f us, p99 %.0f us, max %.0f us\n", cpuMean, cpu[p99], cpu.back());
    std::printf("faces up 1..6: %d %d %d %d %d %d; resting tilted: %d; detector disagrees with orientation: %d\n",
                faces[1], faces[2], faces[3], faces[4], faces[5], faces[6], tilted, mismatched);
    return 0;
}
