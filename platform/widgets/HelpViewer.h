#pragma once

#include <QUrl>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace widgets {

// The program's help window over a guide of HTML pages on disk: the pages
// with their links and pictures, the contents page, back and forward through
// the pages seen, and finding a text on the page shown and across the guide
// (the pages that hold it, listed beside the page). Links to other sites open
// in the desktop's browser.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // `contents` is the guide's first page, a local HTML file.
    explicit HelpViewer(const QUrl& contents, QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }
    QLineEdit* findEdit() const { return m_find; }
    QAction* contentsAction() const { return m_contents; }
    QAction* backAction() const { return m_back; }
    QAction* forwardAction() const { return m_forward; }
    // The guide's pages that hold the text last looked for, with how often.
    QListWidget* hitsList() const { return m_hits; }

    // Finds the find field's text after the cursor, from the top again when
    // none is below; false, and says so, when the page has none.
    bool findNext();

private:
    void showTitle();
    // Lists the guide's pages that hold `text`; the list hides when none does.
    void listPagesWith(const QString& text);
    void openHit();

    QUrl m_home;
    QTextBrowser* m_browser = nullptr;
    QLineEdit* m_find = nullptr;
    QLabel* m_findResult = nullptr;
    QListWidget* m_hits = nullptr;
    QString m_listed;  // the text the list is for
    QAction* m_contents = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
};

}  // namespace widgets
