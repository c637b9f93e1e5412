#pragma once

#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Stops the engine's threads when the test program ends, before the leak
// checker looks: threads still ending while it stops the world crashed it.
void shutdownEngineAtExit();

// A fresh daybook database file with the program's tables, in a temporary
// folder that goes away with the fixture.
class TempDatabase {
public:
    TempDatabase();

    QString dir() const { return m_dir.path(); }
    QString path() const;
    db::ConnectionParams params() const;
    std::unique_ptr<db::Database> connect() const;

private:
    QTemporaryDir m_dir;
};

}  // namespace testsupport
