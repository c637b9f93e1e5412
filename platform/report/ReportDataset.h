#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace db {
class Field;
class Table;
}  // namespace db

namespace report {

// A table as layouts see it: a user name ("frxDBDatasetDiary") and field
// aliases ("Date" for DATE). Walking it moves the table itself, so a detail
// table linked to it follows. Or rows the program made, held in memory.
class ReportDataset {
public:
    struct Alias {
        QString alias;
        QString field;
    };
    // What prints for an alias: the field's display text, and its value when it is a number.
    struct Cell {
        QString text;
        std::optional<double> number;
    };
    ReportDataset(QString userName, db::Table& table, std::vector<Alias> aliases);
    // Each row holds a cell for each alias, in the order of `aliases`.
    ReportDataset(QString userName, QStringList aliases, std::vector<std::vector<Cell>> rows);

    const QString& userName() const { return m_userName; }
    QStringList aliases() const;

    void first();
    void next();
    bool eof() const;

    // Throws ReportError for an alias the dataset does not have.
    Cell cell(const QString& alias) const;
    QByteArray bytes(const QString& alias) const;

private:
    db::Field& field(const QString& alias) const;
    std::size_t column(const QString& alias) const;

    QString m_userName;
    db::Table* m_table = nullptr;
    std::vector<Alias> m_aliases;
    std::vector<std::vector<Cell>> m_rows;
    std::size_t m_row = 0;
};

}  // namespace report
