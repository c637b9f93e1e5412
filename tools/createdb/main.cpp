// dabrena-createdb [FOLDER]: creates an empty daybook database, DABRENA.FDB,
// in FOLDER (default: the user's data folder). An existing file is left alone.

#include "data/DataFolders.h"
#include "data/Schema.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineGuard.h"
#include "platform/settings/PrivatePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[])
{
    const db::EngineGuard engine;  // the last to go: after every connection
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = app.arguments().mid(1);
    if (args.size() > 1 || (!args.isEmpty() && args.first().startsWith(u'-'))) {
        err << "使い方: dabrena-createdb [フォルダ]\n";
        return 2;
    }
    if (const QString why = data::DataFolders::homeMissing(); args.isEmpty() && !why.isEmpty()) {
        err << why << "\n";
        return 1;
    }
    const QString folder = args.isEmpty() ? data::DataFolders::defaultTableDir() : args.first();
    if (!settings::PrivatePaths::makeFolder(folder)) {
        err << "フォルダ " << folder << " を作成できませんでした。\n";
        return 1;
    }
    db::ConnectionParams params;
    params.database = QDir(folder).filePath(data::Schema::kDatabaseFileName);
    // Only a server checks these; the embedded engine takes them as given.
    params.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    params.password = qEnvironmentVariable("ISC_PASSWORD");
    try {
        data::Schema::createDatabaseFile(params);
    } catch (const db::DbError& e) {
        err << "データベースを作成できませんでした: " << e.message() << "\n";
        return 1;
    }
    out << "データベースを作成しました: " << QDir::toNativeSeparators(params.database) << "\n";
    return 0;
}
