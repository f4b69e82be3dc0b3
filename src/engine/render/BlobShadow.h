#pragma once
// A soft round shadow lying on a flat floor under something that moves (a pawn, a die): a
// blended dark disc that follows its target across the floor, stays flat whatever the target's
// rotation, and grows fainter and wider as the target rises. Cheaper than shadow maps on a
// software renderer, and enough to set pieces on the board.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Material;
class Mesh;
class Transform;

class BlobShadow : public Component {
public:
    Transform* target = nullptr;  ///< what casts it; null: the object's parent
    float floorY = 0.0f;          ///< world height of the floor
    float radius = 0.25f;         ///< world radius while the target stands on the floor
    float opacity = 0.45f;        ///< darkness while the target stands on the floor
    float fadeHeight = 3.0f;      ///< height above the floor at which the shadow is gone

    /// Adds a shadow object under parent (its target) with its renderer and material.
    static BlobShadow& attach(GameObject& parent, float radius, float opacity = 0.45f, float floorY = 0.0f);

    BlobShadow() { runOnlyWhenDrawn(); }
    int updateOrder() const override { return 1000; }  // after whatever moves the target
    void start() override;
    void update() override;

    /// The disc's coverage texture, shared by every shadow.
    static std::shared_ptr<class Texture> discTexture();

private:
    void follow();
};

}  // namespace engine
