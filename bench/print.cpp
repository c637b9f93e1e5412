// dabrena-bench-print FOLDER [REPEATS]: the diary prints on a copy of a
// generated book, 100 days of 2023 given a picture: a month from the print
// window's button to the previewer's first page painted, and a year with its
// 100 pictures prepared and written to PDF; beside them the bare baseline,
// the same rows read raw and painted with QPainter onto an image or a
// QPdfWriter, no engine in between.

#include "bench/BenchSupport.h"
#include "data/DtmDabrena.h"
#include "data/StartupAborted.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineGuard.h"
#include "platform/db/Statement.h"
#include "platform/imaging/Picture.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/preview/PageView.h"
#include "platform/report/preview/ReportPreview.h"
#include "platform/widgets/Dialogs.h"
#include "printing/DiaryReports.h"
#include "printing/FormPrintDiary.h"
#include "ui/main/FormDabrena.h"
#include "platform/widgets/DatePicker.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

using bench::Figure;
using bench::measure;

namespace {

// The highest memory the process has held, in KiB.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The baseline: the range's rows read with plain queries, pictures decoded
// at print size, texts and pictures painted page after page.
int paintBare(db::Database& database, const QDate& from, const QDate& to, QPaintDevice& device,
              const std::function<bool()>& newPage, bool firstPageOnly)
{
    // The painter draws in device pixels, so every millimetre figure is multiplied by `dots`, the
    // device's pixels per millimetre: at 300 dpi that is 300 / 25.4 ≈ 11.81. The font's 11.25
    // points become 11.25 / 72 × 300 ≈ 46 pixels there.
    QPainter painter(&device);
    const double dots = device.logicalDpiX() / 25.4;
    QFont font(QStringLiteral("ＭＳ 明朝"));
    font.setPixelSize(static_cast<int>(11.25 / 72 * device.logicalDpiX()));
    painter.setFont(font);
    // `y` is the pen's height on the page in millimetres, starting 15 mm from the top.
    double y = 15;
    int pages = 1;
    struct Day {
        QDate date;
        QString text;
        QByteArray picture;
    };
    std::vector<Day> days;
    // Every row of the range is read into `days` before anything is painted. A text or picture
    // that is not a blob reference stays empty and is skipped later.
    db::Statement(database, QStringLiteral("SELECT \"DATE\", DIARY, PICTURE FROM JPDIARY WHERE \"DATE\" BETWEEN ? AND ? ORDER BY \"DATE\""))
        .select({from, to}, [&](db::Row&& row) {
            Day d{std::get<QDate>(row[0]), {}, {}};
            if (const auto* ref = std::get_if<db::BlobRef>(&row[1])) d.text = QString::fromUtf8(database.readBlob(*ref));
            if (const auto* ref = std::get_if<db::BlobRef>(&row[2])) d.picture = database.readBlob(*ref);
            days.push_back(std::move(d));
        });
    // Prepared once and run again for each day, so only its parameter changes per call.
    db::Statement lines(database, QStringLiteral("SELECT TEKIYOU, NYUUKIN, SHUKKIN FROM KINSEN WHERE \"DATE\" = ?"));
    for (const Day& d : days) {
        // The text goes into a box 60 mm from the left, 100 mm wide and 60 mm tall. `used`
        // receives the height the wrapped text really took, which sets how far the pen moves down.
        const QRectF textBox(60 * dots, y * dots, 100 * dots, 60 * dots);
        QRectF used;
        painter.drawText(textBox, Qt::TextWordWrap, d.text, &used);
        painter.drawText(QPointF(20 * dots, (y + 4) * dots), d.date.toString(Qt::ISODate));
        if (!d.picture.isEmpty()) {
            // The picture is decoded aimed at 331×248 pixels, then scaled to fit that size with
            // its shape kept. It is drawn into a 28×21 mm box at 161 mm.
            const QSize box(331, 248);
            const QImage image = imaging::Picture::decode(d.picture, {}, box).scaled(box, Qt::KeepAspectRatio);
            painter.drawImage(QRectF(161 * dots, y * dots, 28 * dots, 21 * dots), image);
        }
        // Moves down by the taller of the text and the 21 mm picture, plus a 2 mm gap. For
        // example, 8 mm of text moves `y` from 15 to 38.
        y += std::max(used.height() / dots, 21.0) + 2;
        // Each cash line takes 5 mm. Past 280 mm a new page starts, unless only the first page is
        // wanted.
        lines.select({d.date}, [&](db::Row&& row) {
            painter.drawText(QPointF(60 * dots, (y + 4) * dots), db::toVariant(row[0]).toString());
            painter.drawText(QPointF(150 * dots, (y + 4) * dots), db::toVariant(row[1]).toString());
            y += 5;
            if (y > 280) {
                if (firstPageOnly) return;
                newPage();
                ++pages;
                y = 15;
            }
        });
        // After a day, below 250 mm there is no room for another, so the next page starts, or the
        // loop ends in first-page mode.
        if (y > 250) {
            if (firstPageOnly) break;
            newPage();
            ++pages;
            y = 15;
        }
    }
    return pages;
}

}  // namespace

