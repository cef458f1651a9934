#include "modules/printer/dispatch/print_pdf.h"

#include "common/components/qr_code.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace {

// Paints in points from the top of the flowing section, opening new pages
// as the content runs past the bottom of one.
class Flow {
public:
    Flow(QPainter& painter, QPagedPaintDevice& device, double width, double height)
        : painter_(painter), device_(device), width_(width), height_(height) {}

    double width() const { return width_; }

    // Reserves a box of the height (an empty box when nothing is painted).
    void space(double height) { y_ += height; }

    // An image fitted to the width less rightSpace, centred, cut over pages.
    void image(const QImage& image, double rightSpace) { paintImage(image, width_ - rightSpace, 0); }

    // An image of the width, centred, cut over pages.
    void centred(const QImage& image, double width) { paintImage(image, width, (width_ - width) / 2); }

    // A block painted whole on one page.
    template <class Paint> void block(double height, Paint paint) {
        if (y_ + height > height_) newPage();
        paint(y_);
        y_ += height;
    }

private:
    void paintImage(const QImage& image, double w, double x) {
        if (image.isNull() || w <= 0) return;
        const double scale = w / image.width();
        const double h = image.height() * scale;
        double done = 0; // points of the image already painted
        while (done < h - 0.01) {
            if (y_ >= height_ - 0.01) newPage();
            const double room = height_ - y_;
            const double part = std::min(room, h - done);
            const QRectF source(0, done / scale, image.width(), part / scale);
            painter_.drawImage(QRectF(x, y_, w, part), image, source);
            y_ += part;
            done += part;
        }
    }
    void newPage() {
        device_.newPage();
        y_ = 0;
    }
    QPainter& painter_;
    QPagedPaintDevice& device_;
    double width_;
    double height_;
    double y_ = 0;
};

void paintCode128(QPainter& painter, const QString& text, const QRectF& box) {
    ZXing::BitMatrix bars;
    try {
        bars = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Code128).setMargin(0).encode(text.toStdWString(), 0, 1);
    } catch (const std::exception& e) {
        qWarning("Print: no barcode for \"%s\": %s", qPrintable(text), e.what());
        return;
    }
    if (bars.width() <= 0) return;
    const double module = box.width() / bars.width();
    for (int x = 0; x < bars.width(); ++x)
        if (bars.get(x, 0)) painter.fillRect(QRectF(box.left() + x * module, box.top(), module, box.height()), Qt::black);
}

} // namespace

namespace print_pdf {

bool paint(QPagedPaintDevice& device, const PdfReceipt& r) {
    const QPageLayout flowing(QPageSize(QSizeF(r.pageWidth, kPageHeight), QPageSize::Point), QPageLayout::Portrait,
                              r.margins, QPageLayout::Point);
    if (!device.setPageLayout(flowing)) return false;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Work in points whatever the device's resolution.
    const double dots = device.logicalDpiX() / 72.0;
    painter.scale(dots, dots);
    // The painter's origin is the corner inside the margins.
    const double width = r.pageWidth - r.margins.left() - r.margins.right();
    Flow flow(painter, device, width, kPageHeight - r.margins.top() - r.margins.bottom());

    if (r.logo) {
        const QSizeF logo = r.logoSize;
        flow.block(logo.height(), [&](double y) {
            if (!r.logo->isNull())
                painter.drawImage(QRectF((width - logo.width()) / 2, y, logo.width(), logo.height()), *r.logo);
        });
    }
    if (r.title.isNull()) flow.space(0);
    flow.image(r.title, 0);
    if (r.barcode) {
        flow.block(30 + 16, [&](double y) {
            const QRectF bars((width - 190) / 2, y, 190, 30);
            paintCode128(painter, *r.barcode, bars);
            QFont font = painter.font();
            font.setPointSizeF(12);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, y + 30, width, 16), Qt::AlignHCenter | Qt::AlignTop, *r.barcode);
        });
    }
    auto strip = [&](const QImage& image) {
        if (r.stripWidth) flow.centred(image, *r.stripWidth);
        else flow.image(image, 10);
    };
    strip(r.body);
    for (const QImage& page : r.pages) flow.image(page, 10);
    strip(r.amounts);
    strip(r.payment);

    if (r.qrText) {
        const QPageLayout qrPage(QPageSize(QSizeF(kWideWidth, kQrPageHeight), QPageSize::Point), QPageLayout::Portrait,
                                 QMarginsF(3, 3, 3, 5), QPageLayout::Point);
        device.setPageLayout(qrPage);
        device.newPage();
        // The painter's origin is the corner inside the margins.
        const QRectF inside(0, 0, kWideWidth - 6, kQrPageHeight - 8);
        if (const std::optional<QrMatrix> qr = encodeQr(r.qrText->toUtf8(), 1)) {
            const QRectF box(inside.center().x() - 37.5, inside.center().y() - 37.5, 75, 75);
            painter.drawImage(box, qrImage(*qr, 8));
        }
    }
    return painter.end();
}

} // namespace print_pdf
