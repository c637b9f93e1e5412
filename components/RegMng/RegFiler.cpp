/*
 * Stores and loads one setting of the manager's current item in the registry or an ini file,
 * depending on the manager's RegType. Each read and write opens the store on its own and releases
 * it at once. Strings, fonts and string lists are built from ReadValue and WriteValue. Byte
 * streams go to a registry binary value, or into an ini section as numbered lines of hex.
 * Components are serialised into a byte stream by writeObject and rebuilt by readObject, with each
 * class made through the shared factory map.
 */
#include "components/RegMng/RegFiler.h"

#include "components/RegMng/RegItem.h"
#include "components/RegMng/RegManager.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/Registry.h"
#include "platform/settings/RegistryError.h"
#include "platform/widgets/Dialogs.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDataStream>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaProperty>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace regmng {

namespace {

// 64 hex digits hold 32 bytes, so a 70-byte stream becomes lines of 64, 64 and 12 digits.
constexpr int kHexDigitsPerLine = 64;
// Written raw ahead of every component stream; ReadComponent rejects bytes that do not start with
// it.
const QByteArray kSignature = "DPF0";

// Ignores surrounding blanks, so " 12 " gives 12, while "12a" or an empty text gives `fallback`.
int toInt(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QHash<QString, TRegFiler::ComponentFactory>& factories()
{
    // One map for the whole program, shared by every filer; writeObject uses it for default values
    // and readObject to create objects.
    static QHash<QString, TRegFiler::ComponentFactory> map{
        {QStringLiteral("QObject"), [] { return new QObject; }},
        {QStringLiteral("QWidget"), [] { return new QWidget; }},
        {QStringLiteral("QFrame"), [] { return new QFrame; }},
        {QStringLiteral("QLabel"), [] { return new QLabel; }},
        {QStringLiteral("QPushButton"), [] { return new QPushButton; }},
        {QStringLiteral("QLineEdit"), [] { return new QLineEdit; }},
        {QStringLiteral("QCheckBox"), [] { return new QCheckBox; }},
    };
    return map;
}

// Pictures compare by identity; two empty ones are the same value.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a == b) return true;
    if (a.metaType() != b.metaType()) return false;
    switch (a.metaType().id()) {
    case QMetaType::QPixmap: return a.value<QPixmap>().isNull() && b.value<QPixmap>().isNull();
    case QMetaType::QIcon: return a.value<QIcon>().isNull() && b.value<QIcon>().isNull();
    case QMetaType::QImage: return a.value<QImage>().isNull() && b.value<QImage>().isNull();
    // Any other unequal pair counts as a change, so the property is written.
    default: return false;
    }
}

// Our own self-describing layout: class name, object name, the stored
// properties that differ from a new object's by name, then the child widgets,
// each the same way.
void writeObject(QDataStream& out, const QObject& object)
{
    const QString className = QString::fromLatin1(object.metaObject()->className());
    // The class name comes first so that readObject can choose the factory before it reads
    // anything else.
    out << className << object.objectName();
    const auto factory = factories().constFind(className);
    // A fresh object of the same class supplies the default values; for an unregistered class
    // there is none, and every eligible property is written.
    std::unique_ptr<QObject> pristine(factory != factories().constEnd() ? (*factory)() : nullptr);
    QList<QPair<QString, QVariant>> props;
    const QMetaObject* meta = object.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // objectName is already written above, so it is skipped here.
        if (!p.isStored() || !p.isWritable() || !p.isDesignable() || qstrcmp(p.name(), "objectName") == 0) continue;
        const QVariant value = p.read(&object);
        // A property still at its default is left out; for example, a QLabel with empty text
        // writes no text entry.
        if (!value.isValid() || (pristine && sameValue(p.read(pristine.get()), value))) continue;
        props.append({QString::fromLatin1(p.name()), value});
    }
    // The count goes first so that the reader knows how many name/value pairs follow.
    out << static_cast<quint32>(props.size());
    for (const auto& [name, value] : props) out << name << value;
    QList<QWidget*> children;
    if (const auto* widget = qobject_cast<const QWidget*>(&object)) {
        // Only direct widget children are listed; each one's own children are written by the
        // recursive call, and children that are not widgets are not written.
        children = widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    }
    out << static_cast<quint32>(children.size());
    for (const QWidget* child : children) writeObject(out, *child);
}

