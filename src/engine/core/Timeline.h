#pragma once
// A list of named events at fixed times, played on game time from the moment the component is
// enabled; each event calls the method of that name on the object's components. It stands in
// for the events marked in an authored animation.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Timeline : public Component {
public:
    struct Event {
        float time;          ///< game seconds after the start
        std::string method;  ///< called on every component of this object that answers
    };

    std::vector<Event> events;  ///< in any order
    float length = 0;           ///< seconds the timeline plays (at least its last event)

    void onEnable() override;
    void onDisable() override;
    /// True while the timeline has events left to play.
    bool playing() const { return !handle_.done(); }

private:
    Routine play();
    RoutineHandle handle_;
};

}  // namespace engine
