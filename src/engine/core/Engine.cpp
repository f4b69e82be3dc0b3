/*
 * Runs scenes, component callbacks, delayed calls and routines from a single entry point, frame().
 * It moves the clock, then takes events, physics steps, starts, updates, due calls, routines,
 * drawing and GUI in that order, and ends with destruction and scene changes. Freeing objects is
 * left to that end, so raw pointers held during the frame stay good. refreshComponent() brings a
 * component in line with its object's state, and teardown() ends it. Callbacks may add to the
 * lists being walked, so the loops go by index and often fix the count beforehand.
 */
#include "engine/core/Engine.h"

#include <atomic>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"

namespace engine {
namespace {
thread_local Engine* t_current = nullptr;
std::atomic<std::size_t> g_subsystemTypes{0};
// Timed waits end when the clock is within this of their end, so that a wait of 0.5 s at a
// frame step of 1/30 ends on frame 15 despite rounding.
constexpr double kTimeEpsilon = 1e-6;

// Lists parents before their children. The result is a snapshot, so callers can change the
// hierarchy while going through it.
void preorder(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) preorder(c->gameObject(), out);
}
}  // namespace

Engine::Engine(std::uint64_t seed)
    : random_(seed),
      prefs_(makeMemoryStore()),
      active_(std::make_unique<Scene>(*this, "")),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")) {
    // Both scenes are live from the start, so a component attached before the first scene load can
    // get awake() at once.
    active_->live_ = true;
    persistent_->live_ = true;
    // The first engine on a thread becomes its current one; a later one does not displace it until
    // makeCurrent() or frame() is called.
    if (!t_current) t_current = this;
}

Engine::~Engine() {
    // Shutdown callbacks may ask for the current engine: that is this one until it is gone.
    Engine* previous = t_current == this ? nullptr : t_current;
    t_current = this;
    // Both scenes are torn down before either is freed, because disable and destroy callbacks may
    // still look up objects in the other one, for instance through find().
    unloadScene(*active_);
    unloadScene(*persistent_);
    active_.reset();
    persistent_.reset();
    asyncScene_.reset();
    routines_.clear();
    invokes_.clear();
    physics_.reset();
    // Made last, gone first: a later subsystem may use an earlier one to the end.
    subsystems_.clear();
    while (!subsystemsMade_.empty()) subsystemsMade_.pop_back();
    t_current = previous;
}

void Engine::addEventSource(EventSource& source) {
    if (std::find(eventSources_.begin(), eventSources_.end(), &source) == eventSources_.end()) eventSources_.push_back(&source);
}

void Engine::removeEventSource(EventSource& source) {
    const auto it = std::find(eventSources_.begin(), eventSources_.end(), &source);
    if (it == eventSources_.end()) return;
    if (pollingSources_) *it = nullptr;  // the poll's walk compacts the list after it
    else eventSources_.erase(it);
}

void Engine::pollEventSources() {
    // By index: a source's callbacks may add sources (polled in this frame too) or remove any.
    pollingSources_ = true;
    for (std::size_t i = 0; i < eventSources_.size(); ++i)
        if (EventSource* source = eventSources_[i]) source->pollEvents();
    pollingSources_ = false;
    std::erase(eventSources_, nullptr);
}

EngineScope::~EngineScope() { t_current = previous_; }

// The flag on the transform keeps it in the list once however often it moves, without a search.
void Engine::noteWatchedMove(const Transform& t) {
    if (t.moveNoted_) return;
    t.moveNoted_ = true;
    movedWatched_.push_back(&t);
}

void Engine::forgetWatchedMove(const Transform& t) {
    if (!t.moveNoted_) return;
    t.moveNoted_ = false;
    movedWatched_.erase(std::remove(movedWatched_.begin(), movedWatched_.end(), &t), movedWatched_.end());
}

// Swapping hands the caller's old buffer back for the next round of moves, so its capacity is
// reused. Clearing the flags lets the same transforms be noted again.
void Engine::takeMovedWatched(std::vector<const Transform*>& into) {
    into.clear();
    std::swap(into, movedWatched_);
    for (const Transform* t : into) t->moveNoted_ = false;
}

