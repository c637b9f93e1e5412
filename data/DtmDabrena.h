#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace data {

// Shared by the windows.
extern QString TableDir;          // data folder: DABRENA.FDB and TekiHist.items
extern QString IniDir;            // report layout folder
extern QDate DiaryDate;           // day of the current diary record
extern QDate KinsenItiranDate;    // day of the current line of the cash list

class TDtmDabrena;
// Set as soon as the data module is allocated, cleared when it goes.
extern TDtmDabrena* DtmDabrena;

// The data module: the one owner of the connection, its transaction, the five
// table objects over JPDIARY, KAMOKU and KINSEN, and the data sources the
// windows bind to.
class TDtmDabrena : public QObject {
    Q_OBJECT
public:
    // Shows a start-up warning after which the start goes on.
    using Warn = std::function<void(const QString& text)>;

    // Declares every table, field and data source, then runs DataModuleCreate.
    // `folderArgument` is the program's first argument (empty when none). A
    // fatal start-up failure throws StartupAborted with the message to show;
    // a failure to open a table after the diary throws its DbError.
    explicit TDtmDabrena(const QString& folderArgument, Warn warn = {}, QObject* parent = nullptr);
    ~TDtmDabrena() override;

    // Decides the data folders, points the connection at the database file
    // and opens everything.
    void DataModuleCreate();
    void AllTableSQLOpen();

    void IBTableDiaryAfterScroll(db::Table& dataSet);
    void IBTableDiaryBeforeScroll(db::Table& dataSet);

    // The cash lines' rules: a pending line is stored before its table moves
    // on or starts another; a new line that is cancelled is stored too, with
    // "----" for a missing code (and today for a missing date in the cash list).
    void IBTableKinsenAfterScroll(db::Table& dataSet);
    void IBTableKinsenBeforeScroll(db::Table& dataSet);
    void IBTableKinsenItiranBeforeScroll(db::Table& dataSet);
    void IBTableKinsenBeforeCancel(db::Table& dataSet);
    void IBTableKinsenItiranBeforeCancel(db::Table& dataSet);

    // Drops a pending diary record that could not be stored, without the
    // before-scroll handler trying to store it once more.
    void CancelDiaryWithoutPosting();

    // Stores every pending row of the five table objects; a new diary row
    // without its day is dropped, as it holds nothing that can be stored.
    // Throws the DbError of the first row that cannot be stored.
    void PostPending();
    // For an end that cannot wait for the user: stores each pending row that
    // can be stored, a new cash line without its code as a cancel stores it,
    // and drops what still cannot be stored.
    void PostOrDropPending();

    // Removes `day`'s diary record when it holds nothing (data::EmptyDay) and
    // the diary is not on it, and reads the diary again then; true when it did.
    bool DropDayIfEmpty(const QDate& day);

    // Reads the diary and both cash tables again after lines and days were
    // written past them, staying on the day and line they were on.
    void RereadAfterWrite();
    // Opens the cash list (IBTableKinsenItiran) unless it is open: it is
    // read in the background from the start and taken when first shown or
    // used.
    void openCashList();

    // The book a start with `folderArgument` opens, before anything is opened.
    static QString bookFor(const QString& folderArgument);
    // The file the connection opens: TableDir + "/DABRENA.FDB".
    QString databaseName() const { return m_databaseName; }

    // Declared first: goes last, after every table over it.
    db::Database IBDatabaseDabrena;
    db::Transaction& IBTransactionDabrena;

    std::unique_ptr<db::Table> IBTableDiary;
    db::Field* IBTableDiaryDATE = nullptr;
    db::Field* IBTableDiaryWEATHER = nullptr;
    db::Field* IBTableDiaryRECEIVED = nullptr;
    db::Field* IBTableDiarySENT = nullptr;
    db::Field* IBTableDiaryDIARY = nullptr;
    db::Field* IBTableDiaryPICTURE = nullptr;

    std::unique_ptr<db::Table> IBTableKamoku;
    db::Field* IBTableKamokuCODE = nullptr;
    db::Field* IBTableKamokuKAMOKU = nullptr;

    std::unique_ptr<db::Table> IBTableKinsen;
    db::Field* DateField1 = nullptr;
    db::Field* IBStringField3 = nullptr;
    db::Field* WideStringField1 = nullptr;
    db::Field* IBStringField4 = nullptr;
    db::Field* FloatField1 = nullptr;
    db::Field* FloatField2 = nullptr;
    db::Field* FloatField3 = nullptr;

    std::unique_ptr<db::Table> IBTableKamokuItiran;
    db::Field* IBStringField1 = nullptr;
    db::Field* IBStringField2 = nullptr;

    std::unique_ptr<db::Table> IBTableKinsenItiran;
    db::Field* IBTableKinsenItiranDATE = nullptr;
    db::Field* IBTableKinsenItiranCODE = nullptr;
    db::Field* IBTableKinsenItiranKAMOKU = nullptr;
    db::Field* IBTableKinsenItiranNYUUKIN = nullptr;
    db::Field* IBTableKinsenItiranTEKIYOU = nullptr;
    db::Field* IBTableKinsenItiranSHUKKIN = nullptr;
    db::Field* IBTableKinsenItiranZANDAKA = nullptr;

    // Declared after the tables: unbound before the tables go.
    std::unique_ptr<db::DataSource> DsrDiary;
    std::unique_ptr<db::DataSource> DsrKinsen;
    std::unique_ptr<db::DataSource> DsrKamonku;
    std::unique_ptr<db::DataSource> DsrKinsenItiran;
    std::unique_ptr<db::DataSource> DsrKamokuItiran;

signals:
    // The diary arrived on a record; the main window, once it exists, follows
    // with its date picker.
    void diaryScrolled(const QDate& date);

private:
    void declareTables();
    bool isNewDiaryWithoutDate() const;
    std::vector<db::Table*> tables() const;

    QString m_folderArgument;
    Warn m_warn;
    // Between the diary's before-cancel and its after-cancel.
    bool m_diaryCancelling = false;
    QString m_databaseName;
};

}  // namespace data
