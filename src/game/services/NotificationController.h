#pragma once
// The daily reminder: a second after its scene starts, the reminder is set at most once per
// calendar day ("last_notification_date" holds the day it was last set). Where the device has
// a notification service, the reminder shows there too.
#include <string>

#include "engine/core/Component.h"

namespace tycoon {

class NotificationController : public engine::Component {
public:
    static constexpr const char* lastDateKey = "last_notification_date";

    NotificationController();
    void start() override;
    void scheduleNotification();
};

}  // namespace tycoon
