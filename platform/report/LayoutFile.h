#pragma once

#include "platform/report/ReportLayout.h"

#include <QByteArray>
#include <QString>

namespace report {

// The program's layout files: readable XML, every length in millimetres,
// every font size in points. See "Report layout files" in the README.
class LayoutFile {
public:
    // Throws ReportError for what is not one of our layout files or is damaged.
    static ReportLayout read(const QByteArray& xml);
    static ReportLayout load(const QString& path);
    static QByteArray write(const ReportLayout& layout);
    // Replaces the file only once the new one is written whole; throws ReportError.
    static void save(const ReportLayout& layout, const QString& path);

    static constexpr const char* kRoot = "DabrenaReport";
    static constexpr int kVersion = 1;
};

}  // namespace report
