// The compact row store against a plain vector of rows, under random appends,
// inserts, replacements and removals: every value comes back exactly as it was
// put in, whatever mix of kinds a column meets.

#include "platform/db/RowStore.h"

#include <QRandomGenerator>
#include <QtTest>

#include <bit>
#include <cmath>

// A single data-driven slot puts RowStore and a std::vector of rows through the same random
// operations, then compares them cell by cell.
class TstRowStore : public QObject {
    Q_OBJECT
private slots:
    void matchesPlainRows_data();
    void matchesPlainRows();
};

namespace {

// Values of different variant kinds never match. Doubles are compared bit for bit, so a NaN
// matches itself and -0.0 does not match 0.0. Texts are compared with ==, and the other kinds
// through compareValues.
bool same(const db::Value& a, const db::Value& b)
{
    if (a.index() != b.index()) return false;
    if (const auto* x = std::get_if<double>(&a)) return std::bit_cast<quint64>(*x) == std::bit_cast<quint64>(std::get<double>(b));
    if (const auto* s = std::get_if<QString>(&a)) return *s == std::get<QString>(b);
    return db::compareValues(a, b) == 0;
}

// The eight bytes of n in host byte order, used as a key value.
QByteArray key(quint64 n)
{
    return QByteArray(reinterpret_cast<const char*>(&n), sizeof n);
}

// A value of the kind `kind` names: d(ate), n(umber), t(ext), k(ey), b(lob), or
// anything ('*'); a null now and then.
db::Value draw(QRandomGenerator& rng, QChar kind)
{
    // About one value in six is null, whatever the kind.
    if (rng.bounded(6) == 0) return std::monostate{};
    static const QString kinds = QStringLiteral("dntkb");
    if (kind == u'*') kind = kinds[rng.bounded(static_cast<int>(kinds.size()))];
    const int n = static_cast<int>(rng.bounded(3000));
    switch (kind.unicode()) {
    case u'd':
        return n % 50 == 0 ? QDate() : QDate(1995, 1, 1).addDays(n);
    case u'n':
        // Every 40th number is a NaN and the next one -0.0, cases an ordinary equality would blur.
        // The rest are multiples of 0.25.
        return n % 40 == 0 ? std::nan("") : (n % 40 == 1 ? -0.0 : n * 0.25);
    case u't':
        return n % 30 == 0 ? QString() : (n % 2 ? QStringLiteral("買い物 %1").arg(n) : QStringLiteral("昼食"));
    case u'k':
        // Drawn keys are eight bytes with the top bit set, or now and then the three-byte "abc",
        // so a key column holds values of two lengths.
        return n % 25 == 0 ? QByteArray("abc") : key(0x8000000000000000ull + static_cast<quint64>(n));
    default:
        return db::BlobRef{static_cast<quint64>(n)};
    }
}

}  // namespace

void TstRowStore::matchesPlainRows_data()
{
    QTest::addColumn<QString>("kinds");  // one letter a column
    QTest::newRow("one kind a column, as a table reads") << QStringLiteral("kdtnnnb");
    QTest::newRow("columns that meet every kind") << QStringLiteral("k**");
    QTest::newRow("texts only (the pool grows and rehashes)") << QStringLiteral("ttt");
}

void TstRowStore::matchesPlainRows()
{
    QFETCH(QString, kinds);
    const int width = static_cast<int>(kinds.size());
    // The fixed seed makes every run draw the same sequence, so a failure repeats.
    QRandomGenerator rng(20261214);
    db::RowStore store(width);
    std::vector<db::Row> plain;
    const auto drawRow = [&](int columns) {
        db::Row row;
        for (int c = 0; c < columns; ++c) row.push_back(draw(rng, kinds[c]));
        return row;
    };
    for (int step = 0; step < 4000; ++step) {
        const int size = static_cast<int>(plain.size());
        const int at = size ? static_cast<int>(rng.bounded(size)) : 0;
        // Until the plain rows reach 20 only appends happen, so set, setValue and erase always
        // find a row at `at`. After that, choices 0 and 1 append, 2 inserts, 3 replaces a row, 4
        // replaces one value and 5 erases.
        switch (size < 20 ? 0 : rng.bounded(6)) {
        case 0:
        case 1: {
            // A short row is filled up with nulls.
            db::Row row = drawRow(step % 7 == 0 ? width - 1 : width);
            store.append(row);
            row.resize(width);
            plain.push_back(row);
            break;
        }
        case 2: {
            const db::Row row = drawRow(width);
            store.insert(at, row);
            plain.insert(plain.begin() + at, row);
            break;
        }
        case 3: {
            const db::Row row = drawRow(width);
            store.set(at, row);
            plain[at] = row;
            break;
        }
        case 4: {
            const int c = static_cast<int>(rng.bounded(width));
            const db::Value v = draw(rng, kinds[c]);
            store.setValue(at, c, v);
            plain[at][c] = v;
            break;
        }
        default:
            store.erase(at);
            plain.erase(plain.begin() + at);
        }
        // Squeezing every 97th step puts compaction between the other operations, not only at the
        // end.
        if (step % 97 == 0) store.squeeze();
    }
    QCOMPARE(store.size(), static_cast<int>(plain.size()));
    for (int r = 0; r < store.size(); ++r) {
        const db::Row row = store.row(r);
        for (int c = 0; c < width; ++c) {
            QVERIFY2(same(row[c], plain[r][c]), qPrintable(QStringLiteral("row %1, column %2").arg(r).arg(c)));
            QCOMPARE(store.isNull(r, c), db::isNull(plain[r][c]));
            // The probe comes from another row, (r * 7) modulo the row count, so compare is
            // checked across differing and mixed kinds, not only on equal values.
            const db::Value probe = plain[(r * 7) % plain.size()][c];
            QCOMPARE(store.compare(r, c, probe), db::compareValues(plain[r][c], probe));
        }
        // find on column 0 must return the first row holding that key, the same row std::find_if
        // picks on the plain rows.
        if (const auto* k = std::get_if<QByteArray>(&plain[r][0])) {
            const auto first = std::find_if(plain.begin(), plain.end(), [&](const db::Row& p) { return same(p[0], *k); });
            QCOMPARE(store.find(0, *k), static_cast<int>(first - plain.begin()));
        }
    }
    // key(1) can never be drawn, because drawn keys have the top bit set, so find must report -1.
    QCOMPARE(store.find(0, key(1)), -1);
    store.clear();
    QVERIFY(store.empty());
    // After clear the store must work again, and a one-value row in a wider store is padded with
    // nulls.
    store.append({QStringLiteral("後")});
    QCOMPARE(store.at(0, 0), db::Value(QStringLiteral("後")));
}

QTEST_GUILESS_MAIN(TstRowStore)
#include "tst_row_store.moc"
