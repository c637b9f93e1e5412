#pragma once

#include <QUrl>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QTextBrowser;

namespace widgets {

// The program's help window over a guide of HTML pages on disk: the pages
// with their links and pictures, the contents page, back and forward through
// the pages seen, and finding a text on the page shown. Links to other sites
// open in the desktop's browser.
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

    // Finds the find field's text after the cursor, from the top again when
    // none is below; false, and says so, when the page has none.
    bool findNext();

private:
    void showTitle();

    QUrl m_home;
    QTextBrowser* m_browser = nullptr;
    QLineEdit* m_find = nullptr;
    QLabel* m_findResult = nullptr;
    QAction* m_contents = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
};

}  // namespace widgets