// Reads what writeObject wrote and creates the object and its children. A widget is parented to
// `parent`, anything else to `owner`, and the new object is returned.
QObject* readObject(QDataStream& in, QObject* owner, QWidget* parent)
{
    QString className, name;
    in >> className >> name;
    const auto factory = factories().constFind(className);
    if (in.status() != QDataStream::Ok || factory == factories().constEnd()) {
        // A class must be among the built-in ones or added through RegisterComponentClass before
        // its stream can be read.
        throw std::runtime_error("unknown component class");
    }
    // Held by unique_ptr until the end, so a throw deletes the partly built object and the
    // children already attached to it.
    std::unique_ptr<QObject> object((*factory)());
    auto* widget = qobject_cast<QWidget*>(object.get());
    if (widget && parent) widget->setParent(parent);
    else object->setParent(owner);
    object->setObjectName(name);
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString property;
        QVariant value;
        in >> property >> value;
        // A name the class does not declare becomes a dynamic property under Qt's setProperty
        // rules.
        object->setProperty(property.toLatin1().constData(), value);
    }
    in >> count;
    // Children get this object as owner, and this widget (or the inherited parent) as parent
    // widget.
    for (quint32 i = 0; i < count; ++i) readObject(in, object.get(), widget ? widget : parent);
    // Checked after every field is read, so a truncated stream is caught even when the loops
    // finished early.
    if (in.status() != QDataStream::Ok) throw std::runtime_error("damaged component stream");
    return object.release();
}

// Saves and then clears the names of the object and its widget descendants. The copy can then be
// the only object under the old name, and ReadComponent can put the names back if reading fails.
void recordNames(QObject* object, QList<QPair<QObject*, QString>>& names)
{
    names.append({object, object->objectName()});
    object->setObjectName(QString());
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            recordNames(child, names);
        }
    }
}

}  // namespace

TRegFiler::TRegFiler(TRegManager* manager) : m_manager(manager) {}

TRegFiler::~TRegFiler() = default;

void TRegFiler::RegisterComponentClass(const QString& className, ComponentFactory factory)
{
    // QHash::insert replaces the factory already registered under the same class name.
    factories().insert(className, std::move(factory));
}

std::unique_ptr<settings::Registry> TRegFiler::CreateRegistry()
{
    // A registry needs RegType rtReg and a non-empty RegDir; otherwise an error dialog is shown
    // and nullptr comes back.
    if (m_manager->RegType != TRegType::rtReg || m_manager->RegDir.isEmpty()) {
        widgets::Dialogs::error(QStringLiteral("can not create Registry object."));
        return nullptr;
    }
    auto registry = std::make_unique<settings::Registry>();
    // Opens the root key, creating it when it is missing, before any section is opened beneath it.
    registry->createKey(QLatin1Char('\\') + m_manager->RegDir);
    return registry;
}

std::unique_ptr<settings::IniFile> TRegFiler::CreateIniFile()
{
    if (m_manager->RegType != TRegType::rtIni || m_manager->IniFileName.isEmpty()) {
        widgets::Dialogs::error(QStringLiteral("can not create Inifile object."));
        return nullptr;
    }
    return std::make_unique<settings::IniFile>(m_manager->IniFileName);
}

