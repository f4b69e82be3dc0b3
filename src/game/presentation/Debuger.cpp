/*
 * Lines gather in the session's text even while guiMode is off; onGUI draws them all.
 */
#include "game/presentation/Debuger.h"

#include "engine/render/Gui.h"

namespace tycoon {

void Debuger::Log(std::string_view log) {
    text() += '\n';
    text() += log;
}

void Debuger::onGUI() {
    if (guiMode) engine::gui::label({10, 10, 100, 700}, text());
}

}  // namespace tycoon
