/*
 * Records a db::Table's events by name. The constructor gives each of fifteen event callbacks a
 * lambda that appends its name to m_events, and take() returns the list and empties it.
 */
#include "tests/support/EventRecorder.h"

namespace testsupport {

EventRecorder::EventRecorder(db::Table& table)
{
    auto bind = [this](db::Table::Event& e, const char* name) {
        // Assigning replaces whatever handler the table had for that event, and this is captured
        // by pointer.
        e = [this, name](db::Table&) { m_events << QString::fromLatin1(name); };
    };
    bind(table.afterOpen, "afterOpen");
    bind(table.beforeScroll, "beforeScroll");
    bind(table.afterScroll, "afterScroll");
    bind(table.beforeInsert, "beforeInsert");
    bind(table.afterInsert, "afterInsert");
    bind(table.beforeEdit, "beforeEdit");
    bind(table.afterEdit, "afterEdit");
    bind(table.beforePost, "beforePost");
    bind(table.afterPost, "afterPost");
    bind(table.beforeCancel, "beforeCancel");
    bind(table.afterCancel, "afterCancel");
    bind(table.beforeDelete, "beforeDelete");
    bind(table.afterDelete, "afterDelete");
    bind(table.beforeRefresh, "beforeRefresh");
    bind(table.afterRefresh, "afterRefresh");
}

QStringList EventRecorder::take()
{
    return std::exchange(m_events, {});
}

}  // namespace testsupport
