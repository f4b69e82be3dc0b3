#include "game/ui/ResourceLoaderScript.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

namespace tycoon {
namespace {

// On a placed copy: tells its loader when the copy's memory is gone, however it went (a copy
// of the copy belongs to nobody).
class LoadedMark : public engine::Component {
public:
    LoadedMark() = default;
    LoadedMark(const LoadedMark& other) : engine::Component(other) {}
    ~LoadedMark() override {
        if (slot) *slot = nullptr;
    }
    std::shared_ptr<engine::GameObject*> slot;
};

}  // namespace

void ResourceLoaderScript::load() {
    if (copy_ && *copy_) return;
    engine::GameObject* copy = engine::ResourceRegistry::instance().instantiate("Other/" + resourceName, gameObject().scene());
    if (!copy) return;
    copy_ = std::make_shared<engine::GameObject*>(copy);
    copy->addComponent<LoadedMark>().slot = copy_;
}

void ResourceLoaderScript::onDestroy() {
    if (copy_ && *copy_) engine().destroy(**copy_);
}

}  // namespace tycoon
