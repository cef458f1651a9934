// The two customer pages on a window of 1366 by 768: what the customer sees
// before the first message, while an order is built, saved and paid, what a
// broken message leaves, and the picture carousel.

#include "support/test_support.h"

#include "common/components/app_fonts.h"
#include "common/components/common_image_container.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/services/shared_preferences.h"
#include "modules/customerscreen/screen/customer_screen_parts.h"
#include "modules/customerscreen/screen/customer_screen_sales_init.h"
#include "modules/customerscreen/screen/customer_screen_sales_init_arabic.h"
#include "modules/payment/screens/components/qr_painter.h"
#include "platform/secondary_display.h"
#include "platform/translator.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"
#include "utils/theme_settings/app_theme.h"
#include "utils/wire_json.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QSize kCustomerPageSize(1366, 768);

// A line of a message as the till writes it.
Json pageLine(const char* name, const char* nameAr, const char* unit, const char* unitAr, const char* price,
              const char* count, double total) {
    Json line;
    line["itemNameCustomer"] = name;
    line["purchaseCount"] = count;
    line["itemNameARCustomer"] = nameAr;
    line["unitcc"] = unit;
    line["itemPricecc"] = price;
    line["totalAmountcc"] = total;
    line["itemNameUnittARcc"] = unitAr;
    line["itemTotalCustomer"] = nullptr;
    return line;
}

// The order with its amounts and one tax entry of 7.50.
Json pageOrder(double orderAmount, double discount, double promo, std::optional<double> subTotal) {
    Json order;
    order["orderId"] = "ORD-7";
    order["totalOrderAmt"] = orderAmount;
    order["totalDiscountAmt"] = discount;
    order["promoAmount"] = promo;
    if (subTotal) order["subTotalcc"] = *subTotal;
    order["displayOrderId"] = "A-0042";
    Json tax;
    tax["taxCategory"] = Json{{"taxName", "VAT 15%"}, {"taxNameArabic", "ضريبة 15%"}};
    tax["totalTaxAmount"] = 7.5;
    tax["displayTaxAmountcc"] = 7.5;
    order["taxDetails"] = Json::array({tax});
    return order;
}

// A message with the merchant, a header of that status and amount, and
// the cart of two lines with one add-more line.
Json pageMessage(const char* status, double amount = 57.5) {
    Json m;
    m["balanceAmountcc"] = "2.5";
    m["recievedAmountcc"] = "60";
    m["paymentModecc"] = "CASH";
    m["companyName"] = "Crenn Cafe";
    m["companyNameArabic"] = "مقهى كرن";
    m["companyLogo"] = "";
    m["qr"] = nullptr;
    m["customerOrderInitRequestModel"] = Json{{"orderStatuscc", status}, {"amountcc", amount}};
    m["orderedItems"] = Json::array({pageLine("Tea", "شاي", "cup", "كوب", "10", "2", 20),
                                     pageLine("Cake", "كعكة", "slice", "قطعة", "12.5", "3", 37.5)});
    m["orderInitResponseModel"] = pageOrder(57.5, 0, 0, 57.5);
    m["addMoreItems"] = Json::array({pageLine("Water", "ماء", "bottle", "زجاجة", "3", "1", 3)});
    return m;
}

QString pageText(const Json& json) { return wire::dump(json); }

