#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <mutex>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Defined here, not in the core, so that only programs with physics link Bullet.
PhysicsWorld& Engine::physics() {
    if (!physics_) physics_ = std::make_unique<PhysicsWorld>(*this);
    return static_cast<PhysicsWorld&>(*physics_);
}

namespace {

// Broadphase groups. Static and kinematic pairs, trigger pairs and static triggers against
// static solids never reach the narrow phase.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;  // resting bodies are in the dynamic group
constexpr int kMaskStatic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskBodyTrigger = kGroupDynamic | kGroupStatic | kGroupKinematic;
constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic;
// A body at rest meets what moves and the triggers, not the static world it lies on.
constexpr int kMaskResting = kGroupDynamic | kGroupKinematic | kGroupTrigger;

// What a Bullet object's user pointer points at.
constexpr int kKindBody = 1;
constexpr int kKindCollider = 2;

constexpr float kFriction = 0.6f;
// Below these speeds for two seconds a body falls asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// How long below those speeds; Bullet's own default of two seconds keeps settled pieces awake
// (and every step computed) long after they look still.
constexpr float kSleepAfter = 0.5f;
// Solid colliders this close count as touching; once touching they stay so until Bullet drops
// the contact, so a resting body does not flicker in and out of contact.
constexpr float kTouchDistance = 0.005f;
constexpr float kMinExtent = 1e-4f;
// A body dropped to rest stands on a surface under its centre no further than this from the
// height it touches down at (see dropToRest).
constexpr float kSupportLevel = 0.01f;
// How many edges on the way down it may tip off before the landing is left to the simulation,
// and how far it may reach into one it went past.
constexpr size_t kMaxEdgesPassed = 3;
constexpr float kGrazeDepth = 0.02f;

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Placements and settings are compared bit for bit (sameBits): a NaN setting (refused when
// built) must not look new every step.
bool same(const Collider::Shape& a, const Collider::Shape& b) {
    return a.kind == b.kind && sameBits(a.size, b.size) && sameBits(a.radius, b.radius);
}
btTransform pose(const glm::vec3& p, const glm::quat& q) { return btTransform(bt(q), bt(p)); }

// The world scale of an object, as the shapes use it.
glm::vec3 shapeScale(const Transform& t) { return glm::abs(t.lossyScale()); }

}  // namespace

namespace detail {

struct ColliderRecord {
    Collider* comp = nullptr;
    std::uint64_t id = 0;
    BodyRecord* body = nullptr;  // null: static
    // As built: the world picks up any difference before a step.
    bool trigger = false;
    Collider::Shape shape;
    glm::vec3 center{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 pos{0.0f};  // world (standalone) or in the body's frame (solid part)
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<const Transform*> chain;  // own transform and ancestors when attached
    // Their local placements when last read; while these hold, nothing about the collider's
    // place or scale changed and the step skips the world-pose arithmetic.
    struct Local {
        glm::vec3 position, scale;
        glm::quat rotation;
    };
    std::vector<Local> locals;
    size_t bodyLevel = 0;  // chain index of the body's transform: from there up only scale counts
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // triggers and static solids have their own
    bool warned = false;
    bool check = false;  // keeps a transform that moved: prepare() looks at it

    bool standalone() const { return object != nullptr; }
    glm::vec3 usedCenter() const { return finite(center) ? center : glm::vec3(0.0f); }
};

// Kinematic bodies hand Bullet their target pose through this; Bullet derives their velocity.
struct KinematicState : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct BodyRecord {
    Rigidbody* comp = nullptr;
    std::uint64_t id = 0;
    std::vector<ColliderRecord*> solids;  // the parts of the compound, in this order
    std::unique_ptr<btCompoundShape> compound;
    KinematicState motion;
    std::unique_ptr<btRigidBody> body;
    glm::vec3 pos{0.0f};  // the transform's pose as last pushed or written
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    btTransform written = btTransform::getIdentity();  // the body's pose behind pos/rot
    // The transform and its ancestors, with their local placements when pos/rot were read:
    // while these hold, the world pose is the same and need not be worked out again.
    std::vector<const Transform*> chain;
    std::vector<ColliderRecord::Local> locals;
    bool kinematic = false;
    bool inWorld = false;
    bool dirty = true;  // shape, mass or settings to apply
    // Fell asleep and was made a static collider until code moves or pushes it: a body at rest
    // costs nothing in the steps others move in and is never woken by what touches it.
    bool resting = false;
    // The solid contacts it had when it came to rest: with the static world and other resting
    // bodies they hold while it rests (neither side moves), though Bullet no longer pairs them.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> restContacts;
    bool check = false;  // keeps a transform that moved: prepare() looks at it
};

}  // namespace detail

using detail::BodyRecord;
using detail::ColliderRecord;

namespace {

const BodyRecord* ownerBody(const btCollisionObject* o) {
    if (o->getUserIndex() == kKindBody) return static_cast<const BodyRecord*>(o->getUserPointer());
    if (o->getUserIndex() == kKindCollider) return static_cast<const ColliderRecord*>(o->getUserPointer())->body;
    return nullptr;
}

// The collider behind a Bullet object and, for a body, the index of the compound's part.
ColliderRecord* colliderOf(const btCollisionObject* o, int part) {
    if (o->getUserIndex() == kKindCollider) return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() != kKindBody) return nullptr;
    const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
    const int n = static_cast<int>(b->solids.size());
    if (part < 0 && n == 1) part = 0;
    return part >= 0 && part < n ? b->solids[static_cast<size_t>(part)] : nullptr;
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const BodyRecord* oa = ownerBody(static_cast<const btCollisionObject*>(a->m_clientObject));
        const BodyRecord* ob = ownerBody(static_cast<const btCollisionObject*>(b->m_clientObject));
        return !(oa && oa == ob);  // the parts of one body never meet
    }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
    std::uint32_t layerMask;
    bool hitTriggers;
    const BodyRecord* skip;  // a body the ray starts in
    ColliderRecord* hit = nullptr;
    btVector3 normal{0, 0, 0};

    RayCallback(std::uint32_t mask, bool triggers, const BodyRecord* skipped = nullptr)
        : layerMask(mask), hitTriggers(triggers), skip(skipped) {}

