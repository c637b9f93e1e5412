/*
 * Routes every message box and every file, font and printer dialog through one DialogService. The
 * static Dialogs functions build a request, add the kind's caption and call service(). service()
 * returns the installed service when one was set, and otherwise this file's RealDialogs, which
 * shows Qt's modal dialogs with Japanese texts. The installed service is held only as a plain
 * pointer, so it must outlive its use or be removed with setService(nullptr).
 */
#include "platform/widgets/Dialogs.h"

#include "platform/widgets/AppInfo.h"
#include "platform/widgets/FontColourDialog.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFontInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace widgets {

namespace {

// Qt's own button texts are English unless translations are installed; the
// program speaks Japanese everywhere.
QString buttonText(QMessageBox::StandardButton button)
{
    // Any other button gets an empty text, and message() then leaves Qt's own text on it; the
    // letter after & in brackets is the button's access key.
    switch (button) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Cancel: return QStringLiteral("キャンセル");
    case QMessageBox::Yes: return QStringLiteral("はい(&Y)");
    case QMessageBox::No: return QStringLiteral("いいえ(&N)");
    case QMessageBox::Abort: return QStringLiteral("中止(&A)");
    case QMessageBox::Retry: return QStringLiteral("再試行(&R)");
    case QMessageBox::Ignore: return QStringLiteral("無視(&I)");
    default: return {};
    }
}

// Confirmation shows the question mark and Plain shows no icon.
QMessageBox::Icon icon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Confirmation: return QMessageBox::Question;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Plain: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

class RealDialogs : public DialogService {
public:
    QMessageBox::StandardButton message(QWidget* parent, const MessageRequest& request) override
    {
        // Each "\r\n" pair becomes a single "\n" before the text reaches the box.
        QMessageBox box(icon(request.kind), request.caption,
                        QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                        request.buttons, parent);
        box.setObjectName(QStringLiteral("MessageBox"));
        for (QAbstractButton* b : box.buttons()) {
            const QString text = buttonText(box.standardButton(b));
            if (!text.isEmpty()) b->setText(text);
        }
        // With NoButton the box picks its own default.
        if (request.defaultButton != QMessageBox::NoButton) box.setDefaultButton(request.defaultButton);
        // For standard buttons, exec() returns the pressed button's value, so the cast gives back
        // one of the buttons the request asked for.
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }

    QString openFileName(QWidget* parent, const FileRequest& request) override
    {
        return QFileDialog::getOpenFileName(parent, request.caption, request.directory, request.filter);
    }

    QString saveFileName(QWidget* parent, const FileRequest& request) override
    {
        return QFileDialog::getSaveFileName(parent, request.caption, request.directory, request.filter);
    }

    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) override
    {
        FontColourDialog dialog(initial, parent);
        // A cancelled dialog gives no choice at all, so the caller keeps its font and colour.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.choice();
    }
    bool choosePrinter(QWidget* parent, QPrinter& printer) override
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("印刷"));
        // Adds the page-range and current-page choices to the dialog's options.
        dialog.setOptions(dialog.options() | QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage);
        return dialog.exec() == QDialog::Accepted;
    }
};

// The real dialogs live as long as the program; g_service stays null until a service is installed.
RealDialogs g_realDialogs;
DialogService* g_service = nullptr;

}  // namespace

DialogService& Dialogs::service()
{
    return g_service ? *g_service : g_realDialogs;
}

void Dialogs::setService(DialogService* service)
{
    g_service = service;
}

// Plain has no caption of its own and takes the application's title.
QString Dialogs::caption(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QStringLiteral("警告");
    case MessageKind::Information: return QStringLiteral("情報");
    case MessageKind::Confirmation: return QStringLiteral("確認");
    case MessageKind::Error: return QStringLiteral("エラー");
    case MessageKind::Plain: return AppInfo::title();
    }
    return {};
}

QMessageBox::StandardButton Dialogs::message(MessageKind kind, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton, QWidget* parent)
{
    // The caption comes from the kind, so every box of one kind reads alike.
    return service().message(parent, MessageRequest{kind, caption(kind), text, buttons, defaultButton});
}

void Dialogs::warning(const QString& text, QWidget* parent)
{
    message(MessageKind::Warning, text, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

void Dialogs::information(const QString& text, QWidget* parent)
{
    message(MessageKind::Information, text, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

void Dialogs::error(const QString& text, QWidget* parent)
{
    message(MessageKind::Error, text, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

bool Dialogs::confirm(const QString& text, QWidget* parent)
{
    // Only Ok gives true; Cancel, or any other answer the service returns, gives false.
    return message(MessageKind::Confirmation, text, QMessageBox::Ok | QMessageBox::Cancel,
                   QMessageBox::NoButton, parent)
        == QMessageBox::Ok;
}

void Dialogs::applicationError(const QString& text, QWidget* parent)
{
    // Unlike error(), the caption is the application's title, not "エラー".
    service().message(parent, MessageRequest{MessageKind::Error, AppInfo::title(),
                                             text, QMessageBox::Ok, QMessageBox::NoButton});
}

QString Dialogs::openFileName(const FileRequest& request, QWidget* parent)
{
    return service().openFileName(parent, request);
}

QString Dialogs::saveFileName(const FileRequest& request, QWidget* parent)
{
    return service().saveFileName(parent, request);
}

std::optional<FontChoice> Dialogs::chooseFont(const FontChoice& initial, QWidget* parent)
{
    // Works on a copy so that `initial` keeps the face name the caller asked for.
    FontChoice shown = initial;
    // The dialog lists installed faces only: a stood-in face would show as
    // the first of the list and be stored as it. Shown as the face that
    // stands in, and kept by its own name when the user leaves it.
    shown.font.setFamily(QFontInfo(initial.font).family());
    std::optional<FontChoice> chosen = service().chooseFont(parent, shown);
    // Example: a face named A that the system draws with B opens as B. If B comes back unchanged,
    // the choice is stored as A again; any other face the user picked is kept as chosen.
    if (chosen && chosen->font.family() == shown.font.family()) chosen->font.setFamily(initial.font.family());
    return chosen;
}

bool Dialogs::choosePrinter(QPrinter& printer, QWidget* parent)
{
    return service().choosePrinter(parent, printer);
}

QString Dialogs::pictureFilter()
{
    // Groups are separated by ";;" and each lists its patterns in brackets; the first group, all
    // pictures, is the one the dialog opens with.
    return QStringLiteral(
        "すべての画像 (*.jpg *.jpeg *.png *.gif *.bmp *.tif *.tiff *.ico *.emf *.wmf);;"
        "JPEG (*.jpg *.jpeg);;PNG (*.png);;GIF (*.gif);;ビットマップ (*.bmp);;TIFF (*.tif *.tiff);;"
        "アイコン (*.ico);;メタファイル (*.emf *.wmf);;すべてのファイル (*)");
}

}  // namespace widgets
