// dabrena-bench-pictures FOLDER [REPEATS]: what the user waits for with
// pictures, on a copy of the book in FOLDER, in the real data module and main
// window (offscreen), each beside libjpeg-turbo called directly:
// loading a 24-megapixel photo scaled to 1024 wide, a quarter turn of a
// 12-megapixel one, stepping to a day with a big or a 1024-wide picture, and
// the picture search to a day ten years away over 3,000 days with pictures.

#include "bench/BenchSupport.h"
#include "data/DtmDabrena.h"
#include "diary/FormGazouKensaku.h"
#include "diary/FormGazouSize.h"
#include "platform/db/EngineGuard.h"
#include "platform/db/Statement.h"
#include "platform/files/SafeFile.h"
#include "platform/db/Table.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/NavButton.h"
#include "components/CapNavi/CaptionDBNavi.h"
#include "ui/main/FormDabrena.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <turbojpeg.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using bench::Figure;
using bench::measure;
using bench::photo;

// Times the diary's picture actions on a scratch copy of the book, each beside direct
// libjpeg-turbo calls on the same JPEG. main first lays out the PICTURE column: every picture is
// cleared, then 3,000 thumbnails are spread over the early years, with one exactly ten years
// before the last day and three step days placed earlier. It then reopens the data module and main
// window and clicks their buttons, with dialogs answered by Answering and the size window by a
// polling timer. peakKiB returns the VmHWM figure from /proc/self/status, or 0 when that is
// unreadable, and resetPeak restarts it, so the memory one load adds can be reported. turboDecode
// and turboTurn are the raw counterparts.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Resets the peak resident set so the next figure is what one action adds.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" asks the kernel to reset the peak resident set. If the file cannot be opened
    // nothing changes, and the peak then counts from the start of the process.
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Answers the open dialog with one file and every message box with OK.
class Answering : public widgets::DialogService {
public:
    QString file;
    QMessageBox::StandardButton message(QWidget*, const widgets::MessageRequest&) override { return QMessageBox::Ok; }
    QString openFileName(QWidget*, const widgets::FileRequest&) override { return file; }
    // The save dialog answers empty; only the open dialog is used here.
    QString saveFileName(QWidget*, const widgets::FileRequest&) override { return {}; }
    std::optional<widgets::FontChoice> chooseFont(QWidget*, const widgets::FontChoice&) override { return std::nullopt; }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
};

// The destructor frees the handle at every exit from the function that owns it, including the
// early returns.
struct TurboHandle {
    tjhandle h;
    explicit TurboHandle(tjhandle handle) : h(handle) {}
    ~TurboHandle() { tjDestroy(h); }
};