    bool accepts(const ColliderRecord& c) const {
        if (c.trigger && !hitTriggers) return false;
        if (c.comp->gameObject().isDestroyed()) return false;
        if (layerMask == kAllLayers) return true;
        const int layer = c.comp->gameObject().layer;
        return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (skip && ownerBody(o) == skip) return false;
        if (o->getUserIndex() == kKindCollider)
            return accepts(*static_cast<const ColliderRecord*>(o->getUserPointer()));
        return o->getUserIndex() == kKindBody;  // its parts are checked one by one
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderRecord* c =
            colliderOf(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!c || !accepts(*c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        hit = c;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

// The nearest solid that a shape swept along a line meets, other than the parts of one body.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const BodyRecord* self;
    const std::vector<const ColliderRecord*>& passed;  // colliders to sweep through
    ColliderRecord* hit = nullptr;
    const btCollisionObject* object = nullptr;
    btVector3 point{0, 0, 0};  // world point of the first touch

    SweepCallback(const BodyRecord* body, const std::vector<const ColliderRecord*>& through)
        : self(body), passed(through) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (ownerBody(o) == self) return false;
        if (o->getUserIndex() == kKindCollider) {
            const auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
            return !c->trigger && !c->comp->gameObject().isDestroyed();
        }
        return o->getUserIndex() == kKindBody;  // its parts are checked one by one
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool /*normalInWorldSpace*/) override {
        ColliderRecord* c =
            colliderOf(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!c || c->trigger || c->comp->gameObject().isDestroyed() || r.m_hitFraction >= m_closestHitFraction ||
            std::find(passed.begin(), passed.end(), c) != passed.end())
            return m_closestHitFraction;
        hit = c;
        object = r.m_hitCollisionObject;
        point = r.m_hitPointLocal;  // in world space for a sweep
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

// What one contact manifold contributed to the last collect: the pairs it found, each once.
struct Found {
    bool trigger;
    PairKey key;
    float impulse;  // summed over the manifold's points (touching pairs)
};
struct ManifoldNote {
    const btPersistentManifold* manifold;
    const btCollisionObject* a;
    const btCollisionObject* b;
    int points;
    bool asleep;  // both objects were asleep or static when it was read
    std::uint32_t first, count;  // its range of Found
};
struct Event {
    EventKind kind;
    std::uint64_t a, b;
    float impulse;
};

}  // namespace

// Bullet's default pools hold 4096 contacts and algorithms and cost more to clear than a whole
// dice throw takes to simulate; past a small pool Bullet allocates as it goes.
static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 128;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 128;
    return info;
}

struct PhysicsWorld::Impl {
    Engine* engine;
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    // Records in the order they entered: every pass over them runs in this order, so a run
    // replays bit for bit.
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::unordered_map<std::uint64_t, ColliderRecord*> live;
    std::uint64_t nextId = 1;
    std::vector<PairKey> triggerPairs;   // trigger id, other id; sorted
    std::vector<PairKey> touchingPairs;  // lower id, higher id; sorted
    bool stepping = false;
    bool boundsStale = false;  // awake objects moved since Bullet last updated their bounds
    // Something was added, removed, moved or pushed since the last step. While it stays false
    // and every body sleeps, a step would change nothing, so it is skipped (see step()).
    bool changed = true;
    // What each manifold gave at the last collect, by manifold index. A manifold between two
    // objects that slept through a whole step was not touched by Bullet, so it gives the same
    // again; notesValid drops when objects are rebuilt, since Bullet then reuses manifolds.
    std::vector<ManifoldNote> notes, nextNotes;
    std::vector<Found> found, nextFound;
    bool notesValid = false;
    // prepare() compares every collider and body with its transforms when a record came, went
    // or was changed (stale), and otherwise those that keep a watched transform that moved
    // since it last looked (the engine lists those); most steps of a game at rest have neither.
    bool stale = true;
    struct Keeper {
        const Transform* transform;
        ColliderRecord* collider;
        BodyRecord* body;
    };
    std::vector<Keeper> keepers;  // by transform; made again when chains or records changed
    bool keepersStale = true;
    std::vector<const Transform*> movedTransforms;
    std::vector<ColliderRecord*> movedColliders;
    // Some body has forces, torques or a spin cap waiting for applyPending().
    bool inputsPending = true;
    std::vector<BodyRecord*> pressed;  // resting bodies to wake, kept for its capacity
    // The bodies in the world that are not resting, which quiet() must look at; a game's board
    // holds dozens of resting pieces. Made again after any body is rebuilt or goes.
    std::vector<BodyRecord*> moving;
    bool movingStale = true;
    // The held contacts of resting bodies whose other side is static or resting too, sorted:
    // they change only when a body comes to rest or wakes, or a collider comes or goes.
    std::vector<PairKey> restTouching;
    bool restTouchingStale = true;
    // Scratch lists of a step, kept so a step allocates nothing once they have grown.
    std::vector<PairKey> scratchTriggers, scratchNow;
    std::vector<std::pair<PairKey, float>> scratchTouching;
    std::vector<Event> spareEvents;

    explicit Impl(Engine& e) : engine(&e) {
        // Bullet keeps this setting in one global; every world sets the same value, once.
        static std::once_flag sleepTime;
        std::call_once(sleepTime, [] { gDeactivationTime = kSleepAfter; });
        world.setGravity(bt(gravity));
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Objects moved by code find their new pairs once, in the step, not at every move.
        broadphase.m_deferedcollide = true;
    }

    ~Impl() {
        for (auto& c : colliders)
            if (c->object) world.removeCollisionObject(c->object.get());
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
    }

    // ---------------------------------------------------------------- attachment

    // The nearest running body on the collider's object or an ancestor; fills the chain walked.
    static BodyRecord* findBody(const Collider& c, std::vector<const Transform*>& chain) {
        chain.clear();
        BodyRecord* found = nullptr;
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            chain.push_back(t);
            if (found) continue;
            for (const auto& comp : t->gameObject().components()) {
                const auto* rb = dynamic_cast<const Rigidbody*>(comp.get());
                if (rb && rb->record_) {
                    found = rb->record_;
                    break;
                }
            }
        }
        return found;
    }

    static void storeLocals(ColliderRecord& c) {
        c.locals.clear();
        c.bodyLevel = c.chain.size();
        for (size_t i = 0; i < c.chain.size(); ++i) {
            const Transform* t = c.chain[i];
            t->watch();
            c.locals.push_back({t->localPosition(), t->localScale(), t->localRotation()});
            if (c.body && !c.standalone() && t == &c.body->comp->transform()) c.bodyLevel = std::min(c.bodyLevel, i);
        }
    }

    enum class ChainState { Same, Moved, Changed };

    // One walk up the collider's chain: Changed when its objects are not the ones recorded
    // (re-parented), Moved when only their local placements that matter differ.
    static ChainState chainState(const ColliderRecord& c) {
        const Transform* t = &c.comp->transform();
        bool moved = false;
        for (size_t i = 0; i < c.chain.size(); ++i, t = t->parent()) {
            if (t != c.chain[i]) return ChainState::Changed;
            if (moved) continue;
            const ColliderRecord::Local& l = c.locals[i];
            if (!sameBits(t->localScale(), l.scale) ||
                (i < c.bodyLevel &&
                 (!sameBits(t->localPosition(), l.position) || !sameBits(t->localRotation(), l.rotation))))
                moved = true;
        }
        if (t) return ChainState::Changed;
        return moved ? ChainState::Moved : ChainState::Same;
    }

    void storeChain(BodyRecord& b) {
        size_t i = 0;
        for (const Transform* t = &b.comp->transform(); t; t = t->parent(), ++i) {
            const ColliderRecord::Local local{t->localPosition(), t->localScale(), t->localRotation()};
            if (i < b.chain.size() && b.chain[i] == t) {
                b.locals[i] = local;
                continue;
            }
            t->watch();
            b.chain.resize(i);
            b.locals.resize(i);
            b.chain.push_back(t);
            b.locals.push_back(local);
            keepersStale = true;
        }
        if (i < b.chain.size()) {
            b.chain.resize(i);
            b.locals.resize(i);
            keepersStale = true;
        }
    }

    static bool chainHolds(const BodyRecord& b) {
        if (b.chain.empty()) return false;
        const Transform* t = &b.comp->transform();
        for (size_t i = 0; i < b.chain.size(); ++i, t = t->parent()) {
            const ColliderRecord::Local& l = b.locals[i];
            if (t != b.chain[i] || !sameBits(t->localPosition(), l.position) ||
                !sameBits(t->localRotation(), l.rotation) || !sameBits(t->localScale(), l.scale))
                return false;
        }
        return t == nullptr;
    }

    // Wakes the bodies touching o, before o moves or goes (they would hang in the air).
    void wakeTouching(const btCollisionObject* o) {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* other = nullptr;
            if (m->getBody0() == o) other = m->getBody1();
            if (m->getBody1() == o) other = m->getBody0();
            if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
        }
    }

