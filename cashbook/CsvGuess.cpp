#include "cashbook/CsvGuess.h"

#include "cashbook/CashCsvImport.h"
#include "platform/calendar/JapaneseCalendar.h"

#include <algorithm>
#include <initializer_list>

namespace cashbook {

namespace {

// The first dated line is looked for among the first rows; the kind of a
// column is judged from the lines after it.
constexpr std::size_t kHeadingRows = 10;
constexpr std::size_t kSampledLines = 50;

bool isDate(const QString& s)
{
    return platform::JapaneseCalendar::parseDate(s).isValid();
}

bool isAmount(const QString& s)
{
    bool ok = false;
    return CashCsvImport::parseAmount(s, &ok) && ok;
}

struct Column {
    QString heading;
    QString first;  // the value on the first dated line
    bool dates = false;    // most values dates
    bool amounts = false;  // most values amounts
    bool amountsOrEmpty = false;
    bool balance = false;  // "残高": never money in or out
};

}  // namespace

CsvGuess::CsvGuess(const std::vector<platform::Csv::Record>& records)
{
    std::size_t first = 0;
    while (first < records.size() && first < kHeadingRows
           && std::none_of(records[first].fields.begin(), records[first].fields.end(), isDate))
        ++first;
    if (first >= records.size() || first >= kHeadingRows) return;
    m_mapping.skipRows = static_cast<int>(first);
    if (first > 0)
        for (const QString& h : records[first - 1].fields) m_headings << h.simplified();

    std::vector<Column> columns(records[first].fields.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        Column& column = columns[c];
        column.heading = m_headings.value(static_cast<int>(c));
        column.first = records[first].fields.at(static_cast<int>(c));
        column.balance = column.heading.contains(QStringLiteral("残高"));
        // Most of the values decide: a damaged line does not hide what a column holds.
        int values = 0, dates = 0, amounts = 0;
        for (std::size_t r = first; r < records.size() && r < first + kSampledLines; ++r) {
            const QString value = records[r].fields.value(static_cast<int>(c)).trimmed();
            if (value.isEmpty()) continue;
            ++values;
            dates += isDate(value) ? 1 : 0;
            amounts += isAmount(value) ? 1 : 0;
        }
        column.dates = values > 0 && 2 * dates > values;
        column.amounts = values > 0 && 2 * amounts > values;
        column.amountsOrEmpty = (values == 0 || column.amounts) && !column.dates;
    }

    std::vector<bool> used(columns.size(), false);
    const auto take = [&](int c) {
        if (c >= 0) used[static_cast<std::size_t>(c)] = true;
        return c;
    };
    // The first free column whose heading holds one of `words` (the most
    // telling first) and whose values fit.
    const auto named = [&](std::initializer_list<const char*> words, auto fits) {
        for (const char* word : words) {
            const QString w = QString::fromUtf8(word);
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (!used[c] && columns[c].heading.contains(w) && fits(columns[c])) return take(static_cast<int>(c));
        }
        return -1;
    };
    const auto firstWhere = [&](auto fits) {
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (!used[c] && fits(columns[c])) return take(static_cast<int>(c));
        return -1;
    };
    const auto dates = [](const Column& c) { return c.dates; };
    const auto money = [](const Column& c) { return c.amountsOrEmpty && !c.balance; };
    const auto signedMoney = [](const Column& c) { return c.amounts && !c.balance; };

    m_mapping.dateColumn = named({"取引日", "取扱日", "ご利用日", "利用日", "年月日", "日付", "計上日"}, dates);
    if (m_mapping.dateColumn < 0) m_mapping.dateColumn = firstWhere([](const Column& c) { return isDate(c.first); });

    // "入出金額" names one signed column, though it holds "出金".
    m_mapping.amountColumn = named({"入出金"}, signedMoney);
    if (m_mapping.amountColumn < 0) {
        m_mapping.inColumn = named({"お預り", "お預入", "預入", "預け入れ", "預り", "受入", "入金"}, money);
        // A card company's file has only the amount spent: a column named for
        // money out alone is read as money out, not as a signed amount.
        m_mapping.outColumn = named({"お引出", "引出", "引き出し", "払出", "ご利用金額", "利用金額", "ご利用額",
                                     "お支払金額", "支払金額", "出金", "支払"},
                                    money);
        if (m_mapping.inColumn < 0 && m_mapping.outColumn < 0) {
            m_mapping.amountColumn = named({"取引金額", "金額"}, signedMoney);
            if (m_mapping.amountColumn < 0) m_mapping.amountColumn = firstWhere(signedMoney);
        }
    }

    m_mapping.descriptionColumn = named({"摘要", "お取引内容", "取引内容", "ご利用店名", "利用店名", "ご利用先",
                                         "利用先", "内容", "店名", "明細", "取引先"},
                                        [](const Column&) { return true; });
    if (m_mapping.descriptionColumn < 0)
        m_mapping.descriptionColumn =
            firstWhere([](const Column& c) { return !c.first.trimmed().isEmpty() && !isAmount(c.first) && !isDate(c.first); });
}

}  // namespace cashbook
