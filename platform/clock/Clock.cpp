/*
 * Answers the system date unless setToday has stored a valid day in shared state.
 */
#include "platform/clock/Clock.h"

namespace platform {

namespace {
QDate g_fixedToday;
}

QDate Clock::today()
{
    return g_fixedToday.isValid() ? g_fixedToday : QDate::currentDate();
}

void Clock::setToday(const QDate& date)
{
    g_fixedToday = date;
}

}  // namespace platform
