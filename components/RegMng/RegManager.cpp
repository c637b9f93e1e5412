#include "components/RegMng/RegManager.h"

#include "components/RegMng/RegFiler.h"
#include "platform/widgets/Dialogs.h"

namespace regmng {

TRegManager::TRegManager(QObject* owner) : QObject(owner)
{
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
    // Made on first use: a derived manager's CreateFiler is not there yet
    // while the base is being constructed.
    if (!m_filer) m_filer = CreateFiler();
    m_filer->RegItem = item;
    return m_filer.get();
}

}  // namespace regmng
