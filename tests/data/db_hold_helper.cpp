// db_hold_helper DATABASE: attaches to DATABASE, says "ready" and holds the
// attachment until its standard input closes.

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2) return 2;
    try {
        db::Database database;
        db::ConnectionParams params;
        params.database = QString::fromLocal8Bit(argv[1]);
        params.user = QStringLiteral("SYSDBA");
        database.open(params);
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
