/*
 * Dialog that asks for a range of days and an encoding, then writes the cash lines of that range
 * to a CSV file through CashCsvExport::write. It opens with the range from January 1 of the
 * current year to today, and with UTF-8 with BOM chosen. The export button checks the range, asks
 * for a path, writes the file, reports the number of lines and closes the dialog with accept.
 * Close rejects the dialog.
 */
#include "cashbook/FormCashExport.h"

#include "cashbook/CashCsvExport.h"
#include "platform/clock/Clock.h"
#include "platform/db/DbError.h"
#include "platform/widgets/CursorGuard.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/Dialogs.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace cashbook {

TFormCashExport::TFormCashExport(db::Database& database, QWidget* parent) : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("FormCashExport"));
    setWindowTitle(QStringLiteral("金銭をCSVに書き出す"));
    const QDate today = platform::Clock::today();
    DateFrom = new widgets::DatePicker(this);
    DateFrom->setObjectName(QStringLiteral("DateFrom"));
    DateFrom->setDateQuietly(QDate(today.year(), 1, 1));
    DateTo = new widgets::DatePicker(this);
    DateTo->setObjectName(QStringLiteral("DateTo"));
    DateTo->setDateQuietly(today);
    RadioUtf8 = new QRadioButton(QStringLiteral("UTF-8（BOM付き）(&U)"), this);
    RadioUtf8->setObjectName(QStringLiteral("RadioUtf8"));
    RadioUtf8->setChecked(true);
    RadioShiftJis = new QRadioButton(QStringLiteral("Shift_JIS(&S)"), this);
    RadioShiftJis->setObjectName(QStringLiteral("RadioShiftJis"));
    ButtonExport = new QPushButton(QStringLiteral("書き出す(&E)..."), this);
    ButtonExport->setObjectName(QStringLiteral("ButtonExport"));
    // As the dialog's default button, it is the one pressed by Enter in a field.
    ButtonExport->setDefault(true);
    ButtonClose = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));

    auto* range = new QHBoxLayout;
    range->addWidget(DateFrom);
    range->addWidget(new QLabel(QStringLiteral("〜"), this));
    range->addWidget(DateTo);
    auto* encoding = new QVBoxLayout;
    encoding->addWidget(RadioUtf8);
    encoding->addWidget(RadioShiftJis);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("期間:"), range);
    form->addRow(QStringLiteral("文字コード:"), encoding);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonExport);
    buttons->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ButtonExport, &QPushButton::clicked, this, &TFormCashExport::ButtonExportClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormCashExport::ButtonExportClick()
{
    const QDate from = DateFrom->date();
    const QDate to = DateTo->date();
    // Equal days are accepted and export a single day.
    if (from > to) {
        widgets::Dialogs::warning(QStringLiteral("期間の始めが終わりより後になっています。"), this);
        return;
    }
    widgets::FileRequest request;
    request.caption = QStringLiteral("金銭をCSVに書き出す");
    // The suggested file name carries both ends of the range as yyyyMMdd, so exports of different
    // ranges suggest different files.
    request.directory = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                            .filePath(QStringLiteral("金銭_%1-%2.csv")
                                          .arg(from.toString(QStringLiteral("yyyyMMdd")), to.toString(QStringLiteral("yyyyMMdd"))));
    request.filter = QStringLiteral("CSVファイル (*.csv);;すべてのファイル (*)");
    const QString path = widgets::Dialogs::saveFileName(request, this);
    // An empty path means the save dialog was cancelled, and nothing is written.
    if (path.isEmpty()) return;
    const platform::Csv::Encoding encoding =
        RadioShiftJis->isChecked() ? platform::Csv::Encoding::ShiftJis : platform::Csv::Encoding::Utf8Bom;
    CashCsvExport::Result result;
    try {
        // The wait cursor lasts only while writing. The guard leaves scope with the try block, so
        // every message box below appears with the normal cursor.
        const widgets::CursorGuard wait;
        result = CashCsvExport::write(m_database, from, to, encoding, path);
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
        return;
    }
    if (!result.error.isEmpty()) {
        widgets::Dialogs::error(result.error, this);
        return;
    }
    // The count uses Japanese digit grouping, so 12345 lines shows as 12,345.
    widgets::Dialogs::information(
        QStringLiteral("%1行を書き出しました。\r\n%2")
            .arg(QLocale(QLocale::Japanese, QLocale::Japan).toString(result.lines), QDir::toNativeSeparators(path)),
        this);
    accept();
}

}  // namespace cashbook
