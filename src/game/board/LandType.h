#pragma once
// The kinds of board square.
namespace tycoon {

enum class LandType : int {
    Land = 0,       ///< colour property: bought, built on, mortgaged
    Start = 1,      ///< passing or landing pays a bonus
    Chance = 2,     ///< draws a chance card
    Chest = 3,      ///< draws a chest card
    Jail = 4,       ///< the jail; its tax is the fee for leaving
    GoToJail = 5,   ///< sends the pawn to jail
    Transport = 6,  ///< rent by the number of transports owned
    Company = 7,    ///< rent by the dice total and companies owned
    Tax = 8,        ///< the lander pays the square's tax
    Parking = 9,    ///< the lander receives the square's bonus
};

/// Whether a square of this kind can have an owner.
inline bool isOwnable(LandType t) { return t == LandType::Land || t == LandType::Transport || t == LandType::Company; }

}  // namespace tycoon