Engine& Engine::current() {
    if (!t_current) {
        std::fputs("engine: no engine is current on this thread\n", stderr);
        std::abort();
    }
    return *t_current;
}

// The atomic increment gives each call a different index, even when engines on several threads ask
// at once.
std::size_t Engine::nextSubsystemIndex() { return g_subsystemTypes++; }

Engine* Engine::currentOrNull() { return t_current; }
void Engine::makeCurrent() { t_current = this; }

// A null store is ignored, so the current one stays in use; takePrefs() likewise puts a fresh
// memory store in place of the one it gives away.
void Engine::setPrefs(std::unique_ptr<PrefsStore> store) {
    if (store) prefs_ = std::move(store);
}

std::unique_ptr<PrefsStore> Engine::takePrefs() {
    std::unique_ptr<PrefsStore> taken = std::move(prefs_);
    prefs_ = makeMemoryStore();
    return taken;
}


// ---------------------------------------------------------------- scenes

void Engine::registerScene(std::string name, std::function<void(Scene&)> build) {
    builders_[std::move(name)] = std::move(build);
}

bool Engine::hasScene(std::string_view name) const { return builders_.count(std::string(name)) > 0; }

// Only notes the name; processSceneChange() makes the switch at the end of the frame, so the
// calling code keeps its objects until then. A second request in the same frame replaces the
// first.
bool Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log::error("no scene named " + std::string(name));
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
    if (!hasScene(name)) {
        log::error("no scene named " + std::string(name));
        return nullptr;
    }
    auto load = std::make_shared<AsyncLoad>();
    load->sceneName = std::string(name);
    pendingAsync_ = load;
    // A scene already built for an earlier request is dropped, so processSceneChange() builds the
    // one now asked for.
    asyncScene_.reset();
    return load;
}

bool Engine::loadSceneNow(std::string_view name) {
    auto it = builders_.find(std::string(name));
    if (it == builders_.end()) {
        log::error("no scene named " + std::string(name));
        return false;
    }
    auto scene = std::make_unique<Scene>(*this, it->first);
    // The builder runs while active_ is still the old scene, so it must add objects through the
    // scene it is given; Engine::createObject() would put them into the old one.
    it->second(*scene);
    activateScene(std::move(scene));
    return true;
}

void Engine::activateScene(std::unique_ptr<Scene> scene) {
    unloadScene(*active_);
    // Must come before active_ is replaced: the test reads each object's scene, and the old
    // scene's objects are freed by that assignment.
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [&](const DelayedDestroy& d) { return &d.object->scene() == active_.get(); }),
                           delayedDestroys_.end());
    active_ = std::move(scene);
    active_->live_ = true;
    log::info("scene started: " + active_->name());
    // Walks a copy, since awake() may create root objects or move one to the persistent scene, and
    // both change roots_.
    std::vector<Transform*> roots = active_->roots_;
    for (Transform* r : roots)
        if (!r->gameObject().isDestroyed()) refreshSubtree(r->gameObject());
}

void Engine::unloadScene(Scene& scene) {
    // Cleared first, so that a component attached by a disable handler is not awoken in a scene
    // that is going down.
    scene.live_ = false;
    // Index loop: disable handlers may still add objects, which go down with the scene.
    for (size_t i = 0; i < scene.objects_.size(); ++i) {
        GameObject& o = *scene.objects_[i];
        o.destroyed_ = true;
        for (size_t k = 0; k < o.components_.size(); ++k) teardown(*o.components_[k]);
    }
    // These lists hold raw pointers. The components torn down above are marked destroyed, and must
    // leave the lists before the caller frees the scene.
    compact(updateList_);
    updateRunningStale_ = true;
    compact(fixedList_);
    compact(guiList_);
    compact(pendingStart_);
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [&](GameObject* g) { return &g->scene() == &scene; }),
                        destroyQueue_.end());
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    // The whole tree moves, not just the object asked for, because freeing the old scene would
    // otherwise take its parent or siblings away from it.
    Transform* root = &object.transform();
    while (root->parent()) root = root->parent();
    Scene& from = root->gameObject().scene();
    if (&from == persistent_.get()) return;
    auto& roots = from.roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    persistent_->roots_.push_back(root);
    std::vector<GameObject*> subtree;
    preorder(root->gameObject(), subtree);
    for (GameObject* g : subtree) {
        // Ownership passes from one scene to the other while the object itself stays where it is,
        // so pointers to it remain good and no lifecycle callback runs.
        persistent_->adopt(from.release(g));
        g->scene_ = persistent_.get();
    }
}

