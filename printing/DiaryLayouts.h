#pragma once

#include "platform/report/ReportLayout.h"

namespace printing {

// The two layouts the program is made with.
class DiaryLayouts {
public:
    // Layout A: the diary with its cash lines and picture.
    static report::ReportLayout diaryKinsenPicture();
    // Layout B: the diary with its cash lines, the text reaching the right margin.
    static report::ReportLayout diaryKinsen();
};

}  // namespace printing
