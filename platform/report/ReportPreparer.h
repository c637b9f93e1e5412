#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TextExpression.h"

#include <QDate>

#include <vector>

namespace report {

class ReportDataset;

// Makes pages from a layout: the report title on the first page, the page
// header and footer on every page, the master band once per row of its
// dataset with the detail band's rows after each. A band that does not fit
// in what is left of a page goes to the next; one taller than a whole page
// is split between the lines of its growing texts.
class ReportPreparer {
public:
    ReportPreparer(const ReportLayout& layout, std::vector<ReportDataset*> datasets, const QDate& printDate);

    // Throws ReportError when the layout names a dataset or field there is not.
    PreparedReport prepare();

private:
    struct BandText {
        PreparedText text;
        bool splits = false;
        double lineHeight = 0;
    };
    // A band made from the data, places relative to its top.
    struct Made {
        std::vector<BandText> texts;
        std::vector<PreparedPicture> pictures;
        double height = 0;
    };

    Made make(const Band& band);
    void place(Made band);
    void put(const Made& band);
    std::pair<Made, Made> split(const Made& band, double room) const;
    void newPage();
    void finishPage();
    ReportDataset& dataset(const QString& name) const;
    QImage picture(const ReportObject& object, const QSizeF& box) const;

    const ReportLayout& m_layout;
    std::vector<ReportDataset*> m_datasets;
    TextExpression::Context m_context;
    PreparedReport m_out;
    double m_y = 0;
    // Where bands go on the page begun last, below its title and header.
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    bool m_pageHasBody = false;
};

}  // namespace report
