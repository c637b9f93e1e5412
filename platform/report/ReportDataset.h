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
// table linked to it follows.
class ReportDataset {
public:
    struct Alias {
        QString alias;
        QString field;
    };
    ReportDataset(QString userName, db::Table& table, std::vector<Alias> aliases);

    const QString& userName() const { return m_userName; }
    QStringList aliases() const;
    db::Table& table() const { return m_table; }

    void first();
    void next();
    bool eof() const;

    // What prints for an alias: the field's display text, and its value when it is a number.
    struct Cell {
        QString text;
        std::optional<double> number;
    };
    // Throws ReportError for an alias the dataset does not have.
    Cell cell(const QString& alias) const;
    QByteArray bytes(const QString& alias) const;

private:
    db::Field& field(const QString& alias) const;

    QString m_userName;
    db::Table& m_table;
    std::vector<Alias> m_aliases;
};

}  // namespace report
