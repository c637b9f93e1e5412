#pragma once

// The data module and the main window over a book in a temporary home, as
// the program starts them; for the tests that drive the main window.

#include "data/DtmDabrena.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/settings/Registry.h"
#include "platform/widgets/AppInfo.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridView.h"
#include "platform/widgets/DatePicker.h"
#include "tests/support/DatabaseMode.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"
#include "tests/support/Typing.h"
#include "ui/main/FormDabrena.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace testsupport {

inline const QDate kToday(2026, 12, 13);

// A book with the given rows, the data module and the main window over it.
class Fixture {
public:
    // `beforeBook` is given the data folder, made, before the book is created in it.
    explicit Fixture(const QStringList& statements = {}, bool readOnly = false,
                     const std::function<void(const QString&)>& beforeBook = {})
        : home(kToday)
    {
        widgets::AppInfo::setProgramName(QStringLiteral("DabrenaFB"));
        if (beforeBook) {
            QDir().mkpath(home.tableDir());
            beforeBook(home.tableDir());
        }
        TempHome::createBook(home.tableDir());
        if (!statements.isEmpty()) {
            db::Database database;
            database.open(TempHome::bookParams(home.tableDir()));
            for (const QString& sql : statements) database.execute(sql);
        }
        if (readOnly) testsupport::setDatabaseMode(TempHome::bookParams(home.tableDir()).database, "read_only");
        start();
    }

    ~Fixture() { stop(); }

    void start()
    {
        dm = std::make_unique<data::TDtmDabrena>(QString());
        form = std::make_unique<ui::TFormDabrena>(*dm);
    }

    // Closes the window as its close box does and ends the data module.
    void stop()
    {
        if (form) form->close();
        form.reset();
        dm.reset();
    }

    void show()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(ui::PrevTabSheet != nullptr);
    }

    int count(const QString& sql) const
    {
        int n = -1;
        db::Statement s(dm->IBDatabaseDabrena, sql);
        s.select({}, [&](const db::Row& row) { n = static_cast<int>(std::get<double>(row.front())); });
        return n;
    }

    // Shows the window, clicks the diary list's tab, appends a row with Down
    // on the last one, types `day` into its date cell digit by digit and
    // ends the typing with Enter.
    widgets::DBGridView* newDiaryListRow(const QDate& day)
    {
        show();
        clickTab(form->cxTabSheetItiran);
        widgets::DBGridView* grid = form->cxGridDiary->view();
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }))
            QTest::qFail("the diary list took no focus", __FILE__, __LINE__);
        QTest::keyClick(grid, Qt::Key_Down);
        typeToFocus(day.toString(QStringLiteral("yyyyMMdd")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return grid;
    }

    // A click on the tab of `sheet`, as the user changes tabs.
    void clickTab(QWidget* sheet) const
    {
        QTabBar* tabs = form->cxPageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(form->cxPageControl1->indexOf(sheet)).center());
    }

    QDate diaryDay() const { return dm->IBTableDiaryDATE->asDate(); }
    QDate pickerDay() const { return form->DateTimePickerDiary->date(); }

    void pick(const QDate& day)
    {
        form->DateTimePickerDiary->setDateQuietly(day);
        form->DateTimePickerDiaryCloseUp();
    }

    QString setting(const QString& section, const QString& name) const
    {
        settings::Registry r;
        if (!r.openKey(QLatin1Char('\\') + ui::TFormDabrena::settingsKey() + QLatin1Char('\\') + section, false)) return QStringLiteral("<none>");
        return r.valueExists(name) ? r.readString(name) : QStringLiteral("<none>");
    }

    TempHome home;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<data::TDtmDabrena> dm;
    std::unique_ptr<ui::TFormDabrena> form;
};

inline QString insertDay(const char* day)
{
    return QStringLiteral("INSERT INTO JPDIARY (\"DATE\") VALUES ('%1')").arg(QLatin1String(day));
}

inline QString insertLine(const char* day, const char* code, const char* text)
{
    return QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU) VALUES ('%1', '%2', '%3')")
        .arg(QLatin1String(day), QLatin1String(code), QString::fromUtf8(text));
}


}  // namespace testsupport
