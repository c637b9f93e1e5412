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

// Starts one action on the service manager of `database` and hands each line
// it reports to `line` until it has nothing more.
void runService(const ConnectionParams& params, const QByteArray& service,
                const std::function<void(Firebird::IXpbBuilder&, fb::Status&)>& fill,
                const std::function<void(const QString&)>& line)
{
    fb::guarded([&] {
        fb::Status st;
        Ptr<Firebird::IXpbBuilder> attach(fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0));
        attach->insertString(&st, isc_spb_user_name, params.user.toUtf8().constData());
        attach->insertString(&st, isc_spb_password, params.password.toUtf8().constData());
        Ptr<Firebird::IProvider> provider(fb::master()->getDispatcher());
        Ptr<Firebird::IService> svc(provider->attachServiceManager(&st, service.constData(), attach->getBufferLength(&st),
                                                                   attach->getBuffer(&st)));
        Ptr<Firebird::IXpbBuilder> start(fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
        fill(*start, st);
        svc->start(&st, start->getBufferLength(&st), start->getBuffer(&st));

        const unsigned char items[] = {isc_info_svc_line};
        unsigned char buffer[16384];
        for (;;) {
            svc->query(&st, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
            if (buffer[0] != isc_info_svc_line) break;
            const int length = isc_portable_integer(buffer + 1, 2);
            if (length <= 0) break;
            line(QString::fromUtf8(reinterpret_cast<const char*>(buffer + 3), length).trimmed());
        }
        svc->detach(&st);
        (void)svc.release();
    });
}

}  // namespace

Services::Validation Services::validate(const ConnectionParams& params)
{
    const auto [service, file] = serviceAndFile(params.database);
    QString report;
    bool failed = false;
    try {
        runService(
            params, service,
            [&](Firebird::IXpbBuilder& start, fb::Status& st) {
                start.insertTag(&st, isc_action_svc_validate);
                start.insertString(&st, isc_spb_dbname, file.constData());
            },
            [&](const QString& line) {
                // What it found, not the progress it reports page by page.
                if (line.contains(QStringLiteral("ERRORS")) || line.contains(QStringLiteral("WARNINGS")))
                    report += line + u'\n';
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

namespace {

// Backup and restore report a failure as lines of their own ("gbak: ERROR:...")
// besides, or instead of, the service's status.
class GbakLines {
public:
    explicit GbakLines(const Services::Progress& progress) : m_progress(progress) {}

    void operator()(const QString& line)
    {
        if (line.contains(QStringLiteral("ERROR:"))) m_errors << line;
        if (m_progress) m_progress(line);
    }

    // The service gives its failure as text only: the engine's words for a
    // held file and for damage tell the two apart.
    void throwIfFailed() const
    {
        if (m_errors.isEmpty()) return;
        const QString text = m_errors.join(u'\n');
        if (text.contains(QLatin1String("during \"lock\" operation")))
            throw DbError(DbError::inUseMessage(text), 0, DbError::Kind::InUse);
        static const char* const damage[] = {"appears encrypted", "corrupt", "checksum", "wrong page type",
                                             "not a valid database", "consistency check"};
        for (const char* words : damage) {
            if (text.contains(QLatin1String(words), Qt::CaseInsensitive))
                throw DbError(DbError::damagedMessage(text), 0, DbError::Kind::Damaged);
        }
        throw DbError(text);
    }

private:
    const Services::Progress& m_progress;
    QStringList m_errors;
};

}  // namespace

namespace {

// Runs backup or restore on the service manager of `database`, `fill` adding
// the action's items for the engine's own name of that file.
void runGbak(const ConnectionParams& params,
             const std::function<void(Firebird::IXpbBuilder&, fb::Status&, const QByteArray& file)>& fill,
             const Services::Progress& progress)
{
    const auto [service, file] = serviceAndFile(params.database);
    GbakLines lines(progress);
    runService(
        params, service,
        [&, file = file](Firebird::IXpbBuilder& start, fb::Status& st) {
            fill(start, st, file);
            start.insertTag(&st, isc_spb_verbose);
        },
        std::ref(lines));
    lines.throwIfFailed();
}

}  // namespace

void Services::backup(const ConnectionParams& params, const QString& backupFile, const Progress& progress)
{
    runGbak(
        params,
        [&](Firebird::IXpbBuilder& start, fb::Status& st, const QByteArray& file) {
            start.insertTag(&st, isc_action_svc_backup);
            start.insertString(&st, isc_spb_dbname, file.constData());
            start.insertString(&st, isc_spb_bkp_file, backupFile.toUtf8().constData());
        },
        progress);
}

void Services::restore(const QString& backupFile, const ConnectionParams& target, bool replace,
                       const Progress& progress)
{
    runGbak(
        target,
        [&](Firebird::IXpbBuilder& start, fb::Status& st, const QByteArray& file) {
            start.insertTag(&st, isc_action_svc_restore);
            start.insertString(&st, isc_spb_bkp_file, backupFile.toUtf8().constData());
            start.insertString(&st, isc_spb_dbname, file.constData());
            start.insertInt(&st, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
        },
        progress);
}

}  // namespace db
