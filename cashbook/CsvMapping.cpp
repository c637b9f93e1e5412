/*
 * Keeps named CSV column mappings as string values under one settings key, one subkey per name,
 * beside a "Last" value naming the mapping the last import used. problem() checks a mapping before
 * it is used or saved. load reads absent or non-numeric values as -1. save writes every field
 * inside a batch and reports failure when the batch does not commit or the store throws.
 */
#include "cashbook/CsvMapping.h"

#include "platform/settings/Registry.h"
#include "platform/settings/RegistryError.h"

#include <algorithm>

namespace cashbook {

namespace {

QString keyOf(const QString& name)
{
    // The name becomes a single path part under the settings key, which is why load and save
    // refuse names containing a backslash.
    return QLatin1Char('\\') + CsvMapping::kSettingsKey + QLatin1Char('\\') + name;
}

int readInt(const settings::Registry& key, const QString& name)
{
    bool ok = false;
    const int v = key.readString(name).toInt(&ok);
    // An absent value or one that is not a number reads as -1, so a column missing from the store
    // comes back as not chosen.
    return ok ? v : -1;
}

}  // namespace

QString CsvMapping::problem() const
{
    if (dateColumn < 0) return QStringLiteral("日付の列を選んでください。");
    if (descriptionColumn < 0) return QStringLiteral("摘要の列を選んでください。");
    // Checks run in this order, so a mapping with no date column is reported for that even when
    // its amounts are missing too.
    if (amountColumn < 0 && inColumn < 0 && outColumn < 0) return QStringLiteral("金額の列を選んでください。");
    // Exactly one amount layout may be set: one signed column, or in and out columns.
    if (amountColumn >= 0 && (inColumn >= 0 || outColumn >= 0))
        return QStringLiteral("金額は符号付きの1列か、入金と出金の列か、どちらかで選んでください。");
    if (code.trimmed().size() > kCodeLength) return QStringLiteral("コードは%1文字までです。").arg(kCodeLength);
    if (skipRows < 0) return QStringLiteral("読み飛ばす行の数が正しくありません。");
    return {};
}

QString CsvMapping::lineCode() const
{
    const QString c = code.trimmed();
    return c.isEmpty() ? kNoCode : c;
}

QStringList CsvMapping::names()
{
    settings::Registry key;
    if (!key.openKey(QLatin1Char('\\') + kSettingsKey, false)) return {};
    return key.keyNames();
}

QString CsvMapping::lastUsed()
{
    settings::Registry key;
    return key.openKey(QLatin1Char('\\') + kSettingsKey, false) ? key.readString(QStringLiteral("Last")) : QString();
}

void CsvMapping::setLastUsed(const QString& name)
{
    try {
        settings::RegistryBatch batch;
        settings::Registry key;
        key.createKey(QLatin1Char('\\') + kSettingsKey);
        key.writeString(QStringLiteral("Last"), name);
        batch.commit();
    } catch (const settings::RegistryError&) {
        // Only a convenience: the next import offers the names as always.
    }
}

std::optional<CsvMapping> CsvMapping::load(const QString& name)
{
    settings::Registry key;
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || !key.openKey(keyOf(name), false)) return std::nullopt;
    CsvMapping m;
    // SkipRows has no "none" value, so a missing or bad value becomes 0 instead of -1.
    m.skipRows = std::max(0, readInt(key, QStringLiteral("SkipRows")));
    m.dateColumn = readInt(key, QStringLiteral("DateColumn"));
    m.descriptionColumn = readInt(key, QStringLiteral("DescriptionColumn"));
    m.amountColumn = readInt(key, QStringLiteral("AmountColumn"));
    m.inColumn = readInt(key, QStringLiteral("InColumn"));
    m.outColumn = readInt(key, QStringLiteral("OutColumn"));
    m.code = key.readString(QStringLiteral("Code"));
    return m;
}

bool CsvMapping::save(const QString& name, QString* error) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('\\'))) {
        // A null error pointer only loses the reason; the result is still false.
        if (error) *error = QStringLiteral("名前を入れてください（「\\」は使えません）。");
        return false;
    }
    try {
        settings::RegistryBatch batch;
        settings::Registry key;
        key.createKey(keyOf(trimmed));
        key.writeString(QStringLiteral("SkipRows"), QString::number(skipRows));
        key.writeString(QStringLiteral("DateColumn"), QString::number(dateColumn));
        key.writeString(QStringLiteral("DescriptionColumn"), QString::number(descriptionColumn));
        key.writeString(QStringLiteral("AmountColumn"), QString::number(amountColumn));
        key.writeString(QStringLiteral("InColumn"), QString::number(inColumn));
        key.writeString(QStringLiteral("OutColumn"), QString::number(outColumn));
        // The code is stored trimmed, so after load problem()'s length check and lineCode() see
        // the same text that was checked here.
        key.writeString(QStringLiteral("Code"), code.trimmed());
        if (!batch.commit()) {
            if (error) *error = QStringLiteral("設定を書き込めません。");
            return false;
        }
    } catch (const settings::RegistryError& e) {
        if (error) *error = e.message();
        return false;
    }
    return true;
}

}  // namespace cashbook
