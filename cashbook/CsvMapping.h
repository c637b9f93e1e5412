#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace cashbook {

// Which columns of a bank's or card company's CSV file hold what: kept under
// a name, so the next file from the same bank needs no choosing.
struct CsvMapping {
    int skipRows = 0;          // heading rows before the lines
    int dateColumn = -1;       // columns count from 0; -1: none
    int descriptionColumn = -1;
    int amountColumn = -1;     // one signed column: money in above 0, money out below
    int inColumn = -1;         // or two columns
    int outColumn = -1;
    QString code;              // the code every line gets; empty: "----"

    bool operator==(const CsvMapping&) const = default;

    bool signedAmount() const { return amountColumn >= 0; }
    // What is missing or wrong for a file to be read with it; empty when usable.
    QString problem() const;
    // The code the lines get.
    QString lineCode() const;

    // The names kept, in the order the store sorts them.
    static QStringList names();
    static std::optional<CsvMapping> load(const QString& name);
    // False, with the reason, when the name cannot be a name or the store
    // cannot be written.
    bool save(const QString& name, QString* error = nullptr) const;

    // The name of the mapping the last import used; empty when none.
    static QString lastUsed();
    static void setLastUsed(const QString& name);

    static inline const QString kSettingsKey = QStringLiteral("Software\\Morlith\\DabrenaFB\\CsvMapping");
    static inline const QString kNoCode = QStringLiteral("----");
    static constexpr int kCodeLength = 16;
};

}  // namespace cashbook
