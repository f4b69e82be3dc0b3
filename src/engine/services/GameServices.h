#pragma once
// The game-services provider of one engine: signing in, achievements, leaderboards and their
// screens.
//
// A front end installs the provider it has; until then every engine has the local stand-in,
// which keeps this machine's achievements and best scores in the preferences store. Signing in
// always succeeds there (at the next poll, as a provider answers between frames), and its
// screens and its notice of an unlock are whatever the front end hands it (the game's own
// pages); with none, nothing shows and nothing fails.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class PrefsStore;

class GameServicesProvider {
public:
    enum class SignIn { Succeeded, Refused };

    virtual ~GameServicesProvider() = default;
    /// Starts a sign-in; done is called from a later poll().
    virtual void signIn(std::function<void(SignIn)> done) = 0;
    virtual bool isSignedIn() const = 0;
    /// Unlocks the achievement of that id; done(true) once it is unlocked (also when it already
    /// was), done(false) when the provider refused it. Called from a later poll().
    virtual void unlockAchievement(const std::string& id, std::function<void(bool)> done) = 0;
    virtual void submitScore(const std::string& leaderboardId, long long score) = 0;
    virtual void showLeaderboards() = 0;
    virtual void showAchievements() = 0;
    /// The name shown for this device's player where the provider has no account of its own.
    virtual void setPlayerName(const std::string& /*name*/) {}
    /// Delivers the provider's answers; the front end calls it once a frame.
    virtual void poll() = 0;
};

/// The provider of an engine without one: this machine's own records.
class LocalGameServices : public GameServicesProvider {
public:
    /// A leaderboard keeps this many best scores.
    static constexpr int kTableSize = 10;
    struct Entry {
        long long score = 0;
        std::string name;
        std::string date;  ///< "2026-12-25"
    };
    /// What the local screens are asked to show.
    enum class Screen { Leaderboards, Achievements };
    struct Presenter {
        std::function<void(Screen)> show;
        /// An achievement newly unlocked.
        std::function<void(const std::string& id)> unlocked;
    };

    explicit LocalGameServices(Engine& engine) : engine_(engine) {}

    void signIn(std::function<void(SignIn)> done) override;
    bool isSignedIn() const override { return signedIn_; }
    void unlockAchievement(const std::string& id, std::function<void(bool)> done) override;
    void submitScore(const std::string& leaderboardId, long long score) override;
    void showLeaderboards() override;
    void showAchievements() override;
    void setPlayerName(const std::string& name) override { playerName_ = name; }
    void poll() override;

    /// The day an unlock or a score is kept with ("2026-12-25"): the device's date, unless a
    /// program that must draw the same picture on any day names one.
    std::function<std::string()> today;

    /// The screens of the scene that shows them (empty functions: none).
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    /// The day the achievement was unlocked here ("2026-12-25"), empty when it was not.
    std::string unlockedOn(const std::string& id) const;
    /// The board's best scores, best first.
    std::vector<Entry> leaderboard(const std::string& leaderboardId) const;

    /// The keys of its records in the preferences store.
    static std::string achievementKey(const std::string& id) { return "local_services_achievement_" + id; }
    static std::string leaderboardKey(const std::string& id) { return "local_services_leaderboard_" + id; }

private:
    PrefsStore& prefs() const;
    Engine& engine_;
    bool signedIn_ = false;
    std::string playerName_;
    std::vector<std::function<void()>> answers_;
    Presenter presenter_;
};

/// The engine's game-services provider (an engine subsystem).
class GameServices {
public:
    explicit GameServices(Engine& engine);
    static GameServices& of(Engine& engine);
    static GameServices& current();

    GameServicesProvider& provider() { return *provider_; }
    /// The local stand-in when it is the provider, else null.
    LocalGameServices* local() { return dynamic_cast<LocalGameServices*>(provider_.get()); }
    /// Replaces the provider (null: the local stand-in again).
    void install(std::unique_ptr<GameServicesProvider> provider);

private:
    Engine& engine_;
    std::unique_ptr<GameServicesProvider> provider_;
};

}  // namespace engine
