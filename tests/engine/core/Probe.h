/*
 * Callbacks that matter for order go through note() into the caller's list, while updates and
 * physics steps are counted, since they would flood it.
 */
#pragma once
// A component that writes every callback it gets into a shared list, for lifecycle tests.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace testing_support {

struct Probe : engine::Component {
    // The list is borrowed and must outlive the engine, which still reports destruction at
    // shutdown. Without a list only the counters work.
    explicit Probe(std::vector<std::string>* log = nullptr, std::string label = "") : log_(log), label_(std::move(label)) {}
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        if (logUpdates) note("update");
    }
    void fixedUpdate() override { ++fixedUpdates; }
    void onDestroy() override { note("destroy"); }

    int updates = 0;
    int fixedUpdates = 0;
    bool logUpdates = false;

private:
    // Writes "label:what", or the object's name when the label is empty, as in "a:awake".
    void note(const char* what) {
        if (log_) log_->push_back((label_.empty() ? gameObject().name : label_) + ":" + what);
    }
    std::vector<std::string>* log_;
    std::string label_;
};

}  // namespace testing_support
