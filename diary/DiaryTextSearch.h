#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace diary {

// "本文検索": the nearest day before or after a day whose diary text, post
// received or post sent holds a text, compared exactly (case and all), the
// day itself not examined, no wrap-around. The database is asked once, the
// text bound as a parameter, instead of reading every day's fields in turn.
class DiaryTextSearch {
public:
    enum class Direction { Down, Up };

    // Which of the three fields holds the text first, in the order the
    // search examines them.
    enum class Field { Diary, Received, Sent };

    struct Hit {
        QDate day;
        Field field = Field::Diary;
    };

    static std::optional<Hit> nearest(db::Database& database, const QDate& from, const QString& text,
                                      Direction direction);
};

}  // namespace diary
