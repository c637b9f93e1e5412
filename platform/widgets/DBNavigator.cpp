/*
 * Creates ten NavButtons in enum order and routes each click through btnClick to act, which runs
 * one table operation. beforeAction is emitted before the operation and clicked only after it
 * succeeds. The nested Link calls updateButtons on every activity, data set, scroll or editing
 * change, so enabled states follow the table. layoutButtons gives the visible buttons equal
 * widths; it can resize the widget itself, which is why it guards against re-entry.
 */
#include "platform/widgets/DBNavigator.h"

#include "platform/db/DbError.h"

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/NavButton.h"

#include <QEvent>
#include <QStyle>

namespace widgets {

namespace {

constexpr int kMinButtonWidth = 20;
constexpr int kMinHeight = 18;

QStyle::StandardPixmap standardGlyph(NavigateBtn button)
{
    switch (button) {
    case NavigateBtn::First: return QStyle::SP_MediaSkipBackward;
    case NavigateBtn::Prior: return QStyle::SP_ArrowLeft;
    case NavigateBtn::Next: return QStyle::SP_ArrowRight;
    case NavigateBtn::Last: return QStyle::SP_MediaSkipForward;
    case NavigateBtn::Insert: return QStyle::SP_FileDialogNewFolder;
    case NavigateBtn::Delete: return QStyle::SP_TrashIcon;
    case NavigateBtn::Edit: return QStyle::SP_ArrowUp;
    case NavigateBtn::Post: return QStyle::SP_DialogApplyButton;
    case NavigateBtn::Cancel: return QStyle::SP_DialogCancelButton;
    case NavigateBtn::Refresh: return QStyle::SP_BrowserReload;
    }
    // Reached only for a value outside the enum.
    return QStyle::SP_CustomBase;
}

}  // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    // Every button is visible until setVisibleButtons says otherwise.
    m_visible.fill(true);
    // The loop index equals the enum value, so m_buttons[i], m_visible[i] and hint i all belong to
    // the same button.
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        const auto which = static_cast<NavigateBtn>(i);
        auto* b = new NavButton(this);
        b->setGlyph(style()->standardIcon(standardGlyph(which)).pixmap(16, 16));
        if (which == NavigateBtn::Prior || which == NavigateBtn::Next) {
            b->setAutoRepeat(true);
            b->setAutoRepeatDelay(400);
            b->setAutoRepeatInterval(100);
        }
        connect(b, &QAbstractButton::clicked, this, [this, which] { btnClick(which); });
        m_buttons[i] = b;
    }
    setMinimumSize(kMinButtonWidth, kMinHeight);
    // With ten visible buttons this gives 241 / 10 = 24 pixels each; unaligned, the navigator then
    // shrinks to 240.
    resize(241, 25);
    updateButtons();
}

DBNavigator::~DBNavigator() = default;

void DBNavigator::setDataSource(db::DataSource* source)
{
    m_link.setDataSource(source);
    updateButtons();
}

void DBNavigator::setVisibleButtons(std::initializer_list<NavigateBtn> buttons)
{
    m_visible.fill(false);
    // Buttons not listed are hidden; a button listed twice is simply marked visible again.
    for (NavigateBtn b : buttons) m_visible[index(b)] = true;
    layoutButtons();
}

int DBNavigator::visibleButtonCount() const
{
    return static_cast<int>(std::count(m_visible.begin(), m_visible.end(), true));
}

QStringList DBNavigator::standardHints()
{
    return {QStringLiteral("先頭レコード"),   QStringLiteral("前レコード"),     QStringLiteral("次レコード"),
            QStringLiteral("最終レコード"),   QStringLiteral("レコードの挿入"), QStringLiteral("レコードの削除"),
            QStringLiteral("レコードの編集"), QStringLiteral("編集結果の登録"), QStringLiteral("編集のキャンセル"),
            QStringLiteral("データの更新")};
}

void DBNavigator::setHints(const QStringList& hints)
{
    m_hints = hints;
    applyHints();
}

void DBNavigator::setShowHint(bool on)
{
    m_showHint = on;
    applyHints();
}

void DBNavigator::applyHints()
{
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        // value(i) yields an empty string past the end, so a short hint list leaves the remaining
        // buttons without a tooltip.
        m_buttons[i]->setToolTip(m_showHint ? m_hints.value(i) : QString());
    }
}

