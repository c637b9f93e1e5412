#pragma once

#include "platform/report/ReportLayout.h"

#include <QImage>
#include <QStringList>

#include <vector>

namespace report {

// Pages made from a layout and its data, ready to be drawn anywhere. Places
// are in millimetres from the sheet's top-left corner.
struct PreparedText {
    QRectF rect;
    FontStyle font;
    Qt::Alignment alignment;
    double gapX = 0;
    double gapY = 0;
    double lineSpacing = 0;
    QStringList lines;
    Frame frame;
};

struct PreparedPicture {
    QRectF rect;
    // Scaled for print already: at most the box's size at 300 dpi.
    QImage image;
    bool keepAspect = true;
    bool centre = false;
    Frame frame;
};

struct PreparedPage {
    std::vector<PreparedText> texts;
    std::vector<PreparedPicture> pictures;
    // The page's text, line by line, for finding.
    QString plainText() const;
};

struct PreparedReport {
    PageSetup page;
    std::vector<PreparedPage> pages;
};

}  // namespace report
