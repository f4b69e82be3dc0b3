// The dice table in the middle of the board, the die template and the on-screen dice.
#include "scenes/DiceTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/dice/Dice.h"
#include "game/dice/DiceController.h"
#include "game/dice/SideDetector.h"
#include "game/dice/UIDicesScript.h"
#include "game/turn/PawnController.h"
#include "game/ui/InputManager.h"
#include "scenes/Kit.h"

namespace scenes {
namespace {

// The floor: inside the ring of squares (whose inner edges lie 4.5 from the centre), with room
// for the walls before the houses at the squares' inner edges.
constexpr float kTableHalf = 4.2f;
constexpr float kTableTop = 0.02f;
constexpr float kTableDepth = 0.5f;
constexpr float kWallHeight = 4.0f;
constexpr float kWallThickness = 0.2f;

// The two throw places: above the near edge, aimed across the table and a little down, so the
// dice fly about a third of the table, land, and tumble on. A force of F moves a die of mass 1
// at F / 50 units per second after its one step of push.
constexpr float kThrowHeight = 2.2f;
constexpr float kThrowZ = -3.0f;
constexpr float kThrowX = 0.9f;
constexpr float kThrowPitch = 15.0f;  // degrees below level
constexpr float kThrowYaw = 6.0f;     // degrees inwards, so the two dice meet now and then
constexpr int kThrowForceMin = 1;     // hundreds: 100 .. 299, so 2 .. 6 units per second
constexpr int kThrowForceMax = 3;
// Spin cap of a die, radians per second: it still turns over a few times on its way.
constexpr float kMaxDieSpin = 14.0f;

// The on-screen dice float over the table, where the physical ones would lie.
constexpr float kUiDiceHeight = 3.0f;
constexpr float kUiDiceX = 0.8f;

// The die's look: a rounded ivory body whose faces show dark pips from one picture of six
// cells, so a die is one mesh and one object to copy, not two dozen.
constexpr float kDieRounding = 0.08f;
constexpr int kCell = 64;              // pixels a side of one face's cell
constexpr float kPipSpread = 0.25f;    // pip offset from a face centre, in faces
constexpr float kPipRadius = 0.085f;   // in faces

// The detectors: thin slabs lying in each face and standing 0.05 out of it, so the face a die
// lies on reaches into the table, also when the die leans on the other one or a wall by up to
// about 30 degrees (a steeper lean earns the die its nudge).
constexpr float kDetectorSpan = 0.8f;
constexpr float kDetectorThickness = 0.1f;

// Pip places on a face, in units of kPipSpread from its centre, by face value.
const std::array<std::vector<glm::vec2>, 7> kPips = {
    std::vector<glm::vec2>{},
    {{0, 0}},
    {{-1, -1}, {1, 1}},
    {{-1, -1}, {0, 0}, {1, 1}},
    {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}},
    {{-1, -1}, {-1, 1}, {0, 0}, {1, -1}, {1, 1}},
    {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}},
};

// Face value v has the picture's cell at column (v - 1) % 3, row (v - 1) / 3 (rows from the top).
std::shared_ptr<engine::Texture> pipPicture() {
    const glm::vec3 ivory(245, 242, 232), ink(26, 26, 31);
    engine::Image image(3 * kCell, 2 * kCell);
    for (int value = 1; value <= 6; ++value) {
        const int col = (value - 1) % 3, row = (value - 1) / 3;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const glm::vec2 at((static_cast<float>(x) + 0.5f) / kCell - 0.5f, (static_cast<float>(y) + 0.5f) / kCell - 0.5f);
                float nearest = 1.0f;
                for (const glm::vec2& p : kPips[static_cast<size_t>(value)])
                    nearest = std::min(nearest, glm::length(at - kPipSpread * p));
                // A pixel-wide soft rim keeps the pips round when the picture is scaled down.
                const float inkShare = std::clamp((kPipRadius - nearest) * kCell + 0.5f, 0.0f, 1.0f);
                const glm::vec3 c = glm::mix(ivory, ink, inkShare);
                std::uint8_t* px = image.at(col * kCell + x, row * kCell + y);
                px[0] = static_cast<std::uint8_t>(c.r);
                px[1] = static_cast<std::uint8_t>(c.g);
                px[2] = static_cast<std::uint8_t>(c.b);
                px[3] = 255;
            }
    }
    return engine::Texture::fromImage(std::move(image), "DicePips");
}

