#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace report {

// Expands the bracketed expressions of an object's text: [dataset."Field"]
// (also [dataset.Field]), [Date] for the day of printing and [Page] for the
// page number. A number printed with a display format such as "#,###" loses
// its zero ("#,###" prints nothing for 0). Text outside brackets stays as it is.
class TextExpression {
public:
    struct Value {
        QString text;
        std::optional<double> number;
    };
    using FieldLookup = std::function<Value(const QString& dataSet, const QString& field)>;

    struct Context {
        QDate printDate;
        int page = 1;
        FieldLookup field;
    };

    static QString expand(const QString& text, const QString& displayFormat, const Context& context);
};

}  // namespace report