QString TRegFiler::ReadValue(const QString& section, const QString& ident, const QString& defaultValue)
{
    // Without a section or an ident nothing is read, and the default comes back.
    if (section.isEmpty() || ident.isEmpty()) return defaultValue;
    if (m_manager->RegType == TRegType::rtReg) {
        auto registry = CreateRegistry();
        if (!registry) return defaultValue;
        // Opened without creating, so a read never adds keys; a missing key or value gives the
        // default.
        if (!registry->openKey(section, false) || !registry->valueExists(ident)) return defaultValue;
        return registry->readString(ident);
    }
    auto ini = CreateIniFile();
    if (!ini) return defaultValue;
    return ini->readString(section, ident, defaultValue);
}

void TRegFiler::WriteValue(const QString& section, const QString& ident, const QString& value)
{
    if (section.isEmpty() || ident.isEmpty()) return;
    if (m_manager->RegType == TRegType::rtReg) {
        auto registry = CreateRegistry();
        if (!registry) return;
        // Unlike a read, a write creates the section key when it is missing.
        registry->createKey(section);
        registry->writeString(ident, value);
        return;
    }
    auto ini = CreateIniFile();
    if (ini) ini->writeString(section, ident, value);
}

bool TRegFiler::AsBoolean()
{
    if (!RegItem) return false;
    const QString upper = QLocale().toUpper(RegItem->DefaultValue);
    // The default counts as true only for "1", "TRUE" or "YES" in any case; it is turned into "1"
    // or "0" before the lookup.
    const bool yes = upper == QLatin1String("1") || upper == QLatin1String("TRUE") || upper == QLatin1String("YES");
    const int value = toInt(ReadValue(RegItem->Section, RegItem->Ident, yes ? QStringLiteral("1") : QStringLiteral("0")), 0);
    // Only the low byte counts: "257" reads as true and "256" as false.
    return (value & 0xFF) != 0;
}

