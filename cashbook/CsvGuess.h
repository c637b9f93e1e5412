#pragma once

#include "cashbook/CsvMapping.h"
#include "platform/text/Csv.h"

#include <QStringList>

#include <vector>

namespace cashbook {

// A first mapping for a file never read before, from the headings Japanese
// banks and card companies use ("取引日", "お預り金額", "ご利用金額", "取引内容"
// ...) and from what the first lines hold where a heading says nothing.
class CsvGuess {
public:
    explicit CsvGuess(const std::vector<platform::Csv::Record>& records);

    CsvMapping mapping() const { return m_mapping; }
    // The heading of each column, from the row above the first dated line;
    // empty when the file has none.
    QStringList headings() const { return m_headings; }

private:
    CsvMapping m_mapping;
    QStringList m_headings;
};

}  // namespace cashbook