int main(int argc, char* argv[])
{
    bench::preferOffscreen();
    // Only the print window's and the previewer's own timing needs the `QApplication`; the engine
    // guard must outlive it and the data module.
    const db::EngineGuard engine;  // the last to go: after every connection
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const std::optional<bench::Arguments> arguments = bench::readArguments("dabrena-bench-print");
    if (!arguments) return 2;
    const int repeats = arguments->repeats;
    const bench::Scratch scratch(arguments->folder);
    if (!scratch.ok()) return 1;
    const QString pdf = scratch.filePath(QStringLiteral("year.pdf"));
    // Two ranges: one whole month for the preview timing, one whole year for the prepared report
    // and the PDF.
    const QDate monthFrom(2023, 5, 1), monthTo(2023, 5, 31), yearFrom(2023, 1, 1), yearTo(2023, 12, 31);
    try {
        auto dm = std::make_unique<data::TDtmDabrena>(scratch.book());
        db::Database& database = dm->IBDatabaseDabrena;
        // 100 days of 2023 take the picture of a day that has one.
        QDate source;
        // Any one day that has a picture is the source. If none exists, `source` stays invalid and
        // the run stops.
        db::Statement(database, QStringLiteral("SELECT FIRST 1 \"DATE\" FROM JPDIARY WHERE PICTURE IS NOT NULL"))
            .select({}, [&](db::Row&& row) { source = std::get<QDate>(row[0]); });
        if (!source.isValid()) {
            out << "failed: the book has no pictures (dabrena-bench-generate FOLDER --pictures N)\n";
            return 1;
        }
        // Spreads 100 days over the year by integer division. For example, i = 50 gives 50 × 365 /
        // 100 = 182 days after the first day, and i = 99 gives 361. The steps are 3.65 days apart,
        // so the days never repeat.
        for (int i = 0; i < 100; ++i) {
            database.execute(QStringLiteral("UPDATE JPDIARY SET PICTURE = (SELECT PICTURE FROM JPDIARY WHERE \"DATE\" = ?) "
                                            "WHERE \"DATE\" = ?"),
                             {source, yearFrom.addDays(i * 365 / 100)});
        }
        // Commits the copied pictures so that the form and the reports read them.
        database.transaction().commit();
        auto form = std::make_unique<ui::TFormDabrena>(*dm);
        form->show();
        QApplication::setActiveWindow(form.get());
        bench::settle();

        bench::Report report(out);
        report.header();
        // A month: from the print window's button to the previewer's first page painted.
        std::vector<double> months;
        // The zero timer is queued before the menu action fires, so it runs inside the event loop
        // that the print window shows. It acts only if the active modal widget is that window.
        for (int r = 0; r < repeats; ++r) {
            QTimer::singleShot(0, [&] {
                auto* window = qobject_cast<printing::TFormPrintDiary*>(QApplication::activeModalWidget());
                if (!window) return;
                window->DateTimePrintStart->setDate(monthFrom);
                window->DateTimePrintEnd->setDate(monthTo);
                // `t0` is taken before the button's click. The inner timer then runs under the
                // previewer, forces its first page to paint at once, records the time and closes
                // it. A repeat whose previewer never appears adds no figure.
                const auto t0 = std::chrono::steady_clock::now();
                QTimer::singleShot(0, [&, t0] {
                    auto* preview = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
                    if (!preview) return;
                    preview->View->repaint();
                    months.push_back(bench::msSince(t0));
                    preview->close();
                });
                window->BitBtnDiaryPrint->click();
                window->close();
            });
            form->NNikkiInsatu->trigger();
        }
        // 794×1123 pixels is A4 at 96 dpi. In first-page mode the `newPage` callback is never
        // reached by the day loop.
        const Figure bareMonth = measure(repeats, nullptr, [&] {
            QImage page(QSize(794, 1123), QImage::Format_RGB32);
            page.fill(Qt::white);
            paintBare(database, monthFrom, monthTo, page, [] { return true; }, true);
        });
        report.row(QStringLiteral("print a month with lines and pictures: the button to the previewer's first page painted"),
                   bench::figureOf(months), QStringLiteral("300"),
                   QStringLiteral("raw reads of the month, its first page painted with QPainter"), bareMonth, bench::rssKiB());

        // A year with 100 pictures, prepared, then written to PDF.
        printing::DiaryReports reports(*dm);
        report::PreparedReport year;
        // Clearing `year` before each run means the previous run's pages are freed outside the
        // timed part.
        const Figure prepared = measure(repeats, [&] { year = {}; }, [&] {
            year = reports.prepare(printing::DiaryReports::Choice::Diary, yearFrom, yearTo, QDate(2026, 12, 13)).pages;
        });
        // Each write starts with no file left by the last one.
        const Figure written = measure(repeats, [&] { QFile::remove(pdf); },
                                       [&] { report::PageRenderer::exportPdf(year, pdf); });
        // VmHWM is a high-water mark. Read here, it covers the preparing and writing but none of
        // the bare year's runs below.
        const long peak = peakKiB();
        const qint64 pdfBytes = QFileInfo(pdf).size();
        const Figure bareYear = measure(repeats, [&] { QFile::remove(pdf); }, [&] {
            QPdfWriter writer(pdf);
            // At 300 dpi on A4, `paintBare` moves to a new page through `writer.newPage()`.
            writer.setResolution(300);
            writer.setPageSize(QPageSize(QPageSize::A4));
            paintBare(database, yearFrom, yearTo, writer, [&] { return writer.newPage(); }, false);
        });
        // The baseline does what both steps do together: it is set against their sum.
        const Figure both = measure(repeats, [&] {
            year = {};
            QFile::remove(pdf);
        }, [&] {
            // Both steps are timed together, so the sum can be set against the bare year, which
            // reads and writes in one pass.
            year = reports.prepare(printing::DiaryReports::Choice::Diary, yearFrom, yearTo, QDate(2026, 12, 13)).pages;
            report::PageRenderer::exportPdf(year, pdf);
        });
        // The page count and size come from the last run; bytes / 1048576 gives MB with one
        // decimal.
        report.row(QStringLiteral("print a year with 100 pictures (%1 pages, %2 MB): prepared and written to PDF")
                       .arg(year.pages.size())
                       .arg(pdfBytes / 1048576.0, 0, 'f', 1),
                   both, QStringLiteral("5000"), QStringLiteral("raw reads and QPainter onto QPdfWriter, the whole year"),
                   bareYear, bench::rssKiB());
        // These rows are printed straight into the same Markdown table, with dashes where a part
        // has no baseline or memory figure.
        const auto part = [&](const QString& what, const Figure& f, const char* goal) {
            out << "| " << what << " | " << QString::number(f.min, 'f', 1) << " / " << QString::number(f.median, 'f', 1)
                << " | " << goal << " | (a part of the row above) | – | – |\n";
        };
        part(QStringLiteral("of which: prepared"), prepared, "2000");
        part(QStringLiteral("of which: written to PDF"), written, "3000");
        // Dividing by 1024 turns KiB into whole MiB.
        out << "\nPeak memory of the process (VmHWM) after the year's print and PDF: " << peak / 1024 << " MiB (goal 300)\n";
        // The form is released before the data module it was built on.
        form.reset();
        dm.reset();
    } catch (const data::StartupAborted& e) {
        out << "failed: " << e.text() << "\n";
        return 1;
    } catch (const db::DbError& e) {
        out << "failed: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