// ---------------------------------------------------------------- objects

GameObject& Engine::createObject(std::string name, Transform* parent) {
    GameObject& obj = active_->createObject(std::move(name), parent);
    return obj;
}

GameObject& Engine::cloneInto(const GameObject& original, Scene& scene, Transform* parent) {
    GameObject& copy = scene.createObject(original.name, parent);
    copy.tag = original.tag;
    copy.layer = original.layer;
    // Hidden while its components are added; the caller shows the finished copy.
    copy.activeSelf_ = false;
    const Transform& src = original.transform();
    copy.transform().setLocalPosition(src.localPosition());
    copy.transform().setLocalRotation(src.localRotation());
    copy.transform().setLocalScale(src.localScale());
    for (const auto& c : original.components_) {
        if (c->destroyed_) continue;
        // Without a cloner the concrete type cannot be rebuilt, so the copy goes on without this
        // component instead of failing as a whole.
        if (!c->cloner_) {
            log::error("a component of " + original.name + " cannot be copied and was left out of the copy");
            continue;
        }
        copy.attach(c->cloner_(*c));
    }
    for (Transform* ch : src.children()) {
        if (ch->gameObject().isDestroyed()) continue;
        GameObject& child = cloneInto(ch->gameObject(), scene, &copy.transform());
        // A child may get its own flag back at once: the root of the copy is still hidden, which
        // keeps the child inactive in the hierarchy and holds back its awake().
        child.activeSelf_ = ch->gameObject().activeSelf_;
    }
    return copy;
}

GameObject& Engine::instantiate(const GameObject& original, Transform* parent) {
    Scene& scene = parent ? parent->gameObject().scene() : *active_;
    // The copy is built hidden, so awake() sees the finished subtree.
    GameObject& copy = cloneInto(original, scene, parent);
    copy.activeSelf_ = original.activeSelf_;
    refreshSubtree(copy);
    return copy;
}

GameObject& Engine::instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    Scene& scene = parent ? parent->gameObject().scene() : *active_;
    GameObject& copy = cloneInto(original, scene, parent);
    copy.activeSelf_ = false;
    // Placed while still hidden, so awake() and onEnable() already see the final position and
    // rotation.
    copy.transform().setPosition(position);
    copy.transform().setRotation(rotation);
    copy.activeSelf_ = original.activeSelf_;
    refreshSubtree(copy);
    return copy;
}

void Engine::markDestroyed(GameObject& object) {
    std::vector<GameObject*> subtree;
    preorder(object, subtree);
    for (GameObject* g : subtree) {
        g->destroyed_ = true;
        for (auto& c : g->components_) {
            // It stops at once; its disable and destroy callbacks follow at the end of the frame.
            stopAllRoutines(*c);
            cancelInvokes(*c, {}, true);
        }
    }
}

void Engine::destroy(GameObject& object, float delay) {
    if (object.isDestroyed()) return;
    // A delay counts in game time: 2 seconds asked for at time 10 gives 12, and
    // processDestruction() carries it out in the first frame that reaches it. Until then the
    // object lives on as usual, and destroying it earlier is allowed.
    if (delay > 0) {
        delayedDestroys_.push_back({&object, time_.time + delay});
        return;
    }
    markDestroyed(object);
    destroyQueue_.push_back(&object);
}

GameObject* Engine::find(std::string_view name) const {
    if (GameObject* g = active_->find(name)) return g;
    return persistent_->find(name);
}

// ---------------------------------------------------------------- components

