#pragma once

#include <QDate>

namespace platform {

// The one source of "today" for the whole program, so that tests can fix the day.
class Clock {
public:
    static QDate today();

    // Makes today() answer `date` until reset(); an invalid date resets.
    static void setToday(const QDate& date);
    static void reset() { setToday(QDate()); }
};

}  // namespace platform