    void warnOnce(ColliderRecord& c, const std::string& what) {
        if (c.warned) return;
        c.warned = true;
        log::warning("collider of " + c.comp->name() + ": " + what);
    }

    std::unique_ptr<btCollisionShape> makeShape(ColliderRecord& c) {
        const Collider::Shape& s = c.shape;
        std::unique_ptr<btCollisionShape> shape;
        if (s.kind == Collider::Shape::Kind::Sphere) {
            float r = s.radius * std::max(c.scale.x, std::max(c.scale.y, c.scale.z));
            if (!(std::isfinite(r) && r > 0)) {
                warnOnce(c, "sphere radius must be above 0; using a tiny sphere");
                r = kMinExtent;
            }
            shape = std::make_unique<btSphereShape>(std::max(r, kMinExtent));
        } else {
            glm::vec3 h = 0.5f * glm::abs(s.size) * c.scale;
            if (!finite(h) || !(s.size.x > 0 && s.size.y > 0 && s.size.z > 0)) {
                warnOnce(c, "box size must be above 0 on every axis; using a tiny box there");
                for (int i = 0; i < 3; ++i)
                    if (!std::isfinite(h[i])) h[i] = kMinExtent;
            }
            shape = std::make_unique<btBoxShape>(bt(glm::max(h, glm::vec3(kMinExtent))));
        }
        shape->setUserPointer(&c);
        return shape;
    }

    // Reads the collider's settings and places, as the next build will use them.
    void readSettings(ColliderRecord& c) {
        const Collider& comp = *c.comp;
        c.trigger = comp.isTrigger();
        c.shape = comp.shape();
        c.center = comp.center();
        if (!finite(c.center)) warnOnce(c, "center is not a finite point; using the object's origin");
        c.scale = shapeScale(comp.transform());
    }

    void worldPose(const ColliderRecord& c, glm::vec3& p, glm::quat& q) const {
        const Transform& t = c.comp->transform();
        const glm::vec3 center = c.usedCenter();
        p = sameBits(center, glm::vec3(0.0f)) ? t.position() : t.transformPoint(center);
        q = t.rotation();
    }

    // The place of a solid part in its body's frame, from the local transforms between the two
    // (not from world poses, which move every step and would round differently each time).
    void partPose(const ColliderRecord& c, glm::vec3& p, glm::quat& q) const {
        const Transform* t = &c.comp->transform();
        const Transform* top = &c.body->comp->transform();
        glm::mat4 m(1.0f);
        q = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        for (; t && t != top; t = t->parent()) {
            m = t->localMatrix() * m;
            q = t->localRotation() * q;
        }
        m = glm::scale(glm::mat4(1.0f), top->lossyScale()) * m;
        p = glm::vec3(m * glm::vec4(c.usedCenter(), 1.0f));
        q = glm::normalize(q);
    }

    // Builds the collider's Bullet side: a part of its body, or an object of its own.
    void attach(ColliderRecord& c) {
        changed = stale = keepersStale = restTouchingStale = true;
        notesValid = false;
        readSettings(c);
        c.body = findBody(*c.comp, c.chain);
        c.btShape = makeShape(c);
        if (c.body && !c.trigger) {
            partPose(c, c.pos, c.rot);
            storeLocals(c);
            auto& parts = c.body->solids;
            parts.push_back(&c);
            // Parts in the order their colliders entered, whatever order they attached in.
            std::stable_sort(parts.begin(), parts.end(), [](auto* x, auto* y) { return x->id < y->id; });
            c.body->dirty = true;
            return;
        }
        worldPose(c, c.pos, c.rot);
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.btShape.get());
        c.object->setWorldTransform(pose(c.pos, c.rot));
        c.object->setUserPointer(&c);
        c.object->setUserIndex(kKindCollider);
        c.object->setFriction(kFriction);
        storeLocals(c);
        if (c.trigger) {
            c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Always awake, so a sleeping body on a trigger keeps reporting.
            c.object->forceActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(c.object.get(), kGroupTrigger, c.body ? kMaskBodyTrigger : kMaskStaticTrigger);
        } else {
            c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            c.object->forceActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(c.object.get(), kGroupStatic, kMaskStatic);
        }
    }

    void detach(ColliderRecord& c) {
        changed = stale = restTouchingStale = true;
        notesValid = false;
        wakeRestingOn(c.id);
        if (c.object) {
            wakeTouching(c.object.get());
            world.removeCollisionObject(c.object.get());
            c.object.reset();
        } else if (c.body) {
            auto& parts = c.body->solids;
            parts.erase(std::remove(parts.begin(), parts.end(), &c), parts.end());
            // The compound still points at this shape: rebuild it before the shape goes.
            c.body->dirty = true;
            rebuild(*c.body);
        }
        c.body = nullptr;
        c.btShape.reset();
    }

    void reattach(ColliderRecord& c) {
        detach(c);
        attach(c);
    }

    // ---------------------------------------------------------------- bodies

    btVector3 inertiaOf(const BodyRecord& b, float mass) const {
        if (b.solids.empty()) return btVector3(0.1f, 0.1f, 0.1f) * mass;  // a ball of radius 0.5
        std::vector<float> volumes;
        float total = 0;
        for (const ColliderRecord* c : b.solids) {
            float v;
            if (c->shape.kind == Collider::Shape::Kind::Sphere) {
                const float r = static_cast<const btSphereShape*>(c->btShape.get())->getRadius();
                v = 4.18879f * r * r * r;
            } else {
                const btVector3 h = static_cast<const btBoxShape*>(c->btShape.get())->getHalfExtentsWithMargin();
                v = 8.0f * h.x() * h.y() * h.z();
            }
            volumes.push_back(v);
            total += v;
        }
        glm::mat3 inertia(0.0f);
        for (size_t i = 0; i < b.solids.size(); ++i) {
            const ColliderRecord& c = *b.solids[i];
            const float m = total > 0 ? mass * volumes[i] / total : mass / static_cast<float>(b.solids.size());
            glm::vec3 diag;
            if (c.shape.kind == Collider::Shape::Kind::Sphere) {
                const float r = static_cast<const btSphereShape*>(c.btShape.get())->getRadius();
                diag = glm::vec3(0.4f * m * r * r);
            } else {
                const glm::vec3 e =
                    2.0f * gl(static_cast<const btBoxShape*>(c.btShape.get())->getHalfExtentsWithMargin());
                diag = m / 12.0f * glm::vec3(e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y);
            }
            const glm::mat3 r = glm::mat3_cast(c.rot);
            glm::mat3 local = r * glm::mat3(diag.x, 0, 0, 0, diag.y, 0, 0, 0, diag.z) * glm::transpose(r);
            const glm::vec3 d = c.pos;
            local += m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
            inertia += local;
        }
        // Bullet keeps a diagonal inertia in the body's frame; the cross terms of an off-centre
        // or tilted part are dropped.
        return btVector3(std::max(inertia[0][0], 1e-6f), std::max(inertia[1][1], 1e-6f),
                         std::max(inertia[2][2], 1e-6f));
    }

