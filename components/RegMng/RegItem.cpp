/*
 * Keeps a manager's setting items in order of creation. The list owns each item; callers get raw
 * pointers and look items up by position or by name. Assignment copies all four descriptive
 * fields.
 */
#include "components/RegMng/RegItem.h"

namespace regmng {

void TRegItem::Assign(const TRegItem& source)
{
    Name = source.Name;
    Section = source.Section;
    Ident = source.Ident;
    DefaultValue = source.DefaultValue;
}

TRegItem* TRegItems::Add()
{
    m_items.push_back(std::make_unique<TRegItem>());
    return m_items.back().get();
}

TRegItem* TRegItems::Items(int index) const
{
    // An out-of-range index gives nullptr, and SetItems then does nothing.
    return index >= 0 && index < Count() ? m_items[index].get() : nullptr;
}

void TRegItems::SetItems(int index, const TRegItem& value)
{
    if (TRegItem* item = Items(index)) item->Assign(value);
}

TRegItem* TRegItems::FindItem(const QString& name) const
{
    for (const auto& item : m_items) {
        // Both sides are upper-cased before the locale-aware comparison; the first match wins.
        if (QString::localeAwareCompare(item->Name.toUpper(), name.toUpper()) == 0) return item.get();
    }
    return nullptr;
}

}  // namespace regmng
