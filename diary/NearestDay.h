#pragma once

#include <QDate>

#include <functional>
#include <optional>

namespace data {
class TDtmDabrena;
}

namespace diary {

// Moves the diary to the day a search finds, with what a walk day by day would
// leave: the pending edit of the day is stored first, as the walk's first step
// would. On an error the diary goes back to the day it started from and the
// error goes on to the caller.
class NearestDay {
public:
    // `find` is given the day the search starts from (invalid when there is
    // none) and answers the day it found, if any; that day is returned.
    static std::optional<QDate> go(data::TDtmDabrena& dm, const std::function<std::optional<QDate>(const QDate&)>& find);
};

}  // namespace diary
