#pragma once
// One engine instance: clocks, the seeded random source, the preferences store, the physics
// world, the scenes and the frame loop. Several engines may run on several threads (one each);
// Engine::current() is the one of the calling thread.
//
// Frame order, the same on every backend:
//   platform events -> physics steps due (fixedUpdate, world step, triggers, WaitForFixedUpdate)
//   -> input update -> update() in updateOrder() then creation order -> delayed calls due ->
//   routines due -> render + onGUI -> WaitForEndOfFrame -> destruction -> scene change.
#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class PrefsStore;
class PhysicsWorld;

/// A world the engine advances at every physics step, after the fixedUpdate() callbacks. The
/// physics library provides the one the engine makes on first use (Engine::physics()), so the
/// core links without it.
class SteppedWorld {
public:
    virtual ~SteppedWorld() = default;
    virtual void step(float dt) = 0;
};

/// Something outside the engine whose events reach the game at the frame's platform-events step,
/// on the engine's thread: a network client that queues what its own thread receives. The core
/// knows only this interface, not what is behind it.
class EventSource {
public:
    virtual ~EventSource() = default;
    virtual void pollEvents() = 0;
};

class Engine {
public:
    /// A new engine with the given seed and an in-memory preferences store; it becomes the
    /// current engine of this thread while it lives (unless one already is).
    explicit Engine(std::uint64_t seed = 0);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    /// The engine of the calling thread; aborts with a clear message when there is none.
    static Engine& current();
    static Engine* currentOrNull();
    /// Makes this the current engine of the calling thread.
    void makeCurrent();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    PrefsStore& prefs() { return *prefs_; }
    /// Replaces the preferences store (the file store in the game, memory in tests).
    void setPrefs(std::unique_ptr<PrefsStore> store);
    /// Hands this engine's store to another (a game started again on the same data); this one
    /// goes on with an empty store in memory.
    std::unique_ptr<PrefsStore> takePrefs();
    PhysicsWorld& physics();

    // ---- Scenes ----
    /// Registers a scene under its name with the code that builds it.
    void registerScene(std::string name, std::function<void(Scene&)> build);
    bool hasScene(std::string_view name) const;
    /// Replaces the current scene at the end of this frame; false for an unknown name.
    bool loadScene(std::string_view name);
    /// Builds the scene over the next frame; it replaces the current one at the end of the
    /// frame in which it is built and allowSceneActivation is true. Null for an unknown name.
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    /// Builds and activates a scene at once (start-up, tests).
    bool loadSceneNow(std::string_view name);
    Scene& activeScene() { return *active_; }
    /// The scene of objects kept across scene loads.
    Scene& persistentScene() { return *persistent_; }
    /// Keeps the object's root, with its subtree, across scene loads.
    void dontDestroyOnLoad(GameObject& object);

    // ---- Objects ----
    /// A new active object in the active scene (or under parent, in parent's scene).
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// A deep copy of an object with its components and descendants, under parent (keeping its
    /// local placement) or as a root of the active scene.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    /// The same, placed at a world position and rotation.
    GameObject& instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    /// Destroys the object and its subtree at the end of the frame (after delay game seconds);
    /// it leaves find() and component queries at once when the delay is 0.
    void destroy(GameObject& object, float delay = 0.0f);
    /// The first active object of that name in the active and the kept scenes.
    GameObject* find(std::string_view name) const;

    // ---- Frame loop ----
    /// Runs one frame of unscaledDelta seconds. Long frames are cut to maxFrameDelta.
    void frame(float unscaledDelta);
    static constexpr float maxFrameDelta = 1.0f / 3.0f;
    /// Called at the start of each frame (the window backend pumps its events here).
    std::function<void()> onPlatformEvents;
    /// Sources polled every frame right after onPlatformEvents, in the order added. A source
    /// removes itself before it goes (removing during a poll is safe).
    void addEventSource(EventSource& source);
    void removeEventSource(EventSource& source);
    /// Called after the physics steps, before update() (touch and key state).
    std::function<void()> onInputUpdate;
    /// Called to draw the frame, before the GUI pass.
    std::function<void()> onRender;
    /// Whether a renderer draws this engine's frames (its render hook is set). Headless, what
    /// only changes the picture is left out (see Component::runOnlyWhenDrawn).
    bool isDrawn() const { return static_cast<bool>(onRender); }
    /// Asks the backend to stop after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- Used by Component ----
    RoutineHandle startRoutine(Component& owner, Routine routine, std::string name);
    void stopRoutines(Component& owner, std::string_view name);  // "" with all = true
    void stopAllRoutines(Component& owner);
    void stopRoutine(const RoutineHandle& handle);
    void addInvoke(Component& target, std::string method, float delay, float rate, bool repeating);
    void cancelInvokes(Component& target, std::string_view method, bool all);
    bool isInvoking(const Component& target, std::string_view method, bool any) const;

