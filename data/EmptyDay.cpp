#include "data/EmptyDay.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"

namespace data {

bool EmptyDay::remove(db::Database& database, const QDate& day)
{
    // A field typed and then cleared holds an empty text, which is nothing too.
    db::Statement remove(database, QStringLiteral(
                                       "DELETE FROM JPDIARY d WHERE d.\"DATE\" = ? "
                                       "AND COALESCE(d.WEATHER, '') = '' AND COALESCE(d.RECEIVED, '') = '' "
                                       "AND COALESCE(d.SENT, '') = '' AND (d.DIARY IS NULL OR CHAR_LENGTH(d.DIARY) = 0) "
                                       "AND d.PICTURE IS NULL "
                                       "AND NOT EXISTS (SELECT 1 FROM KINSEN k WHERE k.\"DATE\" = d.\"DATE\")"));
    remove.execute({day});
    return remove.affectedRows() > 0;
}

}  // namespace data
