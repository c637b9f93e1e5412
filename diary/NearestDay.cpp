/*
 * Runs `find` from the diary's current date, after the table's before-scroll hook has run, and
 * locates the day it answers; a db::DbError sends the diary back to its start day and is thrown
 * again.
 */
#include "diary/NearestDay.h"

#include "data/DtmDabrena.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace diary {

std::optional<QDate> NearestDay::go(data::TDtmDabrena& dm, const std::function<std::optional<QDate>(const QDate&)>& find)
{
    db::Table& diary = *dm.IBTableDiary;
    const QDate start = diary.currentRow() >= 0 ? dm.IBTableDiaryDATE->asDate() : QDate();
    try {
        dm.IBTableDiaryBeforeScroll(diary);
        const std::optional<QDate> day = find(start);
        if (day) diary.locate(QStringLiteral("DATE"), *day);
        return day;
    } catch (const db::DbError&) {
        // The diary goes back only when there was a start day and no row is still in edit.
        if (start.isValid() && !diary.isEditing()) diary.locate(QStringLiteral("DATE"), start);
        throw;
    }
}

}  // namespace diary
