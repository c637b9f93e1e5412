/*
 * Builds the look-back tab: a month calendar marked for text, picture and cash, a list of the same
 * day in earlier years, and a search field whose hits share the right pane. Watches on the diary
 * and cash data sources refresh the marks when an edit settles. A single-shot timer delays typing
 * into startSearch. The SearchRunner is made on first use, and each report is checked against the
 * latest ticket so that reports from superseded searches are dropped. Memories refill in showDay
 * only when the day or the book changed, and thumbnails load one per timer tick after the list
 * shows.
 */
#include "diary/LookBackPanel.h"

#include "data/DatabaseLogin.h"
#include "data/DtmDabrena.h"
#include "diary/LookBack.h"
#include "diary/SearchHitDelegate.h"
#include "diary/SearchListModel.h"
#include "diary/SearchRunner.h"
#include "platform/calendar/JapaneseCalendar.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/DisplayFormat.h"
#include "platform/imaging/ImagingError.h"
#include "platform/imaging/Picture.h"
#include "platform/ime/ImeMode.h"
#include "platform/widgets/MarkedCalendar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace diary {

namespace {

// The pause in typing after which the search list searches.
constexpr int kTypingRestMs = 250;
// Used both as the list's icon size and as the decode target for thumbnails.
const QSize kThumbnail(64, 48);

QWidget* box(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

QToolButton* stepButton(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

QString money(double value)
{
    // Formatted with thousands grouping and no decimals, as the pattern gives.
    return db::formatNumber(value, QStringLiteral("#,###"));
}

}  // namespace

// Calls back when an edit ends or the data set changes, not at each change made during an edit.
class LookBackPanel::BookWatch : public db::DataLink {
public:
    BookWatch(db::DataSource* source, std::function<void()> onSettled) : m_onSettled(std::move(onSettled))
    {
        setDataSource(source);
    }

protected:
    void editingChanged() override
    {
        // Only leaving the editing state triggers the callback; entering it does not.
        if (!editing()) m_onSettled();
    }
    void dataSetChanged() override { m_onSettled(); }

private:
    std::function<void()> m_onSettled;
};

const QColor LookBackPanel::kTextMark(34, 139, 34);
const QColor LookBackPanel::kPictureMark(230, 126, 0);
const QColor LookBackPanel::kCashMark(128, 0, 160);

LookBackPanel::LookBackPanel(data::TDtmDabrena& dataModule, QWidget* parent) : QWidget(parent), m_dm(dataModule)
{
    setObjectName(QStringLiteral("PanelLookBack"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    SplitterLookBack = new QSplitter(Qt::Horizontal, this);
    SplitterLookBack->setObjectName(QStringLiteral("SplitterLookBack"));
    SplitterLookBack->setChildrenCollapsible(false);
    layout->addWidget(SplitterLookBack);
    QWidget* left = box(SplitterLookBack, QStringLiteral("PanelLookBackLeft"));
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    SplitterLookBackRight = new QSplitter(Qt::Vertical, SplitterLookBack);
    SplitterLookBackRight->setObjectName(QStringLiteral("SplitterLookBackRight"));
    SplitterLookBackRight->setChildrenCollapsible(false);
    // The memories, always there, get the wide pane; the search's field sits
    // under the calendar and its hits share the wide pane while there is a
    // text to look for.
    leftColumn->addWidget(buildCalendar(left), 1);
    // Must run before buildSearch so the memories take index 0 of the right splitter and the hits
    // panel index 1, which the stretch factors below refer to.
    buildMemories(SplitterLookBackRight);
    leftColumn->addWidget(buildSearch(left, SplitterLookBackRight));
    // The calendar column keeps its size, and the right splitter takes any extra width.
    SplitterLookBack->setStretchFactor(0, 0);
    SplitterLookBack->setStretchFactor(1, 1);
    SplitterLookBackRight->setStretchFactor(0, 1);
    SplitterLookBackRight->setStretchFactor(1, 1);

    // One watch per data source; the marks refresh only while the panel is visible.
    for (db::DataSource* source : {m_dm.DsrDiary.get(), m_dm.DsrKinsen.get()}) {
        m_watches.push_back(std::make_unique<BookWatch>(source, [this] {
            if (isVisible()) CalendarLookBack->refreshMarks();
        }));
    }
    m_typingRest.setSingleShot(true);
    m_typingRest.setInterval(kTypingRestMs);
    // The delayed search is not forced, so a text that is already shown does not search again.
    connect(&m_typingRest, &QTimer::timeout, this, [this] { startSearch(false); });
    m_thumbnailTimer.setSingleShot(true);
    // A zero-interval single shot lets each thumbnail load in its own turn of the event loop.
    connect(&m_thumbnailTimer, &QTimer::timeout, this, &LookBackPanel::loadNextThumbnail);
}

// Defaulted here, where BookWatch is a complete type, as the unique_ptr members need.
LookBackPanel::~LookBackPanel() = default;

SearchRunner& LookBackPanel::runner()
{
    // Made at the first use of the tab's search, not at the program's start.
    if (m_runner) return *m_runner;
    // Parented to this panel, so the runner is deleted with it.
    m_runner = new SearchRunner(m_dm.IBDatabaseDabrena, data::DatabaseLogin::params(m_dm.databaseName()), this);
    connect(m_runner, &SearchRunner::hitsFound, this, [this](int ticket, const QList<BookSearch::Hit>& hits) {
        // Reports carrying an older ticket belong to a superseded search and are dropped.
        if (ticket != m_ticket) return;
        m_model->append(hits);
        LabelSearchCount->setText(QStringLiteral("検索しています…（%1日）").arg(m_model->found()));
        // After Enter was pressed before results arrived, the first batch with rows opens row 0,
        // once.
        if (m_openWhenFound && m_model->rowCount() > 0) {
            m_openWhenFound = false;
            openHit(0);
        }
    });
    connect(m_runner, &SearchRunner::finished, this, [this](int ticket, int count, const QString& error) {
        if (ticket != m_ticket) return;
        // The pending open is cleared even when nothing was found.
        m_openWhenFound = false;
        if (!error.isEmpty()) LabelSearchCount->setText(QStringLiteral("検索できませんでした。") + error);
        else if (count == 0) LabelSearchCount->setText(QStringLiteral("見つかりませんでした。"));
        else LabelSearchCount->setText(QStringLiteral("%1日見つかりました。").arg(count));
    });
    return *m_runner;
}

std::vector<widgets::MarkedCalendar::MarkStyle> LookBackPanel::markStyles()
{
    return {{LookBack::Text, kTextMark, QStringLiteral("日記")},
            {LookBack::Picture, kPictureMark, QStringLiteral("画像")},
            {LookBack::Cash, kCashMark, QStringLiteral("金銭")}};
}

widgets::MarkedCalendar::MarksProvider LookBackPanel::marksProvider(data::TDtmDabrena& dataModule)
{
    // Captures the data module by reference, so the module must outlive the calendar that holds
    // this provider.
    return [&dataModule](int year, int month) {
        try {
            return LookBack::monthMarks(dataModule.IBDatabaseDabrena, year, month);
        } catch (const db::DbError&) {
            // Days without marks are no loss while the book cannot be read.
            return std::map<int, int>{};
        }
    };
}

QWidget* LookBackPanel::buildCalendar(QWidget* parent)
{
    QWidget* panel = box(parent, QStringLiteral("PanelCalendar"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    ButtonPrevYear = stepButton(panel, QStringLiteral("ButtonPrevYear"), QStringLiteral("«"), QStringLiteral("前の年"));
    ButtonPrevMonth = stepButton(panel, QStringLiteral("ButtonPrevMonth"), QStringLiteral("‹"), QStringLiteral("前の月"));
    LabelMonth = new QLabel(panel);
    LabelMonth->setObjectName(QStringLiteral("LabelMonth"));
    LabelMonth->setAlignment(Qt::AlignCenter);
    ButtonNextMonth = stepButton(panel, QStringLiteral("ButtonNextMonth"), QStringLiteral("›"), QStringLiteral("次の月"));
    ButtonNextYear = stepButton(panel, QStringLiteral("ButtonNextYear"), QStringLiteral("»"), QStringLiteral("次の年"));
    bar->addWidget(ButtonPrevYear);
    bar->addWidget(ButtonPrevMonth);
    bar->addWidget(LabelMonth, 1);
    bar->addWidget(ButtonNextMonth);
    bar->addWidget(ButtonNextYear);
    column->addLayout(bar);

    CalendarLookBack = new widgets::MarkedCalendar(panel);
    CalendarLookBack->setObjectName(QStringLiteral("CalendarLookBack"));
    // The step buttons and month label above replace the built-in navigation bar.
    CalendarLookBack->setNavigationBarVisible(false);
    CalendarLookBack->setMarkStyles(markStyles());
    CalendarLookBack->setMarksProvider(marksProvider(m_dm));
    column->addWidget(CalendarLookBack, 1);

    LabelLegend = new QLabel(panel);
    LabelLegend->setObjectName(QStringLiteral("LabelLegend"));
    QStringList legend;
    for (const auto& style : CalendarLookBack->markStyles()) {
        legend << QStringLiteral("<span style=\"color:%1\">●</span>%2").arg(style.colour.name(), style.name);
    }
    // The legend ends with the Saturday and Sunday or holiday colours.
    legend << QStringLiteral("<span style=\"color:%1\">土曜</span>・<span style=\"color:%2\">日曜・祝日</span>")
                  .arg(widgets::MarkedCalendar::kSaturday.name(), widgets::MarkedCalendar::kHoliday.name());
    LabelLegend->setText(legend.join(QStringLiteral("　")));
    column->addWidget(LabelLegend);

    connect(ButtonPrevYear, &QToolButton::clicked, CalendarLookBack, &QCalendarWidget::showPreviousYear);
    connect(ButtonPrevMonth, &QToolButton::clicked, CalendarLookBack, &QCalendarWidget::showPreviousMonth);
    connect(ButtonNextMonth, &QToolButton::clicked, CalendarLookBack, &QCalendarWidget::showNextMonth);
    connect(ButtonNextYear, &QToolButton::clicked, CalendarLookBack, &QCalendarWidget::showNextYear);
    connect(CalendarLookBack, &QCalendarWidget::currentPageChanged, this, &LookBackPanel::pageShown);
    // A click or Enter on a day; the arrow keys only move the choice.
    connect(CalendarLookBack, &QCalendarWidget::clicked, this, &LookBackPanel::daySelected);
    connect(CalendarLookBack, &QCalendarWidget::activated, this, &LookBackPanel::daySelected);
    // Sets the label for the first page, which currentPageChanged has not reported.
    pageShown(CalendarLookBack->yearShown(), CalendarLookBack->monthShown());
    return panel;
}

void LookBackPanel::buildMemories(QWidget* parent)
{
    QWidget* panel = box(parent, QStringLiteral("PanelOmoide"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    LabelOmoide = new QLabel(QStringLiteral("この日の思い出"), panel);
    LabelOmoide->setObjectName(QStringLiteral("LabelOmoide"));
    column->addWidget(LabelOmoide);
    ListOmoide = new QListWidget(panel);
    ListOmoide->setObjectName(QStringLiteral("ListOmoide"));
    ListOmoide->setIconSize(kThumbnail);
    ListOmoide->setWordWrap(true);
    ListOmoide->setTextElideMode(Qt::ElideRight);
    ListOmoide->setUniformItemSizes(false);
    ListOmoide->setAlternatingRowColors(true);
    ListOmoide->setSpacing(2);
    column->addWidget(ListOmoide, 1);
    const auto open = [this](QListWidgetItem* item) {
        // Items without a stored date, such as the message items, do nothing.
        const QDate day = item->data(Qt::UserRole).toDate();
        if (day.isValid()) emit dayOpened(day);
    };
    connect(ListOmoide, &QListWidget::itemClicked, this, open);
    connect(ListOmoide, &QListWidget::itemActivated, this, open);
}

QWidget* LookBackPanel::buildSearch(QWidget* fieldParent, QWidget* hitsParent)
{
    QWidget* panel = box(fieldParent, QStringLiteral("PanelSearch"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 4, 0, 0);
    EditSearch = new QLineEdit(panel);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setPlaceholderText(QStringLiteral("日記・お天気・郵便・摘要を検索"));
    EditSearch->setClearButtonEnabled(true);
    // The filter lets the Down key move from the field into the hit list.
    EditSearch->installEventFilter(this);
    ime::setImeMode(EditSearch, ime::ImeMode::Hiragana);
    column->addWidget(EditSearch);
    CheckKana = new QCheckBox(QStringLiteral("かな・カナを区別しない"), panel);
    CheckKana->setObjectName(QStringLiteral("CheckKana"));
    column->addWidget(CheckKana);

    PanelSearchHits = box(hitsParent, QStringLiteral("PanelSearchHits"));
    auto* hits = new QVBoxLayout(PanelSearchHits);
    hits->setContentsMargins(0, 4, 0, 0);
    LabelSearchCount = new QLabel(PanelSearchHits);
    LabelSearchCount->setObjectName(QStringLiteral("LabelSearchCount"));
    hits->addWidget(LabelSearchCount);
    ListSearch = new QListView(PanelSearchHits);
    ListSearch->setObjectName(QStringLiteral("ListSearch"));
    m_model = new SearchListModel(ListSearch);
    ListSearch->setModel(m_model);
    ListSearch->setItemDelegate(new SearchHitDelegate(ListSearch));
    ListSearch->setUniformItemSizes(true);
    ListSearch->setSelectionMode(QAbstractItemView::SingleSelection);
    hits->addWidget(ListSearch, 1);
    // Stays hidden until there is a text to look for.
    PanelSearchHits->hide();

    // Each change restarts the 250 ms timer, so the search runs only once typing pauses.
    connect(EditSearch, &QLineEdit::textChanged, this, [this] { m_typingRest.start(); });
    connect(EditSearch, &QLineEdit::returnPressed, this, &LookBackPanel::openFirstOrCurrent);
    // A toggle differs from the searched kana setting, so the search reruns at once.
    connect(CheckKana, &QCheckBox::toggled, this, [this] { startSearch(false); });
    connect(ListSearch, &QListView::clicked, this, [this](const QModelIndex& index) { openHit(index.row()); });
    connect(ListSearch, &QListView::activated, this, [this](const QModelIndex& index) { openHit(index.row()); });
    return panel;
}

void LookBackPanel::showDay(const QDate& day)
{
    if (!day.isValid()) return;
    // The page is set as well, so the month of the day is the one shown.
    CalendarLookBack->setSelectedDate(day);
    CalendarLookBack->setCurrentPage(day.year(), day.month());
    const db::Database& book = m_dm.IBDatabaseDabrena;
    // Refills when the day differs, when writes through this connection have moved the counter, or
    // always on a shared server, whose other connections' writes are not counted.
    if (day != m_memoriesOf || LookBack::writesThrough(book) != m_memoriesVersion || book.sharedServer()) {
        fillMemories(day);
    }
}


void LookBackPanel::setMondayFirst(bool mondayFirst)
{
    CalendarLookBack->setFirstDayOfWeek(mondayFirst ? Qt::Monday : Qt::Sunday);
}

void LookBackPanel::prepareSearch()
{
    // When a search is already shown and the book has changed, the search is forced to run again.
    runner().prepare();
    // The list shown may be of a book that changed since.
    if (!m_searched.isEmpty() && runner().bookChangedSinceSearch()) startSearch(true);
}

void LookBackPanel::refreshMarks()
{
    CalendarLookBack->refreshMarks();
}

void LookBackPanel::pageShown(int year, int month)
{
    // The era year in brackets comes from JapaneseCalendar for that month.
    LabelMonth->setText(
        QStringLiteral("%1年%2月（%3）").arg(year).arg(month).arg(platform::JapaneseCalendar::eraYearOfMonth(year, month)));
}

void LookBackPanel::fillMemories(const QDate& day)
{
    // Recorded before the query, so after a failure the same day is not queried again until the
    // book changes.
    m_memoriesOf = day;
    m_memoriesVersion = LookBack::writesThrough(m_dm.IBDatabaseDabrena);
    ListOmoide->clear();
    m_thumbnails.clear();
    LabelOmoide->setText(QStringLiteral("この日の思い出（%1月%2日）").arg(day.month()).arg(day.day()));
    std::vector<LookBack::Memory> memories;
    try {
        memories = LookBack::onThisDay(m_dm.IBDatabaseDabrena, day);
    } catch (const db::DbError& e) {
        // The error text becomes an item that cannot be selected.
        auto* item = new QListWidgetItem(e.message(), ListOmoide);
        item->setFlags(Qt::NoItemFlags);
        return;
    }
    if (memories.empty()) {
        auto* item = new QListWidgetItem(QStringLiteral("前の年の同じ日の記録はありません。"), ListOmoide);
        item->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const LookBack::Memory& m : memories) {
        QString head = SearchListModel::dayText(m.day);
        if (!m.weather.isEmpty()) head += QStringLiteral("　") + m.weather;
        QStringList lines{head};
        QString opening = m.opening.simplified();
        // For example, an 80-character opening shows its first 60 characters and an ellipsis.
        if (opening.size() > 60) opening = opening.left(60) + QStringLiteral("…");
        if (!opening.isEmpty()) lines << opening;
        QStringList money;
        if (m.moneyIn != 0) money << QStringLiteral("入金 %1").arg(::diary::money(m.moneyIn));
        if (m.moneyOut != 0) money << QStringLiteral("出金 %1").arg(::diary::money(m.moneyOut));
        if (!money.isEmpty()) lines << money.join(QStringLiteral("　"));
        auto* item = new QListWidgetItem(lines.join(QLatin1Char('\n')), ListOmoide);
        item->setData(Qt::UserRole, m.day);
        item->setToolTip(lines.join(QLatin1Char('\n')));
        // The row is the index of the item just added.
        if (m.hasPicture) m_thumbnails.emplace_back(ListOmoide->count() - 1, m.day);
    }
    // Pictures one at a time after the list shows, so the list never waits for them.
    std::reverse(m_thumbnails.begin(), m_thumbnails.end());
    if (!m_thumbnails.empty()) m_thumbnailTimer.start(0);
}

void LookBackPanel::loadNextThumbnail()
{
    if (m_thumbnails.empty()) return;
    // The item is looked up again by row, and a missing item or null image sets no icon.
    const auto [row, day] = m_thumbnails.back();
    m_thumbnails.pop_back();
    try {
        const QByteArray bytes = LookBack::pictureOf(m_dm.IBDatabaseDabrena, day);
        // Decoded toward the thumbnail size, then scaled to fit it while keeping the aspect ratio.
        const QImage image = imaging::Picture::decode(bytes, {}, kThumbnail);
        if (QListWidgetItem* item = ListOmoide->item(row); item && !image.isNull()) {
            item->setIcon(QPixmap::fromImage(image.scaled(kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
    } catch (const db::DbError&) {
        // A picture that cannot be read shows no thumbnail; the day opens as ever.
    } catch (const imaging::ImagingError&) {
    }
    // Reschedules itself until the queue is empty.
    if (!m_thumbnails.empty()) m_thumbnailTimer.start(0);
}

void LookBackPanel::startSearch(bool again)
{
    // A forced or direct call cancels any pending delayed search.
    m_typingRest.stop();
    const QString text = EditSearch->text();
    const bool kana = CheckKana->isChecked();
    const bool shown = text == m_searched && kana == m_searchedKana;
    // Skips when the same text and kana setting are already shown, unless the search is forced or
    // the book changed since the runner's last search.
    if (!again && shown && !(m_runner && m_runner->bookChangedSinceSearch())) return;
    m_searched = text;
    m_searchedKana = kana;
    m_model->clear();
    // The hits panel shows only while there is text.
    PanelSearchHits->setVisible(!text.isEmpty());
    if (text.isEmpty()) {
        // Nothing to look for: the search under way, if any, stops reporting.
        if (m_runner) m_runner->cancel();
        // Ticket 0 makes the handlers ignore further reports carrying the last search's ticket.
        m_ticket = 0;
        LabelSearchCount->clear();
        return;
    }
    LabelSearchCount->setText(QStringLiteral("検索しています…"));
    // The returned ticket identifies this search's reports in the handlers set up in runner().
    m_ticket = runner().search(text, kana);
}

void LookBackPanel::openHit(int row)
{
    // Out-of-range rows, such as row 0 of an empty list, do nothing.
    if (row < 0 || row >= m_model->rowCount()) return;
    const BookSearch::Hit& hit = m_model->hit(row);
    ListSearch->setCurrentIndex(m_model->index(row));
    // Passes the text and kana setting that were searched, not the field's current text.
    emit hitOpened(hit.day, hit.field, m_searched, m_searchedKana);
}

void LookBackPanel::openFirstOrCurrent()
{
    // Either the timer is still pending or the field differs from the shown search.
    if (m_typingRest.isActive() || EditSearch->text() != m_searched) {
        // Enter before the pause: search now and open what comes first.
        m_openWhenFound = true;
        startSearch(false);
        return;
    }
    const QModelIndex current = ListSearch->currentIndex();
    // Otherwise the current row opens, or row 0 when none is current; an empty list opens nothing.
    openHit(current.isValid() ? current.row() : 0);
}

bool LookBackPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditSearch && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only with hits present; otherwise the key reaches the field as usual.
        if (key->key() == Qt::Key_Down && m_model->rowCount() > 0) {
            // Down from the field into the list, on its first row.
            ListSearch->setFocus();
            if (!ListSearch->currentIndex().isValid()) ListSearch->setCurrentIndex(m_model->index(0));
            // Consumed, so the field does not also handle the key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace diary