void Engine::componentAttached(Component& c) {
    c.serial_ = nextSerial_++;
    if (c.callbacks_ & Component::kUpdate) {
        updateList_.push_back(&c);
        updateRunningStale_ = true;
    }
    if (c.callbacks_ & Component::kFixedUpdate) fixedList_.push_back(&c);
    if (c.callbacks_ & Component::kGui) guiList_.push_back(&c);
    // Comparing with the previous entry is enough, as the list before it is either in order or
    // already flagged. With orders 0 and 5 in the list, adding 3 asks for a sort and adding 7 does
    // not.
    if ((c.callbacks_ & Component::kUpdate) && updateList_.size() > 1 &&
        updateList_[updateList_.size() - 2]->updateOrder() > c.updateOrder())
        updateListDirty_ = true;
    refreshComponent(c);
}

// Compares what the component should be doing with running_ and delivers just the difference, so
// calling it again without a change has no effect. Enabling, attaching and showing a finished copy
// come through here.
void Engine::refreshComponent(Component& c) {
    if (c.destroyed_ || !c.object_) return;
    GameObject& o = *c.object_;
    const bool live = o.scene().isLive() && !o.isDestroyed() && o.activeInHierarchy();
    if (live && !c.awoken_) {
        c.awoken_ = true;
        c.awake();
        // live was worked out before awake(), which may have hidden the object; going on with the
        // old value would enable a component that is out of the hierarchy.
        if (c.destroyed_ || !o.activeInHierarchy()) return;
    }
    // enabled_ is read after awake(), so a component that disables itself there gets no
    // onEnable().
    const bool shouldRun = live && c.enabled_ && c.awoken_;
    if (shouldRun != c.running_ && (c.callbacks_ & Component::kUpdate)) updateRunningStale_ = true;
    if (shouldRun && !c.running_) {
        // Set before the callback, so a nested refresh caused by onEnable() finds the new state
        // and does not deliver it twice.
        c.running_ = true;
        // A component switched off and on again before its start is queued twice; started_ makes
        // runPendingStarts() skip the second entry.
        if (!c.started_) pendingStart_.push_back(&c);
        c.onEnable();
    } else if (!shouldRun && c.running_) {
        c.running_ = false;
        stopAllRoutines(c);
        c.onDisable();
    }
}

void Engine::refreshSubtree(GameObject& root) {
    std::vector<GameObject*> objects;
    preorder(root, objects);
    // Components are gathered from the whole subtree before the first callback runs, because
    // awake() may add components or children to the lists being read.
    std::vector<Component*> comps;
    for (GameObject* g : objects)
        for (auto& c : g->components_) comps.push_back(c.get());
    for (Component* c : comps) refreshComponent(*c);
}

// Each flag is cleared before its callback, so a second teardown does nothing. That matters when
// an object and its ancestor are both queued for destruction, since the object is then reached
// twice. A component that was never awoken gets no onDestroy().
void Engine::teardown(Component& c) {
    c.destroyed_ = true;
    stopAllRoutines(c);
    cancelInvokes(c, {}, true);
    if (c.running_) {
        c.running_ = false;
        if (c.callbacks_ & Component::kUpdate) updateRunningStale_ = true;
        c.onDisable();
    }
    if (c.awoken_) {
        c.awoken_ = false;
        c.onDestroy();
    }
}

void Engine::compact(std::vector<Component*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](Component* c) { return !c || c->destroyed_; }), list.end());
}

// ---------------------------------------------------------------- delayed calls

void Engine::addInvoke(Component& target, std::string method, float delay, float rate, bool repeating) {
    if (target.destroyed_) return;
    // A negative delay counts as 0. The time is fixed from the game clock now, so a call added
    // with no delay is due at the next runInvokes() that starts.
    invokes_.push_back({&target, std::move(method), time_.time + std::max(0.0f, delay), rate, repeating, false});
    nextInvokeDue_ = std::min(nextInvokeDue_, invokes_.back().due);
}

