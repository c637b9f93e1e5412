/*
 * Builds db::Table objects for JPDIARY, KAMOKU and KINSEN, declaring each field's type, object
 * name, column and, for strings, a size, and then the sort column. The KINSEN table can also take
 * a lookup to a kamoku table and a master source. Each builder hands back a table that its caller
 * owns. EventRecorder appears here as well, attaching a name-recording callback to each table
 * event.
 */
#include "tests/support/DiaryTables.h"

namespace testsupport {

using db::FieldType;

std::unique_ptr<db::Table> makeDiaryTable(db::Database& database)
{
    auto t = std::make_unique<db::Table>(database, QStringLiteral("JPDIARY"));
    t->setObjectName(QStringLiteral("IBTableDiary"));
    // addField returns the new field, so required flags, labels and display formats can be chained
    // or set through a saved pointer.
    t->addField(FieldType::Date, QStringLiteral("IBTableDiaryDATE"), QStringLiteral("DATE"))
        ->setRequired(true);
    t->addField(FieldType::String, QStringLiteral("IBTableDiaryWEATHER"), QStringLiteral("WEATHER"), 160);
    t->addField(FieldType::String, QStringLiteral("IBTableDiaryRECEIVED"), QStringLiteral("RECEIVED"), 320);
    t->addField(FieldType::String, QStringLiteral("IBTableDiarySENT"), QStringLiteral("SENT"), 320);
    t->addField(FieldType::Memo, QStringLiteral("IBTableDiaryDIARY"), QStringLiteral("DIARY"));
    t->addField(FieldType::Blob, QStringLiteral("IBTableDiaryPICTURE"), QStringLiteral("PICTURE"));
    // Rows come back sorted by DATE.
    t->setOrderBy({QStringLiteral("DATE")});
    return t;
}

std::unique_ptr<db::Table> makeKamokuTable(db::Database& database)
{
    auto t = std::make_unique<db::Table>(database, QStringLiteral("KAMOKU"));
    t->addField(FieldType::FixedChar, QStringLiteral("IBTableKamokuCODE"), QStringLiteral("CODE"), 16)
        ->setRequired(true);
    t->addField(FieldType::String, QStringLiteral("IBTableKamokuKAMOKU"), QStringLiteral("KAMOKU"), 80)
        ->setRequired(true);
    t->setOrderBy({QStringLiteral("CODE")});
    return t;
}

std::unique_ptr<db::Table> makeKinsenTable(db::Database& database, db::DataSource* master,
                                           db::Table* kamoku)
{
    auto t = std::make_unique<db::Table>(database, QStringLiteral("KINSEN"));
    auto* date = t->addField(FieldType::Date, QStringLiteral("DateField1"), QStringLiteral("DATE"));
    date->setRequired(true);
    date->setDisplayLabel(QStringLiteral("年月日"));
    auto* code = t->addField(FieldType::FixedChar, QStringLiteral("IBStringField3"), QStringLiteral("CODE"), 16);
    code->setRequired(true);
    code->setDisplayLabel(QStringLiteral("コード"));
    // Without a kamoku table no lookup field is added, so the table has one field fewer and no
    // KAMOKU column to show.
    if (kamoku) {
        t->addLookupField(QStringLiteral("WideStringField1"), QStringLiteral("KAMOKU"), 20,
                          QStringLiteral("CODE"), kamoku, QStringLiteral("CODE"), QStringLiteral("KAMOKU"))
            ->setDisplayLabel(QStringLiteral("勘定科目"));
    }
    t->addField(FieldType::String, QStringLiteral("IBStringField4"), QStringLiteral("TEKIYOU"), 120);
    // The three Float columns share the "#,###" display format.
    t->addField(FieldType::Float, QStringLiteral("FloatField1"), QStringLiteral("NYUUKIN"))
        ->setDisplayFormat(QStringLiteral("#,###"));
    t->addField(FieldType::Float, QStringLiteral("FloatField2"), QStringLiteral("SHUKKIN"))
        ->setDisplayFormat(QStringLiteral("#,###"));
    t->addField(FieldType::Float, QStringLiteral("FloatField3"), QStringLiteral("ZANDAKA"))
        ->setDisplayFormat(QStringLiteral("#,###"));
    t->setOrderBy({QStringLiteral("DATE")});
    // The master link is set only after the fields and order exist; with no master the table shows
    // all its rows.
    if (master) t->setMaster(master, QStringLiteral("DATE"), QStringLiteral("DATE"));
    return t;
}

EventRecorder::EventRecorder(db::Table& table)
{
    // Assigning to each Event replaces any handler already set. The lambda keeps this, so the
    // recorder must outlive any event the table runs.
    auto bind = [this](db::Table::Event& e, const char* name) {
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
    // Hands over the names recorded so far and leaves the list empty, so each call gives only the
    // events since the previous one.
    return std::exchange(m_events, {});
}

}  // namespace testsupport
