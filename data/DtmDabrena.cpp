#include "data/DtmDabrena.h"

#include "data/BookBackup.h"
#include "data/DataFolders.h"
#include "data/DatabaseLogin.h"
#include "data/EmptyDay.h"
#include "data/Schema.h"
#include "data/StartupAborted.h"
#include "platform/clock/Clock.h"
#include "data/TableObjects.h"
#include "platform/db/DbError.h"
#include "platform/settings/PrivatePaths.h"

#include <QDir>
#include <QScopeGuard>

namespace data {

QString TableDir;
QString IniDir;
QDate DiaryDate;
QDate KinsenItiranDate;
TDtmDabrena* DtmDabrena = nullptr;

namespace {

const QString kFolderFatal = QStringLiteral(
    "保存先フォルダがないか、または、作成できません。\r\n正しい保存先フォルダを指定してください。\r\nプログラムを終了します。");

[[noreturn]] void fatal(const QString& text)
{
    throw StartupAborted(text);
}

std::unique_ptr<db::DataSource> makeSource(db::Table* table, const QString& name)
{
    auto source = std::make_unique<db::DataSource>(table);
    source->setObjectName(name);
    return source;
}

bool folderExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

}  // namespace

TDtmDabrena::TDtmDabrena(const QString& folderArgument, Warn warn, QObject* parent)
    : QObject(parent),
      IBTransactionDabrena(IBDatabaseDabrena.transaction()),
      m_folderArgument(folderArgument),
      m_warn(std::move(warn))
{
    setObjectName(QStringLiteral("DtmDabrena"));
    DtmDabrena = this;
    declareTables();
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

void TDtmDabrena::declareTables()
{
    // The subject tables first: the cash tables look their subjects up in them.
    IBTableDiary = makeIBTableDiary(IBDatabaseDabrena);
    IBTableKamoku = makeIBTableKamoku(IBDatabaseDabrena);
    IBTableKamokuItiran = makeIBTableKamokuItiran(IBDatabaseDabrena);
    DsrDiary = makeSource(IBTableDiary.get(), QStringLiteral("DsrDiary"));
    IBTableKinsen = makeIBTableKinsen(IBDatabaseDabrena, DsrDiary.get(), IBTableKamoku.get());
    IBTableKinsenItiran = makeIBTableKinsenItiran(IBDatabaseDabrena, IBTableKamokuItiran.get());

    db::Table& diary = *IBTableDiary;
    IBTableDiaryDATE = diary.fieldByName(QStringLiteral("DATE"));
    IBTableDiaryWEATHER = diary.fieldByName(QStringLiteral("WEATHER"));
    IBTableDiaryRECEIVED = diary.fieldByName(QStringLiteral("RECEIVED"));
    IBTableDiarySENT = diary.fieldByName(QStringLiteral("SENT"));
    IBTableDiaryDIARY = diary.fieldByName(QStringLiteral("DIARY"));
    IBTableDiaryPICTURE = diary.fieldByName(QStringLiteral("PICTURE"));
    diary.afterScroll = [this](db::Table& t) { IBTableDiaryAfterScroll(t); };
    diary.beforeScroll = [this](db::Table& t) { IBTableDiaryBeforeScroll(t); };
    diary.beforeRefresh = [this](db::Table& t) { IBTableDiaryBeforeScroll(t); };
    diary.beforeCancel = [this](db::Table&) { m_diaryCancelling = true; };
    diary.afterCancel = [this](db::Table&) { m_diaryCancelling = false; };
    diary.setDuplicateKeyMessage(
        QStringLiteral("この日付の日記はすでにあります。\r\n別の日付を入力するか、取り消してください。"));
    const QString conflict = QStringLiteral(
        "は、他のユーザーが先に変更しました。\r\n入力した内容はまだ保存されていません。"
        "もう一度保存するとこの内容で上書きし、取り消すと先の変更を表示します。");
    diary.setConflictMessage(QStringLiteral("この日の日記") + conflict);

    IBTableKamokuCODE = IBTableKamoku->fieldByName(QStringLiteral("CODE"));
    IBTableKamoku->setDuplicateKeyMessage(
        QStringLiteral("このコードの科目はすでにあります。\r\n別のコードを入力するか、取り消してください。"));
    IBTableKamokuKAMOKU = IBTableKamoku->fieldByName(QStringLiteral("KAMOKU"));
    IBStringField1 = IBTableKamokuItiran->fieldByName(QStringLiteral("CODE"));
    IBStringField2 = IBTableKamokuItiran->fieldByName(QStringLiteral("KAMOKU"));

    db::Table& kinsen = *IBTableKinsen;
    DateField1 = kinsen.fieldByName(QStringLiteral("DATE"));
    IBStringField3 = kinsen.fieldByName(QStringLiteral("CODE"));
    WideStringField1 = kinsen.fieldByName(QStringLiteral("KAMOKU"));
    IBStringField4 = kinsen.fieldByName(QStringLiteral("TEKIYOU"));
    FloatField1 = kinsen.fieldByName(QStringLiteral("NYUUKIN"));
    FloatField2 = kinsen.fieldByName(QStringLiteral("SHUKKIN"));
    FloatField3 = kinsen.fieldByName(QStringLiteral("ZANDAKA"));
    const QString lineConflict = QStringLiteral("この金銭の行") + conflict;
    kinsen.setConflictMessage(lineConflict);
    kinsen.afterScroll = [this](db::Table& t) { IBTableKinsenAfterScroll(t); };
    kinsen.beforeScroll = [this](db::Table& t) { IBTableKinsenBeforeScroll(t); };
    kinsen.beforeInsert = [this](db::Table& t) { IBTableKinsenBeforeScroll(t); };
    kinsen.beforeCancel = [this](db::Table& t) { IBTableKinsenBeforeCancel(t); };

    db::Table& itiran = *IBTableKinsenItiran;
    IBTableKinsenItiranDATE = itiran.fieldByName(QStringLiteral("DATE"));
    IBTableKinsenItiranCODE = itiran.fieldByName(QStringLiteral("CODE"));
    IBTableKinsenItiranKAMOKU = itiran.fieldByName(QStringLiteral("KAMOKU"));
    IBTableKinsenItiranNYUUKIN = itiran.fieldByName(QStringLiteral("NYUUKIN"));
    IBTableKinsenItiranTEKIYOU = itiran.fieldByName(QStringLiteral("TEKIYOU"));
    IBTableKinsenItiranSHUKKIN = itiran.fieldByName(QStringLiteral("SHUKKIN"));
    IBTableKinsenItiranZANDAKA = itiran.fieldByName(QStringLiteral("ZANDAKA"));
    itiran.setConflictMessage(lineConflict);
    itiran.beforeScroll = [this](db::Table& t) { IBTableKinsenItiranBeforeScroll(t); };
    itiran.beforeInsert = [this](db::Table& t) { IBTableKinsenItiranBeforeScroll(t); };
    itiran.beforeCancel = [this](db::Table& t) { IBTableKinsenItiranBeforeCancel(t); };

    DsrKinsen = makeSource(IBTableKinsen.get(), QStringLiteral("DsrKinsen"));
    DsrKamonku = makeSource(IBTableKamoku.get(), QStringLiteral("DsrKamonku"));
    DsrKinsenItiran = makeSource(IBTableKinsenItiran.get(), QStringLiteral("DsrKinsenItiran"));
    DsrKamokuItiran = makeSource(IBTableKamokuItiran.get(), QStringLiteral("DsrKamokuItiran"));
}

QString TDtmDabrena::bookFor(const QString& folderArgument)
{
    const QString folder = folderArgument.isEmpty() ? DataFolders::defaultTableDir() : folderArgument;
    return folder + QLatin1Char('/') + Schema::kDatabaseFileName;
}

void TDtmDabrena::DataModuleCreate()
{
    IBDatabaseDabrena.close();

    KinsenItiranDate = platform::Clock::today();
    DiaryDate = platform::Clock::today();

    if (const QString why = DataFolders::homeMissing(); !why.isEmpty()) fatal(why + QStringLiteral("\r\n終了します。"));
    TableDir = DataFolders::defaultTableDir();
    IniDir = DataFolders::defaultIniDir();

    if (!folderExists(TableDir) && !settings::PrivatePaths::makeFolder(TableDir)) {
        if (m_warn) m_warn(QStringLiteral("ディレクトリーを作成できませんでした。"));
    }

    QString bookFolder = TableDir;
    if (db::Database::namesServer(m_folderArgument)) {
        // A folder on a server ("host/port:/path"), which the server checks;
        // the local files (the description list) stay in the local data folder.
        bookFolder = m_folderArgument;
    } else if (!m_folderArgument.isEmpty()) {
        if (!folderExists(m_folderArgument) && !settings::PrivatePaths::makeFolder(m_folderArgument)) fatal(kFolderFatal);
        TableDir = bookFolder = m_folderArgument;
    } else if (!folderExists(TableDir) && !settings::PrivatePaths::makeFolder(TableDir)) {
        fatal(kFolderFatal);
    }

    // The folder is taken as given: a trailing separator stays.
    m_databaseName = bookFor(bookFolder);
    AllTableSQLOpen();
}

void TDtmDabrena::AllTableSQLOpen()
{
    try {
        IBDatabaseDabrena.open(DatabaseLogin::params(m_databaseName));
    } catch (const db::DbError& e) {
        if (e.isLoginRefused()) {
            // The password itself is never shown: only where it is set.
            fatal(QStringLiteral("データベースのサーバーがユーザー名 %1 かパスワードを受け付けませんでした。\r\n"
                                 "パスワードは環境変数 ISC_PASSWORD か、設定 %2 の値 %3 で指定します。\r\n終了します。")
                      .arg(DatabaseLogin::userName(), DatabaseLogin::kSettingsKey, DatabaseLogin::kPasswordValue));
        }
        if (QFileInfo::exists(BookBackup::restoringPath(m_databaseName)) && DataFolders::bookInUse(m_databaseName)) {
            fatal(QStringLiteral("データベースをバックアップから戻しているところです。\r\n"
                                 "戻し終えてから、もう一度起動してください。\r\n終了します。"));
        }
        fatal(QStringLiteral("データベースをオープンできませんでした。\r\n終了します。"));
    }

    // A backup or restore killed before it ended left its file: nobody else
    // can be writing it while this program holds the book.
    if (!db::Database::namesServer(m_databaseName))
        BookBackup::removeLeftovers(m_databaseName, BookBackup::folderFor(m_databaseName));

    try {
        IBTableDiary->open();
    } catch (const db::DbError&) {
        fatal(QStringLiteral("”だぶれな”のデータテーブルが開けません。"));
    }

    IBTableKamoku->open();
    IBTableKinsen->open();
    IBTableKamokuItiran->open();
    // The cash list, every line of the book, is read while the window is
    // made and shown, on a connection and a thread of its own, and taken when
    // the list is first shown or used: the start reads what the first screen
    // shows.
    IBTableKinsenItiran->prefetch();
}

void TDtmDabrena::openCashList()
{
    if (!IBTableKinsenItiran->isActive()) IBTableKinsenItiran->open();
}

void TDtmDabrena::IBTableDiaryAfterScroll(db::Table&)
{
    const QDate date = IBTableDiaryDATE->asDate();
    emit diaryScrolled(date);
    DiaryDate = date;
}

void TDtmDabrena::IBTableDiaryBeforeScroll(db::Table&)
{
    if (!IBTableDiary->isEditing()) return;
    // A new row that has no day yet cannot be stored: the move or cancel
    // under way drops it.
    if (isNewDiaryWithoutDate()) return;
    // A new row the user cancels is stored when it can be, and dropped when
    // the database refuses it (its day is taken).
    const bool cancelling = std::exchange(m_diaryCancelling, false);
    try {
        IBTableDiary->post();
    } catch (const db::DbError&) {
        if (!cancelling) throw;
        return;
    }
    IBTableDiary->refresh();
}

bool TDtmDabrena::DropDayIfEmpty(const QDate& day)
{
    if (DiaryDate == day) return false;
    bool gone = false;
    try {
        gone = EmptyDay::remove(IBDatabaseDabrena, day);
        IBDatabaseDabrena.transaction().commit();
    } catch (...) {
        IBDatabaseDabrena.transaction().rollback();
        throw;
    }
    if (gone) IBTableDiary->refresh();
    return gone;
}

void TDtmDabrena::RereadAfterWrite()
{
    IBTableDiary->refresh();
    IBTableKinsen->refresh();
    if (IBTableKinsenItiran->isActive()) IBTableKinsenItiran->refresh();
}

void TDtmDabrena::IBTableKinsenAfterScroll(db::Table&)
{
    // The cash list's line, not the day's: the cash list was last left there.
    KinsenItiranDate = IBTableKinsenItiran->currentRow() >= 0 ? IBTableKinsenItiranDATE->asDate() : QDate();
}

namespace {

// A line being entered is stored before the table moves on or makes another:
// a new line is never thrown away (its placeholders come from the cancel
// handlers).
void postAndRefresh(db::Table& table)
{
    if (!table.isEditing()) return;
    table.post();
    table.refresh();
}

bool isEmptyText(const db::Field& field)
{
    return field.isNull() || field.asString().trimmed().isEmpty();
}

const QString kPlaceholderCode = QStringLiteral("----");

// Drops the pending row with nothing trying to store it on its way out.
void dropPending(db::Table& table)
{
    if (!table.isEditing()) return;
    const db::Table::Event before = std::exchange(table.beforeScroll, nullptr);
    const db::Table::Event cancelling = std::exchange(table.beforeCancel, nullptr);
    const auto restore = qScopeGuard([&] {
        table.beforeScroll = before;
        table.beforeCancel = cancelling;
    });
    table.cancel();
}

}  // namespace

void TDtmDabrena::IBTableKinsenBeforeScroll(db::Table&)
{
    postAndRefresh(*IBTableKinsen);
}

void TDtmDabrena::IBTableKinsenItiranBeforeScroll(db::Table&)
{
    postAndRefresh(*IBTableKinsenItiran);
}

void TDtmDabrena::IBTableKinsenBeforeCancel(db::Table&)
{
    if (isEmptyText(*IBStringField3)) IBStringField3->setAsString(kPlaceholderCode);
}

void TDtmDabrena::IBTableKinsenItiranBeforeCancel(db::Table&)
{
    if (IBTableKinsenItiranDATE->isNull()) IBTableKinsenItiranDATE->setAsDate(platform::Clock::today());
    if (isEmptyText(*IBTableKinsenItiranCODE)) IBTableKinsenItiranCODE->setAsString(kPlaceholderCode);
}

bool TDtmDabrena::isNewDiaryWithoutDate() const
{
    return IBTableDiary->state() == db::DataSetState::Insert && IBTableDiaryDATE->isNull();
}

void TDtmDabrena::CancelDiaryWithoutPosting()
{
    dropPending(*IBTableDiary);
}

std::vector<db::Table*> TDtmDabrena::tables() const
{
    return {IBTableDiary.get(), IBTableKinsen.get(), IBTableKamoku.get(), IBTableKinsenItiran.get(),
            IBTableKamokuItiran.get()};
}

void TDtmDabrena::PostPending()
{
    if (isNewDiaryWithoutDate()) CancelDiaryWithoutPosting();
    for (db::Table* t : tables()) {
        if (t->isEditing()) t->post();
    }
}

void TDtmDabrena::PostOrDropPending()
{
    // The diary last: dropping its row moves the day's lines, which would
    // settle a pending line of theirs on the way.
    for (db::Table* t : {IBTableKinsen.get(), IBTableKinsenItiran.get(), IBTableKamoku.get(),
                         IBTableKamokuItiran.get(), IBTableDiary.get()}) {
        if (!t->isEditing()) continue;
        if (t != IBTableDiary.get() || !isNewDiaryWithoutDate()) {
            try {
                t->post();
                continue;
            } catch (const db::DbError&) {
                // Refused: what a cancel does comes next.
            }
            try {
                // A new cash line is stored as a cancel stores it, with its placeholders.
                t->cancel();
                if (!t->isEditing()) continue;
            } catch (const db::DbError&) {
                // Dropped below: nobody is there to correct it.
            }
        }
        dropPending(*t);
    }
}

}  // namespace data