void Engine::cancelInvokes(Component& target, std::string_view method, bool all) {
    // Marks entries instead of erasing them, because runInvokes() may be walking the list.
    // nextInvokeDue_ may then be too early, which costs one extra walk and misses no call.
    for (auto& inv : invokes_)
        if (inv.target == &target && (all || inv.method == method)) inv.dead = true;
}

bool Engine::isInvoking(const Component& target, std::string_view method, bool any) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
        return !inv.dead && inv.target == &target && (any || inv.method == method);
    });
}

void Engine::runInvokes() {
    // Most frames nothing is due; calls cancelled meanwhile wait in the list until something is.
    if (time_.time + kTimeEpsilon < nextInvokeDue_) return;
    // Calls added by the methods run below lie past this count and wait for a later frame.
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].dead || time_.time + kTimeEpsilon < invokes_[i].due) continue;
        // Target and name are copied out, since the called method may add calls and so move the
        // list's storage.
        Component* target = invokes_[i].target;
        const std::string method = invokes_[i].method;
        // The entry is updated before the call, so a method that cancels itself is not revived
        // afterwards. At rate 0.5, a call due at 1.0 and run at 1.02 is next due at 1.5, which
        // keeps the rhythm. At rate 0.1, one run at 1.35 gets 1.35 instead of 1.1, and the missed
        // calls are dropped.
        if (invokes_[i].repeating) {
            // At most once a frame; a rate shorter than a frame repeats every frame.
            invokes_[i].due = std::max(invokes_[i].due + invokes_[i].rate, time_.time + (invokes_[i].rate > 0 ? 0.0 : kTimeEpsilon));
        } else {
            invokes_[i].dead = true;
        }
        if (!target->callMethod(method)) log::warning("no method named " + method + " on " + target->name() + " to call");
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invocation& inv) { return inv.dead; }),
                   invokes_.end());
    // Rebuilt from the entries left; with none it stays infinite, and the early return above is
    // taken until a call is added.
    nextInvokeDue_ = std::numeric_limits<double>::infinity();
    for (const Invocation& inv : invokes_) nextInvokeDue_ = std::min(nextInvokeDue_, inv.due);
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::startRoutine(Component& owner, Routine routine, std::string name) {
    auto st = std::make_shared<detail::RoutineState>();
    st->engine = this;
    st->name = std::move(name);
    if (!routine.valid()) {
        st->done = true;
        return RoutineHandle(st);
    }
    // An inactive owner gets no stop when it is disabled, as that has already happened, so a
    // routine started now would run on without its owner.
    if (!owner.running_ || owner.destroyed_) {
        log::warning("routine " + (st->name.empty() ? std::string("(unnamed)") : st->name) + " not started: " +
                     owner.name() + " is not active");
        st->done = true;
        return RoutineHandle(st);
    }
    st->owner = &owner;
    // Counts unfinished routines, so stopping those of a component that has none returns without
    // searching the list.
    ++owner.liveRoutines_;
    st->top = std::move(routine);
    st->top.handle().promise().state = st.get();
    st->current = st->top.handle();
    // Listed before its first run, so the routine can already be found and stopped by name from
    // its own first stretch.
    routines_.push_back(st);
    resumeState(st);
    return RoutineHandle(st);
}

// Clears the old wait first, so that the one set by the next suspension stands alone. While
// running is true the coroutine frame is in use: a stop then only marks the state, and the frame
// is freed after resume() returns.
void Engine::resumeState(const std::shared_ptr<detail::RoutineState>& st) {
    st->wait = detail::WaitKind::None;
    st->awaited.reset();
    st->condition = nullptr;
    st->running = true;
    st->current.resume();
    st->running = false;
    if (st->done) finishState(st);
}

void Engine::finishState(const std::shared_ptr<detail::RoutineState>& st) {
    st->top = Routine();  // frees the coroutine frames
    if (st->owner) {
        --st->owner->liveRoutines_;
        // Forgotten here because the state can outlive its owner through a handle held elsewhere.
        st->owner = nullptr;
    }
    auto waiters = std::move(st->waiters);
    st->waiters.clear();
    if (st->stopRequested) return;  // waiters of a stopped routine resume at the next check
    // Those waiting for a routine that ended by itself go on at once, in the same frame. A waiter
    // may have ended or moved on to another wait since it signed up, so its present wait is
    // checked before it is resumed.
    for (auto& w : waiters) {
        auto ws = w.lock();
        if (ws && !ws->done && !ws->running && ws->wait == detail::WaitKind::Routine && ws->awaited == st) resumeState(ws);
    }
}

