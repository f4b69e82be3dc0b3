#pragma once
// The heads-up share button: it hides itself so that it is not on the picture, shares a
// screenshot of the window's next frame (NativeFunctions), says "Sharing..." in its waiting
// text and shows itself again 1.8 s later.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}

namespace tycoon {

class ShareButtonScript : public engine::Component {
public:
    /// The message shared with the picture (set in the scene).
    std::string sharingText;
    /// Shown while the picture is being shared (optional).
    engine::TextMesh* waitingText = nullptr;

    ShareButtonScript();
    void onEnable() override;
    void update() override;
    void doScreenshotAndShare();
    void showWaiting();
    void showBack();
};

}  // namespace tycoon
