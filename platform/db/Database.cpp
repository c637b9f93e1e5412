#include "platform/db/Database.h"

#include "platform/db/DbError.h"
#include "platform/db/FbApi.h"
#include "platform/db/Statement.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>

namespace db {

using fb::Ptr;

bool Database::namesServer(const QString& name)
{
    // "host:/path" or "host/port:/path": before the first colon a host name,
    // perhaps with one "/port". A local path starts with a slash or has a
    // folder name before any colon; "C:" is a drive.
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon <= 1) return false;
    const QStringView host = QStringView(name).left(colon);
    return !host.startsWith(QLatin1Char('/')) && host.count(QLatin1Char('/')) <= 1 && !host.endsWith(QLatin1Char('/'));
}

Database::Database() = default;

Database::~Database()
{
    try {
        close();
    } catch (const DbError&) {
        // Nothing more can be done for a connection that fails to close here.
    }
}

void Database::open(const ConnectionParams& params)
{
    attach(params, false, 0, {});
}

void Database::create(const ConnectionParams& params, int pageSize, const QString& defaultCharset)
{
    attach(params, true, pageSize, defaultCharset);
}

void Database::attach(const ConnectionParams& params, bool create, int pageSize,
                      const QString& charset)
{
    if (m_attachment) throw DbError(QStringLiteral("データベースは既に開いています。"));
    fb::guarded([&] {
        fb::Status st;
        Ptr<Firebird::IXpbBuilder> dpb(
            fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(&st, isc_dpb_user_name, params.user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, params.charset.toUtf8().constData());
        // File names travel as UTF-8 whatever the system code page.
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        // In the engine of our own process, old record versions are collected
        // by its collector thread alone. Statements that collect what they meet
        // made each rewrite of every cash balance wait on a disk sync per line
        // whose old version lay on another page (5 s instead of 1.3 for 110,000
        // lines), and a reader collecting beside the thread contended with it
        // (2 s instead of 0.1). A server keeps its own setting.
        if (!namesServer(params.database))
            dpb->insertString(&st, isc_dpb_config, "GCPolicy = background");
        if (create) {
            dpb->insertInt(&st, isc_dpb_page_size, pageSize);
            dpb->insertString(&st, isc_dpb_set_db_charset, charset.toUtf8().constData());
        }
        Ptr<Firebird::IProvider> provider(fb::master()->getDispatcher());
        const QByteArray name = params.database.toUtf8();
        const unsigned len = dpb->getBufferLength(&st);
        const unsigned char* buf = dpb->getBuffer(&st);
        m_attachment = create ? provider->createDatabase(&st, name.constData(), len, buf)
                              : provider->attachDatabase(&st, name.constData(), len, buf);
    });
    m_params = params;
}

void Database::shutdownEngine()
{
    // The client library unloads the engine's library as it shuts the engine
    // down; a thread the engine still runs then (seen after a backup of a
    // damaged book failed) would go on in unmapped code. Pinned, the library
    // stays until the process ends; nothing is pinned when none was loaded.
    ::dlopen("libEngine12.so", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    fb::guarded([] {
        fb::Status st;
        Ptr<Firebird::IProvider> provider(fb::master()->getDispatcher());
        provider->shutdown(&st, 0, fb_shutrsn_app_stopped);
    });
}

void Database::close()
{
    if (!m_attachment) return;
    try {
        m_transaction.commit();
    } catch (const DbError&) {
        m_transaction.rollback();
        throw;
    }
    Firebird::IAttachment* attachment = m_attachment;
    m_attachment = nullptr;
    fb::guarded([&] {
        fb::Status st;
        try {
            attachment->detach(&st);  // releases on success
        } catch (...) {
            attachment->release();
            throw;
        }
    });
}

void Database::drop()
{
    if (!m_attachment) return;
    m_transaction.rollback();
    Firebird::IAttachment* attachment = m_attachment;
    m_attachment = nullptr;
    fb::guarded([&] {
        fb::Status st;
        try {
            attachment->dropDatabase(&st);  // releases on success
        } catch (...) {
            attachment->release();
            throw;
        }
    });
}

Firebird::IAttachment* Database::attachment() const
{
    if (!m_attachment) throw DbError(QStringLiteral("データベースが開いていません。"));
    return m_attachment;
}

void Database::execute(const QString& sql, const std::vector<Value>& params)
{
    Statement(*this, sql).execute(params);
}

quint64 Database::changeCount(const QString& table) const
{
    return m_anyChange + m_changes.value(table.toUpper());
}

void Database::noteChange(const QString& table)
{
    ++m_total;
    if (table.isEmpty()) ++m_anyChange;
    else ++m_changes[table.toUpper()];
}

void Database::requireFile() const
{
    if (!m_attachment || sharedServer() || QFileInfo::exists(m_params.database)) return;
    throw DbError(DbError::storageMessage(ENOENT, m_params.database), 0, DbError::Kind::StorageRefused);
}

bool Database::sharedServer() const
{
    return namesServer(m_params.database);
}

QByteArray Database::readBlob(BlobRef ref)
{
    QByteArray bytes;
    fb::guarded([&] {
        fb::Status st;
        ISC_QUAD id;
        std::memcpy(&id, &ref.id, sizeof id);
        Ptr<Firebird::IBlob> blob(
            attachment()->openBlob(&st, m_transaction.handle(), &id, 0, nullptr));
        char chunk[65535];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT)
                bytes.append(chunk, static_cast<qsizetype>(got));
            else
                break;
        }
        blob->close(&st);
        (void)blob.release();  // close() released it
    });
    return bytes;
}

BlobRef Database::writeBlob(const QByteArray& bytes)
{
    BlobRef ref;
    fb::guarded([&] {
        fb::Status st;
        ISC_QUAD id;
        Ptr<Firebird::IBlob> blob(
            attachment()->createBlob(&st, m_transaction.handle(), &id, 0, nullptr));
        constexpr qsizetype segment = 65535;
        for (qsizetype pos = 0; pos < bytes.size(); pos += segment) {
            const qsizetype n = std::min(segment, bytes.size() - pos);
            blob->putSegment(&st, static_cast<unsigned>(n), bytes.constData() + pos);
        }
        blob->close(&st);
        (void)blob.release();
        std::memcpy(&ref.id, &id, sizeof id);
    });
    return ref;
}

}  // namespace db
