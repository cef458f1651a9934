#pragma once

// What the English and the Arabic customer page share: the page itself with
// its receive step, the header strip, the picture region with the carousel
// and the QR card, the totals card and the line rows. The two pages differ
// only in their language kind.

#include "common/components/qr_code.h"
#include "modules/customerscreen/models/customer_order_model.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <optional>

class BoxView;
class ImageContainer;
class PictureFrame;
class QStackedLayout;
class QVariantAnimation;
class QVBoxLayout;
class SecondaryDisplayReceiver;
class TextView;

// Which of the two customer pages: the labels, the names and units of the
// lines, the mirroring and the waiting view follow it.
enum class CustomerPageKind { English, Arabic };

// The merchant's pictures, one at a time and endlessly: each is read from
// its local file and drawn whole; a file that is missing or no picture is
// passed over. While the view is shown it moves on every kIntervalMs with a
// slide of kSlideMs, the centre picture enlarged.
class CustomerCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 5500;
    static constexpr int kSlideMs = 800;
    // How much smaller a picture is drawn a whole page away from the centre.
    static constexpr qreal kEnlargeFactor = 0.3;

    explicit CustomerCarousel(QWidget* parent = nullptr);

    // A new list of the same files keeps the picture shown; another list
    // starts at its first picture that can be read.
    void setPictures(const QList<PickedImages>& pictures);
    QStringList paths() const { return paths_; }
    // The position in the list of the picture shown; -1 with none to show.
    int currentIndex() const { return current_; }
    QString currentPath() const;
    // The moving interval, and whether the view is moving on by itself.
    int interval() const { return timer_.interval(); }
    bool isTurning() const { return timer_.isActive(); }
    int slideDuration() const;
    // Moves on to the next picture that can be read, after the last the first.
    void advance();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The picture of the file at that position, read once; null when missing.
    QImage pictureAt(int index);
    int nextShowable(int from);
    void updateTurning();

    QStringList paths_;
    QList<QImage> images_;
    QList<bool> read_;
    int current_ = -1;
    int previous_ = -1;
    qreal slide_ = 1.0; // 0: the previous picture centred, 1: the current one
    QTimer timer_;
    QVariantAnimation* animation_ = nullptr;
};

// The invoice QR card: the code at 200 by 200 over its caption, on a white
// card 300 by 300.
class CustomerQrView : public QWidget {
    Q_OBJECT
public:
    explicit CustomerQrView(const QrMatrix& code, QWidget* parent = nullptr);
    const QrMatrix& code() const { return code_; }

private:
    QrMatrix code_;
};

// The amounts of the totals card and the payment block as they are shown.
namespace customer_screen {

// Two decimals.
QString amountText(double amount);
// A decimal text with two decimals; a text that is no number as it stands.
QString decimalText(const QString& text);
// Whether the interface speaks English ("01_rtl" reads "left").
bool englishInterface();
// A line's name and unit on a page of that kind: cart lines (addMore
// false) and add-more lines differ on the English page.
QString lineName(const OrderItemCustomer& line, CustomerPageKind page, bool addMore);
QString lineUnit(const OrderItemCustomer& line, CustomerPageKind page, bool addMore);

// One line: name over unit price and unit, the quantity box, the total.
QWidget* lineRow(const OrderItemCustomer& line, CustomerPageKind page, bool addMore);
// The order's amounts, its taxes and, for a paid order, the payment block.
QWidget* totalsCard(const CustomerOrderModel& model, CustomerPageKind page);

} // namespace customer_screen

// A customer page: it keeps the last message it received and draws it. The
// page takes no input; texts reach it through its receiving view.
class CustomerScreenPage : public QWidget {
    Q_OBJECT
public:
    // The longest message a page reads; the till's messages are far smaller.
    static constexpr qsizetype kMaxMessageChars = 4 * 1024 * 1024;

    CustomerScreenPage(CustomerPageKind kind, QWidget* parent = nullptr);

    // The receive step: a text that decodes replaces the current model; a
    // paid order's QR text becomes the QR card; the page is drawn again.
    // A text that does not decode leaves the model as it was.
    void receive(const QString& text);

    CustomerPageKind kind() const { return kind_; }
    const CustomerOrderModel& model() const { return model_; }
    const std::optional<QrMatrix>& qrCode() const { return qrCode_; }
    CustomerQrView* qrView() const { return qrView_; }
    CustomerCarousel* carousel() const { return carousel_; }
    SecondaryDisplayReceiver* receiver() const { return receiver_; }
    // The height of the picture and the order regions.
    int regionHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    void redraw();
    void drawHeader();
    void drawPictureRegion();
    void drawOrderRegion();
    void applySizes();

    CustomerPageKind kind_;
    CustomerOrderModel model_;
    std::optional<QrMatrix> qrCode_;
    QPointer<CustomerQrView> qrView_;

    SecondaryDisplayReceiver* receiver_ = nullptr;
    QStackedLayout* views_ = nullptr;
    QWidget* waitingView_ = nullptr;
    QWidget* mainView_ = nullptr;
    QWidget* logoSlot_ = nullptr;
    QPointer<ImageContainer> logo_;
    QString logoUrl_;
    TextView* nameArabic_ = nullptr;
    TextView* name_ = nullptr;
    BoxView* pictureCard_ = nullptr;
    QStackedLayout* pictures_ = nullptr;
    CustomerCarousel* carousel_ = nullptr;
    PictureFrame* defaultPicture_ = nullptr;
    QWidget* qrSlot_ = nullptr;
    TextView* noQr_ = nullptr;
    BoxView* orderRegion_ = nullptr;
    QPointer<QWidget> orderContent_;
};
