#include "platform/widgets/HelpViewer.h"

#include "platform/widgets/AppInfo.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace widgets {

HelpViewer::HelpViewer(const QUrl& contents, QWidget* parent) : QWidget(parent, Qt::Window), m_home(contents)
{
    setObjectName(QStringLiteral("FormHelp"));
    resize(820, 720);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("HelpToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_contents = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("目次"));
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    m_back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("戻る"));
    m_back->setObjectName(QStringLiteral("HelpBack"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("進む"));
    m_forward->setObjectName(QStringLiteral("HelpForward"));
    m_forward->setShortcut(QKeySequence::Forward);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" 検索："), bar));
    m_find = new QLineEdit(bar);
    m_find->setObjectName(QStringLiteral("HelpFind"));
    m_find->setClearButtonEnabled(true);
    m_find->setMaximumWidth(240);
    bar->addWidget(m_find);
    QAction* findNextAction = bar->addAction(QStringLiteral("次を検索"));
    findNextAction->setObjectName(QStringLiteral("HelpFindNext"));
    m_findResult = new QLabel(bar);
    m_findResult->setObjectName(QStringLiteral("HelpFindResult"));
    bar->addWidget(m_findResult);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser);

    connect(m_contents, &QAction::triggered, this, [this] { m_browser->setSource(m_home); });
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::showTitle);
    connect(m_find, &QLineEdit::returnPressed, this, &HelpViewer::findNext);
    connect(m_find, &QLineEdit::textChanged, m_findResult, &QLabel::clear);
    connect(findNextAction, &QAction::triggered, this, &HelpViewer::findNext);
    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        m_find->setFocus();
        m_find->selectAll();
    });
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    m_browser->setSource(m_home);
}

bool HelpViewer::findNext()
{
    const QString text = m_find->text();
    if (text.isEmpty()) return false;
    bool found = m_browser->find(text);
    if (!found) {
        // From the top once more: the text may be above the cursor.
        QTextCursor top = m_browser->textCursor();
        top.movePosition(QTextCursor::Start);
        m_browser->setTextCursor(top);
        found = m_browser->find(text);
    }
    m_findResult->setText(found ? QString() : QStringLiteral(" 「%1」はこのページにありません。").arg(text));
    return found;
}

void HelpViewer::showTitle()
{
    const QString help = QStringLiteral("%1 ヘルプ").arg(AppInfo::title());
    const QString page = m_browser->documentTitle();
    setWindowTitle(page.isEmpty() ? help : QStringLiteral("%1 - %2").arg(page, help));
    m_findResult->clear();
}

}  // namespace widgets
