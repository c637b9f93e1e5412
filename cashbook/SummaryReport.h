#pragma once

#include "cashbook/CashSummary.h"
#include "platform/report/PreparedReport.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace cashbook {

// The summary on paper, through the report engine: subjects down and
// periods across, twelve periods to a block, with the totals of each.
class SummaryReport {
public:
    enum class Figure { Out, In, Difference };

    static double figure(const CashSummary::Amount& amount, Figure which);
    static QString figureName(Figure which);

    // The rows printed: a heading row for each block, then a row per subject
    // and the rows of money in, money out and the difference; with `perPage`,
    // the heading row again at the top of each page of that many rows.
    static std::vector<QStringList> rows(const CashSummary::Table& table, Figure which, int perPage = 0);

    static report::PreparedReport prepare(const CashSummary::Table& table, Figure which, const QString& title,
                                          const QDate& printDate, const std::optional<report::PageSetup>& page = {});

    static constexpr int kPeriodsPerBlock = 12;
};

}  // namespace cashbook