void Engine::stopRoutine(const RoutineHandle& handle) {
    const auto& st = handle.state();
    if (!st || st->done) return;
    st->done = true;
    st->stopRequested = true;
    // A routine that stops itself is still executing; resumeState() finishes it once it suspends
    // or returns.
    if (!st->running) finishState(st);
}

void Engine::stopRoutines(Component& owner, std::string_view name) {
    if (owner.liveRoutines_ == 0) return;
    std::vector<std::shared_ptr<detail::RoutineState>> matches;
    for (auto& st : routines_)
        if (st->owner == &owner && !st->done && st->name == name) matches.push_back(st);
    for (auto& st : matches) stopRoutine(RoutineHandle(st));
}

void Engine::stopAllRoutines(Component& owner) {
    if (owner.liveRoutines_ == 0) return;
    // Collected before stopping, as freeing a routine destroys its locals, whose destructors may
    // change the list.
    std::vector<std::shared_ptr<detail::RoutineState>> matches;
    for (auto& st : routines_)
        if (st->owner == &owner && !st->done) matches.push_back(st);
    for (auto& st : matches) stopRoutine(RoutineHandle(st));
}

void Engine::runRoutines() {
    // Routines started during this walk have already run to their first wait and are next looked
    // at in a later walk.
    const size_t n = routines_.size();
    const std::int64_t frame = time_.frameCount;
    for (size_t i = 0; i < n; ++i) {
        // Looked at through a plain pointer (the list keeps it alive to the end of the frame);
        // the shared one is copied only to resume, as resuming may grow the list.
        const detail::RoutineState* st = routines_[i].get();
        if (st->done || st->running) continue;
        bool ready = false;
        // The frame waits need the frame count to pass the stamp, so a time that is already up
        // does not let a wait end in the frame it is stamped with. Seconds follows the scaled
        // clock and stands still at time scale 0, while RealSeconds goes on.
        switch (st->wait) {
            case detail::WaitKind::Frame: ready = frame > st->stamp; break;
            case detail::WaitKind::Seconds: ready = frame > st->stamp && time_.time + kTimeEpsilon >= st->until; break;
            case detail::WaitKind::RealSeconds:
                ready = frame > st->stamp && time_.unscaledTime + kTimeEpsilon >= st->until;
                break;
            case detail::WaitKind::Until: ready = frame > st->stamp && st->condition && st->condition(); break;
            // Also picks up those waiting for a stopped routine, which finishState() leaves
            // suspended.
            case detail::WaitKind::Routine: ready = !st->awaited || st->awaited->done; break;
            default: break;
        }
        if (ready) resumeState(std::shared_ptr<detail::RoutineState>(routines_[i]));
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& st) { return st->done && !st->running; }),
                    routines_.end());
}

// ---------------------------------------------------------------- the frame

void Engine::runPendingStarts() {
    // The size is read afresh on every turn, so a component enabled by another's start() is
    // started in this same pass. One that is not running is skipped and leaves the queue; enabling
    // it later queues it again.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->destroyed_ || c->started_ || !c->running_) continue;
        c->started_ = true;
        c->start();
    }
    pendingStart_.clear();
}

