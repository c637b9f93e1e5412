// The program, typing into a day and then killed before anything is stored:
// the helper of the draft tests. `new` adds a cash line, `change` changes the
// day's first line; in both the weather and the diary text are typed and the
// last cell's editor is left open. HOME is the test's.

#include "app/Startup.h"
#include "components/CapNavi/CaptionDBNavi.h"
#include "data/BookDraft.h"
#include "data/DtmDabrena.h"
#include "platform/clock/Clock.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridView.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/NavButton.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "tests/support/Typing.h"
#include "ui/main/FormDabrena.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdlib>

namespace {

// Moving to the cell hands over what the cell before it holds; the last one
// stays in its open editor.
void typeIntoCell(widgets::DBGrid* grid, const QString& column, const QString& text)
{
    widgets::DBGridView* view = grid->view();
    const QModelIndex cell = view->currentIndex().siblingAtColumn(grid->columnIndex(column));
    view->setCurrentIndex(cell);
    view->edit(cell);
    QWidget* editor = view->indexWidget(cell);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    testsupport::typeText(editor, text);
}

void typeAndDie(bool newLine)
{
    ui::TFormDabrena& form = *ui::FormDabrena;
    form.DateTimePickerDiary->setDateQuietly(QDate(2026, 12, 1));
    form.DateTimePickerDiaryCloseUp();
    form.DBRetEditOtenki->setFocus();
    testsupport::typeText(form.DBRetEditOtenki, QStringLiteral("小雨のち晴れ"));
    form.DBMemoDiary->setFocus();
    testsupport::typeText(form.DBMemoDiary, QStringLiteral("朝から雨。"));
    QTest::keyClick(form.DBMemoDiary, Qt::Key_Return);
    testsupport::typeText(form.DBMemoDiary, QStringLiteral("午後は晴れた。"));
    widgets::DBGrid* grid = form.cxGridKinsen;
    grid->setFocus();
    if (newLine) {
        QTest::mouseClick(form.CaptionDBNavi5->button(widgets::NavigateBtn::Insert), Qt::LeftButton);
        typeIntoCell(grid, QStringLiteral("cxGridKinsenDBTableView1Code"), QStringLiteral("200"));
        typeIntoCell(grid, QStringLiteral("cxGridKinsenDBTableView1Syukkin"), QStringLiteral("1500"));
        typeIntoCell(grid, QStringLiteral("cxGridKinsenDBTableView1Tekiyou"), QStringLiteral("傘"));
    } else {
        typeIntoCell(grid, QStringLiteral("cxGridKinsenDBTableView1Tekiyou"), QStringLiteral("食パン"));
    }
    const QString draft = data::BookDraft::fileFor(data::TableDir);
    if (!QTest::qWaitFor([&] { return QFile::exists(draft); }, 20000)) std::exit(3);
    std::raise(SIGKILL);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::Clock::setToday(QDate(2026, 12, 13));
    const bool newLine = application.arguments().value(1) == QLatin1String("new");
    auto* timer = new QTimer(&application);
    QObject::connect(timer, &QTimer::timeout, [timer, newLine] {
        if (!ui::FormDabrena || !ui::PrevTabSheet) return;
        timer->stop();
        typeAndDie(newLine);
    });
    timer->start(10);
    return app::Startup::run({QStringLiteral("DabrenaFB")});
}