// The rounded box with each face's texture square moved onto its value's cell. The box is built
// face by face, each face a block of the same number of vertices; a block's flat middle has the
// face's own axis as its normal.
std::shared_ptr<engine::Mesh> dieMesh() {
    std::shared_ptr<engine::Mesh> mesh = engine::Mesh::roundedBox(glm::vec3(1.0f), kDieRounding);
    mesh->name = "Dice";
    const size_t block = mesh->positions.size() / 6;
    for (size_t start = 0; start < mesh->positions.size(); start += block) {
        int value = 0;
        for (size_t i = start; i < start + block && value == 0; ++i)
            for (int v = 1; v <= 6; ++v)
                if (glm::dot(mesh->normals[i], tycoon::Dice::faceAxis(v)) > 0.9999f) value = v;
        const float col = static_cast<float>((std::max(value, 1) - 1) % 3);
        const float row = static_cast<float>((std::max(value, 1) - 1) / 3);
        for (size_t i = start; i < start + block; ++i) {
            glm::vec2& uv = mesh->uvs[i];
            uv = {(col + uv.x) / 3.0f, (1.0f - row + uv.y) / 2.0f};  // texture v runs up the picture
        }
    }
    return mesh;
}

struct Look {
    std::shared_ptr<const engine::Mesh> die = dieMesh();
    std::shared_ptr<engine::Material> dieFaces = engine::Material::create(pipPicture(), true);
    std::shared_ptr<engine::Material> felt = engine::Material::create({0.09f, 0.36f, 0.22f, 1.0f});
};

engine::GameObject& staticBox(const kit::Builder& hidden, std::string name, engine::Transform& parent, glm::vec3 center,
                              glm::vec3 size) {
    engine::GameObject& box = hidden.child(parent, std::move(name), center);
    box.addComponent<engine::BoxCollider>().setSize(size);
    return box;
}

engine::GameObject& dieTemplate(engine::Scene& scene, const Look& look) {
    const kit::Builder objects(scene);
    engine::GameObject& die = scene.createTemplate("Dice");
    auto& body = die.addComponent<engine::Rigidbody>();
    // Without a cap a hard spin keeps a die turning on a corner for seconds.
    body.setMaxAngularVelocity(kMaxDieSpin);
    die.addComponent<engine::BoxCollider>();  // 1 x 1 x 1
    die.addComponent<tycoon::Dice>().diceType = "Dice";
    die.addComponent<engine::MeshRenderer>(look.die, look.dieFaces);
    for (int sideNr = 1; sideNr <= 6; ++sideNr) {
        // In the face opposite sideNr: while it touches the table, sideNr is on top.
        const glm::vec3 bottom = -tycoon::Dice::faceAxis(sideNr);
        engine::GameObject& side = objects.child(die, "Side" + std::to_string(sideNr), 0.5f * bottom);
        auto& trigger = side.addComponent<engine::BoxCollider>();
        trigger.setTrigger(true);
        const glm::vec3 flat = glm::abs(bottom);
        trigger.setSize(kDetectorSpan * (glm::vec3(1.0f) - flat) + kDetectorThickness * flat);
        auto& detector = side.addComponent<tycoon::SideDetector>();
        detector.sideNr = sideNr;
        detector.dice = die.getComponent<tycoon::Dice>();
    }
    return die;
}

}  // namespace

engine::GameObject& buildDieTemplate(engine::Scene& scene) { return dieTemplate(scene, Look{}); }

