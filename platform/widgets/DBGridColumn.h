#pragma once

#include "platform/ime/ImeMode.h"

#include <QString>
#include <QStringList>

namespace widgets {

// How a grid cell is edited.
enum class ColumnEditor {
    Text,
    Date,      // with a drop-down calendar
    Calc,      // a number: shown with the display format, edited in full
    ComboBox,  // text with a drop-down list of `items`
    Lookup,    // a lookup field: lists the subject names and sets the key
    Memo,      // multi-line text
    Image,     // a picture, shown and not edited in the cell
};

// One column of a grid view, bound to a field of the view's table.
struct DBGridColumn {
    QString name;             // object name of the column
    QString fieldName;
    QString caption;          // empty: the field's display label (or its name)
    ColumnEditor editor = ColumnEditor::Text;
    int width = 64;
    QString displayFormat;    // empty: the field's own
    QStringList items;        // ComboBox
    ime::ImeMode imeMode = ime::ImeMode::DontCare;
    bool readOnly = false;
    bool sortable = true;
    bool filterable = true;
    bool footerSum = false;   // a sum under the column, in the display format
};

}  // namespace widgets
