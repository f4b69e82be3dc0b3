#pragma once
// The country list: a carousel of every flag with its name, built afresh in the language of the
// moment each time it opens, that eases the chosen country to its middle. Dragging it turns the
// name above as flags pass; where it comes to rest is the country chosen. Its arrows step to the
// next or previous country, a tap on a flag chooses that one. Every choice is stored at once.
//
// While the list is open the name-based button dispatch is locked: the list and its popup take
// their touches through the flat interface.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/input/FlatUi.h"

namespace engine {
class TextMesh;
}

namespace tycoon {

class FlagItemScript;

class FlagListScript : public engine::Component, public engine::UiDragHandler {
public:
    /// Scene data: the template item, the name of the centred country, the scrolling list whose
    /// content holds the items, and the rectangle that marks the list's middle.
    FlagItemScript* flagItemExample = nullptr;
    engine::TextMesh* countryNameText = nullptr;
    engine::UiScrollView* scrollRect = nullptr;
    engine::UiRect* centerPoint = nullptr;
    /// Below this change of the list's normalised position in 0.1 s the list counts as stopped.
    float minSpeed = 0.001f;
    /// The snap ends this close to the middle (world units: under half a pixel up to 1000 pixels
    /// high).
    static constexpr float kSnapTolerance = 0.0005f;

    FlagListScript();
    FlagListScript(const FlagListScript& other);

    /// Shown: locks the dispatch and builds the list.
    void onEnable() override;
    /// Hidden: unlocks the dispatch.
    void onDisable() override;

    void onNext();
    void onPrevous();
    void open();
    void close();
    void onBeginDrag(const engine::UiPointerEvent& event) override;
    void onEndDrag(const engine::UiPointerEvent& event) override;

    /// Builds the items: the flags in the registry's order in English, the Russian list in
    /// Russian, "Earth" first either way; then finds the stored country.
    void init();
    /// The item named by the stored country becomes current (with none, the current item stays;
    /// with no current item either, the first); its name shows and the list eases to it.
    void findCurrentItem();
    /// Shows the current country's name in capitals, ticking when it changes.
    void setText();
    /// Sizes every item by its distance from the middle; returns the nearest (the first of equal).
    FlagItemScript* setSizes();

    engine::Routine setCurrent();
    engine::Routine onDrag();
    engine::Routine waitForStop();

    FlagItemScript* currentItem() const { return currentFlagItem; }
    const std::vector<FlagItemScript*>& items() const { return flagItems; }
    bool dragging() const { return isDragging; }

private:
    void select(const std::string& country);
    void step(int by);
    void startSnap();

    FlagItemScript* currentFlagItem = nullptr;
    std::vector<FlagItemScript*> flagItems;
    bool isDragging = false;
};

}  // namespace tycoon
