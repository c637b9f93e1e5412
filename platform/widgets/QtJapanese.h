#pragma once

class QCoreApplication;

namespace widgets {

// Qt's own windows and menus in Japanese: the file, print and font dialogs,
// the context menu of every text field, the buttons of message boxes. Loads
// Qt's Japanese translations, owned by `app`; false when they are not
// installed (Qt's English texts stay).
bool installQtJapanese(QCoreApplication& app);

}  // namespace widgets
