#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace settings {

// The current user's keyed settings store: keys named by backslash paths
// ("Software\Morlith\DabrenaFB\..."), each holding named string or binary
// values. Names compare without regard to case, as on Windows.
//
// The whole store is one file; every change is written to a temporary file
// that then replaces the store, so a crash mid-write never damages it. Each
// access reads the file afresh, so nothing stale is kept between accesses.
class Registry {
public:
    // $XDG_CONFIG_HOME/DabrenaFB/registry.json (~/.config when unset), unless
    // setStorePath() named another file.
    static QString storePath();
    // Points every Registry at another file; an empty path restores the default.
    static void setStorePath(const QString& path);

    // Opens the key `path`: below the current key, or below the root when it
    // starts with a backslash or no key is open. With `create`, the key and its missing parents are made; without it a
    // missing key gives false.
    bool openKey(const QString& path, bool create);
    // Opens `path`, making it when missing; failing that, an error
    // ("キー %s の作成に失敗しました").
    void createKey(const QString& path);
    void closeKey();
    QString currentPath() const { return m_current; }

    bool keyExists(const QString& path) const;
    bool valueExists(const QString& name) const;
    // A missing value reads as empty; a value of the other type is an error.
    QString readString(const QString& name) const;
    QByteArray readBinary(const QString& name) const;
    void writeString(const QString& name, const QString& value);
    void writeBinary(const QString& name, const QByteArray& bytes);
    // False when there was no such value.
    bool deleteValue(const QString& name);
    // Removes the key with its values and subkeys; false when it did not exist.
    bool deleteKey(const QString& path);
    QStringList valueNames() const;
    QStringList keyNames() const;

private:
    // `path` from the current key, or from the root when it starts with a backslash.
    QString resolve(const QString& path) const;
    void put(const QString& name, bool binary, const QString& text, const QByteArray& bytes);

    QString m_current;  // empty: the root
};

// Gathers the changes made through every Registry while it lives into one
// write: the store is read once, and commit() replaces the file once, so a
// crash leaves the old settings or the new ones, never a mix. Changes not
// committed are dropped with the batch. A batch made while another lives
// joins that one.
class RegistryBatch {
public:
    RegistryBatch();
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;

    // False, with the reason in `error`, when the store could not be
    // written; the old file then stays.
    bool commit(QString* error = nullptr);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

}  // namespace settings
