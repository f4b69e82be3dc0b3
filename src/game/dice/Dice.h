#pragma once
// One thrown die: pushed and spun by its Roll routine, it watches itself every physics step until
// it lies still, nudges itself once when it rests tilted, and then reports its face up its parent
// chain ("Report", answered by DiceController).
//
// Face layout of the die's own axes (opposite faces add up to 7): +y 1, +z 2, +x 3, -x 4, -z 5,
// -y 6. The side detectors of the die template follow the same layout.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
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

    /// Throws this die from pos: gravity on, a push along its own forward axis of a force drawn
    /// from throwForceMin * 100 to throwForceMax * 100 - 1, a random spin; the rest watch starts
    /// 0.5 s later.
    engine::Routine Roll(glm::vec3 pos, int throwForceMin, int throwForceMax);
    /// The same, with the arguments in one value (the form "Roll" takes when started by name).
    engine::Routine Roll(Throw t);

    void onEnable() override;
    /// The rest watch.
    void fixedUpdate() override;

    /// True between the start of the rest watch and the report.
    bool isRolling() const { return rolling; }
    /// The value of the face that points most upward, read from the die's orientation.
    int faceFromOrientation() const;

    /// The die's own axis through the face of value 1..6 (outward).
    static glm::vec3 faceAxis(int value);
    /// Euler angles (degrees) that turn a die with this face layout so that the face of value v
    /// points up (+y); entry 0 is not used.
    static std::array<glm::vec3, 7> faceUpRotations();
    /// The force of one throw: a whole number from throwForceMin * 100 to throwForceMax * 100 - 1.
    static int drawThrowForce(engine::Random& random, int throwForceMin, int throwForceMax);

    /// Below this speed (units per second) the die counts as lying still.
    static constexpr float restSpeed = 0.001f;
    /// A die watched this long (game seconds) without coming to rest reports the face read from
    /// its orientation, so a die stuck moving cannot hold up the game.
    static constexpr float maxWatchSeconds = 6.0f;

private:
    void report(int value);

    bool rolling = false;
    engine::Rigidbody* rig = nullptr;
    bool torqued = false;
    float watched = 0.0f;  // game seconds of the current rest watch
};

}  // namespace tycoon
