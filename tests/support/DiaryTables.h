#pragma once

#include "platform/db/Table.h"

#include <QStringList>

#include <memory>

namespace testsupport {

// Table objects over the daybook tables with the fields the program declares,
// for tests of the layer below the data module.
std::unique_ptr<db::Table> makeDiaryTable(db::Database& database);
std::unique_ptr<db::Table> makeKamokuTable(db::Database& database);
// A cash table; with a master it shows the master day's lines, with a subject
// table it carries the 20-character KAMOKU lookup.
std::unique_ptr<db::Table> makeKinsenTable(db::Database& database, db::DataSource* master,
                                           db::Table* kamoku);

// Records every event a table runs, in order.
class EventRecorder {
public:
    explicit EventRecorder(db::Table& table);
    QStringList take();

private:
    QStringList m_events;
};

}  // namespace testsupport
