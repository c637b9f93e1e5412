#pragma once

#include <QString>
#include <QStringList>

namespace settings {

// A profile (ini) file: [Section] headers and Key=Value lines, names compared
// without regard to case. Every call reads the file afresh; every write
// replaces it whole through a temporary file, so a crash never leaves it half
// written. A bare file name lives in the settings folder, beside the keyed store.
class IniFile {
public:
    explicit IniFile(const QString& fileName);

    QString path() const { return m_path; }

    // The value, or `defaultValue` when the key is absent; at most 2047 characters.
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Fails with "%s に書き込めません" when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    // Removes the key; nothing happens when it is absent.
    void deleteKey(const QString& section, const QString& key);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    QString m_path;
};

}  // namespace settings
