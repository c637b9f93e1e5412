/*
 * A minimal main window that summarises the open book in a centred label. It redraws the label
 * with a new date each time the data module reports a diary scroll, and it posts pending edits
 * before it lets itself close.
 */
#include "app/PlaceholderMainWindow.h"

#include "data/DtmDabrena.h"
#include "platform/db/DbError.h"
#include "platform/widgets/Dialogs.h"

#include <QCloseEvent>
#include <QLabel>

namespace app {

PlaceholderMainWindow::PlaceholderMainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormDabrena"));
    setWindowTitle(QStringLiteral("だぶれなFB（Unicode版）"));
    resize(790, 630);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LabelSummary"));
    m_summary->setAlignment(Qt::AlignCenter);
    m_summary->setFont(QFont(QStringLiteral("Meiryo UI"), 12));
    setCentralWidget(m_summary);
    // The signal is connected before the first showDay call, so the label is filled at once from
    // data::DiaryDate and kept current after that.
    connect(data::DtmDabrena, &data::TDtmDabrena::diaryScrolled, this, &PlaceholderMainWindow::showDay);
    showDay(data::DiaryDate);
}

void PlaceholderMainWindow::showDay(const QDate& date)
{
    const data::TDtmDabrena& dm = *data::DtmDabrena;
    // Each call reads the database name and both record counts afresh.
    m_summary->setText(QStringLiteral("データベース: %1\n日記 %2 日分、金銭 %3 行\n%4")
                           .arg(dm.databaseName())
                           .arg(dm.IBTableDiary->recordCount())
                           .arg(dm.IBTableKinsenItiran->recordCount())
                           .arg(date.toString(QStringLiteral("yyyy年MM月dd日"))));
}

void PlaceholderMainWindow::closeEvent(QCloseEvent* event)
{
    data::TDtmDabrena& dm = *data::DtmDabrena;
    try {
        // The three tables are posted in turn; a failure stops the loop, so any table after it
        // stays in edit.
        for (db::Table* table : {dm.IBTableDiary.get(), dm.IBTableKinsen.get(), dm.IBTableKamoku.get()}) {
            if (table->isEditing()) table->post();
        }
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
        // Ignoring the event keeps the window open, so the user can correct what failed to post.
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace app
