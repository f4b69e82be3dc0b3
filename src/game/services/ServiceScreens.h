#pragma once
// What the outside services ask the screens to show: a notice with a title and a text (where a
// shared picture went, or why it did not), the dialog asking to rate the game, and the
// "Sharing..." line of the share button's waiting text. The scene's service screens register
// one; without one nothing is shown.
#include <string>

namespace tycoon {

class ServiceScreens {
public:
    virtual ~ServiceScreens() = default;
    /// The screens registered in the calling thread's game session, or a silent stand-in.
    static ServiceScreens& current();
    static void install(ServiceScreens* screens);
    /// Whether a scene's screens are registered.
    static bool installed();

    virtual void showAlert(const std::string& /*title*/, const std::string& /*text*/) {}
    /// The rating dialog; false when it cannot be shown.
    virtual bool showRateDialog() { return false; }
};

}  // namespace tycoon
