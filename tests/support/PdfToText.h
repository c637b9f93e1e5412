#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// The text layer of a PDF as pdftotext reads it, character for character;
// `layout` keeps the columns where they are printed.
inline QString pdfText(const QString& pdf, bool layout = true)
{
    QProcess text;
    QStringList arguments{pdf, QStringLiteral("-")};
    if (layout) arguments.prepend(QStringLiteral("-layout"));
    text.start(QStringLiteral("pdftotext"), arguments);
    if (!text.waitForFinished(30000)) return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

}  // namespace testsupport
