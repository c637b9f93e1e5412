#include "components/RegMng/RegManager.h"

#include "components/RegMng/RegFiler.h"
#include "platform/widgets/Dialogs.h"

namespace regmng {

TRegManager::TRegManager(QObject* owner) : QObject(owner)
{
    m_filer = CreateFiler();
    m_items = std::make_unique<TRegItems>();
}

TRegManager::~TRegManager()
{
    m_items.reset();
    m_filer.reset();
}

std::unique_ptr<TRegFiler> TRegManager::CreateFiler()
{
    return std::make_unique<TRegFiler>(this);
}

TRegFiler* TRegManager::GetFiler(const QString& name)
{
    TRegItem* item = m_items->FindItem(name);
    if (!item) widgets::Dialogs::error(QStringLiteral("[' %1 '] is invalid.").arg(name));
    m_filer->RegItem = item;
    return m_filer.get();
}

}  // namespace regmng
