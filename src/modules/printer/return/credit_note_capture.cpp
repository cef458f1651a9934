/*
 * Turns a credit note into an image without showing it: the layout picks a widget, the capture
 * controller gives its picture as PNG bytes, and these are decoded into a QImage. A missing view,
 * controller or picture ends in a null image.
 */
#include "modules/printer/return/credit_note_capture.h"
#include "modules/printer/return/return_receipt_t2.h"

#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/return/return_receipt_print_preview.h"

#include <QImage>
#include <memory>

// Without a parent the caller owns the widget, as the capture below does through its unique_ptr.
QWidget* makeCreditNote(SalesController::CreditNoteLayout layout, double width, QWidget* parent) {
    switch (layout) {
    case SalesController::CreditNoteLayout::EnglishTemplate1:
        return new ReturnReceiptPrintPreviewEn(width, parent);
    case SalesController::CreditNoteLayout::ArabicTemplate1:
        return new ReturnReceiptPrintPreviewAr(width, parent);
    case SalesController::CreditNoteLayout::Template2:
        return new ReturnReceiptT2(width, parent);
    }
    return nullptr;
}

QCoro::Task<QImage> SalesController::captureCreditNote(CreditNoteLayout layout) {
    // Laid out off screen, never shown; one image pixel per layout unit.
    std::unique_ptr<QWidget> view(makeCreditNote(layout, paperWidth));
    if (!view) co_return QImage();
    // This shared_ptr copy lives in the coroutine, so the controller outlasts the co_await even if
    // returnCapture is replaced meanwhile.
    const std::shared_ptr<ScreenshotController> capture = returnCapture;
    if (!capture) co_return QImage();
    capture->attach(view.get());
    const std::optional<QByteArray> png = co_await capture->capture(std::chrono::milliseconds(0), 1.0);
    QImage image;
    if (png && !image.loadFromData(*png, "PNG")) image = QImage();
    co_return image;
}
