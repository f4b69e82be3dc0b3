/*
 * Raw events reported between frames are only stored: presses, releases and cancels in a queue per
 * pointer, keys, wheel and hover in pending fields. The engine's input step then runs update(),
 * which moves the pending fields into those the game reads and takes at most one queued event from
 * each pointer, so a quick tap spreads over two frames. Text entry skips this step: typing changes
 * the shared entry at once.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/render/Utf8.h"

namespace engine {

Input::Input(Engine& engine) {
    // The engine has one input-update slot; keep whatever was there and run after it.
    auto previous = std::move(engine.onInputUpdate);
    // The hook captures this, so the Input must stay at its address for as long as the engine can
    // call it.
    engine.onInputUpdate = [this, previous = std::move(previous)] {
        if (previous) previous();
        update();
    };
}

Input& Input::of(Engine& engine) { return engine.subsystem<Input>(); }
Input& Input::current() { return of(Engine::current()); }

// The result points into pointers_ and holds only until the next insertion or removal there.
Input::Pointer* Input::find(std::int64_t id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

// Pointers that have not begun hold -1 and block no number. With 0 and 2 held, the loop returns 1.
int Input::freeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const auto& p : pointers_)
            if (p.fingerId == id) used = true;
        if (!used) return id;
    }
}

void Input::pointerDown(std::int64_t pointer, glm::vec2 position) {
    Pointer* p = find(pointer);
    if (!p) {
        Pointer fresh;
        fresh.id = pointer;
        pointers_.push_back(std::move(fresh));
        p = &pointers_.back();
    }
    p->pending.emplace_back(Event::Down, position);
    if (!p->down) p->position = position;
}

void Input::pointerMove(std::int64_t pointer, glm::vec2 position) {
    if (Pointer* p = find(pointer)) p->position = position;
}

void Input::pointerUp(std::int64_t pointer, glm::vec2 position) {
    if (Pointer* p = find(pointer)) {
        p->pending.emplace_back(Event::Up, position);
        p->position = position;
    }
}

void Input::pointerCancel(std::int64_t pointer) {
    // A cancel brings no position of its own, so the touch ends at the last one reported.
    if (Pointer* p = find(pointer)) p->pending.emplace_back(Event::Cancel, p->position);
}

void Input::update() {
    touches_.clear();
    backKeyDown_ = backPending_;
    backPending_ = false;
    keysDown_ = std::move(keysPending_);
    // A moved-from string has no promised content, so it is emptied explicitly.
    keysPending_.clear();
    scroll_ = scrollPending_;
    scrollPending_ = glm::vec2(0.0f);
    // Hover is copied and not reset: a resting mouse sends no events, yet still has a position.
    hover_ = hoverPending_;

    // Touches that ended last frame are gone now.
    for (auto& p : pointers_)
        if (p.ending) {
            // Clearing down here lets a pointer with another press queued begin a new touch in
            // this same update.
            p.ending = false;
            p.down = false;
            p.fingerId = -1;
        }
    // A stray release with no touch to end is dropped.
    for (auto& p : pointers_)
        while (!p.down && !p.pending.empty() && p.pending.front().first != Event::Down) p.pending.pop_front();
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const Pointer& p) { return !p.down && p.pending.empty(); }),
                    pointers_.end());
    // Live touches keep their order; touches beginning now follow them.
    std::stable_partition(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.down; });

    for (auto& p : pointers_) {
        Touch t;
        if (!p.down) {
            // The clean-up above leaves a pointer without a live touch only if a Down heads its
            // queue, so front() exists.
            const glm::vec2 at = p.pending.front().second;
            p.pending.pop_front();
            p.down = true;
            p.fingerId = freeFingerId();
            // With a release already waiting, the touch began where it went down.
            t.position = p.pending.empty() ? p.position : at;
            t.phase = TouchPhase::Began;
            p.reported = t.position;
        } else if (!p.pending.empty() && p.pending.front().first != Event::Down) {
            const auto [ev, at] = p.pending.front();
            p.pending.pop_front();
            t.position = at;
            // Down at (10,10) and up at (14,10) before one update give Began at (10,10), then
            // Ended at (14,10) with a delta of (4,0).
            t.deltaPosition = at - p.reported;
            t.phase = ev == Event::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            // The pointer keeps its number until the next update, so a touch beginning in this
            // frame gets a different one.
            p.ending = true;
            p.reported = at;
        } else {
            t.position = p.position;
            t.deltaPosition = p.position - p.reported;
            t.phase = t.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
            p.reported = p.position;
        }
        t.fingerId = p.fingerId;
        touches_.push_back(t);
    }
}

std::shared_ptr<TextEntry> Input::openTextEntry(std::string initialText) {
    // The earlier caller may still hold the old entry; this flag is how it learns that the entry
    // was replaced.
    if (entry_) entry_->active_ = false;
    entry_ = std::make_shared<TextEntry>();
    entry_->text = std::move(initialText);
    return entry_;
}

std::shared_ptr<TextEntry> Input::textEntry() const { return entry_ && entry_->active_ ? entry_ : nullptr; }

std::shared_ptr<TextEntry> Input::textEntryToDraw() const {
    auto entry = textEntry();
    return entry && !entry->shownByScreen ? entry : nullptr;
}

void Input::typeText(std::string_view utf8) {
    if (auto e = textEntry()) e->text += utf8;
}

void Input::eraseText() {
    if (auto e = textEntry()) popLastCodePoint(e->text);
}

void Input::submitText() {
    if (auto e = textEntry()) {
        e->done = true;
        e->active_ = false;
    }
}

void Input::cancelText() {
    if (auto e = textEntry()) {
        e->done = true;
        e->wasCanceled = true;
        e->active_ = false;
    }
}

}  // namespace engine