    // ---- Used by GameObject and Scene ----
    void componentAttached(Component& c);
    void refreshSubtree(GameObject& root);
    void refreshComponent(Component& c);

    // ---- Used by Transform ----
    /// The watched transforms (see Transform::watch) whose placement or parent changed since
    /// the keeper last took them, each once, in the order they first changed. While there are
    /// none, nothing a keeper derived from them is out of date; when there are, it need look
    /// only at what it derived from these.
    bool anyWatchedMoved() const { return !movedWatched_.empty(); }
    /// Hands the list over (into is cleared first) and starts a new one.
    void takeMovedWatched(std::vector<const Transform*>& into);
    void noteWatchedMove(const Transform& t);
    /// A transform going away leaves the list.
    void forgetWatchedMove(const Transform& t);

    /// This engine's own T (input state, audio, screen size, ...), made with T(Engine&) on first
    /// use and destroyed with the engine after its scenes, so components can use it to the end.
    /// The lookup is an index into a vector (each type draws its index once per process), since
    /// the game reaches its session through here on nearly every call.
    template <class T>
    T& subsystem() {
        static const std::size_t index = nextSubsystemIndex();
        if (index >= subsystems_.size()) subsystems_.resize(index + 1);
        std::shared_ptr<void>& slot = subsystems_[index];
        if (!slot) {
            slot = std::make_shared<T>(*this);
            subsystemsMade_.push_back(slot);
        }
        return *static_cast<T*>(slot.get());
    }

    /// Counters the engine keeps for tests and benchmarks.
    std::int64_t physicsSteps() const { return stepCounter_; }

private:
    struct Invocation {
        Component* target;
        std::string method;
        double due;
        float rate;
        bool repeating;
        bool dead;
    };
    struct DelayedDestroy {
        GameObject* object;
        double due;
    };

    void pollEventSources();
    void runPendingStarts();
    void runFixedStep();
    void runInvokes();
    void runRoutines();
    void runEndOfFrame();
    void processDestruction();
    void processSceneChange();
    void resumeState(const std::shared_ptr<detail::RoutineState>& st);
    void finishState(const std::shared_ptr<detail::RoutineState>& st);
    void markDestroyed(GameObject& object);
    void teardown(Component& c);
    void activateScene(std::unique_ptr<Scene> scene);
    void unloadScene(Scene& scene);
    GameObject& cloneInto(const GameObject& original, Scene& scene, Transform* parent);
    static void compact(std::vector<Component*>& list);

    Time time_;
    Random random_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<SteppedWorld> physics_;  // the PhysicsWorld, once made
    std::unordered_map<std::string, std::function<void(Scene&)>> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingScene_;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    std::unique_ptr<Scene> asyncScene_;
    std::uint64_t nextSerial_ = 1;
    std::vector<const Transform*> movedWatched_;
    std::vector<Component*> updateList_, fixedList_, guiList_, pendingStart_;
    bool updateListDirty_ = false;
    // Where in updateList_ the running components are, so a frame skips the many that are not
    // (hidden popups); stale once any of them starts or stops running or the list changes.
    std::vector<std::size_t> updateRunning_;
    bool updateRunningStale_ = true;
    std::vector<Invocation> invokes_;
    double nextInvokeDue_ = std::numeric_limits<double>::infinity();  // the earliest due, or earlier
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::int64_t stepCounter_ = 0;
    std::int64_t endOfFrameCounter_ = 0;
    bool quitRequested_ = false;
    std::vector<EventSource*> eventSources_;  // null where one was removed during a poll
    bool pollingSources_ = false;
    static std::size_t nextSubsystemIndex();
    std::vector<std::shared_ptr<void>> subsystems_;      // by type index
    std::vector<std::shared_ptr<void>> subsystemsMade_;  // in the order they were made

    friend struct Routine::promise_type;
};

/// Makes an engine current for the calling thread for the scope's life.
class EngineScope {
public:
    explicit EngineScope(Engine& engine) : previous_(Engine::currentOrNull()) { engine.makeCurrent(); }
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    Engine* previous_;
};

}  // namespace engine
