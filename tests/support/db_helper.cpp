// A second program on a daybook database, for the tests that need one:
//   db_helper crash DATABASE  posts one cash line, then dies without closing
//                             anything, as a program killed by a power cut would;
//   db_helper hold DATABASE   says "ready" and keeps the database attached until
//                             its standard input closes;
//   db_helper soak FOLDER SEED   opens the book in FOLDER through the data
//                             module and, until killed, stores new diary days
//                             with random texts, cash lines and pictures at
//                             random, reporting each one on standard output
//                             once its post has returned;
//   db_helper balance DATABASE PERCENT  recomputes the running balance of the
//                             cash list, says "writing" when PERCENT of the
//                             writes are done and waits there to be killed.

#include "cashbook/RunningBalance.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "data/DtmDabrena.h"
#include "data/TableObjects.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QCryptographicHash>
#include <QDate>
#include <QRandomGenerator>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

QString hash(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

int soak(const QString& folder, quint32 seed)
{
    try {
        data::TDtmDabrena dm(folder);
        db::Table& diary = *dm.IBTableDiary;
        db::Table& lines = *dm.IBTableKinsen;
        QRandomGenerator rng(seed);
        // Days of their own for each run, far from anything else in the book.
        QDate day = QDate(2100, 1, 1).addDays(qint64(seed) * 5000);
        bool dayHasPicture = true;
        static const QString words = QStringLiteral("今日は晴れて庭の梅が咲いた。夕食は鍋、駅前で友人に会う。abcXYZ 0123456789\n");
        for (int n = 0;; ++n) {
            const quint32 what = rng.bounded(10);
            if (what < 4 || diary.currentRow() < 0 || dm.IBTableDiaryDATE->asDate() < QDate(2100, 1, 1)) {
                QString text;
                const int length = 1 + static_cast<int>(rng.bounded(3000));
                for (int i = 0; i < length; ++i) text += words[static_cast<int>(rng.bounded(static_cast<quint32>(words.size())))];
                diary.append();
                dm.IBTableDiaryDATE->setAsDate(day);
                dm.IBTableDiaryDIARY->setAsString(text);
                diary.post();
                std::cout << "diary " << day.toString(Qt::ISODate).toStdString() << ' ' << hash(text.toUtf8()).toStdString()
                          << std::endl;
                day = day.addDays(1);
                dayHasPicture = false;
            } else if (what < 8 || dayHasPicture) {
                const QString token = QStringLiteral("soak-%1-%2").arg(seed).arg(n);
                lines.append();
                lines.fieldByName(QStringLiteral("CODE"))->setAsString(QStringLiteral("100"));
                lines.fieldByName(QStringLiteral("TEKIYOU"))->setAsString(token);
                lines.fieldByName(QStringLiteral("NYUUKIN"))->setAsFloat(n + 0.5);
                lines.post();
                std::cout << "cash " << token.toStdString() << ' ' << n << ".5" << std::endl;
            } else {
                QByteArray picture(1024 + static_cast<int>(rng.bounded(300 * 1024)), Qt::Uninitialized);
                for (char& c : picture) c = static_cast<char>(rng.generate());
                diary.edit();
                dm.IBTableDiaryPICTURE->setAsBytes(picture);
                diary.post();
                std::cout << "picture " << dm.IBTableDiaryDATE->asDate().toString(Qt::ISODate).toStdString() << ' '
                          << hash(picture).toStdString() << std::endl;
                dayHasPicture = true;
            }
        }
    } catch (const db::DbError& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    if (mode == "soak" && argc < 4) return 2;
    if (mode == "soak") return soak(QString::fromLocal8Bit(argv[2]), static_cast<quint32>(std::atoi(argv[3])));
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
