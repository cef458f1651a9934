// The label job for goods sold by weight: the search and choice of the entry,
// the capture of the label view and its printing on the label printer.
#include "common/controllers/common_controller.h"
#include "common/components/view_metrics.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/printer/barcode/barcode_label.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/model/printer_model.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/store_items_model.h"
#include "platform/device_channels/native_helper_channel.h"
#include "platform/escpos/network_printer.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QBuffer>
#include <QDateTime>
#include <QPointer>

namespace {

void barcodeFailedToast(const QString& titleKey, const QString& textKey) {
    showOKtoast(trKey(textKey), {.title = trKey(titleKey), .toastType = ToastType::FAILED});
}

} // namespace

QString labelPrintLanguage() {
    AuthController* auth = registered<AuthController>();
    // Without a controller, settings or a language the result matches neither english() nor
    // arabic(), and a label then carries only its date and time.
    if (!auth || !auth->merchantDetailsModel.setting) return QString();
    return auth->merchantDetailsModel.setting->printLanguage.value_or(QString());
}

void SalesController::searchBarcodeItems(const QString& text) {
    if (catalogueIsPartial()) {
        // Searched in the whole catalogue once it is read: its first group
        // alone would find none of the others' items.
        barcodeSearchAwaitingCatalogue_ = text;
        // The old results are dropped so the grid does not show matches of an earlier text while
        // it waits. A newer text overwrites the awaited one, so the last one typed counts.
        storeSearchItems.clear();
        update({QStringLiteral("search-body")});
        return;
    }
    // The names searched follow the layout direction, not the label's print language: left to
    // right searches item names, right to left master names.
    storeSearchItems = barcodeSearch(text, !layoutIsRightToLeft(), storeUnitItems, restaurantItems);
    update({QStringLiteral("search-body")});
}

void SalesController::chooseBarcodeItem(const StoreItemsModel& entry) {
    // The list is replaced, so it holds just the chosen entry. The second id makes the screen
    // attach a new label, which generateBarcodeScreenShot later captures.
    barcodeItems = {entry};
    update({QStringLiteral("weight-cart"), QStringLiteral("barcode-screenshot")});
}

QCoro::Task<> SalesController::generateBarcodeScreenShot() {
    QPointer<SalesController> self(this);
    const std::optional<QByteArray> bytes = co_await barcodeCapture->capture(std::chrono::milliseconds(barcodeCaptureDelayMs));
    // A capture without bytes ends here: nothing prints and the earlier image stays. The
    // controller is tested first because it may have gone during the wait.
    if (!self || !bytes) co_return;
    barcodeBytes = *bytes;
    // The label printer is sent the lighter JPEG form.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage::fromData(barcodeBytes).save(&buffer, "JPEG", 30);
    barcodeImage = QImage::fromData(jpeg);
    if (CommonController* common = registered<CommonController>()) co_await common->printBarcode();
}

QCoro::Task<> CommonController::printBarcode() {
    QPointer<CommonController> self(this);
    const PrinterRecordPtr record = co_await getBarcodePrinter();
    if (!self) co_return;
    if (!record) {
        barcodeFailedToast(QStringLiteral("error_label"), QStringLiteral("default_printer_not_added_label"));
        co_return;
    }
    if (SalesController* sales = registered<SalesController>()) co_await sales->printBarcodeLabel(record);
}

QCoro::Task<> SalesController::printBarcodeLabel(PrinterRecordPtr record) {
    if (!record || barcodeItems.isEmpty()) co_return;
    // "IM" is sent text lines and "NP" the captured image; a record of another type prints
    // nothing.
    const QString type = printer_list::type(*record);
    if (type == QLatin1String("IM")) co_await printIminBarcode();
    else if (type == QLatin1String("NP")) co_await printNetWorkBarcode(record);
}

QCoro::Task<> SalesController::printIminBarcode() {
    if (barcodeItems.isEmpty()) co_return;
    // The label is built anew here, so it carries the time of printing rather than that of the
    // preview. From the first co_await on only locals are used, so the controller needs no guard.
    const BarcodeLabel label = BarcodeLabel::of(barcodeItems.first(), labelPrintLanguage(), QDateTime::currentDateTime());
    NativeHelperChannel* channel = NativeHelperChannel::instance();
    co_await channel->sdkInit();
    co_await channel->getStatus();
    for (const BarcodeLabelLine& line : barcodeLabelLines(label)) co_await channel->printBarcodeLabel(line.text, line.size, 1);
}

QCoro::Task<> SalesController::printNetWorkBarcode(PrinterRecordPtr record) {
    QPointer<SalesController> self(this);
    // A non-null barcodeNetworkPrinter marks a job in progress, so a second call during it returns
    // without printing. It has to be reset at the end, or later labels would be turned away.
    if (!record || barcodeImage.isNull() || barcodeNetworkPrinter) co_return;
    CommonController* common = registered<CommonController>();
    const CapabilityProfile profile =
        common && common->profile ? *common->profile : CapabilityProfile::defaultProfile();
    barcodeNetworkPrinter = std::make_unique<NetworkPrinter>(PaperSize::mm80, profile);
    NetworkPrinter* printer = barcodeNetworkPrinter.get();
    const QImage image = barcodeImage;
    PrintResult result = co_await printer->connect(printer_list::address(*record), printer_list::port(*record));
    // Sending needs a good connection, and its result then replaces the connection's; a failed
    // connection keeps its own error for the message below.
    if (self && result.ok) {
        const EscPosGenerator& generator = printer->generator();
        result = co_await printer->send(generator.imageRaster(image) + generator.feed(3) + generator.cut());
    }
    // The controller owns the printer, so once it is gone the raw pointer must not be touched, not
    // even to disconnect.
    if (!self) co_return;
    co_await printer->disconnect();
    if (!self) co_return;
    barcodeNetworkPrinter.reset();
    if (!result.ok) {
        qWarning("Label print: %s", qUtf8Printable(result.error));
        barcodeFailedToast(QStringLiteral("failed_label"), QStringLiteral("failed_label"));
    }
}
