#pragma once

#include "data/BookDraft.h"
#include "platform/db/DataLink.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace data {
class TDtmDabrena;
}

namespace ui {

class TFormDabrena;

// Keeps what is being typed into the current day and into a cash line in the
// book's draft file a few seconds after typing stops, and removes the file once
// nothing is pending. A draft left by a run that ended without storing it is
// offered back when the window first shows. It never posts or cancels a row.
class DraftKeeper : public QObject {
    Q_OBJECT
public:
    // How long typing must rest before the draft is written.
    static constexpr int kRestMs = 2000;

    DraftKeeper(TFormDabrena& form, data::TDtmDabrena& dataModule);
    ~DraftKeeper() override;

    // Offers a draft left by an earlier run, then follows the typing.
    void start();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Link : public db::DataLink {
    public:
        std::function<void()> changed;

    protected:
        void activeChanged() override { changed(); }
        void dataSetChanged() override { changed(); }
        void dataSetScrolled() override { changed(); }
        void editingChanged() override { changed(); }
    };

    void offerLeftDraft();
    void putBack(const data::BookDraft& draft);
    QString describe(const data::BookDraft& draft) const;
    data::BookDraft collect() const;
    void keep();
    void pendingChanged();
    void typed();
    void removeDraft();
    bool anythingPending() const;

    TFormDabrena& m_form;
    data::TDtmDabrena& m_dm;
    QString m_path;
    QTimer m_rest;
    std::vector<std::unique_ptr<Link>> m_links;
    bool m_watching = false;
    bool m_written = false;
};

}  // namespace ui
