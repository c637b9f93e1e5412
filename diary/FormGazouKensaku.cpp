/*
 * Builds the picture-search tool window and, on each press, hands NearestDay a finder that looks
 * from a start day for the nearest day with a picture. The finder's direction follows the checked
 * radio button. Database errors show in a message box, and a search that finds nothing says so.
 */
#include "diary/FormGazouKensaku.h"

#include "data/DtmDabrena.h"
#include "diary/NearestDay.h"
#include "diary/PictureSearch.h"
#include "platform/db/DbError.h"
#include "platform/widgets/CursorGuard.h"
#include "platform/widgets/Dialogs.h"

#include <QPushButton>
#include <QRadioButton>

namespace diary {

TFormGazouKensaku::TFormGazouKensaku(data::TDtmDabrena& dataModule, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_dm(dataModule)
{
    setObjectName(QStringLiteral("FormGazouKensaku"));
    setWindowTitle(QStringLiteral("画像検索"));
    setFixedSize(249, 91);
    QFont f(QStringLiteral("Meiryo UI"));
    f.setPixelSize(15);
    setFont(f);
    RadioMae = new QRadioButton(QStringLiteral("前を検索"), this);
    RadioMae->setObjectName(QStringLiteral("RadioMae"));
    RadioMae->setGeometry(16, 12, 100, 24);
    // The earlier direction is the default choice.
    RadioMae->setChecked(true);
    RadioUsiro = new QRadioButton(QStringLiteral("後ろを検索"), this);
    RadioUsiro->setObjectName(QStringLiteral("RadioUsiro"));
    RadioUsiro->setGeometry(128, 12, 110, 24);
    BitBtnKensaku = new QPushButton(QStringLiteral("検索実行"), this);
    BitBtnKensaku->setObjectName(QStringLiteral("BitBtnKensaku"));
    BitBtnKensaku->setGeometry(64, 48, 121, 32);
    connect(BitBtnKensaku, &QPushButton::clicked, this, &TFormGazouKensaku::BitBtnKensakuClick);
}

void TFormGazouKensaku::BitBtnKensakuClick()
{
    std::optional<QDate> hit;
    {
        // The hourglass lasts only for this block, so it is gone before any message box appears.
        widgets::CursorGuard hourglass;
        try {
            // Later is tested first; with neither button checked the finder returns nothing, which
            // reads as no hit.
            hit = NearestDay::go(m_dm, [&](const QDate& start) -> std::optional<QDate> {
                if (RadioUsiro->isChecked())
                    return PictureSearch::nearest(m_dm.IBDatabaseDabrena, start, PictureSearch::Direction::Later);
                if (RadioMae->isChecked())
                    return PictureSearch::nearest(m_dm.IBDatabaseDabrena, start, PictureSearch::Direction::Earlier);
                return std::nullopt;
            });
        } catch (const db::DbError& e) {
            widgets::Dialogs::message(widgets::MessageKind::Plain, e.message(), QMessageBox::Ok, QMessageBox::NoButton, this);
            // Returning here skips the "not found" message after an error.
            return;
        }
    }
    // Only the no-hit case is reported here.
    if (!hit) widgets::Dialogs::information(QStringLiteral("ありませんでした。"), this);
}

}  // namespace diary
