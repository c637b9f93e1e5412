#pragma once

#include "components/RegMng/FontData.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QIODevice;
class QObject;

namespace settings {
class IniFile;
class Registry;
}

namespace regmng {

class TRegItem;
class TRegManager;

// A text that is not the number it should be.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Reads and writes the manager's current item (RegItem) as a Boolean, number,
// text, font, string list, byte stream or component. With no current item
// every read gives false, 0 or empty and every write does nothing. Each access
// opens the store and releases it at once.
class TRegFiler {
public:
    explicit TRegFiler(TRegManager* manager);
    virtual ~TRegFiler();

    TRegItem* RegItem = nullptr;

    virtual QString ReadValue(const QString& section, const QString& ident, const QString& defaultValue);
    virtual void WriteValue(const QString& section, const QString& ident, const QString& value);
    virtual bool AsBoolean();
    virtual void SetAsBoolean(bool value);
    virtual int AsInteger();
    virtual void SetAsInteger(int value);
    virtual QString AsString();
    virtual void SetAsString(const QString& value);
    virtual void ReadFont(TFont& font);
    virtual void WriteFont(const TFont& font);
    virtual void ReadStrings(QStringList& strings);
    virtual void WriteStrings(const QStringList& strings);
    // Appends the stored bytes at the stream's position.
    virtual void ReadStream(QIODevice& stream);
    // Stores all of the stream, which is left at its end.
    virtual void WriteStream(QIODevice& stream);
    // Replaces `component` by a copy read from the store, found afterwards
    // under the old name; on any failure the old one stays.
    virtual void ReadComponent(QObject* component);
    // Stores the component with its properties and children; a window is not stored.
    virtual void WriteComponent(QObject* component);

    long double AsFloat();
    void SetAsFloat(long double value);
    // Removes one stored value (Ident in Section).
    void DeleteKey(const QString& section, const QString& ident);

    // How ReadComponent makes an object of a stored class; the common widget
    // classes are known from the start.
    using ComponentFactory = std::function<QObject*()>;
    static void RegisterComponentClass(const QString& className, ComponentFactory factory);

private:
    std::unique_ptr<settings::Registry> CreateRegistry();
    std::unique_ptr<settings::IniFile> CreateIniFile();
    void writeList(const QString& countName, const QString& linePrefix, const QStringList& lines);
    QStringList readList(const QString& countName, const QString& linePrefix);

    TRegManager* m_manager;
};

}  // namespace regmng
