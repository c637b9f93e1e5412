#pragma once

#include "platform/db/DataLink.h"

#include <QStringList>
#include <QWidget>

#include <array>

namespace db {
class DataSource;
class Table;
}

namespace widgets {

class NavButton;

// The buttons of a navigator, always in this order.
enum class NavigateBtn { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
constexpr int kNavigateButtonCount = 10;

// A row of up to ten buttons bound to a data source, each doing one operation
// on its table. Buttons are enabled by the table's state and position; Prior
// and Next repeat while held down (first after 400 ms, then every 100 ms).
// The visible buttons share the width equally, each at least 20 pixels wide.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DBNavigator(QWidget* parent = nullptr);
    ~DBNavigator() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_link.dataSource(); }

    void setVisibleButtons(std::initializer_list<NavigateBtn> buttons);
    bool isButtonVisible(NavigateBtn button) const { return m_visible[index(button)]; }
    int visibleButtonCount() const;

    // The platform's hint texts of the ten buttons, in Japanese.
    static QStringList standardHints();
    // Hint texts by button index; shown only with setShowHint(true).
    void setHints(const QStringList& hints);
    QStringList hints() const { return m_hints; }
    void setShowHint(bool on);
    bool showHint() const { return m_showHint; }

    void setFlat(bool flat);
    bool isFlat() const { return m_flat; }
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    bool confirmDelete() const { return m_confirmDelete; }
    // Not aligned (the default), the navigator shrinks to a whole multiple of
    // its button width; aligned, the spare pixels go one each to the buttons.
    void setAligned(bool aligned);

    NavButton* button(NavigateBtn button) const { return m_buttons[index(button)]; }
    // What a click on `button` does.
    void btnClick(NavigateBtn button);
    // False when the user said no to the delete question.
    bool act(db::Table& table, NavigateBtn button);

    static int index(NavigateBtn button) { return static_cast<int>(button); }

signals:
    void beforeAction(widgets::NavigateBtn button);
    void clicked(widgets::NavigateBtn button);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // After the buttons have been laid out anew.
    virtual void buttonsLaidOut() {}

private:
    class Link : public db::DataLink {
    public:
        explicit Link(DBNavigator& navigator) : m_navigator(navigator) {}

    protected:
        void activeChanged() override { m_navigator.updateButtons(); }
        void dataSetChanged() override { m_navigator.updateButtons(); }
        void dataSetScrolled() override { m_navigator.updateButtons(); }
        void editingChanged() override { m_navigator.updateButtons(); }

    private:
        DBNavigator& m_navigator;
    };

    void updateButtons();
    void layoutButtons();
    void applyHints();

    Link m_link{*this};
    std::array<NavButton*, kNavigateButtonCount> m_buttons{};
    std::array<bool, kNavigateButtonCount> m_visible{};
    QStringList m_hints;
    bool m_showHint = false;
    bool m_flat = false;
    bool m_confirmDelete = true;
    bool m_aligned = false;
    bool m_layingOut = false;
};

}  // namespace widgets
