#pragma once

#include <QMainWindow>

class QLabel;

namespace app {

// A plain main window that runs the program end to end: it shows where the
// book is and what it holds, follows the diary, and posts what is pending
// when it closes.
class PlaceholderMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlaceholderMainWindow(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showDay(const QDate& date);

    QLabel* m_summary = nullptr;
};

}  // namespace app