// libjpeg-turbo alone: decode at the largest scale by eighths not wider than
// needed but at least `width`, and, when asked, encode that at quality 90.
void turboDecode(const QByteArray& jpeg, int atLeastWidth, bool encode)
{
    TurboHandle d(tjInitDecompress());
    int w = 0, h = 0, sub = 0, cs = 0;
    const auto* src = reinterpret_cast<const unsigned char*>(jpeg.constData());
    // The header gives the width, height, subsampling and colourspace. The return value is not
    // checked.
    tjDecompressHeader3(d.h, src, static_cast<unsigned long>(jpeg.size()), &w, &h, &sub, &cs);
    int n = 0;
    const tjscalingfactor* f = tjGetScalingFactors(&n);
    int sw = w, sh = h;
    for (int i = 0; i < n; ++i) {
        // Factors above one would enlarge the image, so they are skipped.
        if (f[i].num > f[i].denom) continue;
        const int cw = TJSCALED(w, f[i]);
        // This keeps the smallest scaled width that still reaches atLeastWidth. For 6000 × 4000 at
        // 1024, 1/4 gives 1500 and 1/8 gives 750, so the decode is 1500 × 1000. If no factor
        // reaches the width, the full size is kept.
        if (cw >= atLeastWidth && cw < sw) {
            sw = cw;
            sh = TJSCALED(h, f[i]);
        }
    }
    // The buffer holds three bytes per pixel, and a pitch of 0 passed below means rows are packed
    // at sw * 3.
    std::vector<unsigned char> pixels(size_t(sw) * sh * 3);
    tjDecompress2(d.h, src, static_cast<unsigned long>(jpeg.size()), pixels.data(), sw, 0, sh, TJPF_RGB, 0);
    if (!encode) return;
    TurboHandle c(tjInitCompress());
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The library allocates the output buffer, and tjFree releases it.
    tjCompress2(c.h, pixels.data(), sw, 0, sh, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
    tjFree(out);
}

void turboTurn(const QByteArray& jpeg)
{
    TurboHandle t(tjInitTransform());
    tjtransform op{};
    op.op = TJXOP_ROT90;
    // TJXOPT_PERFECT makes the transform fail rather than drop partial edge blocks, and that
    // failure selects the plane-by-plane path below.
    op.options = TJXOPT_PERFECT;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const auto* src = reinterpret_cast<const unsigned char*>(jpeg.constData());
    if (tjTransform(t.h, src, static_cast<unsigned long>(jpeg.size()), 1, &out, &size, &op, 0) == 0) {
        tjFree(out);
        return;
    }
    // out is freed on the failed path as well, before being reused by the fallback.
    tjFree(out);
    // Not whole blocks: decode to the stored planes, turn each with a plain loop, encode them.
    int w = 0, h = 0, sub = 0, cs = 0;
    tjDecompressHeader3(t.h, src, static_cast<unsigned long>(jpeg.size()), &w, &h, &sub, &cs);
    // A quarter turn swaps the horizontal and vertical subsampling, so 4:2:2 becomes 4:4:0 and the
    // reverse; symmetric schemes stay as they are.
    const int turnedSub = sub == TJSAMP_422 ? TJSAMP_440 : sub == TJSAMP_440 ? TJSAMP_422 : sub;
    const int planes = sub == TJSAMP_GRAY ? 1 : 3;
    std::vector<unsigned char> in[3], turned[3];
    unsigned char* inPtr[3] = {};
    const unsigned char* turnedPtr[3] = {};
    int inStride[3] = {}, turnedStride[3] = {};
    for (int i = 0; i < planes; ++i) {
        // Input planes use the original width and height, while turned planes swap them, with each
        // turned row as long as the input plane is tall.
        inStride[i] = tjPlaneWidth(i, w, sub);
        in[i].resize(size_t(inStride[i]) * tjPlaneHeight(i, h, sub));
        inPtr[i] = in[i].data();
        turnedStride[i] = tjPlaneWidth(i, h, turnedSub);
        turned[i].resize(size_t(turnedStride[i]) * tjPlaneHeight(i, w, turnedSub));
        turnedPtr[i] = turned[i].data();
    }
    TurboHandle d(tjInitDecompress());
    tjDecompressToYUVPlanes(d.h, src, static_cast<unsigned long>(jpeg.size()), inPtr, w, inStride, h, 0);
    for (int i = 0; i < planes; ++i) {
        const int pw = inStride[i], ph = tjPlaneHeight(i, h, sub);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) turned[i][size_t(x) * turnedStride[i] + (ph - 1 - y)] = in[i][size_t(y) * pw + x];
    }
    TurboHandle c(tjInitCompress());
    // The image is encoded as h wide and w tall, in the turned subsampling, at quality 90.
    tjCompressFromYUVPlanes(c.h, turnedPtr, h, turnedStride, w, turnedSub, &out, &size, 90, 0);
    tjFree(out);
}

}  // namespace

