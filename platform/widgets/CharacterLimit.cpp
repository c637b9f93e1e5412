/*
 * Caps a line edit by characters rather than by UTF-16 units. apply installs, swaps or removes the
 * validator, and widens QLineEdit's own length so that only the validator limits.
 */
#include "platform/widgets/CharacterLimit.h"

#include <QLineEdit>

#include <algorithm>

namespace widgets {

CharacterLimit::CharacterLimit(int characters, QObject* parent) : QValidator(parent), m_characters(characters) {}

QValidator::State CharacterLimit::validate(QString& input, int&) const
{
    return count(input) <= m_characters ? Acceptable : Invalid;
}

int CharacterLimit::count(const QString& text)
{
    int n = 0;
    for (const QChar c : text) {
        // A surrogate pair counts once: "a😀" is three units and counts 2.
        if (!c.isLowSurrogate()) ++n;
    }
    return n;
}

void CharacterLimit::apply(QLineEdit* edit, int characters)
{
    auto* current = qobject_cast<const CharacterLimit*>(edit->validator());
    if (characters <= 0) {
        if (current) edit->setValidator(nullptr);
        // 32767 is QLineEdit's default maximum.
        edit->setMaxLength(32767);
        return;
    }
    if (current && current->m_characters == characters) return;
    edit->setValidator(new CharacterLimit(characters, edit));
    // Deleted only after the edit holds its replacement.
    if (current) delete current;
    // Room for every character to take two UTF-16 units: the validator is the limit.
    edit->setMaxLength(std::min(2 * characters, 32767));
}

}  // namespace widgets
