#include "engine/render/Gui.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

GuiFrame& GuiFrame::of(Engine& engine) { return engine.subsystem<GuiFrame>(); }

void GuiFrame::add(GuiCommand command) {
    // Requests belong to the frame that made them; the first of a new frame drops the old ones,
    // so an engine with nothing drawing (headless) keeps no backlog.
    const std::int64_t frame = engine_->time().frameCount;
    if (frame != frame_) {
        commands_.clear();
        frame_ = frame;
    }
    commands_.push_back(std::move(command));
}

const std::vector<GuiCommand>& GuiFrame::commands(std::int64_t frame) const {
    static const std::vector<GuiCommand> none;
    return frame == frame_ ? commands_ : none;
}

namespace gui {
namespace {
void add(GuiCommand::Kind kind, const Rect& rect, std::string_view text) {
    GuiFrame& f = GuiFrame::of(Engine::current());
    GuiCommand c;
    c.kind = kind;
    c.rect = rect;
    c.text = std::string(text);
    c.color = f.color;
    c.fontSize = f.fontSize;
    f.add(std::move(c));
}
}  // namespace

void label(const Rect& rect, std::string_view text) { add(GuiCommand::Kind::Label, rect, text); }
void box(const Rect& rect, std::string_view text) { add(GuiCommand::Kind::Box, rect, text); }
void setColor(glm::vec4 color) { GuiFrame::of(Engine::current()).color = color; }
void setFontSize(int pixels) { GuiFrame::of(Engine::current()).fontSize = std::clamp(pixels, 4, 256); }
}  // namespace gui

}  // namespace engine
