#pragma once
// The menu's two choice popups, built from the flat interface widgets in the look of the game's
// cards: the country list (a carousel of flags with their names, arrows, the centred country's
// name in capitals, a close button) and the character choice (the pictures as buttons, the
// chosen one marked, a close button). Each fits its card to the window, from 640x480 to wide
// windows, and reads in English and Russian.
//
// The popups take their touches through the flat interface's event system, which each builder
// adds to the scene when it has none ("UiEvents", seeing through the scene's "UICamera"), and
// they register the flag and character pictures when that was not done yet.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace scenes {

/// Builds the country popup under root, the menu's hidden "countrySelrctorPopup" page, which
/// then carries CountrySelrctorMenuScript; the list inside it carries FlagListScript.
void buildCountryPopup(engine::Scene& scene, engine::GameObject& root);
/// Builds the character popup under root, the menu's hidden "characterSelrctorPopup" page,
/// which then carries SelectCharacterPopupScript.
void buildCharacterPopup(engine::Scene& scene, engine::GameObject& root);

/// A stage for the two popups where the menu scene does not hold them yet (pictures, tests): the
/// interface camera "UICamera" as the game scene has it, the button dispatch, the sounds, a
/// hidden "homeMenu", and the two hidden roots with their popups built, under "Menu".
void buildChoicePopupsStage(engine::Scene& scene);

}  // namespace scenes
