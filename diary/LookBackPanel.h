#pragma once

#include "diary/BookSearch.h"
#include "platform/widgets/MarkedCalendar.h"

#include <QDate>
#include <QTimer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QSplitter;
class QToolButton;

namespace data {
class TDtmDabrena;
}

namespace diary {

class SearchListModel;
class SearchRunner;

// "振り返り": a month calendar marking the days that hold something, the same
// day of earlier years, and a list of every day that mentions a text. It
// never moves the diary itself: it asks the window to, by its signals.
class LookBackPanel : public QWidget {
    Q_OBJECT
public:
    explicit LookBackPanel(data::TDtmDabrena& dataModule, QWidget* parent = nullptr);
    ~LookBackPanel() override;

    // The diary is on `day`: its month is shown with the day chosen, and the
    // same day of the earlier years below.
    void showDay(const QDate& day);
    void setMondayFirst(bool mondayFirst);
    // Reads the book's texts for the search list ahead of the first search,
    // and searches again for what the list shows.
    void prepareSearch();
    // The marks of the shown month read again, after the book changed.
    void refreshMarks();

    // The calendar's marks: what each means and its colour.
    static std::vector<widgets::MarkedCalendar::MarkStyle> markStyles();
    // The marks of a month of the book; none when the book cannot be read.
    static widgets::MarkedCalendar::MarksProvider marksProvider(data::TDtmDabrena& dataModule);
    // The colours of the calendar's marks.
    static const QColor kTextMark;
    static const QColor kPictureMark;
    static const QColor kCashMark;

    QSplitter* SplitterLookBack = nullptr;
    QSplitter* SplitterLookBackRight = nullptr;  // the memories over the search's hits
    QWidget* PanelSearchHits = nullptr;           // shown while there is a text to look for
    QToolButton* ButtonPrevYear = nullptr;
    QToolButton* ButtonPrevMonth = nullptr;
    QLabel* LabelMonth = nullptr;
    QToolButton* ButtonNextMonth = nullptr;
    QToolButton* ButtonNextYear = nullptr;
    widgets::MarkedCalendar* CalendarLookBack = nullptr;
    QLabel* LabelLegend = nullptr;
    QLabel* LabelOmoide = nullptr;
    QListWidget* ListOmoide = nullptr;
    QLineEdit* EditSearch = nullptr;
    QCheckBox* CheckKana = nullptr;
    QLabel* LabelSearchCount = nullptr;
    QListView* ListSearch = nullptr;

signals:
    // A day clicked in the calendar.
    void daySelected(const QDate& day);
    // A day of an earlier year chosen to read.
    void dayOpened(const QDate& day);
    // A search hit chosen: its day, where it was found, and the text searched.
    void hitOpened(const QDate& day, diary::BookSearch::Field field, const QString& text, bool foldKana);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The calendar's panel and the search field's panel, for the left column.
    QWidget* buildCalendar(QWidget* parent);
    QWidget* buildSearch(QWidget* fieldParent, QWidget* hitsParent);
    void buildMemories(QWidget* parent);
    void pageShown(int year, int month);
    void fillMemories(const QDate& day);
    void loadNextThumbnail();
    // Searches unless the text and the choice are those searched last and the
    // book is unchanged since; `again` searches in any case.
    void startSearch(bool again);
    SearchRunner& runner();
    void openHit(int row);
    void openFirstOrCurrent();

    class BookWatch;

    data::TDtmDabrena& m_dm;
    // The day's lines and the diary, stored or deleted while the tab shows: the marks follow.
    std::vector<std::unique_ptr<BookWatch>> m_watches;
    SearchRunner* m_runner = nullptr;
    SearchListModel* m_model = nullptr;
    QTimer m_typingRest;
    int m_ticket = 0;
    QString m_searched;
    bool m_searchedKana = false;
    bool m_openWhenFound = false;
    QDate m_memoriesOf;
    // The book's writes when the memories were read: an earlier year's day
    // may have been edited since, on another tab.
    quint64 m_memoriesVersion = 0;
    // Thumbnails still to load for the memories shown.
    std::vector<std::pair<int, QDate>> m_thumbnails;
    QTimer m_thumbnailTimer;
};

}  // namespace diary