// What a QR decoder reads from the picture; empty when nothing.
QByteArray decodedQr(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return {};
    const auto& bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

class CustomerPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        AppFonts::install();
        AppTheme::instance().setMode(ThemeMode::Light);
        ViewMetrics::setWindowSizeOverride(kCustomerPageSize);
        interfaceLanguage("en_EN");
    }
    void TearDown() override {
        english.reset();
        arabic.reset();
        flushPage();
        ViewMetrics::setWindowSizeOverride(QSize());
        interfaceLanguage("ar_SA");
        SettingsStore::useFile(QString());
    }

    static void interfaceLanguage(const char* locale) {
        const QString name = QString::fromLatin1(locale);
        setAppLocale(name);
        Translator::instance().setLocale(name);
        QApplication::setLayoutDirection(AppLocale::isRightToLeft(name) ? Qt::RightToLeft : Qt::LeftToRight);
    }
    static void flushPage() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Both pages, shown as the second display shows them.
    void openPages() {
        english = std::make_unique<CustomerScreenSalesInit>();
        arabic = std::make_unique<CustomerScreenSalesInitArabic>();
        for (QWidget* page : pages()) {
            page->resize(kCustomerPageSize);
            page->show();
        }
        flushPage();
    }
    QList<CustomerScreenPage*> pages() const { return {english.get(), arabic.get()}; }
    // Hands the text on as the display channel does.
    static void send(CustomerScreenPage* page, const QString& text) {
        page->receiver()->receive(text);
        flushPage();
    }
    void sendBoth(const Json& message) {
        for (CustomerScreenPage* page : pages()) send(page, pageText(message));
    }

    template <typename W = QWidget> static W* shown(QWidget* page, const QString& name) {
        for (W* w : page->findChildren<W*>(name))
            if (w->isVisibleTo(page)) return w;
        return nullptr;
    }
    template <typename W = QWidget> static QList<W*> allShown(QWidget* page, const QString& name) {
        QList<W*> out;
        for (W* w : page->findChildren<W*>(name))
            if (w->isVisibleTo(page)) out << w;
        return out;
    }
    static QString textOf(QWidget* parent, const QString& name) {
        auto* view = parent ? parent->findChild<TextView*>(name) : nullptr;
        return view ? view->text() : QStringLiteral("(none)");
    }
    // The line rows from the top: kind, name, price and unit, quantity, total.
    static QStringList rowsShown(QWidget* page) {
        QStringList out;
        QWidget* list = shown(page, QStringLiteral("customerOrderListBody"));
        if (!list) return out;
        QList<QWidget*> rows;
        for (QWidget* w : list->findChildren<QWidget*>())
            if (w->objectName() == QLatin1String("customerCartRow") ||
                w->objectName() == QLatin1String("customerAddMoreRow"))
                rows << w;
        std::sort(rows.begin(), rows.end(), [list](QWidget* a, QWidget* b) {
            return a->mapTo(list, QPoint()).y() < b->mapTo(list, QPoint()).y();
        });
        for (QWidget* row : rows)
            out << QStringLiteral("%1 %2 | %3 | %4 | %5")
                       .arg(row->objectName() == QLatin1String("customerAddMoreRow") ? "+" : "-",
                            textOf(row, "lineName"), textOf(row, "linePrice"), textOf(row, "lineQuantity"),
                            textOf(row, "lineTotal"));
        return out;
    }
    // The rows of the totals card and its payment block: "label = value".
    static QStringList totalsShown(QWidget* page) {
        QStringList out;
        QWidget* card = shown(page, QStringLiteral("customerTotalsCard"));
        if (!card) return out;
        QList<QWidget*> rows;
        for (QWidget* w : card->findChildren<QWidget*>())
            if (w->objectName().startsWith(QLatin1String("customer")) && w->objectName().endsWith(QLatin1String("Row")))
                rows << w;
        std::sort(rows.begin(), rows.end(), [card](QWidget* a, QWidget* b) {
            return a->mapTo(card, QPoint()).y() < b->mapTo(card, QPoint()).y();
        });
        int lastY = -1;
        for (QWidget* row : rows) {
            // Rows stand one under the other, never side by side.
            const int y = row->mapTo(card, QPoint()).y();
            if (y <= lastY) out << QStringLiteral("(beside the row above)");
            lastY = y;
            out << textOf(row, "customerRowLabel") + " = " + textOf(row, "customerRowValue");
        }
        return out;
    }
    // Which view the picture region shows.
    static QString pictureShown(QWidget* page) {
        for (const char* name : {"customerCarousel", "customerDefaultPictureHolder", "customerQrSlot", "customerNoQr"})
            if (shown(page, QString::fromLatin1(name))) return QString::fromLatin1(name);
        return QStringLiteral("(nothing)");
    }
    QString pictureFile(const QString& name, QColor color) {
        const QString path = dir.filePath(name);
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    Json pictures(int count) {
        static const QColor colours[] = {QColor(0xE5, 0x73, 0x73), QColor(0x64, 0xB5, 0xF6), QColor(0x81, 0xC7, 0x84),
                                         QColor(0xFF, 0xD5, 0x4F), QColor(0xBA, 0x68, 0xC8)};
        Json list = Json::array();
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("shop%1.png").arg(i + 1);
            Json p;
            p["imageUrl"] = wire::toStd(pictureFile(name, colours[i % 5]));
            p["imageName"] = wire::toStd(name);
            p["id"] = i + 1;
            p["isLocalImage"] = true;
            list.push_back(p);
        }
        return list;
    }
    void saveGallery(QWidget* page, const QString& name) {
        flushPage();
        EXPECT_TRUE(page->grab().save(galleryDir() + "/" + name + ".png"));
    }

    QTemporaryDir dir;
    std::unique_ptr<CustomerScreenSalesInit> english;
    std::unique_ptr<CustomerScreenSalesInitArabic> arabic;
};