    void applyGravity(BodyRecord& b) {
        const bool on = b.comp->useGravity_ && !b.kinematic;
        b.body->setGravity(on ? bt(gravity) : btVector3(0, 0, 0));
    }

    // Applies the body's shape, mass and settings; the body leaves and re-enters the world so
    // Bullet drops whatever it cached about the old shape.
    void rebuild(BodyRecord& b) {
        if (!b.dirty) return;
        b.dirty = false;
        changed = stale = movingStale = restTouchingStale = true;
        notesValid = false;
        btVector3 v(0, 0, 0), w(0, 0, 0);
        if (b.inWorld) {
            v = b.body->getLinearVelocity();
            w = b.body->getAngularVelocity();
            if (!b.resting) wakeTouching(b.body.get());
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        auto compound = std::make_unique<btCompoundShape>();
        for (ColliderRecord* c : b.solids) compound->addChildShape(pose(c->pos, c->rot), c->btShape.get());
        Rigidbody& rb = *b.comp;
        b.kinematic = rb.isKinematic_;
        if (b.kinematic) b.resting = false;
        const bool fixed = b.kinematic || b.resting;
        const float mass = fixed ? 0.0f : rb.mass_;
        const btVector3 inertia = fixed ? btVector3(0, 0, 0) : inertiaOf(b, mass);
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
            info.m_friction = kFriction;
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(&b);
            b.body->setUserIndex(kKindBody);
            b.body->setWorldTransform(pose(b.pos, b.rot));
            b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
            b.written = b.body->getWorldTransform();
        } else {
            b.body->setCollisionShape(compound.get());
            b.body->setMassProps(mass, inertia);
        }
        b.compound = std::move(compound);
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setDamping(1.0f - std::exp(-rb.drag_), 1.0f - std::exp(-rb.angularDrag_));
        b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        if (b.kinematic) {
            b.body->setCollisionFlags((b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                      ~btCollisionObject::CF_STATIC_OBJECT);
            b.motion.target = b.body->getWorldTransform();
            b.body->setMotionState(&b.motion);
            b.body->forceActivationState(DISABLE_DEACTIVATION);
            v = w = btVector3(0, 0, 0);
        } else if (b.resting) {
            b.body->setCollisionFlags((b.body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT) &
                                      ~btCollisionObject::CF_KINEMATIC_OBJECT);
            b.body->setMotionState(nullptr);
            b.body->forceActivationState(ISLAND_SLEEPING);
            v = w = btVector3(0, 0, 0);
        } else {
            b.body->setCollisionFlags(b.body->getCollisionFlags() &
                                      ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
            b.body->setMotionState(nullptr);
            b.body->forceActivationState(ACTIVE_TAG);
            b.body->setDeactivationTime(0);
        }
        b.body->updateInertiaTensor();
        applyGravity(b);
        world.addRigidBody(b.body.get(), b.kinematic ? kGroupKinematic : kGroupDynamic,
                           b.kinematic ? kMaskKinematic : b.resting ? kMaskResting : kMaskDynamic);
        if (b.resting) b.body->forceActivationState(ISLAND_SLEEPING);
        b.body->setLinearVelocity(v);
        b.body->setAngularVelocity(w);
        b.inWorld = true;
    }

    // The colliders whose nearest body may have changed because body b came or went.
    void reattachAround(const Transform& bodyTransform) {
        for (auto& c : colliders)
            if (std::find(c->chain.begin(), c->chain.end(), &bodyTransform) != c->chain.end()) reattach(*c);
    }

    // ---------------------------------------------------------------- keeping in step

    // Picks up what code changed since the last step: colliders moved, resized, re-parented or
    // switched to or from trigger; bodies teleported or re-configured. After a record came,
    // went or changed, every record is compared with its transforms; otherwise only those that
    // keep a transform that moved, in the same order.
    void prepare() {
        if (!stale && !engine->anyWatchedMoved()) return;
        engine->takeMovedWatched(movedTransforms);
        if (stale) {
            for (auto& cp : colliders) checkCollider(*cp);
            for (auto& bp : bodies) {
                rebuild(*bp);
                checkBody(*bp);
            }
        } else {
            if (keepersStale) findKeepers();
            movedColliders.clear();
            for (const Transform* t : movedTransforms) {
                auto at = std::lower_bound(keepers.begin(), keepers.end(), t, [](const Keeper& k, const Transform* x) {
                    return std::less<const Transform*>()(k.transform, x);
                });
                for (; at != keepers.end() && at->transform == t; ++at) {
                    if (at->body) at->body->check = true;
                    if (at->collider && !at->collider->check) {
                        at->collider->check = true;
                        movedColliders.push_back(at->collider);
                    }
                }
            }
            std::sort(movedColliders.begin(), movedColliders.end(), [](auto* x, auto* y) { return x->id < y->id; });
            for (ColliderRecord* c : movedColliders) {
                c->check = false;
                checkCollider(*c);
            }
            for (auto& bp : bodies) {
                rebuild(*bp);
                if (!bp->check) continue;
                bp->check = false;
                checkBody(*bp);
            }
        }
        stale = false;
    }

    // Which records keep each transform in their chains, sorted by transform.
    void findKeepers() {
        keepers.clear();
        for (auto& cp : colliders)
            for (const Transform* t : cp->chain) keepers.push_back({t, cp.get(), nullptr});
        for (auto& bp : bodies)
            for (const Transform* t : bp->chain) keepers.push_back({t, nullptr, bp.get()});
        // The order among one transform's keepers does not matter: prepare() sorts what it finds.
        std::sort(keepers.begin(), keepers.end(), [](const Keeper& x, const Keeper& y) {
            return std::less<const Transform*>()(x.transform, y.transform);
        });
        keepersStale = false;
    }

    void checkCollider(ColliderRecord& c) {
        const Collider& comp = *c.comp;
        const ChainState chain = chainState(c);
        if (chain == ChainState::Changed || comp.isTrigger() != c.trigger || !same(comp.shape(), c.shape) ||
            !sameBits(comp.center(), c.center)) {
            reattach(c);
            return;
        }
        if (chain == ChainState::Same) return;
        if (!sameBits(shapeScale(comp.transform()), c.scale)) {
            reattach(c);
            return;
        }
        storeLocals(c);
        glm::vec3 p;
        glm::quat q;
        if (c.standalone()) {
            worldPose(c, p, q);
            if (!sameBits(p, c.pos) || !sameBits(q, c.rot)) {
                changed = true;
                c.pos = p;
                c.rot = q;
                c.object->setWorldTransform(pose(p, q));
                if (c.trigger) {
                    boundsStale = true;  // triggers are always awake: the step updates them
                } else {
                    wakeTouching(c.object.get());
                    wakeRestingOn(c.id);
                    world.updateSingleAabb(c.object.get());
                }
            }
        } else {
            partPose(c, p, q);
            if (!sameBits(p, c.pos) || !sameBits(q, c.rot)) {
                c.pos = p;
                c.rot = q;
                c.body->dirty = true;
            }
        }
    }

    void checkBody(BodyRecord& b) {
        if (chainHolds(b)) return;
        const Transform& t = b.comp->transform();
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        storeChain(b);
        if (sameBits(p, b.pos) && sameBits(q, b.rot)) return;
        unrest(b);
        changed = true;
        b.pos = p;
        b.rot = q;
        const btTransform target = pose(p, q);
        b.written = target;
        if (b.kinematic) {
            // It moves there during the step, with the velocity that takes, pushing others.
            b.motion.target = target;
            b.body->setWorldTransform(target);
        } else {
            b.body->setWorldTransform(target);
            b.body->setInterpolationWorldTransform(target);
            b.body->updateInertiaTensor();
            b.body->activate(true);
        }
        boundsStale = true;  // awake now, so the step or the next ray cast updates it
    }

    static void clampSpin(btRigidBody& body, float maxSpin) {
        const btVector3 w = body.getAngularVelocity();
        const float len = w.length();
        if (len > maxSpin) body.setAngularVelocity(w * (maxSpin / len));
    }

    // Bodies Bullet put to sleep in this step come to rest as static colliders; a resting body
    // that a moving one presses into takes part again (a piece placed under it lifts it).
    void restSleepers() {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            BodyRecord* a = bodyOf(m->getBody0());
            BodyRecord* b = bodyOf(m->getBody1());
            if (!a || !b || a->resting == b->resting) continue;
            BodyRecord& still = a->resting ? *a : *b;
            const BodyRecord& moving = a->resting ? *b : *a;
            const bool moves = moving.kinematic ? !moving.body->getLinearVelocity().isZero() ||
                                                      !moving.body->getAngularVelocity().isZero()
                                                : moving.body->isActive();
            if (!moves) continue;
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (m->getContactPoint(k).getDistance() < 0) {
                    pressed.push_back(&still);
                    break;
                }
        }
        // After the pass: waking rebuilds the body, which changes the manifolds.
        for (BodyRecord* b : pressed) unrest(*b);
        pressed.clear();
        for (BodyRecord* bp : movingBodies()) {  // making one rest leaves the list as it is
            BodyRecord& b = *bp;
            if (!b.inWorld || b.kinematic || b.resting || b.dirty || b.body->isActive()) continue;
            b.restContacts.clear();
            for (const PairKey& p : touchingPairs)
                if (ownsCollider(b, p.first) || ownsCollider(b, p.second)) b.restContacts.push_back(p);
            b.resting = true;
            b.dirty = true;
            rebuild(b);
        }
    }

    static bool ownsCollider(const BodyRecord& b, std::uint64_t id) {
        for (const ColliderRecord* c : b.solids)
            if (c->id == id) return true;
        return false;
    }

    // The resting bodies that lie on the collider: it moved or went, so they take part again.
    void wakeRestingOn(std::uint64_t colliderId) {
        for (auto& bp : bodies) {
            BodyRecord& b = *bp;
            if (!b.resting) continue;
            for (const PairKey& p : b.restContacts)
                if ((p.first == colliderId || p.second == colliderId) && !ownsCollider(b, colliderId)) {
                    unrest(b);
                    break;
                }
        }
    }

    // The held contacts of resting bodies whose other side is static or resting too.
    const std::vector<PairKey>& heldContacts() {
        if (!restTouchingStale) return restTouching;
        restTouching.clear();
        for (const auto& bp : bodies) {
            const BodyRecord& b = *bp;
            if (!b.resting) continue;
            for (const PairKey& p : b.restContacts) {
                const std::uint64_t other = ownsCollider(b, p.first) ? p.second : p.first;
                auto it = live.find(other);
                if (it == live.end()) continue;
                const BodyRecord* ob = it->second->body;
                if (!ob || ob->resting) restTouching.push_back(p);
            }
        }
        std::sort(restTouching.begin(), restTouching.end());
        restTouching.erase(std::unique(restTouching.begin(), restTouching.end()), restTouching.end());
        restTouchingStale = false;
        return restTouching;
    }

    static BodyRecord* bodyOf(const btCollisionObject* o) {
        return o->getUserIndex() == kKindBody ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
    }

    // A resting body that code moves or pushes takes part in the dynamics again, awake.
    void unrest(BodyRecord& b) {
        if (!b.resting) return;
        b.resting = false;
        b.dirty = true;
        rebuild(b);
        b.body->activate(true);
        // What rests on it rests no longer.
        for (const ColliderRecord* c : b.solids) wakeRestingOn(c->id);
    }

    // Sweeps each solid part of the body straight down along gravity; the body moves by the
    // shortest way any part can go and rests there, holding its contacts with what the parts
    // that got that far met (see Rigidbody::dropToRest).
    bool dropToRest(BodyRecord& b) {
        prepare();
        const float g = glm::length(gravity);
        if (!b.inWorld || b.kinematic || b.solids.empty() || !(g > 0)) return false;
        if (boundsStale) {
            world.updateAabbs();
            boundsStale = false;
        }
        const glm::vec3 down = gravity / g;
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        // Just past the lowest corner of the world's bounds: a longer sweep meets nothing more
        // and visits more of the broadphase.
        float reach = 0.0f;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 c((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
            reach = std::max(reach, glm::dot(c - b.pos, down));
        }
        reach += 1.0f;
        if (!std::isfinite(reach)) return false;
        // Under its centre there must be a surface at the height where it touches down.
        RayCallback centre(kAllLayers, false, &b);
        const btVector3 from = bt(b.pos), to = bt(b.pos + down * reach);
        world.rayTest(from, to, centre);
        if (!centre.hit) return false;
        const btVector3 under = from.lerp(to, centre.m_closestHitFraction);
        struct Landing {
            const ColliderRecord* part;
            const ColliderRecord* hit;
            const btCollisionObject* object;
            float fraction;
            btVector3 point;
        };
        std::vector<Landing> landings;
        std::vector<const ColliderRecord*> passed;  // edges it would tip off, one after the other
        std::vector<PairKey> contacts;
        const btTransform at = pose(b.pos, b.rot);
        const btCompoundShape& compound = *b.compound;
        float nearest = 1.0f;
        for (;;) {
            landings.clear();
            nearest = 1.0f;
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                const btTransform start = at * compound.getChildTransform(i);
                btTransform end = start;
                end.setOrigin(start.getOrigin() + bt(down * reach));
                SweepCallback cb(&b, passed);
                world.convexSweepTest(static_cast<const btConvexShape*>(compound.getChildShape(i)), start, end, cb);
                if (!cb.hit) continue;
                landings.push_back({b.solids[static_cast<size_t>(i)], cb.hit, cb.object, cb.m_closestHitFraction, cb.point});
                nearest = std::min(nearest, cb.m_closestHitFraction);
            }
            if (landings.empty() || !(nearest > 0)) return false;
            contacts.clear();
            bool overSupport = false;
            const ColliderRecord* support = nullptr;
            bool oneSupport = true;
            for (const Landing& l : landings) {
                if ((l.fraction - nearest) * reach > kTouchDistance) continue;
                if (!l.object->isStaticObject()) return false;  // what it would land on moves
                contacts.push_back(std::minmax(l.part->id, l.hit->id));
                overSupport = overSupport || std::abs((under - l.point).dot(bt(down))) <= kSupportLevel;
                oneSupport = oneSupport && (!support || support == l.hit);
                support = l.hit;
            }
            if (overSupport) break;
            // Its centre is off the one thing it meets first: it would tip off that edge and
            // fall on, so it goes down past it. Two or more (a bridge?) are left to the fall.
            if (!oneSupport || passed.size() >= kMaxEdgesPassed) return false;
            passed.push_back(support);
        }
        std::sort(contacts.begin(), contacts.end());
        contacts.erase(std::unique(contacts.begin(), contacts.end()), contacts.end());
        const glm::vec3 landed = b.pos + down * (nearest * reach);
        if (!passed.empty() && !onlyGrazes(b, pose(landed, b.rot), passed)) return false;

        Transform& t = b.comp->transform();
        t.setPosition(landed);
        b.pos = t.position();
        b.rot = t.rotation();
        storeChain(b);
        const btTransform target = pose(b.pos, b.rot);
        b.written = target;
        b.body->setWorldTransform(target);
        b.body->setInterpolationWorldTransform(target);
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.restContacts = std::move(contacts);
        b.resting = true;
        b.dirty = true;
        rebuild(b);
        return true;
    }

    // Whether the body, put at pose, reaches into none of the colliders deeper than it may.
    bool onlyGrazes(BodyRecord& b, const btTransform& at, const std::vector<const ColliderRecord*>& others) {
        struct Depth : btCollisionWorld::ContactResultCallback {
            float deepest = 0.0f;
            btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                deepest = std::min(deepest, p.getDistance());
                return 0;
            }
        };
        const btTransform was = b.body->getWorldTransform();
        b.body->setWorldTransform(at);
        Depth depth;
        for (const ColliderRecord* c : others) {
            btCollisionObject* o = c->standalone() ? c->object.get() : c->body ? c->body->body.get() : nullptr;
            if (o) world.contactPairTest(b.body.get(), o, depth);
        }
        b.body->setWorldTransform(was);
        return -depth.deepest <= kGrazeDepth;
    }

