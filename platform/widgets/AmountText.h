#pragma once

#include <QString>

#include <optional>

namespace widgets {

// An amount of money as people type it: "1000", "1,000", "-250", "12.5",
// full-width digits "１０００". Empty text is no amount. Letters, a second
// minus, misplaced separators, more than 15 significant digits or a number
// beyond a double's range are no amount either, and are refused.
class AmountText {
public:
    // False when `text` is refused; otherwise `value` is the amount, or
    // empty for empty text.
    static bool parse(const QString& text, std::optional<double>& value);
    // The message that names the column and the refused text.
    static QString refusal(const QString& column, const QString& text);
};

}  // namespace widgets
