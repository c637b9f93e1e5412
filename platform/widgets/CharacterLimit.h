#pragma once

#include <QValidator>

class QLineEdit;

namespace widgets {

// Holds a line edit to a field's size in characters, as the database counts
// them: a character outside the Basic Multilingual Plane (😀, 𠮷) is one
// character, and one that would not fit is refused whole instead of being cut
// in two as QLineEdit's own limit, which counts UTF-16 units, would do.
class CharacterLimit : public QValidator {
    Q_OBJECT
public:
    CharacterLimit(int characters, QObject* parent);

    State validate(QString& input, int& pos) const override;

    // Limits `edit` to `characters` (0: no limit).
    static void apply(QLineEdit* edit, int characters);
    static int count(const QString& text);

private:
    int m_characters;
};

}  // namespace widgets
