#pragma once

#include <QWidget>

class QFrame;

namespace widgets {
class ShadowLabel;
}

namespace app {

// Shown while the database opens; gone before the main window appears.
class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    widgets::ShadowLabel* JvLabel1 = nullptr;
    widgets::ShadowLabel* JvLabel2 = nullptr;
    widgets::ShadowLabel* JvLabel3 = nullptr;
    widgets::ShadowLabel* JvLabel4 = nullptr;

private:
    widgets::ShadowLabel* addLabel(const QString& name, const QString& text, const QRect& geometry,
                                   const QString& face, int pixelHeight, bool bold, int shadow);
};

}  // namespace app
