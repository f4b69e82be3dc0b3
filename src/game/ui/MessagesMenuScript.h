#pragma once
// The quick messages of an online game, to one opponent: four stickers, three phrases and a text
// of the player's own, each shown on every device beside the sender's name and sent to the other
// devices at once. The text is typed on the keyboard (the engine's text entry) into the popup's
// field: WRITE starts typing, Enter ends it, Escape drops it, SEND sends.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace engine {
class GameObject;
class MeshRenderer;
class TextEntry;
class TextMesh;
}  // namespace engine

namespace tycoon {

class MessagesMenuScript : public engine::Component {
public:
    /// The seat the messages go to, set by the opener.
    static int& opponentId() { return values().opponentId; }

    engine::TextMesh* playerName = nullptr;  ///< the opponent's name in its seat's colour
    engine::MeshRenderer* pawn = nullptr;    ///< takes the opponent's pawn material
    /// The field: the typed text, with a caret while typing.
    engine::TextMesh* customText = nullptr;
    /// Shown in the field while nothing is typed.
    engine::GameObject* customHint = nullptr;

    /// The typed text once typing is done and something is left of it; empty otherwise.
    std::string customMessage;
    /// The keyboard while the player types, and after typing that left nothing; null otherwise.
    std::shared_ptr<engine::TextEntry> keyboard;

    static void setup(int opponentIdParam) { opponentId() = opponentIdParam; }
    /// A typed text as it is sent: control characters out, at most as long as the others take
    /// (OnlineController::kMaxTextBytes), spaces at both ends cut off.
    static std::string typedMessage(std::string_view typed);

    /// Shown: the opponent's pawn and name, nothing typed; a solo game stands still meanwhile.
    void onEnable() override;
    /// Hidden (by close, or by a popup that takes its place): the keyboard goes, the game runs on.
    void onDisable() override;
    /// The popup's buttons, then the keyboard.
    void update() override;

    /// Shows the text here, sends it to the others and tells the analytics ("message_custom").
    void sendCustomMessage(const std::string& message);
    /// Lets the game run again (if this popup stopped it) and hides the popup.
    void close();

private:
    void followKeyboard();
    void showField();
    bool pausedHere = false;

    // This class's values in the game session.
    struct Values {
        int opponentId{1};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
