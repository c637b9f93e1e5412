// libFuzzer harness for the imaging layer: whatever the bytes, reading the
// size, decoding (whole and at a small size), turning (by pixels, losslessly
// and by planes) and re-encoding either work or say why with ImagingError;
// nothing may crash, leak or read astray.

#include "platform/imaging/ImagingError.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/Picture.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt's image plugins are found through the application object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's readers complain on stderr about every bad file; the fuzzer's own output is what counts.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static auto app = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QSize upright = imaging::Picture::uprightSize(bytes);
        const QImage small = imaging::Picture::decode(bytes, {}, QSize(8, 8));
        // Keep the run quick: the whole picture only when it is small.
        if (qint64(upright.width()) * upright.height() <= 4'000'000) {
            const QImage whole = imaging::Picture::decode(bytes);
            imaging::JpegCodec::encode(imaging::Picture::turned(imaging::Picture::scaledToWidth(whole, 16), true));
        }
        (void)small;
    } catch (const imaging::ImagingError&) {
    }
    try {
        if (imaging::JpegCodec::isJpeg(bytes)) {
            imaging::JpegCodec::turnLosslessly(bytes, imaging::JpegCodec::Turn::Clockwise);
            if (qint64(imaging::JpegCodec::size(bytes).width()) * imaging::JpegCodec::size(bytes).height() <= 4'000'000)
                imaging::JpegCodec::turnPlanes(bytes, imaging::JpegCodec::Turn::CounterClockwise);
        }
    } catch (const imaging::ImagingError&) {
    }
    return 0;
}