DiceTable buildDiceTable(engine::Scene& scene, engine::GameObject& reciever, engine::AudioClip* impactSound) {
    // Each scene gets its own meshes and materials: engines on other threads share nothing.
    const Look look;
    DiceTable out;
    const kit::Builder objects(scene);
    // The walls are invisible: a touch goes through them to the board.
    const kit::Builder hidden(scene, tycoon::InputManager::kIgnoreRaycastLayer);

    engine::GameObject& table = objects.child(nullptr, "DiceTable", {0.0f, kTableTop - kTableDepth / 2.0f, 0.0f});
    table.tag = "Dice Table";
    table.addComponent<engine::BoxCollider>().setSize({2.0f * kTableHalf, kTableDepth, 2.0f * kTableHalf});
    engine::GameObject& felt =
        objects.shape(table, "DiceTableFelt", {0.0f, kTableDepth / 2.0f + 0.001f, 0.0f}, engine::Mesh::plane(), look.felt);
    felt.transform().setLocalScale({2.0f * kTableHalf, 1.0f, 2.0f * kTableHalf});

    // Invisible walls keep the dice off the squares and the pieces standing on them.
    engine::GameObject& walls = objects.child(nullptr, "DiceTableWalls");
    const float wallY = kTableTop + kWallHeight / 2.0f;
    const float wallAt = kTableHalf + kWallThickness / 2.0f;
    const float wallLength = 2.0f * (kTableHalf + kWallThickness);
    staticBox(hidden, "WallNorth", walls.transform(), {0.0f, wallY, wallAt}, {wallLength, kWallHeight, kWallThickness});
    staticBox(hidden, "WallSouth", walls.transform(), {0.0f, wallY, -wallAt}, {wallLength, kWallHeight, kWallThickness});
    staticBox(hidden, "WallEast", walls.transform(), {wallAt, wallY, 0.0f}, {kWallThickness, kWallHeight, wallLength});
    staticBox(hidden, "WallWest", walls.transform(), {-wallAt, wallY, 0.0f}, {kWallThickness, kWallHeight, wallLength});

    engine::GameObject& controllerObject = objects.child(nullptr, "DiceController");
    auto& dice = controllerObject.addComponent<tycoon::DiceController>();
    dice.reciever = &reciever;
    dice.dicePrefab = &dieTemplate(scene, look);
    dice.dicePrefab->getComponent<tycoon::Dice>()->impactSound = impactSound;
    dice.throwForceMin = kThrowForceMin;
    dice.throwForceMax = kThrowForceMax;
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        engine::GameObject& at =
            objects.child(controllerObject, "RollPosition" + std::to_string(i), {side * kThrowX, kThrowHeight, kThrowZ});
        at.transform().setLocalRotation(engine::Transform::euler({kThrowPitch, -side * kThrowYaw, 0.0f}));
        dice.rollPositions.push_back(&at.transform());
    }
    out.dice = &dice;

    engine::GameObject& shown = objects.child(nullptr, "UIDices");
    auto& uiDices = shown.addComponent<tycoon::UIDicesScript>();
    const std::array<glm::vec3, 7> faces = tycoon::Dice::faceUpRotations();
    uiDices.rotations.assign(faces.begin(), faces.end());
    for (size_t i = 0; i < uiDices.dices.size(); ++i) {
        engine::GameObject& d = objects.shape(shown, "UIDice" + std::to_string(i),
                                              {(i == 0 ? -1.0f : 1.0f) * kUiDiceX, kUiDiceHeight, 0.0f}, look.die, look.dieFaces);
        d.setActive(false);
        uiDices.dices[i] = &d.transform();
    }
    out.uiDices = &uiDices;
    // The turn controller shows the drawn rolls on them.
    for (const auto& object : scene.objects())
        if (auto* pc = object->getComponent<tycoon::PawnController>()) pc->uiDices = &uiDices;
    return out;
}

}  // namespace scenes