    void applyPending(float dt) {
        if (!inputsPending) return;
        inputsPending = false;
        for (auto& bp : bodies) {
            BodyRecord& b = *bp;
            Rigidbody& rb = *b.comp;
            if (!b.kinematic) {
                const glm::vec3 dv = rb.pendingAcceleration_ * dt;
                const glm::vec3 dw = rb.pendingAngularAcceleration_ * dt;
                const btVector3 angular = bt(rb.pendingTorque_ * dt + rb.pendingAngularImpulse_);
                if (!sameBits(dv, glm::vec3(0.0f)) || !sameBits(dw, glm::vec3(0.0f)) || !angular.isZero()) unrest(b);
                btRigidBody& body = *b.body;
                if (!sameBits(dv, glm::vec3(0.0f)) || !sameBits(dw, glm::vec3(0.0f)) || !angular.isZero())
                    changed = true;
                if (!sameBits(dv, glm::vec3(0.0f))) body.setLinearVelocity(body.getLinearVelocity() + bt(dv));
                if (!sameBits(dw, glm::vec3(0.0f)) || !angular.isZero())
                    body.setAngularVelocity(body.getAngularVelocity() + bt(dw) +
                                            body.getInvInertiaTensorWorld() * angular);
                clampSpin(body, rb.maxAngularVelocity_);
            }
            rb.pendingAcceleration_ = rb.pendingAngularAcceleration_ = rb.pendingTorque_ = rb.pendingAngularImpulse_ =
                glm::vec3(0.0f);
        }
    }

