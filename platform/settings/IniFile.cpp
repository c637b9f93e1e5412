/*
 * Keeps the ini store by reading and rewriting the whole file. Each public call loads the file
 * into a list of sections, each with ordered key/value entries, and works on that list. Calls that
 * change something write every section back with SafeFile::save. Nothing is kept between calls.
 * Parsing is lenient: lines that are neither a header nor a key line inside a section are dropped,
 * so comments and blank lines do not survive a write.
 */
#include "platform/settings/IniFile.h"

#include "platform/files/SafeFile.h"
#include "platform/settings/PrivatePaths.h"

#include "platform/settings/Registry.h"
#include "platform/settings/RegistryError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace settings {

namespace {

// Values returned by readString() are cut to this many characters.
constexpr int kMaxValueLength = 2047;

struct Entry {
    QString key;
    QString value;
};

struct Section {
    QString name;
    std::vector<Entry> entries;
};

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A missing or unreadable file reads as having no sections.
std::vector<Section> load(const QString& path)
{
    std::vector<Section> sections;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return sections;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // A trailing carriage return is stripped, so files with CRLF and files with LF both parse.
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        const QString trimmed = line.trimmed();
        // A header only needs brackets once trimmed, and the name inside is trimmed too: "[ Main
        // ]" gives "Main".
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            sections.push_back({trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
        } else if (!sections.empty() && line.contains(QLatin1Char('=')) && !trimmed.startsWith(QLatin1Char(';'))) {
            const int eq = static_cast<int>(line.indexOf(QLatin1Char('=')));
            // The line is split at the first '='. The key is trimmed and the value is kept
            // verbatim: "a = b=c" gives key "a" and value " b=c".
            sections.back().entries.push_back({line.left(eq).trimmed(), line.mid(eq + 1)});
        }
    }
    return sections;
}

void save(const QString& path, const std::vector<Section>& sections)
{
    QString text;
    for (const Section& s : sections) {
        // Each section is written with CRLF line ends and a blank line after it, and the whole
        // text is encoded as UTF-8.
        text += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const Entry& e : s.entries) text += e.key + QLatin1Char('=') + e.value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    // The folder is made first, so writing to a new settings folder works.
    PrivatePaths::makeFolder(QFileInfo(path).absolutePath());
    QString error;
    // A failed write throws RegistryError carrying SafeFile's message.
    if (!files::SafeFile::save(path, text.toUtf8(), &error)) throw RegistryError(error);
}

// Returns the first section whose name matches without regard to case. Later sections with the
// same name are never found, but they are still written back.
Section* find(std::vector<Section>& sections, const QString& name)
{
    for (Section& s : sections) {
        if (same(s.name, name)) return &s;
    }
    return nullptr;
}

}  // namespace

IniFile::IniFile(const QString& fileName)
{
    // A name containing '/' is used as given; a bare name is placed in the folder of the registry
    // store.
    m_path = fileName.contains(QLatin1Char('/'))
                 ? fileName
                 : QFileInfo(Registry::storePath()).absoluteDir().filePath(fileName);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    std::vector<Section> sections = load(m_path);
    if (Section* s = find(sections, section)) {
        for (const Entry& e : s->entries) {
            // The first matching key wins.
            if (same(e.key, key)) return e.value.left(kMaxValueLength);
        }
    }
    return defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    std::vector<Section> sections = load(m_path);
    Section* s = find(sections, section);
    if (!s) {
        // A new section goes at the end of the file. The pointer is taken after push_back, so
        // growing the vector cannot leave it dangling.
        sections.push_back({section, {}});
        s = &sections.back();
    }
    for (Entry& e : s->entries) {
        if (same(e.key, key)) {
            // Only the first entry with a matching key is changed, and the file is saved at once.
            e.value = value;
            save(m_path, sections);
            return;
        }
    }
    s->entries.push_back({key, value});
    save(m_path, sections);
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    std::vector<Section> sections = load(m_path);
    Section* s = find(sections, section);
    if (!s) return;
    const auto before = s->entries.size();
    // Every entry with a matching key is removed, duplicates included. The file is rewritten only
    // when something was removed.
    std::erase_if(s->entries, [&](const Entry& e) { return same(e.key, key); });
    if (s->entries.size() != before) save(m_path, sections);
}

QStringList IniFile::sections() const
{
    QStringList names;
    // Names come back as stored, duplicates included.
    for (const Section& s : load(m_path)) names << s.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    std::vector<Section> sections = load(m_path);
    QStringList names;
    if (const Section* s = find(sections, section)) {
        for (const Entry& e : s->entries) names << e.key;
    }
    return names;
}

}  // namespace settings
