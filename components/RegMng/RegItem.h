#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace regmng {

// Where one setting lives: a section (registry subkey or ini section), an
// identifier (value name, or the prefix of a compound setting's names), and
// the text an absent plain value reads as.
class TRegItem {
public:
    virtual ~TRegItem() = default;

    QString Name;
    QString Section;
    QString Ident;
    QString DefaultValue;

    void Assign(const TRegItem& source);
};

// The setting items of a manager, in order.
class TRegItems {
public:
    TRegItems() = default;
    virtual ~TRegItems() = default;
    TRegItems(const TRegItems&) = delete;
    TRegItems& operator=(const TRegItems&) = delete;

    TRegItem* Add();
    int Count() const { return static_cast<int>(m_items.size()); }
    virtual TRegItem* Items(int index) const;
    // Writing an item assigns into the existing one.
    virtual void SetItems(int index, const TRegItem& value);
    // The first item whose Name matches without regard to case; nullptr when none.
    virtual TRegItem* FindItem(const QString& name) const;

private:
    std::vector<std::unique_ptr<TRegItem>> m_items;
};

}  // namespace regmng