void Engine::runFixedStep() {
    // Repeated for every step, as the step before may have enabled components that need start()
    // before their first fixedUpdate().
    runPendingStarts();
    time_.inFixedStep = true;
    const float frameDelta = time_.deltaTime;
    // For the length of the step deltaTime reads as the step's own, so code shared by update() and
    // fixedUpdate() moves by the right amount. The frame's value is put back at the end.
    time_.deltaTime = time_.fixedDeltaTime;
    const size_t n = fixedList_.size();
    const bool drawn = isDrawn();
    for (size_t i = 0; i < n; ++i) {
        Component* c = fixedList_[i];
        if (c->running_ && c->started_ && !c->destroyed_ && (drawn || !c->onlyWhenDrawn_)) c->fixedUpdate();
    }
    if (physics_) physics_->step(time_.fixedDeltaTime);
    // Raised before the routines are looked at: a wait stamped with the old count is ready now,
    // after physics has stepped, and one stamped with the new count stays until the next step.
    ++stepCounter_;
    const size_t rn = routines_.size();
    for (size_t i = 0; i < rn; ++i) {
        const detail::RoutineState* st = routines_[i].get();
        if (st->done || st->running) continue;
        if ((st->wait == detail::WaitKind::FixedStep && st->stamp < stepCounter_) ||
            (st->wait == detail::WaitKind::Routine && (!st->awaited || st->awaited->done)))
            resumeState(std::shared_ptr<detail::RoutineState>(routines_[i]));
    }
    time_.deltaTime = frameDelta;
    time_.inFixedStep = false;
}

void Engine::runEndOfFrame() {
    // Raised first for the same reason as the step counter: a routine that waits again with the
    // new count as its stamp is not resumed twice in one frame.
    ++endOfFrameCounter_;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        const detail::RoutineState* st = routines_[i].get();
        if (st->done || st->running) continue;
        if (st->wait == detail::WaitKind::EndOfFrame && st->stamp < endOfFrameCounter_)
            resumeState(std::shared_ptr<detail::RoutineState>(routines_[i]));
    }
}

void Engine::processDestruction() {
    if (!delayedDestroys_.empty()) {
        std::vector<GameObject*> due;
        auto it = std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(), [&](const DelayedDestroy& d) {
            if (time_.time + kTimeEpsilon < d.due) return false;
            due.push_back(d.object);
            return true;
        });
        delayedDestroys_.erase(it, delayedDestroys_.end());
        // Goes through destroy(), so objects already destroyed by other means are skipped and the
        // others join the queue handled below in this frame.
        for (GameObject* g : due) destroy(*g);
    }
    // Teardown callbacks may destroy further objects. Those land in the emptied queue and get a
    // round of their own, so the batch being walked does not change.
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        // Callbacks for the whole batch run before anything in it is freed, so an onDestroy() can
        // still reach other objects that go with it.
        for (GameObject* g : queue) {
            std::vector<GameObject*> subtree;
            preorder(*g, subtree);
            for (GameObject* o : subtree)
                for (size_t k = 0; k < o->components_.size(); ++k) teardown(*o->components_[k]);
        }
        compact(updateList_);
        updateRunningStale_ = true;
        compact(fixedList_);
        compact(guiList_);
        compact(pendingStart_);
        // An object and its ancestor may both be queued. If the ancestor comes first, the object
        // is freed with it and its stale pointer is only compared here, not followed. If the
        // object comes first, it is unlinked from its parent, and the ancestor's subtree no longer
        // contains it.
        std::unordered_set<GameObject*> freed;
        for (GameObject* g : queue) {
            if (freed.count(g)) continue;
            std::vector<GameObject*> subtree;
            preorder(*g, subtree);
            Transform& t = g->transform();
            Scene& scene = g->scene();
            if (Transform* p = t.parent()) {
                auto& sib = p->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
            } else {
                auto& roots = scene.roots_;
                roots.erase(std::remove(roots.begin(), roots.end(), &t), roots.end());
            }
            for (GameObject* o : subtree) freed.insert(o);
            // Timers for objects freed here must go too, or a later frame would follow their
            // pointers.
            delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                                  [&](const DelayedDestroy& d) { return freed.count(d.object) > 0; }),
                                   delayedDestroys_.end());
            for (GameObject* o : subtree) scene.release(o);  // the unique_ptr frees it here
        }
    }
}

