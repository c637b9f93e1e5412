#pragma once

#include "components/RegMng/RegItem.h"

#include <QObject>
#include <QString>

#include <memory>

namespace regmng {

class TRegFiler;

enum class TRegType { rtReg, rtIni };

// Keeps named settings in the keyed store of the current user or in an ini
// file. The program asks for an item by name and gets the manager's one
// reader-writer aimed at it.
class TRegManager : public QObject {
    Q_OBJECT
public:
    explicit TRegManager(QObject* owner = nullptr);
    ~TRegManager() override;

    QString IniFileName;
    QString RegDir;
    TRegType RegType = TRegType::rtReg;
    TRegItems& RegItems() { return *m_items; }

    // The reader-writer aimed at the item called `name` (found without regard
    // to case); an unknown name shows "[' name '] is invalid." and aims it at
    // nothing. The manager keeps ownership.
    TRegFiler* GetFiler(const QString& name);

protected:
    virtual std::unique_ptr<TRegFiler> CreateFiler();

private:
    std::unique_ptr<TRegFiler> m_filer;
    std::unique_ptr<TRegItems> m_items;
};

}  // namespace regmng
