#pragma once
// One thrown die: pushed and spun by its Roll routine, it watches itself every physics step until
// it lies still, nudges itself once when it rests tilted, and then reports its face up its parent
// chain ("Report", answered by DiceController).
//
// Face layout of the die's own axes (opposite faces add up to 7): +y 1, +z 2, +x 3, -x 4, -z 5,
// -y 6. The side detectors of the die template follow the same layout.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
class Collider;
class Random;
class Rigidbody;
}  // namespace engine

namespace tycoon {

class Dice : public engine::Component {
public:
    /// The arguments of the "Roll" routine when it is started by name.
    struct Throw {
        glm::vec3 pos{0.0f};
        int throwForceMin = 0;
        int throwForceMax = 0;
    };

    Dice();

    std::string diceType;  ///< authored name, reported as the roll's diceName
    int roll = 0;          ///< face value last recorded by a side detector; 0 before any
    /// Played when the die hits something, louder for harder knocks (none when null).
    engine::AudioClip* impactSound = nullptr;

    /// Throws this die from pos: gravity on, a random orientation, a push along the forward
    /// axis it was placed with of a force drawn from throwForceMin * 100 to
    /// throwForceMax * 100 - 1, a random spin; the rest watch starts 0.5 s later.
    engine::Routine Roll(glm::vec3 pos, int throwForceMin, int throwForceMax);
    /// The same, with the arguments in one value (the form "Roll" takes when started by name).
    engine::Routine Roll(Throw t);

    void onEnable() override;
    /// The rest watch.
    void fixedUpdate() override;
    /// The knock of the die on the table, a wall or the other die.
    void onCollisionEnter(engine::Collider& other, float impulse) override;

    /// True between the start of the rest watch and the report.
    bool isRolling() const { return rolling; }
    /// True once the one corrective nudge of this throw was given.
    bool wasNudged() const { return torqued; }
    /// The value of the face that points most upward, read from the die's orientation.
    int faceFromOrientation() const;

    /// The die's own axis through the face of value 1..6 (outward).
    static glm::vec3 faceAxis(int value);
    /// Euler angles (degrees) that turn a die with this face layout so that the face of value v
    /// points up (+y); entry 0 is not used.
    static std::array<glm::vec3, 7> faceUpRotations();
    /// The force of one throw: a whole number from throwForceMin * 100 to throwForceMax * 100 - 1.
    static int drawThrowForce(engine::Random& random, int throwForceMin, int throwForceMax);
    /// A rotation drawn uniformly over all orientations.
    static glm::quat drawOrientation(engine::Random& random);
    /// How far (degrees, 0..45) an Euler angle is from the nearest multiple of 90.
    static float tiltDegrees(float eulerAngle);

    /// Below this speed (units per second) the die counts as lying still.
    static constexpr float restSpeed = 0.001f;
    /// The side detectors join the world once the watched die is slower than this (units per
    /// second); a tumbling die has no face to record yet.
    static constexpr float detectSpeed = 0.25f;
    /// A die resting this far (degrees) from flat about x or z is nudged once.
    static constexpr float tiltLimit = 30.0f;
    /// A die watched this long (game seconds) without coming to rest reports the face read from
    /// its orientation, so a die stuck moving cannot hold up the game.
    static constexpr float maxWatchSeconds = 6.0f;

private:
    void report(int value);
    /// Switches the side detectors' triggers: they are needed only while the die is watched.
    void setDetectorsOn(bool on);

    bool rolling = false;
    engine::Rigidbody* rig = nullptr;
    bool torqued = false;
    float watched = 0.0f;  // game seconds of the current rest watch
    bool detectorsOn = true;
    std::vector<engine::Collider*> detectors;  // the side detectors' triggers, taken when enabled
};

}  // namespace tycoon
