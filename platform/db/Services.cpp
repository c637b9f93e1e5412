#include "platform/db/Services.h"

#include "platform/db/DbError.h"
#include "platform/db/FbApi.h"

#include <ibase.h>

namespace db {

using fb::Ptr;

namespace {

// "host:/path" reaches that host's service manager; a local path the engine's own.
std::pair<QByteArray, QByteArray> serviceAndFile(const QString& database)
{
    if (!Database::namesServer(database)) return {"service_mgr", database.toUtf8()};
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    return {database.left(colon).toUtf8() + ":service_mgr", database.mid(colon + 1).toUtf8()};
}

}  // namespace

Services::Validation Services::validate(const ConnectionParams& params)
{
    const auto [service, file] = serviceAndFile(params.database);
    QString report;
    bool failed = false;
    try {
        fb::guarded([&] {
            fb::Status st;
            Ptr<Firebird::IXpbBuilder> attach(fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0));
            attach->insertString(&st, isc_spb_user_name, params.user.toUtf8().constData());
            attach->insertString(&st, isc_spb_password, params.password.toUtf8().constData());
            Ptr<Firebird::IProvider> provider(fb::master()->getDispatcher());
            Ptr<Firebird::IService> svc(provider->attachServiceManager(
                &st, service.constData(), attach->getBufferLength(&st), attach->getBuffer(&st)));

            Ptr<Firebird::IXpbBuilder> start(fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
            start->insertTag(&st, isc_action_svc_validate);
            start->insertString(&st, isc_spb_dbname, file.constData());
            svc->start(&st, start->getBufferLength(&st), start->getBuffer(&st));

            // What the service says, line by line, until it has nothing more.
            const unsigned char items[] = {isc_info_svc_line};
            unsigned char buffer[16384];
            for (;;) {
                svc->query(&st, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
                if (buffer[0] != isc_info_svc_line) break;
                const int length = isc_portable_integer(buffer + 1, 2);
                if (length <= 0) break;
                // What it found, not the progress it reports page by page.
                const QString line = QString::fromUtf8(reinterpret_cast<const char*>(buffer + 3), length).trimmed();
                if (line.contains(QStringLiteral("ERRORS")) || line.contains(QStringLiteral("WARNINGS"))) report += line + u'\n';
            }
            svc->detach(&st);
            (void)svc.release();
        });
    } catch (const DbError& e) {
        // The service ends with an error when it found damage, or could not look.
        report += e.message();
        failed = true;
    }
    Validation result{report.trimmed(), failed};
    // "N ERRORS found" in a table or index is damage; warnings are not.
    if (result.report.contains(QStringLiteral("ERRORS"))) result.damaged = true;
    return result;
}

}  // namespace db
