// Posts one cash line into the database named by argv[1], then dies without
// closing anything, as a program killed by a power cut would.

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "tests/support/DiaryTables.h"

#include <QDate>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 2) return 2;
    try {
        db::Database database;
        db::ConnectionParams params;
        params.database = QString::fromLocal8Bit(argv[1]);
        params.user = QStringLiteral("SYSDBA");
        database.open(params);
        auto kinsen = testsupport::makeKinsenTable(database, nullptr, nullptr);
        kinsen->open();
        kinsen->append();
        kinsen->fieldByName(QStringLiteral("DATE"))->setAsDate(QDate(2024, 5, 1));
        kinsen->fieldByName(QStringLiteral("CODE"))->setAsString(QStringLiteral("100"));
        kinsen->fieldByName(QStringLiteral("TEKIYOU"))->setAsString(QStringLiteral("停電の前"));
        kinsen->post();
        std::abort();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
