#pragma once

#include <QDate>
#include <QString>

namespace db {

// Display formats written the way the program stores them: date patterns such
// as yyyy"年"mm"月"dd"日 ("ddd")" and number patterns such as "#,###".
QString formatDate(const QDate& date, const QString& pattern);
QString formatNumber(double value, const QString& pattern);

}  // namespace db
