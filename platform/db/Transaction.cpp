#include "platform/db/Transaction.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FbApi.h"

#include <utility>

namespace db {

Transaction::Transaction(Database& database) : m_database(database) {}

Transaction::~Transaction()
{
    // Only reached with an active handle when the owner failed to close; the
    // engine rolls back what it releases.
    if (m_handle) m_handle->release();
}

void Transaction::start()
{
    if (m_handle) return;
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                        isc_tpb_rec_version, isc_tpb_nowait};
    fb::guarded([&] {
        fb::Status st;
        m_handle = m_database.attachment()->startTransaction(&st, sizeof tpb, tpb);
    });
}

Firebird::ITransaction* Transaction::handle()
{
    start();
    return m_handle;
}

void Transaction::commit()
{
    if (!m_handle) return;
    fb::guarded([&] {
        fb::Status st;
        m_handle->commit(&st);  // releases the handle on success
    });
    m_handle = nullptr;
}

void Transaction::commitRetaining()
{
    if (!m_handle) return;
    fb::guarded([&] {
        fb::Status st;
        m_handle->commitRetaining(&st);
    });
}

void Transaction::rollback()
{
    if (!m_handle) return;
    Firebird::ITransaction* handle = std::exchange(m_handle, nullptr);
    fb::guarded([&] {
        fb::Status st;
        try {
            handle->rollback(&st);  // releases the handle on success
        } catch (...) {
            // The engine undoes what a released transaction left.
            handle->release();
            throw;
        }
    });
}

}  // namespace db