// Before any message neither page fails: the English page shows its empty
// header strip, the default picture and an empty order region; the Arabic
// page shows the application's logo alone, mirrored or not.
TEST_F(CustomerPagesTest, BeforeAnyMessageBothPagesShowTheirWaitingViews) {
    openPages();
    EXPECT_TRUE(shown(english.get(), "customerHeader"));
    EXPECT_EQ(textOf(english.get(), "customerCompanyName"), "");
    EXPECT_EQ(textOf(english.get(), "customerCompanyNameArabic"), "");
    EXPECT_TRUE(shown(english.get(), "customerCompanyLogo"));
    EXPECT_TRUE(shown(english.get(), "customerAppLogo"));
    EXPECT_EQ(pictureShown(english.get()), "customerDefaultPictureHolder");
    EXPECT_TRUE(shown(english.get(), "customerOrderRegion"));
    EXPECT_FALSE(shown(english.get(), "customerOrderContent"));
    EXPECT_EQ(english->layoutDirection(), Qt::LeftToRight);
    saveGallery(english.get(), "customer_page_en_waiting");

    EXPECT_TRUE(shown(arabic.get(), "customerWaitingLogo"));
    EXPECT_FALSE(shown(arabic.get(), "customerHeader"));
    EXPECT_FALSE(shown(arabic.get(), "customerOrderRegion"));
    EXPECT_EQ(arabic->layoutDirection(), Qt::RightToLeft);
    QWidget* logo = shown(arabic.get(), "customerWaitingLogo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), QSize(200, 200));
    EXPECT_NEAR(logo->mapTo(arabic.get(), logo->rect().center()).x(), kCustomerPageSize.width() / 2, 2);
    saveGallery(arabic.get(), "customer_page_ar_waiting");

    // The pages keep the size of their screen: their regions follow it.
    for (CustomerScreenPage* page : pages()) EXPECT_EQ(page->size(), kCustomerPageSize);

    // The regions take the page's height less the header's room, which is
    // larger with an Arabic interface; the picture region is half the width
    // less 50, the order region half the width.
    struct Room {
        const char* interface;
        int region;
    };
    for (const Room& room : {Room{"en_EN", 768 - 80}, Room{"ar_SA", 768 - 100}}) {
        SCOPED_TRACE(room.interface);
        interfaceLanguage(room.interface);
        for (CustomerScreenPage* page : pages()) {
            send(page, pageText(pageMessage("INITORDER")));
            EXPECT_EQ(page->regionHeight(), room.region);
            QWidget* picture = shown(page, "customerPictureRegion");
            QWidget* order = shown(page, "customerOrderRegion");
            ASSERT_TRUE(picture && order);
            EXPECT_EQ(picture->height(), room.region);
            EXPECT_EQ(picture->width(), 1366 / 2 - 50);
            EXPECT_EQ(order->width(), 1366 / 2);
            EXPECT_EQ(page->size(), kCustomerPageSize);
        }
    }
    interfaceLanguage("en_EN");

    // Drawing wrote no settings.
    for (const char* key : {"CS_HEIGHT", "CS_WIDTH"})
        EXPECT_FALSE(SettingsStore::instance().string(QString::fromLatin1(key)).has_value()) << key;
}

// An order being built: the grand total, no order number, no totals card,
// the add-more line first and then the cart lines, the last added on top;
// names and units by page and interface language.
TEST_F(CustomerPagesTest, AnOrderBeingBuiltListsItsLinesNewestFirst) {
    struct Case {
        const char* interface;
        bool arabicPage;
        QStringList rows;
        const char* grandTotal;
    };
    const std::vector<Case> cases = {
        {"en_EN",
         false,
         {"+ Water | 3.00 / bottle | 1 | 3.00", "- Cake | 12.50 / slice | 3 | 37.50", "- Tea | 10.00 / cup | 2 | 20.00"},
         "Grand Total : 57.50"},
        // The English page in an Arabic interface: Arabic names, and the
        // Arabic unit for the add-more line only.
        {"ar_SA",
         false,
         {"+ ماء | 3.00 / زجاجة | 1 | 3.00", "- كعكة | 12.50 / slice | 3 | 37.50", "- شاي | 10.00 / cup | 2 | 20.00"},
         nullptr},
        {"en_EN",
         true,
         {"+ ماء | 3.00 / زجاجة | 1 | 3.00", "- كعكة | 12.50 / قطعة | 3 | 37.50", "- شاي | 10.00 / كوب | 2 | 20.00"},
         "المبلغ المستحق : 57.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interface) + (c.arabicPage ? " arabic page" : " english page"));
        interfaceLanguage(c.interface);
        openPages();
        CustomerScreenPage* page = c.arabicPage ? static_cast<CustomerScreenPage*>(arabic.get()) : english.get();
        send(page, pageText(pageMessage("INITORDER")));
        EXPECT_EQ(rowsShown(page), c.rows);
        const QString grand = c.grandTotal ? QString::fromUtf8(c.grandTotal)
                                           : trKey(QStringLiteral("grand_total_label")) + " : 57.50";
        EXPECT_EQ(textOf(page, "customerGrandTotal"), grand);
        EXPECT_EQ(textOf(page, "customerOrderNumber"), "");
        EXPECT_FALSE(shown(page, "customerTotalsCard"));
        EXPECT_EQ(textOf(page, "customerCompanyName"), "CRENN CAFE");
        EXPECT_EQ(pictureShown(page), "customerDefaultPictureHolder");
        if (c.arabicPage) {
            // Mirrored: the picture region stands at the right, the order at the left.
            QWidget* picture = shown(page, "customerPictureRegion");
            QWidget* order = shown(page, "customerOrderRegion");
            ASSERT_TRUE(picture && order);
            EXPECT_GT(picture->mapTo(page, QPoint()).x(), order->mapTo(page, QPoint()).x());
            saveGallery(page, "customer_page_ar_building");
        } else if (QLatin1String(c.interface) == QLatin1String("en_EN")) {
            saveGallery(page, "customer_page_en_building");
        }
    }
}

// A saved order shows its number and the totals card, whose rows appear
// only when they apply; tax names follow the page and the interface.
TEST_F(CustomerPagesTest, ASavedOrderShowsItsTotalsRowsByValue) {
    struct Case {
        const char* what;
        double discount;
        double promo;
        std::optional<double> subTotal;
        QStringList english;
    };
    const std::vector<Case> cases = {
        {"nothing off", 0, 0, 57.5, {"Order Amount = 57.50", "VAT 15% = 7.50"}},
        {"a discount and a promo", 4, 1.25, 57.5,
         {"Order Amount = 57.50", "Discount = 4.00", "Promo Applied = 1.25", "VAT 15% = 7.50"}},
        {"a sub-total that differs", 0, 0, 50, {"Order Amount = 57.50", "Sub Total = 50.00", "VAT 15% = 7.50"}},
        {"no sub-total", 0, 0, std::nullopt, {"Order Amount = 57.50", "Sub Total = 0.00", "VAT 15% = 7.50"}},
    };
    openPages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json message = pageMessage("SAVEORDER");
        message["orderInitResponseModel"] = pageOrder(57.5, c.discount, c.promo, c.subTotal);
        sendBoth(message);
        QStringList expected;
        for (const QString& row : c.english) {
            const QString label = row.section(" = ", 0, 0);
            const char* key = label == "Order Amount"    ? "order_amount_label"
                              : label == "Discount"      ? "discount_label"
                              : label == "Promo Applied" ? "promo_applied_label"
                              : label == "Sub Total"     ? "sub_total_label"
                                                         : nullptr;
            expected << (key ? trKey(QString::fromLatin1(key)) : label) + " = " + row.section(" = ", 1);
        }
        EXPECT_EQ(totalsShown(english.get()), expected);
        EXPECT_EQ(textOf(english.get(), "customerOrderNumber"), "A-0042");
        EXPECT_FALSE(shown(english.get(), "customerPaymentDivider"));
        // The Arabic page's fixed labels and Arabic tax name.
        QStringList arabicRows = totalsShown(arabic.get());
        ASSERT_EQ(arabicRows.size(), expected.size());
        EXPECT_EQ(arabicRows.first(), QStringLiteral("مبلغ الطلب = 57.50"));
        EXPECT_EQ(arabicRows.last(), QStringLiteral("ضريبة 15% = 7.50"));
        EXPECT_EQ(textOf(arabic.get(), "customerOrderNumber"), "A-0042");
    }
    saveGallery(english.get(), "customer_page_en_totals");
    saveGallery(arabic.get(), "customer_page_ar_totals");

    // An Arabic interface gives the English page the Arabic tax name; the
    // lines still come after the card.
    interfaceLanguage("ar_SA");
    send(english.get(), pageText(pageMessage("SAVEORDER")));
    EXPECT_EQ(totalsShown(english.get()).last(), QStringLiteral("ضريبة 15% = 7.50"));
    EXPECT_EQ(rowsShown(english.get()).size(), 3);
    QWidget* card = shown(english.get(), "customerTotalsCard");
    QWidget* firstRow = shown(english.get(), "customerAddMoreRow");
    ASSERT_TRUE(card && firstRow);
    EXPECT_LT(card->mapTo(english.get(), QPoint()).y(), firstRow->mapTo(english.get(), QPoint()).y());

    // An order that never came counts as all amounts 0 and no taxes.
    Json noOrder = pageMessage("SAVEORDER");
    noOrder["orderInitResponseModel"] = nullptr;
    interfaceLanguage("en_EN");
    send(english.get(), pageText(noOrder));
    EXPECT_EQ(totalsShown(english.get()), QStringList{trKey("order_amount_label") + " = 0.00"});
    EXPECT_EQ(textOf(english.get(), "customerOrderNumber"), "");
}

// A paid order: the QR card in the picture region, whose painted code reads
// back as the invoice text, also when the text needs a larger code; the
// payment block with its amounts; a later order hides the card again.
TEST_F(CustomerPagesTest, APaidOrderShowsTheQrCardAndThePaymentBlock) {
    openPages();
    sendBoth(pageMessage("INITORDER"));
    const QByteArray shortQr = "AQtDcmVubiBDYWZlAg8zMDAwMDAwMDAwMDAwMDM=";
    QByteArray longQr;
    while (longQr.size() < 600) longQr += "AQtDcmVubiBDYWZlAg8zMDAwMDAwMDAwMDAwMDMDFDIwMjYtMTItMTVUMjM6MTA6NDZa";
    for (const QByteArray& qr : {shortQr, longQr}) {
        SCOPED_TRACE(qr.size());
        Json paid = pageMessage("PAYORDER");
        paid["qr"] = qr.toStdString();
        sendBoth(paid);
        for (CustomerScreenPage* page : pages()) {
            EXPECT_EQ(pictureShown(page), "customerQrSlot");
            ASSERT_TRUE(page->qrView());
            EXPECT_GE(page->qrCode()->version, 6);
            auto* code = page->qrView()->findChild<QrCodePainter*>("customerQrCode");
            ASSERT_TRUE(code);
            EXPECT_EQ(code->size(), QSize(200, 200));
            EXPECT_EQ(decodedQr(page->qrView()->grab().toImage()), qr);
            EXPECT_EQ(textOf(page->qrView(), "customerQrCaption"), trKey("Scan QR and get invoice"));
            // The caption under the code, both inside the card.
            QWidget* caption = page->qrView()->findChild<QWidget*>("customerQrCaption");
            QWidget* card = page->qrView()->findChild<QWidget*>("customerQrCard");
            ASSERT_TRUE(caption && card);
            EXPECT_GE(caption->mapTo(card, QPoint()).y(), code->mapTo(card, QPoint()).y() + 200);
            EXPECT_TRUE(card->rect().contains(QRect(caption->mapTo(card, QPoint()), caption->size())));
            EXPECT_EQ(page->size(), kCustomerPageSize);
        }
        // The least version holds the short text; the long one grows the code.
        if (qr == shortQr)
            EXPECT_EQ(english->qrCode()->version, 6);
        else
            EXPECT_GT(english->qrCode()->version, 6);
    }
    QStringList englishTotals = totalsShown(english.get());
    ASSERT_GE(englishTotals.size(), 4);
    EXPECT_EQ(englishTotals.mid(englishTotals.size() - 4),
              (QStringList{trKey("Net Amount") + " :  = 57.50", trKey("Payment Mode") + " = CASH",
                           trKey("Received Total") + " = 60.00", trKey("Balance") + " = 2.50"}));
    EXPECT_EQ(trKey("Net Amount"), "Net Amount");
    EXPECT_TRUE(shown(english.get(), "customerPaymentDivider"));
    QStringList arabicRows = totalsShown(arabic.get());
    EXPECT_EQ(arabicRows.mid(arabicRows.size() - 4),
              (QStringList{QStringLiteral("المبلغ المستحق = 57.50"), QStringLiteral("المستحق = CASH"),
                           QStringLiteral("إجمالي المدفوع = 60.00"), QStringLiteral("الرصيد = 2.50")}));
    saveGallery(english.get(), "customer_page_en_paid");
    saveGallery(arabic.get(), "customer_page_ar_paid");

    // The payment block's labels are translated: an Arabic interface gives
    // the English page Arabic labels.
    interfaceLanguage("ar_SA");
    Json paidAgain = pageMessage("PAYORDER");
    paidAgain["qr"] = shortQr.toStdString();
    send(english.get(), pageText(paidAgain));
    englishTotals = totalsShown(english.get());
    ASSERT_GE(englishTotals.size(), 4);
    EXPECT_EQ(englishTotals.mid(englishTotals.size() - 4),
              (QStringList{QStringLiteral("صافي المبلغ :  = 57.50"), QStringLiteral("طريقة الدفع = CASH"),
                           QStringLiteral("إجمالي المستلم = 60.00"), QStringLiteral("الرصيد = 2.50")}));
    EXPECT_EQ(textOf(english->qrView(), "customerQrCaption"), QStringLiteral("امسح رمز QR واحصل على الفاتورة"));
    interfaceLanguage("en_EN");

    // Amounts that are no numbers are shown as received.
    Json odd = pageMessage("PAYORDER");
    odd["qr"] = shortQr.toStdString();
    odd["recievedAmountcc"] = "sixty";
    odd["balanceAmountcc"] = "";
    send(english.get(), pageText(odd));
    englishTotals = totalsShown(english.get());
    EXPECT_EQ(englishTotals.mid(englishTotals.size() - 2),
              (QStringList{trKey("Received Total") + " = sixty", trKey("Balance") + " = "}));

    // A paid message whose QR text is missing (a payment taken offline)
    // shows no QR: never the card of the sale paid before, another
    // customer's invoice.
    Json noQr = pageMessage("PAYORDER");
    send(english.get(), pageText(noQr));
    EXPECT_EQ(pictureShown(english.get()), "customerNoQr");
    EXPECT_FALSE(english->qrView());
    EXPECT_FALSE(english->qrCode());

    // The next order hides the card; it comes back only with a payment.
    sendBoth(pageMessage("INITORDER"));
    for (CustomerScreenPage* page : pages()) {
        EXPECT_EQ(pictureShown(page), "customerDefaultPictureHolder");
        EXPECT_FALSE(shown(page, "customerTotalsCard"));
    }

    // A page that never had a QR text says so.
    auto fresh = std::make_unique<CustomerScreenSalesInit>();
    fresh->resize(kCustomerPageSize);
    fresh->show();
    send(fresh.get(), pageText(noQr));
    EXPECT_EQ(pictureShown(fresh.get()), "customerNoQr");
    EXPECT_EQ(textOf(fresh.get(), "customerNoQr"), "noQr");
}

// A text that does not decode leaves the page as it was; a message without
// a header replaces the model but shows no order.
TEST_F(CustomerPagesTest, ABrokenMessageLeavesThePageAsItWas) {
    openPages();
    sendBoth(pageMessage("SAVEORDER"));
    const QStringList englishRows = rowsShown(english.get());
    const QStringList arabicTotals = totalsShown(arabic.get());
    ASSERT_EQ(englishRows.size(), 3);

    Json badLine = pageMessage("INITORDER", 99);
    badLine["orderedItems"][0]["totalAmountcc"] = "twenty";
    QString deep;
    for (int i = 0; i < 200; ++i) deep += '[';
    const QString tooLong = QString(CustomerScreenPage::kMaxMessageChars + 1, QLatin1Char(' ')) + "{}";
    const QStringList broken = {"", "not json", "[1,2,3]", "\"INITORDER\"", "{\"orderedItems\": 5}",
                                pageText(badLine), deep, tooLong};
    for (const QString& text : broken) {
        SCOPED_TRACE(text.left(40).toStdString());
        for (CustomerScreenPage* page : pages()) send(page, text);
        EXPECT_EQ(rowsShown(english.get()), englishRows);
        EXPECT_EQ(textOf(english.get(), "customerGrandTotal"), trKey("grand_total_label") + " : 57.50");
        EXPECT_EQ(totalsShown(arabic.get()), arabicTotals);
        EXPECT_EQ(english->model().customerOrderInitRequestModel->orderStatus, "SAVEORDER");
    }

    Json headless = pageMessage("INITORDER");
    headless["customerOrderInitRequestModel"] = nullptr;
    headless["companyName"] = "Other Shop";
    sendBoth(headless);
    EXPECT_FALSE(shown(english.get(), "customerOrderContent"));
    EXPECT_EQ(textOf(english.get(), "customerCompanyName"), "OTHER SHOP");
    EXPECT_EQ(pictureShown(english.get()), "customerDefaultPictureHolder");
    EXPECT_TRUE(shown(arabic.get(), "customerWaitingLogo"));
    EXPECT_FALSE(shown(arabic.get(), "customerHeader"));
}

// The carousel shows the message's pictures one at a time, moves on every
// 5.5 seconds with an 800 ms slide only while it is shown, wraps from the
// last to the first and passes over a file that has gone.
TEST_F(CustomerPagesTest, TheCarouselTurnsThroughThePicturesWhileShown) {
    openPages();
    Json message = pageMessage("INITORDER");
    message["carosalImagescc"] = pictures(5);
    sendBoth(message);
    saveGallery(english.get(), "customer_page_en_carousel");
    for (CustomerScreenPage* page : pages()) {
        SCOPED_TRACE(page->objectName().toStdString());
        CustomerCarousel* carousel = page->carousel();
        EXPECT_EQ(pictureShown(page), "customerCarousel");
        EXPECT_EQ(carousel->interval(), 5500);
        EXPECT_EQ(carousel->slideDuration(), 800);
        EXPECT_TRUE(carousel->isTurning());
        EXPECT_EQ(carousel->currentIndex(), 0);
        QList<int> seen;
        for (int i = 0; i < 6; ++i) {
            carousel->advance();
            seen << carousel->currentIndex();
        }
        EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 0, 1}));
        // Another message with the same pictures keeps the picture shown.
        send(page, pageText(message));
        EXPECT_EQ(carousel->currentIndex(), 1);
    }

    // A file removed is passed over.
    ASSERT_TRUE(QFile::remove(dir.filePath("shop3.png")));
    CustomerCarousel* carousel = english->carousel();
    carousel->advance();
    EXPECT_EQ(carousel->currentPath(), dir.filePath("shop4.png"));

    // Not shown, not turning: the page hidden, or the QR card in its place.
    english->hide();
    EXPECT_FALSE(carousel->isTurning());
    english->show();
    EXPECT_TRUE(carousel->isTurning());
    Json paid = pageMessage("PAYORDER");
    paid["qr"] = "INV-1";
    paid["carosalImagescc"] = message["carosalImagescc"];
    send(english.get(), pageText(paid));
    EXPECT_FALSE(carousel->isTurning());

    // No picture left to read: the default picture stands in.
    Json gone = pageMessage("INITORDER");
    Json missing = Json::array({Json{{"imageUrl", wire::toStd(dir.filePath("none.png"))},
                                     {"imageName", "none.png"}, {"id", 1}, {"isLocalImage", true}}});
    gone["carosalImagescc"] = missing;
    send(english.get(), pageText(gone));
    EXPECT_EQ(pictureShown(english.get()), "customerDefaultPictureHolder");
}

} // namespace
