#pragma once
// Touches, the back key, the mouse wheel and text entry of one engine.
//
// The backend (or a test) reports raw pointer and key events between frames; once a frame, in
// the engine's input-update step, they become this frame's state: a pointer that went down is a
// touch in phase Began, then Moved or Stationary each frame while it is held, then Ended for one
// frame after it goes up. A press and release between two frames still shows Began, then Ended
// in the next frame, so no tap is lost. Positions are pixels with the origin at the bottom-left
// corner of the screen, y up (the convention of Camera screen points).
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;              ///< the smallest number not held by another touch when it began
    glm::vec2 position{0.0f};      ///< pixels, bottom-left origin
    glm::vec2 deltaPosition{0.0f}; ///< movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

/// The on-screen keyboard's stand-in: text typed while it is open. The window shows it in a
/// panel; Enter finishes it (done), Escape cancels it (done and wasCanceled).
class TextEntry {
public:
    std::string text;          ///< UTF-8, editable by the game as well
    bool done = false;         ///< typing finished (Enter, or cancelled)
    bool wasCanceled = false;  ///< finished by Escape
    /// The screen that opened it shows what is typed itself, so the window draws no keyboard
    /// stand-in over it.
    bool shownByScreen = false;
    /// Open and taking keys.
    bool active() const { return active_; }
    /// Closes it without finishing (the game hides the keyboard).
    void close() { active_ = false; }

private:
    friend class Input;
    bool active_ = true;
};

class Input {
public:
    /// Made by Engine::subsystem; hooks update() into the engine's input-update step.
    explicit Input(Engine& engine);
    static Input& of(Engine& engine);
    static Input& current();

    // ---- This frame's state, for the game ----
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Touch i of this frame, in the order the touches began.
    const Touch& getTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    /// The back key (Escape) went down since the previous frame.
    bool backKeyDown() const { return backKeyDown_; }
    /// The key went down since the previous frame. Keys are named by their character: ' ' for
    /// Space, '\n' for Enter, '\b' for Backspace, '.' for the full stop, 'a'..'z' and '0'..'9'
    /// (lower case) for the letters and digits (the number pad's digits, Enter and point too).
    bool keyDown(char key) const { return keysDown_.find(key) != std::string::npos; }
    /// Wheel movement since the previous frame (y: up is positive, in notches).
    glm::vec2 mouseScrollDelta() const { return scroll_; }
    /// Where the mouse rests over the screen with no button held (pixels, as touches), or nothing
    /// when it is off the screen, held down, or there is no mouse. A held mouse is touch 0.
    std::optional<glm::vec2> hoverPosition() const { return hover_; }

    /// Opens the on-screen keyboard with initial text, replacing an open one (which closes).
    std::shared_ptr<TextEntry> openTextEntry(std::string initialText = {});
    /// The open text entry, or null.
    std::shared_ptr<TextEntry> textEntry() const;
    /// The open text entry when the window draws what is typed over the frame (its screen does
    /// not show it itself), or null.
    std::shared_ptr<TextEntry> textEntryToDraw() const;

    // ---- Raw events, from the backend or a test, between frames ----
    /// Pointer ids are the caller's (mouse, each finger); they do not show in Touch.
    void pointerDown(std::int64_t pointer, glm::vec2 position);
    void pointerMove(std::int64_t pointer, glm::vec2 position);
    void pointerUp(std::int64_t pointer, glm::vec2 position);
    /// The system took the pointer away (the touch ends as Canceled).
    void pointerCancel(std::int64_t pointer);
    /// The mouse moved with no button held; it left the screen.
    void pointerHover(glm::vec2 position) { hoverPending_ = position; }
    void pointerLeave() { hoverPending_.reset(); }
    void pressBackKey() { backPending_ = true; }
    /// A key other than the back key went down (named as keyDown names it); the window reports
    /// none while the text entry takes the keys.
    void pressKey(char key) { keysPending_.push_back(key); }
    void scroll(glm::vec2 delta) { scrollPending_ += delta; }
    /// Typed text goes to the open entry; Backspace erases the last character; Enter finishes.
    void typeText(std::string_view utf8);
    void eraseText();
    void submitText();
    void cancelText();

    /// Turns the events since the last call into this frame's state (the engine calls it).
    void update();

private:
    enum class Event { Down, Up, Cancel };
    struct Pointer {
        std::int64_t id = 0;
        int fingerId = -1;        // -1 until it has begun
        glm::vec2 position{0.0f}; // latest reported
        glm::vec2 reported{0.0f}; // position in the previous frame's touch
        std::deque<std::pair<Event, glm::vec2>> pending;
        bool down = false;        // a touch is live
        bool ending = false;      // reported Ended/Canceled this frame; removed next frame
    };
    Pointer* find(std::int64_t id);
    int freeFingerId() const;

    std::vector<Pointer> pointers_;  // in the order their touches began
    std::vector<Touch> touches_;
    bool backPending_ = false, backKeyDown_ = false;
    std::string keysPending_, keysDown_;
    glm::vec2 scrollPending_{0.0f}, scroll_{0.0f};
    std::optional<glm::vec2> hoverPending_, hover_;
    std::shared_ptr<TextEntry> entry_;
};

}  // namespace engine