int main(int argc, char* argv[])
{
    bench::preferOffscreen();
    const db::EngineGuard engine;  // the last to go: after every connection
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const std::optional<bench::Arguments> arguments = bench::readArguments("dabrena-bench-pictures");
    if (!arguments) return 2;
    const int repeats = arguments->repeats;

    const bench::Scratch scratch(arguments->folder);
    if (!scratch.ok()) return 1;
    const QString book = scratch.book();
    Answering dialogs;
    widgets::Dialogs::setService(&dialogs);
    bench::Report report(out);
    try {
        // The test images are 24 megapixels, 12 megapixels, 1024 wide and a 160 × 120 thumbnail,
        // each encoded once before any timing.
        const QByteArray big = imaging::JpegCodec::encode(photo(6000, 4000));
        const QByteArray twelve = imaging::JpegCodec::encode(photo(4000, 3000));
        const QByteArray small = imaging::JpegCodec::encode(photo(1024, 768));
        const QByteArray thumb = imaging::JpegCodec::encode(photo(160, 120));
        const QString bigFile = scratch.filePath(QStringLiteral("big.jpg"));
        // The big photo is saved as a file so the open dialog can hand its path to "読込".
        if (QString error; !files::SafeFile::save(bigFile, big, &error)) {
            out << "failed: " << error << "\n";
            return 1;
        }

        // The book's days: 3,000 with a small picture over its first twenty
        // years, none in the last ten but one exactly ten years before the last
        // day; three days in a row before that for the steps (none, 24
        // megapixels, 1024 wide).
        QDate last, tenYears, steps;
        {
            data::TDtmDabrena dm(book);
            db::Database& database = dm.IBDatabaseDabrena;
            // Clearing every picture first means the only pictures in the book are the ones set
            // below.
            database.execute(QStringLiteral("UPDATE JPDIARY SET PICTURE = NULL"));
            db::Statement lastDay(database, QStringLiteral("SELECT MAX(\"DATE\") FROM JPDIARY"));
            lastDay.select({}, [&](db::Row&& r) { last = std::get<QDate>(r[0]); });
            tenYears = last.addYears(-10);
            // For a last day of 2024-12-31, tenYears is 2014-12-31 and steps is 2014-09-22.
            steps = tenYears.addDays(-100);
            const QDate first = last.addYears(-30);
            db::Statement put(database, QStringLiteral("UPDATE JPDIARY SET PICTURE = ? WHERE \"DATE\" = ?"));
            // The thumbnails lie between first and one year before tenYears, at first + span * i /
            // 3000. With a span of 6,940 days, that is about one every 2.3 days, so the nearest
            // picture before the last day is the one at tenYears.
            const qint64 span = first.daysTo(tenYears.addYears(-1));
            for (int i = 0; i < 3000; ++i) put.execute({thumb, first.addDays(span * i / 3000)});
            put.execute({thumb, tenYears});
            // All three step days are cleared, then the big photo goes on the second and the
            // 1024-wide one on the third, so the first step day has no picture.
            for (int i = 0; i < 3; ++i) put.execute({db::Value(), steps.addDays(i)});
            put.execute({big, steps.addDays(1)});
            put.execute({small, steps.addDays(2)});
            // The commit happens before this data module goes out of scope, so the one opened next
            // reads the new layout.
            database.transaction().commit();
        }

        data::TDtmDabrena dm(book);
        ui::TFormDabrena form(dm);
        form.show();
        QApplication::setActiveWindow(&form);
        bench::settle();
        db::Table& diary = *dm.IBTableDiary;
        // DATE is located and the events are settled, so the window has finished showing the day
        // before timing starts.
        const auto goTo = [&](const QDate& d) {
            diary.locate(QStringLiteral("DATE"), d);
            bench::settle();
        };
        report.header();

        // "読込" with a 24-megapixel photo, saved 1024 wide: from the click to the
        // picture shown, the save-size window answered at once.
        goTo(steps);
        dialogs.file = bigFile;
        // The size window opens inside click() and does not return until it is answered, so a
        // zero-interval timer polls for the child named FormGazouSize. Once it is visible, the
        // timer stops, deletes itself, chooses resize to 1024 wide and accepts. A new timer is set
        // up in each run's preparation.
        const auto acceptSize = [&] {
            auto* timer = new QTimer(&form);
            timer->setInterval(0);
            QObject::connect(timer, &QTimer::timeout, timer, [&form, timer] {
                auto* w = form.findChild<diary::TFormGazouSize*>(QStringLiteral("FormGazouSize"));
                if (!w || !w->isVisible()) return;
                timer->stop();
                timer->deleteLater();
                w->RadioButtonResize->setChecked(true);
                w->SpinEditDestWidth->setValue(1024);
                w->accept();
            });
            timer->start();
        };
        // Resetting the peak just before taking the baseline means peak minus baseline is what the
        // loads added, in KiB.
        resetPeak();
        const long before = bench::rssKiB();
        const Figure load = measure(
            repeats, [&] { if (diary.isEditing()) diary.cancel(); bench::settle(); acceptSize(); },
            [&] {
                form.BitBtnGazouLoad->click();
                bench::settle();
            });
        const long added = peakKiB() - before;
        diary.cancel();
        // For 6000 wide and at least 1024, the scale is 1/4, which is the work the row's label
        // names.
        const Figure loadRaw = measure(repeats, nullptr, [&] { turboDecode(big, 1024, true); });
        report.row(QStringLiteral("\"読込\" a 24-megapixel JPEG (6000 x 4000), saved 1024 wide, to the picture shown"), load,
                   QStringLiteral("250"), QStringLiteral("libjpeg-turbo alone: decode at 1/4 and encode it"), loadRaw,
                   bench::rssKiB());

        // A quarter turn of a stored 12-megapixel JPEG: one whose size is whole
        // blocks (turned without decoding), one whose bottom edge is not.
        const QByteArray whole = imaging::JpegCodec::encode(photo(4032, 3024));
        for (const auto& [what, jpeg] : {std::pair{QStringLiteral("4032 x 3024, whole blocks"), whole},
                                         std::pair{QStringLiteral("4000 x 3000, a part block at the bottom"), twelve}}) {
            goTo(steps);
            // The JPEG is stored and posted on the first step day, so the turn starts from a saved
            // picture; it is cleared again after both cases.
            diary.edit();
            dm.IBTableDiaryPICTURE->setAsBytes(jpeg);
            diary.post();
            bench::settle();
            const Figure turn = measure(
                repeats, [&] { if (diary.isEditing()) diary.cancel(); bench::settle(); },
                [&] {
                    form.cxButtonRotate90->click();
                    bench::settle();
                });
            diary.cancel();
            const Figure turnRaw = measure(repeats, nullptr, [&] { turboTurn(jpeg); });
            report.row(QStringLiteral("a quarter turn of a stored 12-megapixel JPEG (%1)").arg(what), turn, QStringLiteral("150"),
                       QStringLiteral("libjpeg-turbo alone: the lossless turn, else its planes decoded, turned by a plain loop and encoded"), turnRaw,
                       bench::rssKiB());
        }
        diary.edit();
        dm.IBTableDiaryPICTURE->clear();
        diary.post();

        // " 次の日" onto a day with a big picture, and onto one 1024 wide.
        auto* next = form.CaptionDBNavi1->button(widgets::NavigateBtn::Next);
        // The picture widget's width sets the raw decode's target, so the raw figure decodes at
        // the smallest scale that covers what is shown.
        const QSize shown = form.findChild<QWidget*>(QStringLiteral("cxDBImageGazou"))->size();
        const auto stepOnto = [&](const QDate& from) {
            // Each run starts on the given day and presses next, so it lands on the following day.
            return measure(repeats, [&] { goTo(from); },
                           [&] {
                               next->click();
                               bench::settle();
                           });
        };
        // From the first step day, next lands on the 24-megapixel picture; from the second, it
        // lands on the 1024-wide one.
        const Figure stepBig = stepOnto(steps);
        const Figure stepBigRaw = measure(repeats, nullptr, [&] { turboDecode(big, shown.width(), false); });
        report.row(QStringLiteral("\" 次の日\" onto a day with a 24-megapixel picture"), stepBig, QStringLiteral("100"),
                   QStringLiteral("libjpeg-turbo alone: decode at the size shown"), stepBigRaw, bench::rssKiB());
        const Figure stepSmall = stepOnto(steps.addDays(1));
        const Figure stepSmallRaw = measure(repeats, nullptr, [&] { turboDecode(small, shown.width(), false); });
        report.row(QStringLiteral("\" 次の日\" onto a day with a 1024-wide picture"), stepSmall, QStringLiteral("20"),
                   QStringLiteral("libjpeg-turbo alone: decode at the size shown"), stepSmallRaw, bench::rssKiB());

        // "画像検索" back from the last day: the nearest picture is ten years away.
        form.BitBtnGazouKensaku->click();
        // The click returns with the search window open, so it can be found as a child of the main
        // window.
        auto* search = form.findChild<diary::TFormGazouKensaku*>(QStringLiteral("FormGazouKensaku"));
        search->RadioMae->setChecked(true);
        // Every run starts again from the last day, so each search covers the same ten years.
        const Figure find = measure(repeats, [&] { goTo(last); },
                                    [&] {
                                        search->BitBtnKensaku->click();
                                        bench::settle();
                                    });
        // A wrong landing day only prints a note; the figures are still reported.
        if (dm.IBTableDiaryDATE->asDate() != tenYears) out << "(the search did not land ten years back)\n";
        // FIRST 1 with a descending date order returns the nearest earlier day that has a picture,
        // the same answer the search should reach.
        db::Statement bare(dm.IBDatabaseDabrena, QStringLiteral("SELECT FIRST 1 \"DATE\" FROM JPDIARY WHERE \"DATE\" < ? "
                                                                "AND PICTURE IS NOT NULL ORDER BY \"DATE\" DESC"));
        const Figure findRaw = measure(repeats, nullptr, [&] { bare.select({last}, [](db::Row&&) {}); });
        report.row(QStringLiteral("\"画像検索\" back to a day 10 years away (3,000 days with pictures)"), find,
                   QStringLiteral("20"), QStringLiteral("the same query, bare"), findRaw, bench::rssKiB());
        // KiB divided by 1024, in whole numbers, gives MiB.
        out << "\nPeak memory the load added: " << added / 1024 << " MiB (goal 200).\n";
        diary.cancel();
    } catch (const std::exception& e) {
        QTextStream(stderr) << "failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