    // The bodies that are not resting, in the order they entered.
    const std::vector<BodyRecord*>& movingBodies() {
        if (movingStale) {
            moving.clear();
            for (const auto& bp : bodies)
                if (bp->inWorld && !bp->resting) moving.push_back(bp.get());
            movingStale = false;
        }
        return moving;
    }

    // A resting body is static: Bullet neither moves nor spins it.
    void writeBack() {
        for (BodyRecord* bp : movingBodies()) {
            BodyRecord& b = *bp;
            if (b.kinematic) continue;
            clampSpin(*b.body, b.comp->maxAngularVelocity_);
            const btTransform& now = b.body->getWorldTransform();
            if (now.getOrigin() == b.written.getOrigin() && now.getBasis() == b.written.getBasis()) continue;
            b.written = now;
            Transform& t = b.comp->transform();
            t.setPosition(gl(now.getOrigin()));
            t.setRotation(gl(now.getRotation()));
            b.pos = t.position();
            b.rot = t.rotation();
            storeChain(b);
        }
        boundsStale = true;
    }

    // Nothing changed since the last step and every body sleeps or stands: Bullet would move
    // nothing and find the same contacts, so the step can be left out.
    bool quiet() {
        if (changed) return false;
        for (const BodyRecord* bp : movingBodies()) {
            const btRigidBody& b = *bp->body;
            // A kinematic body is always awake; it is still once a step has seen it not move.
            if (bp->kinematic ? !b.getLinearVelocity().isZero() || !b.getAngularVelocity().isZero() : b.isActive())
                return false;
        }
        return true;
    }

    // What collect() would report for a world that did not move: the triggers still touched.
    void collectQuiet(std::vector<Event>& events) const {
        for (const PairKey& p : triggerPairs) events.push_back({EventKind::TriggerStay, p.first, p.second, 0});
    }

    // ---------------------------------------------------------------- contacts

