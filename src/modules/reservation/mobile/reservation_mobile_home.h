#pragma once

#include "common/components/bottom_sheet.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QVariantAnimation;
class ZoomPanView;

// The reservation screen of the phone: under the app bar, the day (which
// folds a month calendar) with a plus that opens an empty form, and the day
// grid of half-hour rows in a view that zooms and pans. A row on any day
// presets one hour and opens the reservation form in a bottom sheet; a block
// opens the reservation's details, from which it is cancelled or opened on
// the sales page. While a reservation's order opens, a loading view stands
// in its place. All state lives in the reservation controller.
class ReservationMobileHome : public QWidget {
    Q_OBJECT
public:
    explicit ReservationMobileHome(QWidget* parent = nullptr);
    ~ReservationMobileHome() override;

    ZoomPanView* zoomView() const { return zoom_; }
    // The form's sheet while it is open.
    BottomSheet* formSheet() const { return sheet_; }
    // Opens the reservation form in a bottom sheet that only its back button
    // (or the back action) closes.
    void showBottomSheetAlert();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildGrid();
    void followState(bool animate);
    void rowTapped(int row);
    void plusTapped();
    void closeFormSheet();

    QStackedWidget* pages_ = nullptr;
    QWidget* calendarHolder_ = nullptr;
    ZoomPanView* zoom_ = nullptr;
    QPointer<BottomSheet> sheet_;
    QPointer<QVariantAnimation> calendarAnimation_;
};