void DBNavigator::setFlat(bool flat)
{
    m_flat = flat;
    for (NavButton* b : m_buttons) b->setFlat(flat);
    update();
}

void DBNavigator::setAligned(bool aligned)
{
    m_aligned = aligned;
    layoutButtons();
}

void DBNavigator::btnClick(NavigateBtn button)
{
    db::Table* table = m_link.dataSet();
    // With no table or an inactive one, the click does nothing and emits no signal.
    if (!table || !table->isActive()) return;
    emit beforeAction(button);
    try {
        // False means the delete question was declined, so clicked is not emitted.
        if (!act(*table, button)) return;
    } catch (const db::DbError& e) {
        // A refused row stays pending; the user is told why.
        Dialogs::applicationError(e.message(), this);
        return;
    }
    emit clicked(button);
}

bool DBNavigator::act(db::Table& table, NavigateBtn button)
{
    switch (button) {
    case NavigateBtn::First: table.first(); break;
    case NavigateBtn::Prior: table.prior(); break;
    case NavigateBtn::Next: table.next(); break;
    case NavigateBtn::Last: table.last(); break;
    case NavigateBtn::Insert: table.insert(); break;
    case NavigateBtn::Delete:
        // Asks only when confirmation is on; only a Cancel answer stops the delete.
        if (m_confirmDelete
            && Dialogs::message(MessageKind::Confirmation, QStringLiteral("レコードを削除しますか？"),
                                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton, this)
                   == QMessageBox::Cancel) {
            return false;
        }
        table.remove();
        break;
    case NavigateBtn::Edit: table.edit(); break;
    case NavigateBtn::Post: table.post(); break;
    case NavigateBtn::Cancel: table.cancel(); break;
    case NavigateBtn::Refresh: table.refresh(); break;
    }
    return true;
}

void DBNavigator::updateButtons()
{
    // An inactive link counts as no table, which turns every button off.
    const db::Table* table = m_link.active() ? m_link.dataSet() : nullptr;
    // A disabled navigator disables every button; changeEvent calls this again when that changes.
    const bool on = isEnabled() && table;
    const bool upReady = on && !table->bof();
    const bool downReady = on && !table->eof();
    const bool editing = on && table->isEditing();
    const auto set = [this](NavigateBtn b, bool enabled) { m_buttons[index(b)]->setEnabled(enabled); };
    set(NavigateBtn::First, upReady);
    set(NavigateBtn::Prior, upReady);
    set(NavigateBtn::Next, downReady);
    set(NavigateBtn::Last, downReady);
    set(NavigateBtn::Insert, on);
    set(NavigateBtn::Delete, on && !(table->bof() && table->eof()));
    set(NavigateBtn::Edit, on && !editing);
    set(NavigateBtn::Post, editing);
    set(NavigateBtn::Cancel, editing);
    set(NavigateBtn::Refresh, on);
}

void DBNavigator::layoutButtons()
{
    // The resize below raises resizeEvent, which calls back in here; the flag stops that nested
    // pass.
    if (m_layingOut) return;
    m_layingOut = true;
    const int count = visibleButtonCount();
    const int h = std::max(height(), kMinHeight);
    // Width 241 with ten visible gives w = 24: unaligned resizes to 240; aligned leaves spare = 1,
    // so the first visible button is 25 wide. Three visible at width 50 gives max(16, 20) = 20, so
    // unaligned resizes to 60.
    const int w = count > 0 ? std::max(width() / count, kMinButtonWidth) : width();
    if (count > 0 && !m_aligned && width() != w * count) resize(w * count, h);
    int spare = m_aligned && count > 0 ? std::max(width() - w * count, 0) : 0;
    int x = 0;
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        NavButton* b = m_buttons[i];
        if (!m_visible[i]) {
            // Out of sight, at the same width.
            b->setGeometry(-w - 1, 0, w, h);
            b->hide();
            continue;
        }
        const int bw = w + (spare > 0 ? 1 : 0);
        if (spare > 0) --spare;
        b->setGeometry(x, 0, bw, h);
        b->show();
        x += bw;
    }
    m_layingOut = false;
    // Runs once per full layout, never for the nested pass the guard stops.
    buttonsLaidOut();
}

void DBNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void DBNavigator::changeEvent(QEvent* event)
{
    // Enabling or disabling the navigator re-evaluates every button.
    if (event->type() == QEvent::EnabledChange) updateButtons();
    QWidget::changeEvent(event);
}

}  // namespace widgets
