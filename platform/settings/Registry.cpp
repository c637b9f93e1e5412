/*
 * Keeps a keyed settings store in one JSON file: Store reads the whole file into a list of keys,
 * each with its named values, and writes it back whole. Access chooses, for each Registry call,
 * either the store of the live RegistryBatch (through g_batch) or a store read afresh for that
 * call alone. Its save() writes at once outside a batch but waits for commit() inside one.
 * Registry resolves paths against m_current, then finds, makes or removes keys and values in that
 * store. Names compare without case but are stored in the case first written.
 */
#include "platform/settings/Registry.h"

#include "platform/files/SafeFile.h"
#include "platform/settings/PrivatePaths.h"

#include "platform/settings/RegistryError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace settings {

namespace {

// An empty path means storePath() gives the default file.
QString g_storePath;

// One named value; binary says whether bytes or text holds it.
struct StoredValue {
    QString name;
    bool binary = false;
    QString text;
    QByteArray bytes;
};

// A key stores its full path from the root without leading, trailing or doubled backslashes; the
// root's own values sit under a key with an empty path.
struct StoredKey {
    QString path;
    std::vector<StoredValue> values;

    StoredValue* find(const QString& name)
    {
        auto it = std::find_if(values.begin(), values.end(), [&](const StoredValue& v) {
            return v.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        return it == values.end() ? nullptr : &*it;
    }
};

bool samePath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when `path` lies at any depth below `parent`; the empty parent (the root) has every
// non-empty path below it. The backslash check keeps siblings apart: A\B is below a, but AB is not
// below A.
bool isBelow(const QString& path, const QString& parent)
{
    if (parent.isEmpty()) return !path.isEmpty();
    return path.size() > parent.size() && path.at(parent.size()) == QLatin1Char('\\')
        && samePath(path.left(parent.size()), parent);
}

QString normalize(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

// The whole store in memory: keys in the order they were made.
class Store {
public:
    static Store load()
    {
        Store store;
        QFile file(Registry::storePath());
        // A missing or unopenable file gives an empty store that is not marked damaged.
        if (!file.open(QIODevice::ReadOnly)) return store;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        // Text that is not a JSON object leaves the store empty but marked, so the next write
        // keeps a copy of the old file before replacing it.
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            store.m_damaged = true;
            return store;
        }
        for (const QJsonValue& k : doc.object().value(QStringLiteral("keys")).toArray()) {
            const QJsonObject key = k.toObject();
            StoredKey stored{normalize(key.value(QStringLiteral("path")).toString()), {}};
            for (const QJsonValue& v : key.value(QStringLiteral("values")).toArray()) {
                const QJsonObject value = v.toObject();
                StoredValue sv;
                sv.name = value.value(QStringLiteral("name")).toString();
                // The presence of a "binary" member decides the type; a value with neither member
                // reads as an empty string.
                sv.binary = value.contains(QStringLiteral("binary"));
                if (sv.binary) {
                    sv.bytes = QByteArray::fromBase64(
                        value.value(QStringLiteral("binary")).toString().toLatin1());
                } else {
                    sv.text = value.value(QStringLiteral("string")).toString();
                }
                stored.values.push_back(std::move(sv));
            }
            store.m_keys.push_back(std::move(stored));
        }
        return store;
    }

    // False, with the reason in `error`, when the store could not be written;
    // the old file then stays.
    bool write(QString* error) const
    {
        const QString path = Registry::storePath();
        // The folder is made first, with owner-only permissions on the levels it adds.
        if (!PrivatePaths::makeFolder(QFileInfo(path).absolutePath())) {
            if (error) *error = QStringLiteral("フォルダー %1 を作成できません。").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
            return false;
        }
        if (m_damaged) {
            // Keep what could not be read, for whoever wants to look at it.
            QFile::remove(path + QStringLiteral(".damaged"));
            // The old copy is removed first because QFile::copy does not overwrite an existing
            // file.
            QFile::copy(path, path + QStringLiteral(".damaged"));
        }
        QJsonArray keys;
        for (const StoredKey& key : m_keys) {
            QJsonArray values;
            for (const StoredValue& v : key.values) {
                QJsonObject value{{QStringLiteral("name"), v.name}};
                if (v.binary) {
                    value.insert(QStringLiteral("binary"), QString::fromLatin1(v.bytes.toBase64()));
                } else {
                    value.insert(QStringLiteral("string"), v.text);
                }
                values.append(value);
            }
            keys.append(QJsonObject{{QStringLiteral("path"), key.path}, {QStringLiteral("values"), values}});
        }
        return files::SafeFile::save(path, QJsonDocument(QJsonObject{{QStringLiteral("keys"), keys}}).toJson(), error);
    }

    StoredKey* find(const QString& path)
    {
        auto it = std::find_if(m_keys.begin(), m_keys.end(),
                               [&](const StoredKey& k) { return samePath(k.path, path); });
        return it == m_keys.end() ? nullptr : &*it;
    }

    // The empty path is the root, which exists even with no stored key.
    bool exists(const QString& path) { return path.isEmpty() || find(path); }

    // Makes the key and its missing parents; true when anything was added.
    bool make(const QString& path)
    {
        bool added = false;
        // Example: A\B\C adds A, A\B and A\B\C where missing, parents before children; an empty
        // path adds nothing.
        const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        for (qsizetype n = 1; n <= parts.size(); ++n) {
            const QString p = parts.mid(0, n).join(QLatin1Char('\\'));
            if (!find(p)) {
                m_keys.push_back(StoredKey{p, {}});
                added = true;
            }
        }
        return added;
    }

    StoredKey& key(const QString& path)
    {
        make(path);
        // make() adds nothing for the empty root path, so the root's key is appended below only
        // the first time root values are written.
        if (StoredKey* k = find(path)) return *k;
        // Values straight under the root.
        m_keys.push_back(StoredKey{path, {}});
        return m_keys.back();
    }

    bool remove(const QString& path)
    {
        const auto before = m_keys.size();
        // Removes the key and every key below it; true when anything went, even if only
        // descendants were stored.
        std::erase_if(m_keys, [&](const StoredKey& k) {
            return samePath(k.path, path) || isBelow(k.path, path);
        });
        return m_keys.size() != before;
    }

    QStringList children(const QString& path) const
    {
        QStringList names;
        for (const StoredKey& k : m_keys) {
            if (!isBelow(k.path, path)) continue;
            // For the root the whole path is the rest; otherwise the parent's path and its
            // backslash are cut off, and only names with no further backslash, the direct
            // children, are listed.
            const QString rest = path.isEmpty() ? k.path : k.path.mid(path.size() + 1);
            if (!rest.contains(QLatin1Char('\\'))) names << rest;
        }
        return names;
    }

private:
    std::vector<StoredKey> m_keys;
    bool m_damaged = false;
};

// The store of the batch under way, if any.
Store* g_batch = nullptr;

// The store one call works on: the batch's, or one read afresh for the call.
class Access {
public:
    Access()
    {
        // Inside a batch m_own stays empty and unused.
        if (!g_batch) m_own = Store::load();
    }
    Store* operator->() { return g_batch ? g_batch : &m_own; }
    // Inside a batch the write waits for its commit.
    bool save(QString* error = nullptr) { return g_batch ? true : m_own.write(error); }

private:
    Store m_own;
};

}  // namespace

struct RegistryBatch::Data {
    Store store;
};

RegistryBatch::RegistryBatch()
{
    // Only the outermost batch owns a store; a nested one has no m_data, so its commit and
    // destructor leave the outer batch alone.
    if (g_batch) return;  // joins the batch under way
    m_data = std::make_unique<Data>(Data{Store::load()});
    g_batch = &m_data->store;
}

RegistryBatch::~RegistryBatch()
{
    // Dropping the owned store here discards changes never committed.
    if (m_data) g_batch = nullptr;
}

bool RegistryBatch::commit(QString* error)
{
    if (!m_data) return true;
    // Cleared before the store is freed so later Access calls read the file again instead of a
    // dangling pointer.
    g_batch = nullptr;
    const bool written = m_data->store.write(error);
    m_data.reset();
    return written;
}

QString Registry::storePath()
{
    if (!g_storePath.isEmpty()) return g_storePath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/DabrenaFB/registry.json");
}

void Registry::setStorePath(const QString& path)
{
    g_storePath = path;
}

QString Registry::resolve(const QString& path) const
{
    const QString rest = normalize(path);
    if (path.startsWith(QLatin1Char('\\')) || m_current.isEmpty()) return rest;
    if (rest.isEmpty()) return m_current;
    return m_current + QLatin1Char('\\') + rest;
}

bool Registry::openKey(const QString& path, bool create)
{
    const QString full = resolve(path);
    Access store;
    // An existing key is opened without writing; a missing one is made and saved first, and a
    // failed save leaves the current key unchanged.
    if (!store->exists(full)) {
        if (!create) return false;
        store->make(full);
        if (!store.save()) return false;
    }
    m_current = full;
    return true;
}

void Registry::createKey(const QString& path)
{
    if (!openKey(path, true)) throw RegistryError(QStringLiteral("キー %1 の作成に失敗しました").arg(path));
}

void Registry::closeKey()
{
    m_current.clear();
}

bool Registry::keyExists(const QString& path) const
{
    return Access()->exists(resolve(path));
}

bool Registry::valueExists(const QString& name) const
{
    Access store;
    // The root has no stored key until root values are written, so before that this finds nothing
    // there.
    StoredKey* key = store->find(m_current);
    return key && key->find(name);
}

QString Registry::readString(const QString& name) const
{
    Access store;
    StoredKey* key = store->find(m_current);
    const StoredValue* v = key ? key->find(name) : nullptr;
    if (!v) return {};
    if (v->binary) throw RegistryError(QStringLiteral("'%1' のデータ型が不正です").arg(name));
    return v->text;
}

QByteArray Registry::readBinary(const QString& name) const
{
    Access store;
    StoredKey* key = store->find(m_current);
    const StoredValue* v = key ? key->find(name) : nullptr;
    if (!v) return {};
    if (!v->binary) throw RegistryError(QStringLiteral("'%1' のデータ型が不正です").arg(name));
    return v->bytes;
}

void Registry::writeString(const QString& name, const QString& value)
{
    put(name, false, value, {});
}

void Registry::writeBinary(const QString& name, const QByteArray& bytes)
{
    put(name, true, {}, bytes);
}

void Registry::put(const QString& name, bool binary, const QString& text, const QByteArray& bytes)
{
    Access store;
    // key() makes the current key and its parents when they are not stored, as after another
    // Registry deleted them.
    StoredKey& key = store->key(m_current);
    StoredValue* v = key.find(name);
    if (!v) {
        // A new value keeps the name's case as given; a later write under another case updates
        // this one.
        key.values.push_back(StoredValue{name, false, {}, {}});
        v = &key.values.back();
    }
    // Both fields are set, so the one the type does not use is cleared.
    v->binary = binary;
    v->text = text;
    v->bytes = bytes;
    // Inside a batch save() returns true, so this throws only outside one.
    if (QString error; !store.save(&error)) throw RegistryError(QStringLiteral("'%1' の設定に失敗しました。\n%2").arg(name, error));
}

bool Registry::deleteValue(const QString& name)
{
    Access store;
    StoredKey* key = store->find(m_current);
    if (!key || !key->find(name)) return false;
    std::erase_if(key->values, [&](const StoredValue& v) {
        return v.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return store.save();
}

bool Registry::deleteKey(const QString& path)
{
    const QString full = resolve(path);
    // The root itself cannot be deleted.
    if (full.isEmpty()) return false;
    Access store;
    // When nothing was removed the store is not written.
    return store->remove(full) && store.save();
}

QStringList Registry::valueNames() const
{
    Access store;
    QStringList names;
    if (StoredKey* key = store->find(m_current)) {
        for (const StoredValue& v : key->values) names << v.name;
    }
    return names;
}

QStringList Registry::keyNames() const
{
    return Access()->children(m_current);
}

}  // namespace settings
