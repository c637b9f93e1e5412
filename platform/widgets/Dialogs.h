#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>

#include <optional>

class QPrinter;
class QWidget;

namespace widgets {

// Plain: no icon, the application's title as caption.
enum class MessageKind { Warning, Information, Confirmation, Error, Plain };

struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    QString caption;
    // Line breaks may be written "\r\n", as the program's texts have them.
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

struct FileRequest {
    QString caption;
    QString directory;
    // "JPEG (*.jpg *.jpeg);;すべてのファイル (*)"
    QString filter;
};

// A font with the colour of its text. An invalid colour: the text keeps its
// colour and the dialog offers none.
struct FontChoice {
    QFont font;
    QColor colour;
};

// Shows the program's modal dialogs. The program's own service shows real
// windows; tests install one that records the texts and answers as scripted.
class DialogService {
public:
    virtual ~DialogService() = default;
    // The button the user pressed.
    virtual QMessageBox::StandardButton message(QWidget* parent, const MessageRequest& request) = 0;
    // The chosen file; empty when the user cancelled.
    virtual QString openFileName(QWidget* parent, const FileRequest& request) = 0;
    virtual QString saveFileName(QWidget* parent, const FileRequest& request) = 0;
    // The chosen font; none when the user cancelled.
    virtual std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) = 0;
    // Lets the user choose the printer, copies and pages; false when cancelled.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

// Every message box and file or font dialog of the program goes through here.
class Dialogs {
public:
    static DialogService& service();
    // Installs another service; nullptr brings back the real dialogs.
    static void setService(DialogService* service);

    // The kind's caption: "警告", "情報", "確認" or "エラー".
    static QString caption(MessageKind kind);

    static QMessageBox::StandardButton message(
        MessageKind kind, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, QWidget* parent = nullptr);
    static void warning(const QString& text, QWidget* parent = nullptr);
    static void information(const QString& text, QWidget* parent = nullptr);
    static void error(const QString& text, QWidget* parent = nullptr);
    // OK / Cancel; true for OK.
    static bool confirm(const QString& text, QWidget* parent = nullptr);
    // The box for errors no handler caught: the error's own text under the
    // application's title.
    static void applicationError(const QString& text, QWidget* parent = nullptr);

    static QString openFileName(const FileRequest& request, QWidget* parent = nullptr);
    static QString saveFileName(const FileRequest& request, QWidget* parent = nullptr);
    // Opens on `initial`; a face the system stands another in for (Meiryo UI,
    // the MS faces) is shown as the face that stands in.
    static std::optional<FontChoice> chooseFont(const FontChoice& initial, QWidget* parent = nullptr);
    static bool choosePrinter(QPrinter& printer, QWidget* parent = nullptr);
    // The filter of the open-picture dialog: every picture type the program reads.
    static QString pictureFilter();
};

}  // namespace widgets
