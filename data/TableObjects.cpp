/*
 * Builds each table object of the data module from a few small helpers. makeTable creates a
 * db::Table over a database table and names it; addField registers each field, and required and
 * labelled adjust it and hand it back so the calls nest. makeKamoku serves both subject tables,
 * which differ only in their object and field names. The two cash tables both read KINSEN and show
 * each line's subject through a lookup into the subject table passed in. Only the cash lines of
 * the diary window can be tied to a master source, which limits them to the master's day.
 */
#include "data/TableObjects.h"

#include "platform/db/Database.h"

namespace data {

namespace {

using db::FieldType;

// The lookup keeps the platform's default text size: longer subjects show cut to 20.
constexpr int kLookupSize = 20;

// Every maker below goes through here, so each table object carries the name of the data module
// member it becomes.
std::unique_ptr<db::Table> makeTable(db::Database& database, const QString& objectName, const QString& tableName)
{
    auto table = std::make_unique<db::Table>(database, tableName);
    table->setObjectName(objectName);
    return table;
}

// Returns the same field, so it can wrap a call to addField or to required, as in
// labelled(required(addField(...)), label).
db::Field* labelled(db::Field* field, const QString& label)
{
    field->setDisplayLabel(label);
    return field;
}

// Returns the field too, so a call of addField can be wrapped in place and the field still handed
// on.
db::Field* required(db::Field* field)
{
    field->setRequired(true);
    return field;
}

// Both subject objects read the same KAMOKU table with CODE and KAMOKU required and rows ordered
// by CODE. Only their object and field names differ, so each window's source gets an object of its
// own.
std::unique_ptr<db::Table> makeKamoku(db::Database& database, const QString& objectName, const QString& codeName,
                                      const QString& kamokuName)
{
    auto t = makeTable(database, objectName, QStringLiteral("KAMOKU"));
    // CODE is a fixed 16-character field, matching the CHAR(16) column in the schema.
    required(t->addField(FieldType::FixedChar, codeName, QStringLiteral("CODE"), 16));
    required(t->addField(FieldType::String, kamokuName, QStringLiteral("KAMOKU"), 80));
    t->setOrderBy({QStringLiteral("CODE")});
    return t;
}

}  // namespace

std::unique_ptr<db::Table> makeIBTableDiary(db::Database& database)
{
    auto t = makeTable(database, QStringLiteral("IBTableDiary"), QStringLiteral("JPDIARY"));
    // DATE is the only required diary field, and it is shown with the year, month, day and
    // weekday.
    required(t->addField(FieldType::Date, QStringLiteral("IBTableDiaryDATE"), QStringLiteral("DATE")))
        ->setDisplayFormat(QStringLiteral("yyyy\"年\"mm\"月\"dd\"日 (\"ddd\")\""));
    t->addField(FieldType::String, QStringLiteral("IBTableDiaryWEATHER"), QStringLiteral("WEATHER"), 160);
    t->addField(FieldType::String, QStringLiteral("IBTableDiaryRECEIVED"), QStringLiteral("RECEIVED"), 320);
    t->addField(FieldType::String, QStringLiteral("IBTableDiarySENT"), QStringLiteral("SENT"), 320);
    // DIARY is a text blob (Memo) and PICTURE a binary blob, so neither is given a size.
    t->addField(FieldType::Memo, QStringLiteral("IBTableDiaryDIARY"), QStringLiteral("DIARY"));
    t->addField(FieldType::Blob, QStringLiteral("IBTableDiaryPICTURE"), QStringLiteral("PICTURE"));
    t->setOrderBy({QStringLiteral("DATE")});
    return t;
}

std::unique_ptr<db::Table> makeIBTableKamoku(db::Database& database)
{
    return makeKamoku(database, QStringLiteral("IBTableKamoku"), QStringLiteral("IBTableKamokuCODE"),
                      QStringLiteral("IBTableKamokuKAMOKU"));
}

std::unique_ptr<db::Table> makeIBTableKamokuItiran(db::Database& database)
{
    return makeKamoku(database, QStringLiteral("IBTableKamokuItiran"), QStringLiteral("IBStringField1"),
                      QStringLiteral("IBStringField2"));
}

// The subject field stores nothing: it takes this line's CODE, finds the same CODE in `kamoku` and
// shows that row's KAMOKU, cut to kLookupSize characters.
std::unique_ptr<db::Table> makeIBTableKinsen(db::Database& database, db::DataSource* master, db::Table* kamoku)
{
    auto t = makeTable(database, QStringLiteral("IBTableKinsen"), QStringLiteral("KINSEN"));
    labelled(required(t->addField(FieldType::Date, QStringLiteral("DateField1"), QStringLiteral("DATE"))),
             QStringLiteral("年月日"));
    labelled(required(t->addField(FieldType::FixedChar, QStringLiteral("IBStringField3"), QStringLiteral("CODE"), 16)),
             QStringLiteral("コード"));
    labelled(t->addLookupField(QStringLiteral("WideStringField1"), QStringLiteral("KAMOKU"), kLookupSize,
                               QStringLiteral("CODE"), kamoku, QStringLiteral("CODE"), QStringLiteral("KAMOKU")),
             QStringLiteral("勘定科目"));
    labelled(t->addField(FieldType::String, QStringLiteral("IBStringField4"), QStringLiteral("TEKIYOU"), 120),
             QStringLiteral("摘要"));
    labelled(t->addField(FieldType::Float, QStringLiteral("FloatField1"), QStringLiteral("NYUUKIN")),
             QStringLiteral("入金"));
    labelled(t->addField(FieldType::Float, QStringLiteral("FloatField2"), QStringLiteral("SHUKKIN")),
             QStringLiteral("出金"));
    labelled(t->addField(FieldType::Float, QStringLiteral("FloatField3"), QStringLiteral("ZANDAKA")),
             QStringLiteral("残高"));
    t->setOrderBy({QStringLiteral("DATE")});
    // With a null master the table holds every cash line, not one day's.
    if (master) t->setMaster(master, QStringLiteral("DATE"), QStringLiteral("DATE"));
    return t;
}

std::unique_ptr<db::Table> makeIBTableKinsenItiran(db::Database& database, db::Table* kamokuItiran)
{
    // Reads the same KINSEN table as IBTableKinsen but has no master, so it lists every line. Its
    // subject lookup goes to the second subject object.
    auto t = makeTable(database, QStringLiteral("IBTableKinsenItiran"), QStringLiteral("KINSEN"));
    labelled(required(t->addField(FieldType::Date, QStringLiteral("IBTableKinsenItiranDATE"), QStringLiteral("DATE"))),
             QStringLiteral("年月日"));
    labelled(required(t->addField(FieldType::FixedChar, QStringLiteral("IBTableKinsenItiranCODE"),
                                  QStringLiteral("CODE"), 16)),
             QStringLiteral("コード"));
    labelled(t->addLookupField(QStringLiteral("IBTableKinsenItiranKAMOKU"), QStringLiteral("KAMOKU"), kLookupSize,
                               QStringLiteral("CODE"), kamokuItiran, QStringLiteral("CODE"), QStringLiteral("KAMOKU")),
             QStringLiteral("勘定科目"));
    // The deposit field is declared before the description here, which is not the order
    // IBTableKinsen uses.
    labelled(t->addField(FieldType::Float, QStringLiteral("IBTableKinsenItiranNYUUKIN"), QStringLiteral("NYUUKIN")),
             QStringLiteral("入金"));
    labelled(t->addField(FieldType::String, QStringLiteral("IBTableKinsenItiranTEKIYOU"), QStringLiteral("TEKIYOU"), 120),
             QStringLiteral("摘要"));
    labelled(t->addField(FieldType::Float, QStringLiteral("IBTableKinsenItiranSHUKKIN"), QStringLiteral("SHUKKIN")),
             QStringLiteral("出金"));
    labelled(t->addField(FieldType::Float, QStringLiteral("IBTableKinsenItiranZANDAKA"), QStringLiteral("ZANDAKA")),
             QStringLiteral("残高"));
    // Ordered along DATE_NDX.
    t->setOrderBy({QStringLiteral("DATE")});
    return t;
}

}  // namespace data
