#pragma once

#include <QDialog>

namespace data {
class TDtmDabrena;
}
namespace widgets {
class DBGrid;
class DBNavigator;
}

namespace cashbook {

class TFormKamokuEdit;
// The editor while it is open, cleared when it goes.
extern TFormKamokuEdit* FormKamokuEdit;

// "科目修正": the account subjects, edited in place in a grid over the data
// module's IBTableKamoku. Closed by its close box; a pending row is stored
// first, and a row that cannot be stored keeps the window open.
class TFormKamokuEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormKamokuEdit(data::TDtmDabrena& dataModule, QWidget* parent = nullptr);
    ~TFormKamokuEdit() override;

    // False when the pending row was refused: the window stays open.
    bool FormClose();

    widgets::DBNavigator* DBNavigator1 = nullptr;
    widgets::DBGrid* DBGrid1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    data::TDtmDabrena& m_dm;
};

}  // namespace cashbook
