#pragma once

#include <QApplication>

namespace app {

// The application object. An error that no handler caught is shown in the
// general error box with its own text; it ends only the operation that raised
// it, never the program.
class DabrenaApplication : public QApplication {
    Q_OBJECT
public:
    DabrenaApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace app
