#pragma once
// Places a prepared object of the engine's resources ("Other/" + resourceName) in the scene
// 0.2 s after its first frame, and takes it away again when it is destroyed itself. A name
// that is no resource places nothing (the engine logs it).
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace tycoon {

class ResourceLoaderScript : public engine::Component {
public:
    std::string resourceName;  ///< set in the scene

    ResourceLoaderScript() { registerMethod("load", &ResourceLoaderScript::load); }
    ResourceLoaderScript(const ResourceLoaderScript& other) : engine::Component(other), resourceName(other.resourceName) {}

    void start() override { invoke("load", 0.2f); }
    void onDestroy() override;
    void load();
    /// The copy placed so far, or null.
    engine::GameObject* loaded() const { return copy_ ? *copy_ : nullptr; }

private:
    // Shared with a mark on the copy, which clears it when the copy goes first.
    std::shared_ptr<engine::GameObject*> copy_;
};

}  // namespace tycoon
