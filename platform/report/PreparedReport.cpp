/*
 * Joins a prepared page's text objects into one string, each object's lines in turn, all separated
 * by newlines.
 */
#include "platform/report/PreparedReport.h"

namespace report {

QString PreparedPage::plainText() const
{
    QStringList all;
    for (const PreparedText& t : texts) all << t.lines.join(QLatin1Char('\n'));
    return all.join(QLatin1Char('\n'));
}

}  // namespace report
