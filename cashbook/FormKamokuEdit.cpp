/*
 * A dialog for editing the account subjects in place: a navigator and a grid, both bound to the
 * data module's DsrKamonku, so moving in one moves the other. The close box (through closeEvent)
 * and Esc (through reject) both end in FormClose. FormClose stores a row still being edited, then
 * re-reads the table the cash list uses; a DbError shows its message and keeps the window open.
 * The global FormKamokuEdit points at the live instance.
 */
#include "cashbook/FormKamokuEdit.h"

#include "data/DtmDabrena.h"
#include "platform/db/DbError.h"
#include "platform/widgets/Anchors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridView.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ScreenFit.h"

#include <QCloseEvent>

namespace cashbook {

// Set by the constructor; the destructor clears it only while it still points at that instance.
TFormKamokuEdit* FormKamokuEdit = nullptr;

namespace {

// A grid column bound to `field` by name, with its caption and pixel width.
widgets::DBGridColumn column(const QString& name, const QString& field, const QString& caption, int width)
{
    widgets::DBGridColumn c;
    c.name = name;
    c.fieldName = field;
    c.caption = caption;
    c.width = width;
    return c;
}

}  // namespace

TFormKamokuEdit::TFormKamokuEdit(data::TDtmDabrena& dataModule, QWidget* parent) : QDialog(parent), m_dm(dataModule)
{
    FormKamokuEdit = this;
    setObjectName(QStringLiteral("FormKamokuEdit"));
    setWindowTitle(QStringLiteral("科目修正"));
    QFont font(QStringLiteral("Meiryo UI"));
    font.setPixelSize(15);
    setFont(font);
    resize(254, 377);
    setMinimumSize(254, 377);
    setSizeGripEnabled(true);

    DBNavigator1 = new widgets::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(m_dm.DsrKamonku.get());
    DBNavigator1->setVisibleButtons({widgets::NavigateBtn::First, widgets::NavigateBtn::Prior, widgets::NavigateBtn::Next,
                                     widgets::NavigateBtn::Last, widgets::NavigateBtn::Insert, widgets::NavigateBtn::Delete,
                                     widgets::NavigateBtn::Post, widgets::NavigateBtn::Cancel});
    DBNavigator1->setHints(widgets::DBNavigator::standardHints());
    DBNavigator1->setShowHint(true);
    DBNavigator1->setGeometry(8, 8, 232, 25);

    DBGrid1 = new widgets::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->addColumn(column(QStringLiteral("DBGrid1CODE"), QStringLiteral("CODE"), QStringLiteral("コード"), 55));
    DBGrid1->addColumn(column(QStringLiteral("DBGrid1KAMOKU"), QStringLiteral("KAMOKU"), QStringLiteral("勘定科目"), 139));
    DBGrid1->setDataSource(m_dm.DsrKamonku.get());
    DBGrid1->setShowIndicator(true);
    DBGrid1->view()->setDeleteConfirmation(QStringLiteral("レコードを削除しますか？"));
    DBGrid1->setGeometry(8, 39, 233, 326);
    // Anchored on all four sides, the grid grows with the size grip while the navigator keeps its
    // place.
    widgets::setAnchors(DBGrid1, widgets::Anchor::Left | widgets::Anchor::Top | widgets::Anchor::Right
                                     | widgets::Anchor::Bottom);

    widgets::centreOnScreen(*this);
}

TFormKamokuEdit::~TFormKamokuEdit()
{
    if (FormKamokuEdit == this) FormKamokuEdit = nullptr;
}

bool TFormKamokuEdit::FormClose()
{
    db::Table& kamoku = *m_dm.IBTableKamoku;
    try {
        // Only a row being edited is posted, then re-read; a DbError from the post or from either
        // refresh returns false, and the window stays open.
        if (kamoku.isEditing()) {
            kamoku.post();
            kamoku.refresh();
        }
        // The cash list looks its subjects up in a table object of its own:
        // re-read, it shows what was changed here without a restart.
        m_dm.IBTableKamokuItiran->refresh();
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
        return false;
    }
    return true;
}

void TFormKamokuEdit::closeEvent(QCloseEvent* event)
{
    if (FormClose()) event->accept();
    else event->ignore();
}

void TFormKamokuEdit::reject()
{
    // Esc closes as the close box does, through FormClose.
    close();
}

}  // namespace cashbook
