#pragma once
// The dialog that asks the player to rate the game, and the answer remembered in the
// preferences: "NO" and "Rate" end the asking for good; "Do Later" waits a few days. On a
// desktop there is no store page to open: "Rate" thanks the player and opens nothing outside.
#include <string>

namespace tycoon {

class RateUsUtil {
public:
    enum class Answer { Rate, Later, No };
    /// "rate_us_state": 0 ask, 1 never again (rated or refused).
    static constexpr const char* stateKey = "rate_us_state";
    /// "rate_us_later_day": the day number (days since 1970, local) of the last "Do Later".
    static constexpr const char* laterDayKey = "rate_us_later_day";
    static constexpr int laterDays = 3;

    /// Offers the dialog when the answers so far allow it; true when it shows.
    static bool showDialog();
    /// Whether the dialog may be offered on day today (days since 1970).
    static bool mayAsk(int today);
    /// The player's answer.
    static void answer(Answer answer);
    /// Today's day number on this machine.
    static int today();
};

}  // namespace tycoon