void TRegFiler::SetAsBoolean(bool value)
{
    if (RegItem) WriteValue(RegItem->Section, RegItem->Ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

int TRegFiler::AsInteger()
{
    if (!RegItem) return 0;
    // A stored text that is not a number gives 0.
    return toInt(ReadValue(RegItem->Section, RegItem->Ident, RegItem->DefaultValue), 0);
}

void TRegFiler::SetAsInteger(int value)
{
    if (RegItem) WriteValue(RegItem->Section, RegItem->Ident, QString::number(value));
}

QString TRegFiler::AsString()
{
    if (!RegItem) return {};
    return ReadValue(RegItem->Section, RegItem->Ident, RegItem->DefaultValue);
}

void TRegFiler::SetAsString(const QString& value)
{
    if (RegItem) WriteValue(RegItem->Section, RegItem->Ident, value);
}

long double TRegFiler::AsFloat()
{
    if (!RegItem) return 0;
    const QString text = ReadValue(RegItem->Section, RegItem->Ident, RegItem->DefaultValue);
    bool ok = false;
    // The plain form first; what an older version wrote with separators too.
    double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) value = QLocale().toDouble(text.trimmed(), &ok);
    // No fallback value: a text that neither locale accepts throws, quoting the text.
    if (!ok) throw EConvertError(QStringLiteral("'%1' は浮動小数点数ではありません").arg(text));
    return value;
}

void TRegFiler::SetAsFloat(long double value)
{
    // QString::number does not depend on the locale, and 15 significant digits survive the round
    // trip through double; so 0.1 is written as "0.1", which the first parse in AsFloat accepts.
    if (RegItem) WriteValue(RegItem->Section, RegItem->Ident, QString::number(static_cast<double>(value), 'g', 15));
}

void TRegFiler::WriteFont(const TFont& font)
{
    if (!RegItem) return;
    const QString& i = RegItem->Ident;
    // Each field gets its own value, named Ident plus a suffix, for example "Title_FontName" for
    // the ident "Title".
    WriteValue(RegItem->Section, i + QStringLiteral("_FontName"), font.Name);
    WriteValue(RegItem->Section, i + QStringLiteral("_FontSize"), QString::number(font.Size));
    WriteValue(RegItem->Section, i + QStringLiteral("_FontColor"), colorToString(font.Color));
    WriteValue(RegItem->Section, i + QStringLiteral("_FontStyle"), QString::number(font.Style));
    WriteValue(RegItem->Section, i + QStringLiteral("_FontCharset"), QString::number(font.Charset));
}

void TRegFiler::ReadFont(TFont& font)
{
    if (!RegItem) return;
    const QString& s = RegItem->Section;
    const QString& i = RegItem->Ident;
    font.Name = ReadValue(s, i + QStringLiteral("_FontName"), font.Name);
    font.Size = toInt(ReadValue(s, i + QStringLiteral("_FontSize"), QString::number(font.Size)), font.Size);
    const QString color = ReadValue(s, i + QStringLiteral("_FontColor"), colorToString(font.Color));
    // The colour may be an identifier, "$"-prefixed hex or decimal; "$00FF0000" gives 0x00FF0000,
    // and "abc" throws EConvertError.
    if (const auto known = identToColor(color)) {
        font.Color = *known;
    } else {
        bool ok = false;
        const QString t = color.trimmed();
        const qlonglong value = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
        if (!ok) throw EConvertError(QStringLiteral("''%1'' は整数ではありません").arg(color));
        font.Color = static_cast<std::uint32_t>(value);
    }
    // Size falls back to its previous value, but style and charset fall back to 0 when the stored
    // text is not a number.
    font.Style = toInt(ReadValue(s, i + QStringLiteral("_FontStyle"), QString::number(font.Style)), 0);
    font.Charset = toInt(ReadValue(s, i + QStringLiteral("_FontCharset"), QString::number(font.Charset)), 0);
}

void TRegFiler::DeleteKey(const QString& section, const QString& ident)
{
    if (section.isEmpty() || ident.isEmpty()) return;
    if (m_manager->RegType == TRegType::rtReg) {
        auto registry = CreateRegistry();
        // The section is opened without being created, so deleting from a missing section does
        // nothing.
        if (registry && registry->openKey(section, false)) registry->deleteValue(ident);
        return;
    }
    if (auto ini = CreateIniFile()) ini->deleteKey(section, ident);
}

void TRegFiler::writeList(const QString& countName, const QString& linePrefix, const QStringList& lines)
{
    const QString& s = RegItem->Section;
    // The previous count tells which old entries lie beyond the new list.
    const int old = toInt(ReadValue(s, countName, QStringLiteral("0")), 0);
    const int count = static_cast<int>(lines.size());
    if (count < old) {
        for (int k = old - 1; k >= count; --k) DeleteKey(s, linePrefix + QString::number(k));
        if (count == 0) DeleteKey(s, countName);
    }
    // An empty list leaves nothing behind, neither a count nor lines.
    if (count == 0) return;
    WriteValue(s, countName, QString::number(count));
    for (int k = 0; k < count; ++k) WriteValue(s, linePrefix + QString::number(k), lines[k]);
}

QStringList TRegFiler::readList(const QString& countName, const QString& linePrefix)
{
    QStringList lines;
    const int count = toInt(ReadValue(RegItem->Section, countName, QStringLiteral("0")), 0);
    // A missing line reads as an empty string, so the list always has `count` entries.
    for (int k = 0; k < count; ++k) lines << ReadValue(RegItem->Section, linePrefix + QString::number(k), QString());
    return lines;
}

void TRegFiler::WriteStrings(const QStringList& strings)
{
    if (!RegItem) return;
    writeList(RegItem->Ident + QStringLiteral("_ItemCount"), RegItem->Ident + QStringLiteral("_Item"), strings);
}

void TRegFiler::ReadStrings(QStringList& strings)
{
    if (!RegItem) return;
    strings.clear();
    strings = readList(RegItem->Ident + QStringLiteral("_ItemCount"), RegItem->Ident + QStringLiteral("_Item"));
}

void TRegFiler::WriteStream(QIODevice& stream)
{
    if (!RegItem) return;
    // Everything in the stream is stored, whatever its position was before.
    stream.seek(0);
    const QByteArray bytes = stream.readAll();
    if (m_manager->RegType == TRegType::rtReg) {
        auto registry = CreateRegistry();
        if (!registry) return;
        if (!RegItem->Section.isEmpty()) registry->createKey(RegItem->Section);
        registry->writeBinary(RegItem->Ident, bytes);
        return;
    }
    QStringList lines;
    QString line;
    for (const char byte : bytes) {
        // Each byte becomes two upper-case hex digits, so 0x0A becomes "0A".
        line += QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
        if (line.size() == kHexDigitsPerLine) {
            lines << line;
            line.clear();
        }
    }
    if (!line.isEmpty()) lines << line;
    // The ini form keeps the line count under Ident_c and the lines under Ident_d0, Ident_d1 and
    // so on.
    writeList(RegItem->Ident + QStringLiteral("_c"), RegItem->Ident + QStringLiteral("_d"), lines);
}

void TRegFiler::ReadStream(QIODevice& stream)
{
    if (!RegItem) return;
    if (m_manager->RegType == TRegType::rtReg) {
        auto registry = CreateRegistry();
        if (!registry) return;
        if (!RegItem->Section.isEmpty()) registry->createKey(RegItem->Section);
        // Nothing is written when the value is absent, so the stream stays unchanged.
        if (registry->valueExists(RegItem->Ident)) stream.write(registry->readBinary(RegItem->Ident));
        return;
    }
    // Returns after one error message when no ini file can be made, instead of going through
    // readList.
    if (!CreateIniFile()) return;
    QByteArray bytes;
    for (const QString& line : readList(RegItem->Ident + QStringLiteral("_c"), RegItem->Ident + QStringLiteral("_d"))) {
        for (qsizetype p = 0; p < line.size(); p += 2) {
            bool ok = false;
            const int value = line.mid(p, 2).toInt(&ok, 16);
            // A pair that is not hex becomes a zero byte, so the byte count still follows the
            // number of digit pairs.
            bytes.append(static_cast<char>(ok ? value & 0xFF : 0));
        }
    }
    stream.write(bytes);
}

void TRegFiler::WriteComponent(QObject* component)
{
    if (!RegItem || !component) return;
    // A window is never stored, and the store stays untouched.
    if (auto* widget = qobject_cast<QWidget*>(component); widget && widget->isWindow()) return;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.writeRawData(kSignature.constData(), static_cast<int>(kSignature.size()));
        writeObject(out, *component);
        // A trailing zero byte closes the stream.
        out << static_cast<quint8>(0);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The bytes are passed through a buffer so that they go through the same registry or ini path
    // as any other stream.
    WriteStream(buffer);
}

void TRegFiler::ReadComponent(QObject* component)
{
    if (!RegItem || !component) return;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ReadStream(buffer);
    }
    // Nothing stored means nothing is replaced.
    if (bytes.isEmpty()) return;
    QObject* owner = component->parent() ? component->parent() : component;
    auto* asWidget = qobject_cast<QWidget*>(component);
    QWidget* parent = asWidget ? asWidget->parentWidget() : qobject_cast<QWidget*>(component);
    QList<QPair<QObject*, QString>> names;
    // Must run before readObject, so that the copy sets its name while the old objects are
    // nameless.
    recordNames(component, names);
    try {
        QDataStream in(bytes);
        QByteArray signature(kSignature.size(), '\0');
        in.readRawData(signature.data(), static_cast<int>(signature.size()));
        // Foreign or empty-prefixed data stops here, before any object is created.
        if (signature != kSignature) throw std::runtime_error("not a component stream");
        QObject* copy = readObject(in, owner, parent);
        // A widget added to a parent that is already visible stays hidden until shown.
        if (auto* w = qobject_cast<QWidget*>(copy); w && parent && parent->isVisible()) w->show();
        // Deleting the old component also deletes its child objects.
        delete component;
    } catch (const std::exception&) {
        // The old names come back, so the original is found as before.
        for (const auto& [object, name] : names) object->setObjectName(name);
    }
}

}  // namespace regmng
