#pragma once

#include "platform/db/Table.h"

#include <QStringList>

namespace testsupport {

// Records every event a table runs, in order.
class EventRecorder {
public:
    explicit EventRecorder(db::Table& table);
    QStringList take();

private:
    QStringList m_events;
};

}  // namespace testsupport
