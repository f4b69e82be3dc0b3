#pragma once
// The immediate-mode GUI pass: components call these from onGUI() every frame; the renderer
// draws what was asked over the frame's picture. Rects are pixels with the origin at the
// top-left corner of the screen and y down (unlike screen points, which start bottom-left).
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Font.h"
#include "engine/render/Rect.h"

namespace engine {

class Engine;

/// One request of the GUI pass.
struct GuiCommand {
    enum class Kind { Box, Label };
    Kind kind = Kind::Label;
    Rect rect;           ///< top-left origin, y down
    std::string text;
    glm::vec4 color{1.0f};
    int fontSize = 13;
};

/// What the GUI pass asked for in one engine's latest frame.
class GuiFrame {
public:
    explicit GuiFrame(Engine& engine) : engine_(&engine) {}
    static GuiFrame& of(Engine& engine);

    void add(GuiCommand command);
    /// The requests of the given frame (empty when that frame asked for nothing).
    const std::vector<GuiCommand>& commands(std::int64_t frame) const;

    glm::vec4 color{1.0f};  ///< colour of what follows
    int fontSize = 13;      ///< pixel size of text that follows

private:
    Engine* engine_;
    std::int64_t frame_ = -1;
    std::vector<GuiCommand> commands_;
};

namespace gui {
/// A text at the rect's top-left, wrapped at its width.
void label(const Rect& rect, std::string_view text);
/// A dark translucent panel with the text centred at its top.
void box(const Rect& rect, std::string_view text = {});
/// Colour (with alpha) of the labels and boxes that follow this frame.
void setColor(glm::vec4 color);
/// Pixel size of the text that follows.
void setFontSize(int pixels);
}  // namespace gui

}  // namespace engine