    // The pairs one manifold gives now, appended to nextFound once each.
    void readManifold(const btPersistentManifold& m) {
        const size_t first = nextFound.size();
        const auto add = [&](bool trigger, const PairKey& key, float impulse) {
            for (size_t j = first; j < nextFound.size(); ++j)
                if (nextFound[j].trigger == trigger && nextFound[j].key == key) {
                    nextFound[j].impulse += impulse;
                    return;
                }
            nextFound.push_back({trigger, key, impulse});
        };
        const int points = m.getNumContacts();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m.getContactPoint(k);
            ColliderRecord* a = colliderOf(m.getBody0(), pt.m_index0);
            ColliderRecord* b = colliderOf(m.getBody1(), pt.m_index1);
            if (!a || !b || a == b || (a->trigger && b->trigger)) continue;
            if (a->trigger || b->trigger) {
                if (pt.getDistance() > 0) continue;
                if (b->trigger) std::swap(a, b);
                add(true, {a->id, b->id}, 0);
                continue;
            }
            const PairKey key = std::minmax(a->id, b->id);
            if (pt.getDistance() <= kTouchDistance ||
                std::binary_search(touchingPairs.begin(), touchingPairs.end(), key))
                add(false, key, pt.getAppliedImpulse());
        }
    }

    void collect(std::vector<Event>& events) {
        nextNotes.clear();
        nextFound.clear();
        const int n = dispatcher.getNumManifolds();
        // Every manifold slept through the step and gives what it gave: so do the pairs.
        bool same = notesValid && static_cast<size_t>(n) == notes.size();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* oa = m->getBody0();
            const btCollisionObject* ob = m->getBody1();
            const bool asleep = !oa->isActive() && !ob->isActive();
            const int points = m->getNumContacts();
            const auto first = static_cast<std::uint32_t>(nextFound.size());
            const size_t at = static_cast<size_t>(i);
            if (asleep && notesValid && at < notes.size() && notes[at].asleep && notes[at].manifold == m &&
                notes[at].a == oa && notes[at].b == ob && notes[at].points == points) {
                const ManifoldNote& was = notes[at];
                nextFound.insert(nextFound.end(), found.begin() + was.first, found.begin() + was.first + was.count);
            } else {
                same = false;
                readManifold(*m);
            }
            nextNotes.push_back({m, oa, ob, points, asleep, first,
                                 static_cast<std::uint32_t>(nextFound.size()) - first});
        }
        std::swap(notes, nextNotes);
        std::swap(found, nextFound);
        notesValid = true;
        if (same) {
            collectQuiet(events);
            return;
        }

        std::vector<PairKey>& triggers = scratchTriggers;
        std::vector<std::pair<PairKey, float>>& touching = scratchTouching;
        triggers.clear();
        touching.clear();
        for (const Found& f : found) {
            if (f.trigger) triggers.push_back(f.key);
            else touching.push_back({f.key, f.impulse});
        }
        std::sort(triggers.begin(), triggers.end());
        triggers.erase(std::unique(triggers.begin(), triggers.end()), triggers.end());
        std::stable_sort(touching.begin(), touching.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });

        for (const PairKey& p : triggerPairs)
            if (!std::binary_search(triggers.begin(), triggers.end(), p))
                events.push_back({EventKind::TriggerExit, p.first, p.second, 0});
        for (const PairKey& p : triggers)
            if (!std::binary_search(triggerPairs.begin(), triggerPairs.end(), p))
                events.push_back({EventKind::TriggerEnter, p.first, p.second, 0});
        for (const PairKey& p : triggers)
            if (std::binary_search(triggerPairs.begin(), triggerPairs.end(), p))
                events.push_back({EventKind::TriggerStay, p.first, p.second, 0});
        std::swap(triggerPairs, triggers);

        // The pairs touching now: the manifolds' (their impulses summed in the order found) and
        // the held ones, in one sorted walk.
        const std::vector<PairKey>& held = heldContacts();
        std::vector<PairKey>& now = scratchNow;
        now.clear();
        size_t i = 0, h = 0, before = 0;
        while (i < touching.size() || h < held.size()) {
            const bool fromManifold = h == held.size() || (i < touching.size() && touching[i].first <= held[h]);
            const PairKey key = fromManifold ? touching[i].first : held[h];
            float impulse = 0;
            for (; i < touching.size() && touching[i].first == key; ++i) impulse += touching[i].second;
            if (h < held.size() && held[h] == key) ++h;
            now.push_back(key);
            while (before < touchingPairs.size() && touchingPairs[before] < key) ++before;
            if (before == touchingPairs.size() || touchingPairs[before] != key)
                events.push_back({EventKind::CollisionEnter, key.first, key.second, impulse});
        }
        std::swap(touchingPairs, now);
    }

    // A collider still in the world whose object is not destroyed (destruction is deferred to
    // the end of the frame, but a destroyed object is out of reach at once).
    Collider* liveCollider(std::uint64_t id) const {
        auto it = live.find(id);
        if (it == live.end() || it->second->comp->gameObject().isDestroyed()) return nullptr;
        return it->second->comp;
    }

    // Calls the components of self's object with other as the argument, as long as both stay.
    void deliverTo(std::uint64_t self, std::uint64_t other, EventKind kind, float impulse) {
        Collider* me = liveCollider(self);
        if (!me || !liveCollider(other)) return;
        // A handler may add components (at the end): those wait for the next contact.
        const auto& comps = me->gameObject().components();
        const size_t count = comps.size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = comps[i].get();
            Collider* them = liveCollider(other);
            // A collider that left the world took its object's components out of reach too.
            if (!liveCollider(self) || !them) return;
            if (!c->isActiveAndEnabled()) continue;
            switch (kind) {
                case EventKind::TriggerEnter: c->onTriggerEnter(*them); break;
                case EventKind::TriggerStay: c->onTriggerStay(*them); break;
                case EventKind::TriggerExit: c->onTriggerExit(*them); break;
                case EventKind::CollisionEnter: c->onCollisionEnter(*them, impulse); break;
            }
        }
    }

    void deliver(const std::vector<Event>& events) {
        for (const Event& e : events) {
            deliverTo(e.a, e.b, e.kind, e.impulse);
            deliverTo(e.b, e.a, e.kind, e.impulse);
        }
    }
};

