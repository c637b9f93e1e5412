#pragma once

#include "platform/db/Database.h"

#include <QByteArray>
#include <QDate>
#include <QTemporaryDir>

namespace testsupport {

// A fresh home folder for one test: HOME points at it, USERPROFILE and
// ISC_PASSWORD are unset, the settings store lives in it and "today" is fixed.
// Everything is put back when it goes.
class TempHome {
public:
    explicit TempHome(const QDate& today = QDate(2026, 12, 13));
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // The default data folder under this home.
    QString tableDir() const;

    // Connection parameters for the daybook file in `folder`.
    static db::ConnectionParams bookParams(const QString& folder);
    // Makes `folder` with its parents and an empty daybook in it.
    static void createBook(const QString& folder);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

}  // namespace testsupport
