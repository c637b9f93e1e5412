#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportLayout.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QScrollArea;
class QToolButton;
class QUndoStack;

namespace report {

class DesignerCanvas;
class PropertyPanel;

// The modal layout designer: the layout drawn to scale, objects chosen, moved
// and sized by mouse and keys, their properties in the property panel, texts and
// pictures and bands added and deleted, undo and redo, page settings, a
// preview, and layout files opened and saved (the file is replaced only once
// the new one is written whole). It saves nothing by itself.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        ReportLayout layout;
        // The file `layout` came from; empty when none.
        QString fileName;
        // What "標準のレイアウトに戻す" puts back; none: the button is off.
        std::optional<ReportLayout> builtIn;
        // Where the file dialogs open; made when missing.
        QString folder;
        // What a text may name, offered by the panel.
        QStringList fields;
        // Makes pages of a layout for the preview; none: no preview.
        std::function<PreparedReport(const ReportLayout&)> preview;
    };
    explicit ReportDesigner(Setup setup, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    const ReportLayout& reportLayout() const { return m_layout; }
    // The file last opened or saved; empty for a layout not from a file.
    const QString& fileName() const { return m_fileName; }
    bool isModified() const;

    void newLayout();
    // The layout the report object was made with, in place of the one shown.
    void builtInLayout();
    void openLayout();
    bool saveLayout();
    bool saveLayoutAs();
    // Writes the layout to `path`; false (said in a message) when it could not be written.
    bool saveTo(const QString& path);
    void addObject(ReportObject::Kind kind);
    void addBand(Band::Kind kind);
    void deleteBand(int band);
    void deleteSelection();
    enum class Align { Left, Top, Width, Height };
    void alignSelection(Align align);
    void pageSetup();
    void showPreview();

    DesignerCanvas* Canvas = nullptr;
    PropertyPanel* Properties = nullptr;
    QUndoStack* UndoStack = nullptr;
    QScrollArea* ScrollCanvas = nullptr;
    QToolButton* ButtonNew = nullptr;
    QToolButton* ButtonBuiltIn = nullptr;
    QToolButton* ButtonOpen = nullptr;
    QToolButton* ButtonSave = nullptr;
    QToolButton* ButtonSaveAs = nullptr;
    QToolButton* ButtonUndo = nullptr;
    QToolButton* ButtonRedo = nullptr;
    QToolButton* ButtonAddText = nullptr;
    QToolButton* ButtonAddPicture = nullptr;
    QToolButton* ButtonAddBand = nullptr;
    QToolButton* ButtonDeleteBand = nullptr;
    QToolButton* ButtonDelete = nullptr;
    QToolButton* ButtonAlignLeft = nullptr;
    QToolButton* ButtonAlignTop = nullptr;
    QToolButton* ButtonSameWidth = nullptr;
    QToolButton* ButtonSameHeight = nullptr;
    QCheckBox* CheckSnap = nullptr;
    QToolButton* ButtonZoomIn = nullptr;
    QToolButton* ButtonZoomOut = nullptr;
    QToolButton* ButtonPageSetup = nullptr;
    QToolButton* ButtonPreview = nullptr;
    QToolButton* ButtonClose = nullptr;

    // Makes what was changed since `before` an undoable step.
    void change(const ReportLayout& before, const QString& what);
    void setLayoutQuietly(const ReportLayout& layout);

protected:
    void reject() override;

private:
    // Asks about unsaved changes; false when the user stays.
    bool mayLeave();
    // The first of stem1, stem2 ... that no object or band of the layout is called.
    QString freeName(const QString& stem) const;
    void selectionShown();
    void updateTitle();

    Setup m_setup;
    ReportLayout m_layout;
    QString m_fileName;
};

}  // namespace report