void Engine::processSceneChange() {
    // A plain load wins over a background one and discards it, together with any scene already
    // built for it.
    if (!pendingScene_.empty()) {
        const std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        pendingAsync_.reset();
        asyncScene_.reset();
        loadSceneNow(name);
        return;
    }
    if (!pendingAsync_) return;
    // The scene is built whole in one go and then held, not live, with progress at 0.9. While
    // activation is not allowed, the old scene plays on and later frames skip the building.
    if (!asyncScene_) {
        auto it = builders_.find(pendingAsync_->sceneName);
        asyncScene_ = std::make_unique<Scene>(*this, it->first);
        it->second(*asyncScene_);
        pendingAsync_->progress = 0.9f;
    }
    if (pendingAsync_->allowSceneActivation) {
        // The request is moved out before activation, as an awake() in the new scene may ask for
        // another load. That one then stays pending, and the handle finished below is still the
        // right one.
        auto load = std::move(pendingAsync_);
        pendingAsync_.reset();
        activateScene(std::move(asyncScene_));
        load->progress = 1.0f;
        load->isDone = true;
    }
}

void Engine::frame(float unscaledDelta) {
    makeCurrent();
    // A negative delta counts as 0. A long stall is cut to maxFrameDelta, which also limits how
    // many physics steps the loop below has to catch up with.
    const float dt = std::clamp(unscaledDelta, 0.0f, maxFrameDelta);
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;

    if (onPlatformEvents) onPlatformEvents();
    if (!eventSources_.empty()) pollEventSources();

    // Runs as many whole steps as game time has room for. With steps of 0.02, a first frame of
    // 0.05 runs two, up to 0.04, and the remaining 0.01 carries over; a short frame may run none.
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + kTimeEpsilon) {
        time_.fixedTime += time_.fixedDeltaTime;
        time_.fixedUnscaledTime = time_.unscaledTime;
        runFixedStep();
    }

    if (onInputUpdate) onInputUpdate();

    runPendingStarts();
    if (updateListDirty_) {
        updateListDirty_ = false;
        // Sorting moves entries, so the stored positions of running components no longer fit and
        // must be rebuilt. The sort is stable, which keeps creation order among equal update
        // orders.
        updateRunningStale_ = true;
        std::stable_sort(updateList_.begin(), updateList_.end(),
                         [](const Component* a, const Component* b) { return a->updateOrder() < b->updateOrder(); });
    }
    // Components added by an update lie past this count and get their first update in a later
    // frame.
    const size_t n = updateList_.size();
    const bool drawn = isDrawn();
    if (updateRunningStale_) {
        updateRunningStale_ = false;
        updateRunning_.clear();
        for (size_t i = 0; i < n; ++i)
            if (updateList_[i]->running_) updateRunning_.push_back(i);
    }
    const auto runUpdate = [drawn](Component* c) {
        if (c->running_ && c->started_ && !c->destroyed_ && (drawn || !c->onlyWhenDrawn_)) c->update();
    };
    // The running ones in list order. Once one starts or stops running (an update showed or hid
    // something), the rest of the list is gone through whole, as if nothing had been skipped:
    // what an update enables later in the list still runs in this frame.
    for (size_t k = 0; k < updateRunning_.size(); ++k) {
        const size_t i = updateRunning_[k];
        runUpdate(updateList_[i]);
        // If positions 0, 4 and 7 are running and the update at 4 enables 5, the walk goes on
        // through 5, 6, 7 and so on. A component without its start() is still passed over. The
        // stale mark stays set, so the next frame rebuilds the positions.
        if (updateRunningStale_) {
            for (size_t j = i + 1; j < n; ++j) runUpdate(updateList_[j]);
            break;
        }
    }

    runInvokes();
    runRoutines();

    if (onRender) onRender();
    const size_t g = guiList_.size();
    for (size_t i = 0; i < g; ++i) {
        Component* c = guiList_[i];
        if (c->running_ && c->started_ && !c->destroyed_) c->onGUI();
    }

    // Routines waiting for the end of the frame still see objects destroyed during it. Those are
    // freed next, and the scene changes last, when no update or routine of the old scene is on the
    // stack.
    runEndOfFrame();
    processDestruction();
    processSceneChange();
}

}  // namespace engine
