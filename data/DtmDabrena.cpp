#include "data/DtmDabrena.h"

#include "data/DataFolders.h"
#include "data/DatabaseLogin.h"
#include "data/Schema.h"
#include "data/StartupAborted.h"
#include "platform/clock/Clock.h"
#include "platform/db/DbError.h"
#include "platform/widgets/Dialogs.h"

#include <QDir>

namespace data {

QString TableDir;
QString IniDir;
QDate DiaryDate;
QDate KinsenItiranDate;
TDtmDabrena* DtmDabrena = nullptr;

namespace {

using db::FieldType;

const QString kFolderFatal = QStringLiteral(
    "保存先フォルダがないか、または、作成できません。\r\n正しい保存先フォルダを指定してください。\r\nプログラムを終了します。");

[[noreturn]] void fatal(const QString& text)
{
    widgets::Dialogs::warning(text);
    throw StartupAborted();
}

bool folderExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

}  // namespace

TDtmDabrena::TDtmDabrena(const QString& folderArgument, QObject* parent)
    : QObject(parent), IBTransactionDabrena(IBDatabaseDabrena.transaction()), m_folderArgument(folderArgument)
{
    setObjectName(QStringLiteral("DtmDabrena"));
    DtmDabrena = this;
    declareTables();
    declareDataSources();
    try {
        DataModuleCreate();
    } catch (...) {
        DtmDabrena = nullptr;
        throw;
    }
}

TDtmDabrena::~TDtmDabrena()
{
    if (DtmDabrena == this) DtmDabrena = nullptr;
}

std::unique_ptr<db::Table> TDtmDabrena::makeTable(const QString& objectName, const QString& tableName)
{
    auto table = std::make_unique<db::Table>(IBDatabaseDabrena, tableName);
    table->setObjectName(objectName);
    return table;
}

void TDtmDabrena::declareTables()
{
    IBTableDiary = makeTable(QStringLiteral("IBTableDiary"), QStringLiteral("JPDIARY"));
    db::Table& diary = *IBTableDiary;
    IBTableDiaryDATE = diary.addField(FieldType::Date, QStringLiteral("IBTableDiaryDATE"), QStringLiteral("DATE"));
    IBTableDiaryDATE->setRequired(true);
    IBTableDiaryDATE->setDisplayFormat(QStringLiteral("yyyy\"年\"mm\"月\"dd\"日 (\"ddd\")\""));
    IBTableDiaryWEATHER = diary.addField(FieldType::String, QStringLiteral("IBTableDiaryWEATHER"),
                                         QStringLiteral("WEATHER"), 160);
    IBTableDiaryRECEIVED = diary.addField(FieldType::String, QStringLiteral("IBTableDiaryRECEIVED"),
                                          QStringLiteral("RECEIVED"), 320);
    IBTableDiarySENT = diary.addField(FieldType::String, QStringLiteral("IBTableDiarySENT"),
                                      QStringLiteral("SENT"), 320);
    IBTableDiaryDIARY = diary.addField(FieldType::Memo, QStringLiteral("IBTableDiaryDIARY"), QStringLiteral("DIARY"));
    IBTableDiaryPICTURE = diary.addField(FieldType::Blob, QStringLiteral("IBTableDiaryPICTURE"),
                                         QStringLiteral("PICTURE"));
    diary.setOrderBy({QStringLiteral("DATE")});
    diary.afterScroll = [this](db::Table& t) { IBTableDiaryAfterScroll(t); };
    diary.beforeScroll = [this](db::Table& t) { IBTableDiaryBeforeScroll(t); };
    diary.beforeRefresh = [this](db::Table& t) { IBTableDiaryBeforeScroll(t); };

    IBTableKamoku = makeTable(QStringLiteral("IBTableKamoku"), QStringLiteral("KAMOKU"));
    IBTableKamokuCODE = IBTableKamoku->addField(FieldType::FixedChar, QStringLiteral("IBTableKamokuCODE"),
                                                QStringLiteral("CODE"), 16);
    IBTableKamokuCODE->setRequired(true);
    IBTableKamokuKAMOKU = IBTableKamoku->addField(FieldType::String, QStringLiteral("IBTableKamokuKAMOKU"),
                                                  QStringLiteral("KAMOKU"), 80);
    IBTableKamokuKAMOKU->setRequired(true);
    IBTableKamoku->setOrderBy({QStringLiteral("CODE")});

    IBTableKamokuItiran = makeTable(QStringLiteral("IBTableKamokuItiran"), QStringLiteral("KAMOKU"));
    IBStringField1 = IBTableKamokuItiran->addField(FieldType::FixedChar, QStringLiteral("IBStringField1"),
                                                   QStringLiteral("CODE"), 16);
    IBStringField1->setRequired(true);
    IBStringField2 = IBTableKamokuItiran->addField(FieldType::String, QStringLiteral("IBStringField2"),
                                                   QStringLiteral("KAMOKU"), 80);
    IBStringField2->setRequired(true);
    IBTableKamokuItiran->setOrderBy({QStringLiteral("CODE")});

    // The lookup keeps the platform's default text size: longer subjects show cut to 20.
    constexpr int kLookupSize = 20;

    IBTableKinsen = makeTable(QStringLiteral("IBTableKinsen"), QStringLiteral("KINSEN"));
    db::Table& kinsen = *IBTableKinsen;
    DateField1 = kinsen.addField(FieldType::Date, QStringLiteral("DateField1"), QStringLiteral("DATE"));
    DateField1->setRequired(true);
    DateField1->setDisplayLabel(QStringLiteral("年月日"));
    IBStringField3 = kinsen.addField(FieldType::FixedChar, QStringLiteral("IBStringField3"), QStringLiteral("CODE"), 16);
    IBStringField3->setRequired(true);
    IBStringField3->setDisplayLabel(QStringLiteral("コード"));
    WideStringField1 = kinsen.addLookupField(QStringLiteral("WideStringField1"), QStringLiteral("KAMOKU"),
                                             kLookupSize, QStringLiteral("CODE"), IBTableKamoku.get(),
                                             QStringLiteral("CODE"), QStringLiteral("KAMOKU"));
    WideStringField1->setDisplayLabel(QStringLiteral("勘定科目"));
    IBStringField4 = kinsen.addField(FieldType::String, QStringLiteral("IBStringField4"), QStringLiteral("TEKIYOU"), 120);
    IBStringField4->setDisplayLabel(QStringLiteral("摘要"));
    FloatField1 = kinsen.addField(FieldType::Float, QStringLiteral("FloatField1"), QStringLiteral("NYUUKIN"));
    FloatField1->setDisplayLabel(QStringLiteral("入金"));
    FloatField2 = kinsen.addField(FieldType::Float, QStringLiteral("FloatField2"), QStringLiteral("SHUKKIN"));
    FloatField2->setDisplayLabel(QStringLiteral("出金"));
    FloatField3 = kinsen.addField(FieldType::Float, QStringLiteral("FloatField3"), QStringLiteral("ZANDAKA"));
    FloatField3->setDisplayLabel(QStringLiteral("残高"));
    kinsen.setOrderBy({QStringLiteral("DATE")});

    IBTableKinsenItiran = makeTable(QStringLiteral("IBTableKinsenItiran"), QStringLiteral("KINSEN"));
    db::Table& itiran = *IBTableKinsenItiran;
    IBTableKinsenItiranDATE = itiran.addField(FieldType::Date, QStringLiteral("IBTableKinsenItiranDATE"),
                                              QStringLiteral("DATE"));
    IBTableKinsenItiranDATE->setRequired(true);
    IBTableKinsenItiranDATE->setDisplayLabel(QStringLiteral("年月日"));
    IBTableKinsenItiranCODE = itiran.addField(FieldType::FixedChar, QStringLiteral("IBTableKinsenItiranCODE"),
                                              QStringLiteral("CODE"), 16);
    IBTableKinsenItiranCODE->setRequired(true);
    IBTableKinsenItiranCODE->setDisplayLabel(QStringLiteral("コード"));
    IBTableKinsenItiranKAMOKU = itiran.addLookupField(
        QStringLiteral("IBTableKinsenItiranKAMOKU"), QStringLiteral("KAMOKU"), kLookupSize, QStringLiteral("CODE"),
        IBTableKamokuItiran.get(), QStringLiteral("CODE"), QStringLiteral("KAMOKU"));
    IBTableKinsenItiranKAMOKU->setDisplayLabel(QStringLiteral("勘定科目"));
    IBTableKinsenItiranNYUUKIN = itiran.addField(FieldType::Float, QStringLiteral("IBTableKinsenItiranNYUUKIN"),
                                                 QStringLiteral("NYUUKIN"));
    IBTableKinsenItiranNYUUKIN->setDisplayLabel(QStringLiteral("入金"));
    IBTableKinsenItiranTEKIYOU = itiran.addField(FieldType::String, QStringLiteral("IBTableKinsenItiranTEKIYOU"),
                                                 QStringLiteral("TEKIYOU"), 120);
    IBTableKinsenItiranTEKIYOU->setDisplayLabel(QStringLiteral("摘要"));
    IBTableKinsenItiranSHUKKIN = itiran.addField(FieldType::Float, QStringLiteral("IBTableKinsenItiranSHUKKIN"),
                                                 QStringLiteral("SHUKKIN"));
    IBTableKinsenItiranSHUKKIN->setDisplayLabel(QStringLiteral("出金"));
    IBTableKinsenItiranZANDAKA = itiran.addField(FieldType::Float, QStringLiteral("IBTableKinsenItiranZANDAKA"),
                                                 QStringLiteral("ZANDAKA"));
    IBTableKinsenItiranZANDAKA->setDisplayLabel(QStringLiteral("残高"));
    // Ordered along DATE_NDX.
    itiran.setOrderBy({QStringLiteral("DATE")});
}

void TDtmDabrena::declareDataSources()
{
    auto source = [](db::Table* table, const QString& name) {
        auto s = std::make_unique<db::DataSource>(table);
        s->setObjectName(name);
        return s;
    };
    DsrDiary = source(IBTableDiary.get(), QStringLiteral("DsrDiary"));
    DsrKinsen = source(IBTableKinsen.get(), QStringLiteral("DsrKinsen"));
    DsrKamonku = source(IBTableKamoku.get(), QStringLiteral("DsrKamonku"));
    DsrKinsenItiran = source(IBTableKinsenItiran.get(), QStringLiteral("DsrKinsenItiran"));
    DsrKamokuItiran = source(IBTableKamokuItiran.get(), QStringLiteral("DsrKamokuItiran"));
    IBTableKinsen->setMaster(DsrDiary.get(), QStringLiteral("DATE"), QStringLiteral("DATE"));
}

void TDtmDabrena::DataModuleCreate()
{
    IBDatabaseDabrena.close();

    KinsenItiranDate = platform::Clock::today();
    DiaryDate = platform::Clock::today();

    TableDir = DataFolders::defaultTableDir();
    IniDir = DataFolders::defaultIniDir();

    if (!folderExists(TableDir) && !QDir().mkpath(TableDir)) {
        widgets::Dialogs::warning(QStringLiteral("ディレクトリーを作成できませんでした。"));
    }

    if (!m_folderArgument.isEmpty()) {
        if (!folderExists(m_folderArgument) && !QDir().mkpath(m_folderArgument)) fatal(kFolderFatal);
        TableDir = m_folderArgument;
    } else if (!folderExists(TableDir) && !QDir().mkpath(TableDir)) {
        fatal(kFolderFatal);
    }

    // The folder is taken as given: a trailing separator stays.
    m_databaseName = TableDir + QLatin1Char('/') + Schema::kDatabaseFileName;
    AllTableSQLOpen();
}

void TDtmDabrena::AllTableSQLOpen()
{
    try {
        db::ConnectionParams params;
        params.database = m_databaseName;
        params.user = DatabaseLogin::userName();
        params.password = DatabaseLogin::password();
        IBDatabaseDabrena.open(params);
    } catch (const db::DbError&) {
        fatal(QStringLiteral("データベースをオープンできませんでした。\r\n終了します。"));
    }

    try {
        IBTableDiary->open();
    } catch (const db::DbError&) {
        fatal(QStringLiteral("”だぶれな”のデータテーブルが開けません。"));
    }

    IBTableKamoku->open();
    IBTableKinsen->open();
    IBTableKamokuItiran->open();
    IBTableKinsenItiran->open();
}

void TDtmDabrena::IBTableDiaryAfterScroll(db::Table&)
{
    const QDate date = IBTableDiaryDATE->asDate();
    emit diaryScrolled(date);
    DiaryDate = date;
}

void TDtmDabrena::IBTableDiaryBeforeScroll(db::Table&)
{
    if (IBTableDiary->isEditing()) {
        IBTableDiary->post();
        IBTableDiary->refresh();
    }
}

void TDtmDabrena::CancelDiaryWithoutPosting()
{
    if (!IBTableDiary->isEditing()) return;
    const db::Table::Event handler = std::exchange(IBTableDiary->beforeScroll, nullptr);
    try {
        IBTableDiary->cancel();
    } catch (...) {
        IBTableDiary->beforeScroll = handler;
        throw;
    }
    IBTableDiary->beforeScroll = handler;
}

}  // namespace data