// ---------------------------------------------------------------- the world

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components still in the world (none when the engine tears down in order) forget it.
    for (auto& c : impl_->colliders) {
        c->comp->world_ = nullptr;
        c->comp->record_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        b->comp->world_ = nullptr;
        b->comp->record_ = nullptr;
    }
}

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    if (w.stepping) {
        log::error("physics: step called from inside a physics step, ignored");
        return;
    }
    if (!(std::isfinite(dt) && dt > 0)) return;
    w.stepping = true;
    w.prepare();
    w.applyPending(dt);
    std::vector<Event> events = std::move(w.spareEvents);  // a step from a handler makes its own
    events.clear();
    if (w.quiet()) {
        w.collectQuiet(events);
    } else {
        // Exactly one internal step of dt: no accumulator, no interpolation, nothing from the clock.
        w.world.stepSimulation(dt, 0);
        w.writeBack();
        w.collect(events);
        w.changed = false;
        w.restSleepers();
    }
    w.stepping = false;
    w.deliver(events);
    w.spareEvents = std::move(events);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                std::uint32_t layerMask, bool hitTriggers) {
    const float len = glm::length(direction);
    if (!finite(origin) || !std::isfinite(len) || len == 0 || std::isnan(maxDistance)) {
        log::error("physics: ray cast with a bad origin, direction or length, ignored");
        return std::nullopt;
    }
    if (maxDistance <= 0) return std::nullopt;
    Impl& w = *impl_;
    if (!w.stepping) w.prepare();
    if (w.boundsStale) {
        // Bullet updates the bounds of awake objects at the start of a step, not after it.
        w.world.updateAabbs();
        w.boundsStale = false;
    }
    const glm::vec3 dir = direction / len;
    float length = maxDistance;
    if (!std::isfinite(length)) {
        // An endless ray ends just past the far side of everything in the world, so the hit
        // fraction keeps its precision.
        btVector3 lo, hi;
        w.broadphase.getBroadphaseAabb(lo, hi);
        const glm::vec3 mid = 0.5f * gl(lo + hi);
        length = glm::length(origin - mid) + 0.5f * glm::length(gl(hi - lo)) + 1.0f;
        if (!std::isfinite(length)) return std::nullopt;
    }
    RayCallback cb(layerMask, hitTriggers);
    const btVector3 from = bt(origin), to = bt(origin + dir * length);
    w.world.rayTest(from, to, cb);
    if (!cb.hit) return std::nullopt;
    RaycastHit hit;
    hit.collider = cb.hit->comp;
    hit.object = &cb.hit->comp->gameObject();
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    const float nl = cb.normal.length();
    hit.normal = nl > 0 ? gl(cb.normal / nl) : -dir;
    return hit;
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const glm::vec3& g) {
    if (!finite(g)) {
        log::error("physics: gravity is not a finite vector, ignored");
        return;
    }
    impl_->gravity = g;
    impl_->world.setGravity(bt(g));
    for (auto& b : impl_->bodies) {
        impl_->unrest(*b);  // what rested under the old gravity may not under the new one
        impl_->applyGravity(*b);
        b->body->activate(true);
    }
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.world_) return;
    Impl& w = *impl_;
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& b = *rec;
    b.comp = &rb;
    b.id = w.nextId++;
    b.pos = rb.transform().position();
    b.rot = rb.transform().rotation();
    rb.world_ = this;
    rb.record_ = &b;
    w.bodies.push_back(std::move(rec));
    w.inputsPending = true;  // what was pushed while outside the world
    w.rebuild(b);
    b.body->setLinearVelocity(bt(rb.velocity_));
    b.body->setAngularVelocity(bt(rb.angularVelocity_));
    // Colliders below it that belonged to a body further up, or to none, are its parts now.
    w.reattachAround(rb.transform());
    for (auto& other : w.bodies) w.rebuild(*other);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    if (rb.world_ != this) return;
    Impl& w = *impl_;
    BodyRecord* b = rb.record_;
    rb.velocity_ = gl(b->body->getLinearVelocity());
    rb.angularVelocity_ = gl(b->body->getAngularVelocity());
    rb.pendingAcceleration_ = rb.pendingAngularAcceleration_ = rb.pendingTorque_ = rb.pendingAngularImpulse_ =
        glm::vec3(0.0f);
    rb.world_ = nullptr;
    rb.record_ = nullptr;
    // Its colliders move to the next body up, or become static.
    std::vector<ColliderRecord*> own;
    for (auto& c : w.colliders)
        if (c->body == b) own.push_back(c.get());
    for (ColliderRecord* c : own) w.detach(*c);
    if (b->inWorld) {
        w.wakeTouching(b->body.get());
        w.world.removeRigidBody(b->body.get());
    }
    auto it = std::find_if(w.bodies.begin(), w.bodies.end(), [&](const auto& p) { return p.get() == b; });
    std::unique_ptr<BodyRecord> dead = std::move(*it);
    w.bodies.erase(it);
    w.movingStale = w.keepersStale = true;
    for (ColliderRecord* c : own) w.attach(*c);
    for (auto& other : w.bodies) w.rebuild(*other);
}

void PhysicsWorld::bodySettingsChanged(Rigidbody& rb) {
    if (rb.world_ != this) return;
    rb.record_->dirty = true;
    rb.record_->resting = false;
    impl_->rebuild(*rb.record_);
    rb.record_->body->activate(true);
}

void PhysicsWorld::bodyInputChanged(Rigidbody& rb) {
    if (rb.world_ == this) impl_->inputsPending = true;
}

void PhysicsWorld::colliderSettingsChanged(Collider& c) {
    if (c.world_ == this) impl_->stale = true;
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.world_) return;
    Impl& w = *impl_;
    auto rec = std::make_unique<ColliderRecord>();
    ColliderRecord& r = *rec;
    r.comp = &c;
    r.id = w.nextId++;
    c.world_ = this;
    c.record_ = &r;
    w.colliders.push_back(std::move(rec));
    w.live[r.id] = &r;
    w.restTouchingStale = true;
    w.attach(r);
    if (r.body) w.rebuild(*r.body);
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.world_ != this) return;
    Impl& w = *impl_;
    ColliderRecord* r = c.record_;
    c.world_ = nullptr;
    c.record_ = nullptr;
    w.detach(*r);
    w.keepersStale = w.restTouchingStale = true;
    w.live.erase(r->id);
    auto it = std::find_if(w.colliders.begin(), w.colliders.end(), [&](const auto& p) { return p.get() == r; });
    w.colliders.erase(it);
}

glm::vec3 PhysicsWorld::velocity(const Rigidbody& rb) const { return gl(rb.record_->body->getLinearVelocity()); }

void PhysicsWorld::setVelocity(Rigidbody& rb, const glm::vec3& v) {
    impl_->unrest(*rb.record_);
    btRigidBody& body = *rb.record_->body;
    body.setLinearVelocity(bt(v));
    body.activate(true);
}

glm::vec3 PhysicsWorld::angularVelocity(const Rigidbody& rb) const {
    return gl(rb.record_->body->getAngularVelocity());
}

void PhysicsWorld::setAngularVelocity(Rigidbody& rb, const glm::vec3& w) {
    impl_->unrest(*rb.record_);
    btRigidBody& body = *rb.record_->body;
    body.setAngularVelocity(bt(w));
    Impl::clampSpin(body, rb.maxAngularVelocity_);
    body.activate(true);
}

glm::vec3 PhysicsWorld::angularVelocityChange(Rigidbody& rb, const glm::vec3& torqueImpulse) {
    if (!impl_->stepping) impl_->prepare();  // the inertia of parts attached since the last step
    impl_->unrest(*rb.record_);              // a resting body has none: it is pushed as a body
    return gl(rb.record_->body->getInvInertiaTensorWorld() * bt(torqueImpulse));
}

bool PhysicsWorld::isSleeping(const Rigidbody& rb) const {
    return rb.record_->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::wakeUp(Rigidbody& rb) {
    impl_->unrest(*rb.record_);
    rb.record_->body->activate(true);
}

void PhysicsWorld::sleep(Rigidbody& rb) {
    btRigidBody& body = *rb.record_->body;
    if (rb.record_->kinematic) return;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
}

bool PhysicsWorld::dropToRest(Rigidbody& rb) {
    if (rb.world_ != this) return false;
    if (impl_->stepping) {
        log::error("physics: dropToRest called from inside a physics step, ignored");
        return false;
    }
    return impl_->dropToRest(*rb.record_);
}

Rigidbody* PhysicsWorld::attachedBody(const Collider& c) {
    if (c.world_ != this) return nullptr;
    if (!impl_->stepping) impl_->prepare();
    return c.record_->body ? c.record_->body->comp : nullptr;
}

}  // namespace engine
