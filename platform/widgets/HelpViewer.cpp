/*
 * Builds the help window: a toolbar for contents, back, forward and finding, over a splitter that
 * puts the list of matching pages beside the QTextBrowser showing the guide. Navigation is left to
 * the browser, whose history signals enable the back and forward actions. findNext() rebuilds the
 * page list from the guide's files when the text has changed, then searches the shown page.
 * Choosing a listed page opens it and searches it from the top. Each change of page retitles the
 * window and clears the find message.
 */
#include "platform/widgets/HelpViewer.h"

#include "platform/widgets/AppInfo.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace widgets {

// Qt::Window makes this a top-level window even when it has a parent.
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

    m_hits = new QListWidget(this);
    m_hits->setObjectName(QStringLiteral("HelpHits"));
    m_hits->setToolTip(QStringLiteral("検索した言葉のあるページ"));
    // The list stays hidden until a search finds the text in some page.
    m_hits->hide();
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("HelpSplitter"));
    split->addWidget(m_hits);
    split->addWidget(m_browser);
    // The page takes any extra width when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 600});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);

    connect(m_contents, &QAction::triggered, this, [this] { m_browser->setSource(m_home); });
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::showTitle);
    connect(m_find, &QLineEdit::returnPressed, this, &HelpViewer::findNext);
    // Any edit of the text clears the message about the previous search.
    connect(m_find, &QLineEdit::textChanged, m_findResult, &QLabel::clear);
    connect(findNextAction, &QAction::triggered, this, &HelpViewer::findNext);
    connect(m_hits, &QListWidget::itemClicked, this, &HelpViewer::openHit);
    connect(m_hits, &QListWidget::itemActivated, this, &HelpViewer::openHit);
    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        m_find->setFocus();
        m_find->selectAll();
    });
    // Both actions start disabled; the browser's backwardAvailable and forwardAvailable signals
    // enable them once there is history.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // The first page loads last, after the connections are made, so sourceChanged sets the window
    // title.
    m_browser->setSource(m_home);
}

bool HelpViewer::findNext()
{
    const QString text = m_find->text();
    if (text.isEmpty()) return false;
    // The guide is scanned only when the text differs from the one last listed, so pressing find
    // again just moves on within the page.
    if (text != m_listed) listPagesWith(text);
    // QTextBrowser::find without flags ignores case, as does the page count in listPagesWith().
    bool found = m_browser->find(text);
    if (!found) {
        // From the top once more: the text may be above the cursor.
        QTextCursor top = m_browser->textCursor();
        top.movePosition(QTextCursor::Start);
        m_browser->setTextCursor(top);
        found = m_browser->find(text);
    }
    // A miss says whether the list at the left holds pages that have the text.
    if (found) m_findResult->clear();
    else if (m_hits->count() > 0) m_findResult->setText(QStringLiteral(" 「%1」はこのページにありません。左のページにあります。").arg(text));
    else m_findResult->setText(QStringLiteral(" 「%1」はこのページにありません。").arg(text));
    return found;
}

void HelpViewer::listPagesWith(const QString& text)
{
    m_listed = text;
    m_hits->clear();
    static const QRegularExpression titleTag(QStringLiteral("<title>([^<]*)</title>"));
    // The guide is every HTML file in the folder of the contents page, read in name order.
    const QDir guide = QFileInfo(m_home.toLocalFile()).dir();
    for (const QString& name : guide.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        QFile file(guide.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString html = QString::fromUtf8(file.readAll());
        QTextDocument page;
        // Counting in the page's plain text skips tags and attributes, so only text the reader
        // sees counts.
        page.setHtml(html);
        const qsizetype times = page.toPlainText().count(text, Qt::CaseInsensitive);
        if (times == 0) continue;
        const QString title = titleTag.match(html).captured(1);
        // Example: a page titled "印刷" that holds the text three times reads "印刷（3か所）"; a page with
        // no title shows its file name instead.
        auto* item = new QListWidgetItem(QStringLiteral("%1（%2か所）").arg(title.isEmpty() ? name : title).arg(times), m_hits);
        item->setData(Qt::UserRole, QUrl::fromLocalFile(guide.filePath(name)));
    }
    m_hits->setVisible(m_hits->count() > 0);
}

void HelpViewer::openHit()
{
    QListWidgetItem* item = m_hits->currentItem();
    if (!item) return;
    const QUrl page = item->data(Qt::UserRole).toUrl();
    // Loads the page only when another page is shown. Either way the cursor goes to the top, so
    // findNext() lands on the first match; with the field's text unchanged, the list is not
    // rebuilt.
    if (m_browser->source() != page) m_browser->setSource(page);
    QTextCursor top = m_browser->textCursor();
    top.movePosition(QTextCursor::Start);
    m_browser->setTextCursor(top);
    findNext();
}

void HelpViewer::showTitle()
{
    const QString help = QStringLiteral("%1 ヘルプ").arg(AppInfo::title());
    const QString page = m_browser->documentTitle();
    setWindowTitle(page.isEmpty() ? help : QStringLiteral("%1 - %2").arg(page, help));
    // A message about the previous page would no longer be true.
    m_findResult->clear();
}

}  // namespace widgets
