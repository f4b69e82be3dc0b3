#pragma once
// The statistics page of the menu: the twelve lifetime statistics, the solo and online win
// percentages and the rating points and rank, kept current every second while the page shows;
// a rewarded video resets the statistics (the reset comes as the video starts).
#include <string>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}

namespace tycoon {

class ScoresScript : public engine::Component {
public:
    // Each text is optional: a missing one is left out.
    engine::TextMesh* PlayedSoloGames = nullptr;
    engine::TextMesh* WonSoloGames = nullptr;
    engine::TextMesh* PlayedOnlineGames = nullptr;
    engine::TextMesh* WonOnlineGames = nullptr;
    engine::TextMesh* MaxNetWorth = nullptr;
    engine::TextMesh* MaxCash = nullptr;
    engine::TextMesh* MaxLandsCount = nullptr;
    engine::TextMesh* MaxKarvoniesCount = nullptr;
    engine::TextMesh* MaxHousesCount = nullptr;
    engine::TextMesh* MaxHotelsCount = nullptr;
    engine::TextMesh* MaxTransportsCount = nullptr;
    engine::TextMesh* MaxCompaniesCount = nullptr;
    engine::TextMesh* soloWinPercentage = nullptr;
    engine::TextMesh* onlineWinPercentage = nullptr;
    engine::TextMesh* points = nullptr;  ///< the rating points
    engine::TextMesh* rank = nullptr;

    /// won of played as a whole percentage ("33%"), a half going to the even neighbour; "0%"
    /// when none was played.
    static std::string winPercentage(int won, int played);

    ScoresScript();
    void onEnable() override;
    void onDisable() override;
    /// "StatisticsMenu_ResetButton": a rewarded video, whose reward is the reset.
    void update() override;
    void updateView();
    /// Every statistic back to 0.
    void doStatisticsReset();
};

}  // namespace tycoon
