#pragma once
// The colours of the game scene's look. The eight colour groups come from the board file; the
// seats' colours and the board's materials are chosen here. Seats and groups keep to the
// Okabe-Ito set, whose colours stay apart for the common kinds of colour blindness; the seats
// also differ in lightness and every seat has a pawn of its own shape, so no seat is told from
// another by hue alone.
#include <array>

#include <glm/glm.hpp>

namespace scenes::palette {

/// The four seats: vermillion, blue, yellow, reddish purple.
inline constexpr std::array<glm::vec4, 4> kSeats = {
    glm::vec4(0.835f, 0.369f, 0.0f, 1.0f),
    glm::vec4(0.0f, 0.447f, 0.698f, 1.0f),
    glm::vec4(0.941f, 0.894f, 0.259f, 1.0f),
    glm::vec4(0.800f, 0.475f, 0.655f, 1.0f),
};

inline constexpr glm::vec4 kBackground{0.086f, 0.102f, 0.133f, 1.0f};  ///< the table the board lies on
inline constexpr glm::vec4 kFrame{0.251f, 0.161f, 0.102f, 1.0f};        ///< the board's wooden frame
inline constexpr glm::vec4 kTile{0.957f, 0.937f, 0.878f, 1.0f};         ///< the squares' card
inline constexpr glm::vec4 kCornerTile{0.929f, 0.906f, 0.839f, 1.0f};
inline constexpr glm::vec4 kInk{0.110f, 0.114f, 0.129f, 1.0f};          ///< titles
inline constexpr glm::vec4 kPriceInk{0.255f, 0.255f, 0.278f, 1.0f};
inline constexpr glm::vec4 kChanceInk{0.902f, 0.624f, 0.0f, 1.0f};      ///< the question mark
inline constexpr glm::vec4 kChestInk{0.0f, 0.620f, 0.451f, 1.0f};
inline constexpr glm::vec4 kTaxInk{0.835f, 0.369f, 0.0f, 1.0f};
inline constexpr glm::vec4 kTransportInk{0.0f, 0.447f, 0.698f, 1.0f};
inline constexpr glm::vec4 kCompanyInk{0.337f, 0.706f, 0.914f, 1.0f};
inline constexpr glm::vec4 kFeltPrint{0.188f, 0.431f, 0.294f, 1.0f};   ///< the name on the dice table
// Darker than every group's band, so a house shows on any band (the green one included).
inline constexpr glm::vec4 kHouse{0.047f, 0.361f, 0.176f, 1.0f};
inline constexpr glm::vec4 kHotel{0.651f, 0.090f, 0.086f, 1.0f};
inline constexpr glm::vec4 kRoof{0.380f, 0.216f, 0.149f, 1.0f};
inline constexpr glm::vec4 kMortgage{0.200f, 0.212f, 0.239f, 1.0f};
inline constexpr glm::vec4 kMortgageHatch{0.925f, 0.925f, 0.925f, 1.0f};

// The interface.
inline constexpr glm::vec4 kPanel{0.078f, 0.098f, 0.137f, 1.0f};
inline constexpr glm::vec4 kPanelEdge{0.259f, 0.290f, 0.349f, 1.0f};
inline constexpr glm::vec4 kPanelText{0.925f, 0.933f, 0.949f, 1.0f};
inline constexpr glm::vec4 kPanelDim{0.604f, 0.635f, 0.690f, 1.0f};
inline constexpr glm::vec4 kBankrupt{0.902f, 0.294f, 0.247f, 1.0f};

}  // namespace scenes::palette
