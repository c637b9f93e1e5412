// A second program on a daybook database, for the tests that need one:
//   db_helper crash DATABASE  posts one cash line, then dies without closing
//                             anything, as a program killed by a power cut would;
//   db_helper hold DATABASE   says "ready" and keeps the database attached until
//                             its standard input closes;
//   db_helper balance DATABASE PERCENT  recomputes the running balance of the
//                             cash list, says "writing" when PERCENT of the
//                             writes are done and waits there to be killed.

#include "cashbook/RunningBalance.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "data/TableObjects.h"

#include <QDate>

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    try {
        db::Database database;
        db::ConnectionParams params;
        params.database = QString::fromLocal8Bit(argv[2]);
        params.user = QStringLiteral("SYSDBA");
        database.open(params);
        if (mode == "crash") {
            auto kinsen = data::makeIBTableKinsen(database, nullptr, nullptr);
            kinsen->open();
            kinsen->append();
            kinsen->fieldByName(QStringLiteral("DATE"))->setAsDate(QDate(2024, 5, 1));
            kinsen->fieldByName(QStringLiteral("CODE"))->setAsString(QStringLiteral("100"));
            kinsen->fieldByName(QStringLiteral("TEKIYOU"))->setAsString(QStringLiteral("停電の前"));
            kinsen->post();
            std::abort();
        }
        if (mode == "balance") {
            auto cash = data::makeIBTableKinsenItiran(database, nullptr);
            cash->open();
            const int percent = argc > 3 ? std::atoi(argv[3]) : 50;
            cashbook::RunningBalance::recompute(*cash, [&](int written, int total) {
                if (written == total * percent / 100) {
                    std::cout << "writing" << std::endl;
                    std::string line;
                    std::getline(std::cin, line);
                }
                return true;
            });
            return 0;
        }
        std::cout << "ready" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    } catch (const db::DbError& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return 0;
}
