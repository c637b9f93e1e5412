#pragma once

#include "platform/widgets/FieldDataLink.h"

#include <QFrame>
#include <QImage>

#include <functional>

class QMenu;

namespace db {
class DataSource;
}

namespace widgets {

// Shows the picture stored in a binary field, whatever its type, scaled to fit
// with its proportions kept. Its context menu cuts, copies, pastes, deletes
// and saves the picture; files dropped on it go to a handler the owner sets.
class DBImage : public QFrame {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source);
    void setDataField(const QString& name);
    db::Field* field() const { return m_link.field(); }

    // The picture as shown, upright, decoded no larger than the control needs
    // (null when the field is empty or not a picture).
    QImage picture() const { return m_picture; }
    // Why a stored picture is not shown (empty when it is, or there is none).
    QString pictureError() const { return m_error; }
    // The format a pasted picture is stored in ("JPEG", "PNG" ...).
    void setGraphicFormat(const QByteArray& format) { m_format = format; }

    // Called with the paths of files dropped on the control.
    std::function<void(const QStringList&)> onFilesDropped;

    QMenu* contextMenu() const { return m_menu; }
    void cutToClipboard();
    void copyToClipboard();
    void pasteFromClipboard();
    void deletePicture();
    void saveAs();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showField();
    void decode();
    QSize box() const;
    void updateActions();
    void store(const QByteArray& bytes);

    FieldDataLink m_link;
    QByteArray m_bytes;
    QImage m_picture;
    QSize m_decodedFor;
    QString m_error;
    QByteArray m_format = "JPEG";
    QMenu* m_menu = nullptr;
};

}  // namespace widgets
