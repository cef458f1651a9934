// One total everywhere: orders with each kind of adjustment are saved and paid
// online against the backend double. What the till charges is the order's
// amount due; the VAT it charges is 15 % of the taxable amount it charges (to
// the halala), and the e-invoice QR of the backend's reply, the backend's own
// invoice and its invoice list all name that same total and VAT. Every
// receipt layout's amounts add up to its net amount, which is what was
// charged; a returned line's credit note adds up to the refund the backend
// booked.

#include "payment/payment_fixture.h"
#include "support/printed_amounts.h"
#include "payment/printed_receipt.h"
#include "support/typing.h"

#include "common/crenn/offline_upload.h"
#include "common/models/account_setup_model.h"
#include "modules/printer/receipt/T2/receipt_template2.h"
#include "modules/printer/receipt/html/draft_print.h"
#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_template1.h"
#include "modules/printer/return/credit_note_rows.h"
#include "modules/printer/return/return_receipt_t2.h"
#include "modules/sales/models/add_notes.h"
#include "modules/sales/models/delivery_model.h"
#include "modules/sales/screens/sub_screens/delivery_list_view.h"
#include "modules/sales/screens/sub_screens/fuel_quantity_alert.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_line_list.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_summary.h"
#include "common/components/common_input_field.h"
#include "platform/translator.h"

#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/models/bill_sundry_list_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/store_items_model.h"
#include "utils/number_text.h"

#include "routes_sync.h"

#include <QDir>
#include <QTemporaryDir>
#include <tuple>

namespace {


// The number a strip prints in the row that holds the label; -1 without one.
double printedNumber(const ReceiptStrip& strip, const QString& label) {
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    for (const ReceiptRow& row : strip.rows) {
        bool labelled = false;
        std::optional<double> value;
        for (const ReceiptCell& cell : row.cells)
            for (const ReceiptText& line : cell.lines) {
                const QString text = line.text.trimmed();
                if (text == label) labelled = true;
                else if (!value && number.match(text).hasMatch()) value = text.toDouble();
            }
        if (labelled && value) return *value;
    }
    return -1;
}

// The cart panel's lines as "<name> <add-on tag> <add-on total>", by name.
QStringList addOnRows(const SalesController& sales) {
    QStringList out;
    for (const CartRow& row : cartRows(sales)) out << row.name + " " + row.addonLabel + " " + row.addonAmount;
    out.sort();
    return out;
}

QStringList refusals(const RecordingFeedback& feedback) {
    QStringList out;
    for (const auto& c : feedback.calls())
        if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.title + " / " + c.text;
    return out;
}

// What the cart holds: the plate and the juice at their menu prices, the plate
// alone, the same
// with the demo's cheese add-on (3.50, its VAT on top) on the plate, or the
// plate and the juice picked from the catalogue at a delivery company's price
// list.
// Goods priced with their VAT on top: three bolts of 1.02 each tapped in as
// lines of their own, or two boxes of 10.00 on one line; a service sale of
// 165.00 with its VAT inside.
// Fuel: 4.5 L at 2.33 charged 10.48 as typed, and 16.1 L at 2.18 charged
// 35.09, each price holding its VAT.
// The two boxes with the cheese on their line: 23.50, all of it with its VAT on top.
enum class Cart {
    Menu,
    Plate,
    CheeseOnThePlate,
    CompanyPriceList,
    ThreeBoltsOnTop,
    TwoBoxesOnTop,
    CheeseOnTheBoxes,
    ServiceSale,
    Fuel,
    MandiAndLaban,      // Mandi 42.70 and 2 x Laban 3.85, VAT on top: each line's VAT rounds up alone
    WeighedOneCategory, // cheese weighed with its VAT inside, tomatoes weighed with it on top, one category
    WeighedOnTop,       // tomatoes alone, 1.245 kg at 14.60 with the VAT on top
    FuelOnTop,          // 10.10 of Fuel 91 at 2.33 typed as an amount, then 7.25 L of Fuel 95 at 2.18, VAT on top
    FuelDialog,         // an amount typed into the fuel dialog and saved by its button (the case's pump)
    // Two boxes of 10.00 on one line, VAT on top, with two portions of the
    // cheese (3.50 each, VAT on top) and a garlic sauce (2.30, VAT inside) on
    // it, and the plate at 28.00 with its VAT inside.
    AddOnsOnTopAndInside,
};

// A catalogue entry of one unit at that price, its 15 % VAT on top ("E") or
// inside ("I"), as a tile adds it.
StoreItemsModel catalogueEntry(const char* itemId, const char* name, double price, const char* taxType) {
    StoreItemsModel e;
    e.itemId = QString::fromLatin1(itemId);
    e.itemName = QString::fromUtf8(name);
    e.isCombo = QStringLiteral("N");
    SelectedUnitDetails details;
    details.unitId = QStringLiteral("U1");
    details.unitName = QStringLiteral("Piece");
    SelectedUnits unit;
    unit.selectedUnitDetails = details;
    unit.salesPrice = price;
    e.selectedUnit = unit;
    TaxCategories vat = vat15();
    vat.taxType = QString::fromLatin1(taxType);
    e.taxCategories = vat;
    return e;
}

// Every amount of a request body has at most two decimals: numbers and
// amount texts alike, whatever their depth. Rates, quantities and unit
// prices are not amounts.
void expectWholeHalalas(const Json& value, const std::string& path, const std::string& key, QStringList& faults) {
    if (value.is_object()) {
        for (const auto& [k, v] : value.items()) expectWholeHalalas(v, path + "." + k, k, faults);
        return;
    }
    if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) expectWholeHalalas(value[i], path + "[" + std::to_string(i) + "]", key, faults);
        return;
    }
    const QString name = QString::fromStdString(key).toLower();
    for (const char* notAmount : {"perc", "percentage", "count", "qty", "quantity", "price", "rate", "id", "latitude",
                                  "longitude", "code", "no", "number", "version", "page"})
        if (name.contains(QLatin1String(notAmount)) && !name.contains(QLatin1String("amount"))) return;
    double amount = 0.0;
    if (value.is_number_float()) {
        amount = value.get<double>();
    } else if (value.is_string()) {
        const bool amountKey = name.contains(QLatin1String("amount")) || name.contains(QLatin1String("amt")) ||
                               name.contains(QLatin1String("total"));
        bool ok = false;
        amount = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
        if (!amountKey || !ok) return;
    } else {
        return;
    }
    const double cents = amount * 100.0;
    if (std::fabs(cents - std::round(cents)) > 1e-6)
        faults << QString::fromStdString(path + " = " + value.dump());
}

// The merchant's print layouts: template and print language.
struct PrintLayout {
    qint64 printTemplate;
    const char* language;
};
const PrintLayout kLayouts[] = {{1, "EN"}, {1, "AR"}, {1, "BT"}, {2, "EN"}, {2, "AR"}, {2, "BT"}};

struct TotalCase {
    const char* what;
    const char* orderType;
    bool serviceCharge;   // the merchant's own 10 %
    double staffPercent;  // the cashier's discount picked under "add charges"; 0 none
    double panelDiscount; // an amount taken off in the payment panel; 0 none
    const char* promo = "";  // "" none
    const char* coupon = ""; // "" none
    const char* paidAs;   // the payment kind
    const char* due;      // what is charged
    Cart cart = Cart::Menu;
    const char* refund = nullptr; // one plate returned: what is refunded
    double points = 0.0;          // the loyalty customer's points redeemed
    // How the return page loads the order: the desktop page reads the lite
    // details, the phone-width page the same reply decoded as a full order.
    bool narrowReturn = false;
    // The plate goes back in these parts (a fuel line by the litre), then
    // the rest of the order; none: the plate whole (a fuel line) or one.
    // "all": every line at once, which refunds the whole charge.
    QStringList plateParts = {};
    double panelPercent = 0.0; // a percentage taken off in the payment panel; 0 none
    // Cart::FuelDialog: the pump's price, its VAT inside ("I") or on top
    // ("E"), the keys typed into the dialog's amount field and what the
    // field then shows.
    struct Pump {
        double price = 0.0;
        const char* taxType = "I";
        const char* keys = "";
        const char* amountShown = "";
    };
    Pump pump = {};
    // The amount rows every paper prints, by key ("Discount", "Coupon",
    // "sub", "tax0", "net", ...), as "key=amount" apart by spaces; none: not checked.
    const char* paperRows = nullptr;
};

class OneTotalTest : public PaymentTest {
protected:
    // The cashier's staff discount picked under the charges, a percentage of
    // the lines, as the charges list picks it.
    void pickStaffDiscount(double percent) {
        const BillSundryListResponseModel master = BillSundryListResponseModel::fromJson(serviceChargeMasters[1]);
        CounterOrderSundries s;
        s.billSundryId = QStringLiteral("13");
        s.billSundryName = master.sundryName;
        // Its Arabic name as the charges list picks it: the global sundry's.
        if (master.globalBillsSundry && !master.globalBillsSundry->isEmpty())
            s.billSundryNameAr = master.globalBillsSundry->first().sundryName;
        s.sundryType = QStringLiteral("S");
        s.sundryCalcType = QStringLiteral("PE");
        s.sundryCalcValue = percent;
        s.amount = plainNum(percent);
        s.percentage = plainNum(percent);
        s.taxCategories = master.billsSundryPosAffectDetails->taxCategories;
        sales->orderRequest.counterOrderSundries = QList<CounterOrderSundries>{s};
    }

    // The cart of the case saved online and opened for payment.
    void openCase(const TotalCase& c) {
        if (c.serviceCharge) billServiceCharge();
        runTask(sales->fetchBillSundryList());
        sales->selectedOrderType = QString::fromLatin1(c.orderType);
        if (sales->selectedOrderType == QLatin1String("eat_in_label")) sales->orderRequest.tableId = "3";
        // The catalogue the cheese is offered in, as on the sales page.
        if (c.cart == Cart::CheeseOnThePlate || c.cart == Cart::CheeseOnTheBoxes ||
            c.cart == Cart::AddOnsOnTopAndInside)
            fetchCatalogue();
        if (c.cart == Cart::CompanyPriceList) {
            ASSERT_NO_FATAL_FAILURE(pickFromCompanyPriceList());
        } else if (c.cart == Cart::ThreeBoltsOnTop) {
            for (const char* id : {"3001", "3002", "3003"})
                runTask(sales->addItemsTocart(catalogueEntry(id, "Bolt", 1.02, "E")));
            ASSERT_EQ(sales->cartItems.size(), 3);
        } else if (c.cart == Cart::AddOnsOnTopAndInside) {
            const StoreItemsModel box = catalogueEntry("3010", "Box", 10.0, "E");
            runTask(sales->addItemsTocart(box));
            runTask(sales->addItemsTocart(box));
            sales->cartItems << pricedWithVat("1001", "Grill plate", "28", "1");
            ASSERT_EQ(sales->cartItems.size(), 2);
        } else if (c.cart == Cart::TwoBoxesOnTop || c.cart == Cart::CheeseOnTheBoxes) {
            const StoreItemsModel box = catalogueEntry("3010", "Box", 10.0, "E");
            runTask(sales->addItemsTocart(box));
            runTask(sales->addItemsTocart(box));
            ASSERT_EQ(sales->cartItems.size(), 1);
        } else if (c.cart == Cart::Fuel) {
            // The first grade under the plate's id: it is the line returned first.
            sales->fuelQuantity = QStringLiteral("4.5");
            sales->fuelAmount = QStringLiteral("10.48");
            runTask(sales->addItemsTocart(catalogueEntry("1001", "Fuel 91", 2.33, "I"), true));
            sales->fuelQuantity = QStringLiteral("16.1");
            sales->fuelAmount = QStringLiteral("35.09");
            runTask(sales->addItemsTocart(catalogueEntry("1002", "Fuel 95", 2.18, "I"), true));
            ASSERT_EQ(sales->cartItems.size(), 2);
        } else if (c.cart == Cart::MandiAndLaban) {
            runTask(sales->addItemsTocart(catalogueEntry("1001", "Mandi", 42.70, "E")));
            const StoreItemsModel laban = catalogueEntry("2001", "Laban", 3.85, "E");
            runTask(sales->addItemsTocart(laban));
            runTask(sales->addItemsTocart(laban));
            ASSERT_EQ(sales->cartItems.size(), 2);
        } else if (c.cart == Cart::WeighedOneCategory) {
            // Weighed on the scale: the quantity typed on the number pad.
            runTask(sales->addItemsTocart(catalogueEntry("1001", "Cheese", 62.50, "I")));
            sales->numberPadQuantity = QStringLiteral("0.395");
            ASSERT_TRUE(sales->calcualteFromNumberPad(0));
            runTask(sales->addItemsTocart(catalogueEntry("2001", "Tomatoes", 14.60, "E")));
            sales->numberPadQuantity = QStringLiteral("1.245");
            ASSERT_TRUE(sales->calcualteFromNumberPad(1));
            sales->calculateTotalnew();
            // The cart says what the order will charge.
            if (!c.serviceCharge && c.staffPercent == 0 && c.panelPercent == 0) {
                EXPECT_EQ(fmt2(sales->shownOrderAmount()), QString::fromLatin1(c.due));
            }
        } else if (c.cart == Cart::WeighedOnTop) {
            runTask(sales->addItemsTocart(catalogueEntry("2001", "Tomatoes", 14.60, "E")));
            sales->numberPadQuantity = QStringLiteral("1.245");
            ASSERT_TRUE(sales->calcualteFromNumberPad(0));
        } else if (c.cart == Cart::FuelOnTop) {
            // By amount, the dialog finds the litres that come to it.
            sales->fuelAmount = QStringLiteral("10.10");
            sales->fuelQuantity = FuelQuantityAlert::litresForAmount(10.10, 2.33);
            runTask(sales->addItemsTocart(catalogueEntry("1001", "Fuel 91", 2.33, "E"), true));
            sales->fuelQuantity = QStringLiteral("7.25");
            sales->fuelAmount = QStringLiteral("15.81");
            runTask(sales->addItemsTocart(catalogueEntry("1002", "Fuel 95", 2.18, "E"), true));
            ASSERT_EQ(sales->cartItems.size(), 2);
        } else if (c.cart == Cart::FuelDialog) {
            ASSERT_NO_FATAL_FAILURE(pourFuel(c.pump));
        } else if (c.cart == Cart::ServiceSale) {
            runTask(sales->addItemsTocart(catalogueEntry("5001", "Full service", 165.0, "I")));
        } else if (c.cart == Cart::Plate) {
            sales->cartItems << pricedWithVat("1001", "Grill plate", "28", "1");
        } else {
            sales->cartItems << pricedWithVat("1001", "Grill plate", "28", "1")
                             << pricedWithVat("2001", "Juice", "12", "1");
        }
        if (c.cart == Cart::CheeseOnThePlate || c.cart == Cart::CheeseOnTheBoxes) {
            sales->cartItems[0].itemNotes = QList<AdditionalNotes>{};
            const Json& cheese =
                backend->state()["sales_masters"]["groups"][0]["itemList"][0]["notes"]["itemAddons"][0];
            ItemAddons picked = ItemAddons::fromJson(cheese);
            picked.qty = 1; // one portion, as the dialog's tap picks it
            ASSERT_TRUE(sales->setAddonData(picked, 0));
        }
        if (c.cart == Cart::AddOnsOnTopAndInside) {
            sales->cartItems[0].itemNotes = QList<AdditionalNotes>{};
            const Json& offered = backend->state()["sales_masters"]["groups"][0]["itemList"][0]["notes"]["itemAddons"];
            ASSERT_EQ(offered.size(), 2u);
            ItemAddons cheese = ItemAddons::fromJson(offered[0]);
            cheese.qty = 2;
            ASSERT_TRUE(sales->setAddonData(cheese, 0));
            ItemAddons garlic = ItemAddons::fromJson(offered[1]);
            garlic.qty = 1;
            ASSERT_TRUE(sales->setAddonData(garlic, 0));
        }
        if (c.staffPercent > 0) pickStaffDiscount(c.staffPercent);
        sales->calculateTotalnew();
        // The Grand Total the cashier reads before the save is what the
        // saved order comes to.
        const QString beforeSave = fmt2(sales->shownOrderAmount());
        // The fuel dialog's button saved its order already.
        if (c.cart != Cart::FuelDialog)
            runTask(sales->intOrder(
                [this](bool ok, QString) { sales->orderRequest.orderStatus = ok ? "SAVEORDER" : "INITORDER"; }));
        ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->orderId);
        if (!c.serviceCharge) {
            EXPECT_EQ(beforeSave, fmt2(sales->orderResponse.data->totalPayableAmt.value_or(-1))) << "the cart before the save";
        }
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        sales->orderRequest.orderStatus = "PAYORDER";
        payment = new RecordingPayment();
        ASSERT_EQ(Registry::instance().put<PaymentController>(payment), payment);
        payment->log = &log;
        sales->log = &log;
        runTask(payment->paymentinitialisation());
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        QCoreApplication::processEvents();
        // The payment screen takes the order's amount due, and a delivery
        // order books it whole on credit to its company.
        payment->selectedPaymentType = QString::fromLatin1(c.paidAs);
        PaymentRequestModel& r = payment->paymentRequest;
        r.amountToBeCollected = sales->orderResponse.data->totalDisplayAmt;
        if (payment->selectedPaymentType == QLatin1String("credit_label")) {
            r.creditorAccount = "ACC-7";
            r.creditCustomerLimit = "1000";
            r.amountReceived = *r.amountToBeCollected;
        }
    }

    // Fuel poured as the cashier pours it: the pump's keys typed into the
    // fuel dialog's amount field and its save button's action, which adds
    // the line and saves the order (permission 729). The field, the line's
    // row, the Grand Total and the saved order then name one figure.
    void pourFuel(const TotalCase::Pump& pump) {
        if (!auth->permissionCodes.contains(729)) auth->permissionCodes << 729;
        // Both fields start empty, as a tap on the pump's tile opens them.
        sales->fuelAmount = QStringLiteral("");
        sales->fuelQuantity = QStringLiteral("");
        FuelQuantityAlert dialog(sales, catalogueEntry("1001", "Fuel 91", pump.price, pump.taxType), pump.price);
        typeText(dialog.amountField()->lineEdit(), QString::fromLatin1(pump.keys));
        EXPECT_EQ(dialog.amountField()->lineEdit()->text(), QString::fromLatin1(pump.amountShown)) << "the amount field";
        dialog.save();
        ASSERT_TRUE(waitUntil([this] {
            return sales->orderRequest.orderStatus == QLatin1String("SAVEORDER") && !sales->isLoading &&
                   DioServices::transfersInFlight() == 0;
        }));
        ASSERT_EQ(sales->cartItems.size(), 1);
        ASSERT_TRUE(sales->orderResponse.data);
        const QList<CartRow> rows = cartRows(*sales);
        ASSERT_EQ(rows.size(), 1);
        const QString charged = fmt2(sales->orderResponse.data->totalPayableAmt.value_or(-1));
        EXPECT_EQ(rows[0].amount, charged) << "the line's row";
        EXPECT_EQ(fmt2(sales->shownOrderAmount()), charged) << "the Grand Total";
        // Sold by its amount, the line is charged the amount shown, its VAT
        // on top where the price has none.
        EXPECT_EQ(fmt2(sales->orderResponse.data->totalOrderAmt.value_or(-1)), QString::fromLatin1(pump.amountShown));
    }

    // The terminal's catalogue, as the sales page loads it.
    void fetchCatalogue() {
        ProductRequestModal request;
        request.companyCode = auth->companyCode;
        request.branchCode = auth->branchCode;
        request.languageId = QStringLiteral("3");
        request.useItems = QStringLiteral("C");
        request.selType = QStringLiteral("NRM");
        runTask(sales->fetchProducts(request));
    }

    // The delivery company "City Drop" is picked, which sells at its own
    // price list ("W"), and the plate and the juice are tapped in the catalogue.
    void pickFromCompanyPriceList() {
        const Json& company = backend->state()["sales_masters"]["deliveryCompanies"][1];
        ASSERT_EQ(company["priceSelType"], "W");
        fetchCatalogue();
        DeliveryListView::chooseCompany(sales, DeliveryListResponseModel::fromJson(company));
        for (const auto& [item, unit] : {std::pair{"1001", "U1"}, std::pair{"2001", "U4"}}) {
            std::optional<StoreItemsModel> entry;
            for (const StoreItemsModel& e : sales->restaurantItems)
                if (e.itemId == QLatin1String(item) && e.selectedUnit &&
                    e.selectedUnit->selectedUnitDetails->unitId == QLatin1String(unit))
                    entry = e;
            ASSERT_TRUE(entry) << item;
            entry->notes.reset();
            runTask(sales->addItemsTocart(*entry));
        }
        ASSERT_EQ(sales->cartItems.size(), 2);
    }

    // The receipt a web page printer prints (in English): its amount rows
    // add up, the lines less each adjustment with the sundries to the
    // sub-total and that with the VAT rows to the net amount, what was
    // charged; each adjustment prints what the cart panel shows for it.
    void checkWebPage(const QString& charged) {
        setLayout({1, "EN"});
        // The page as createDraftHtml lays it out, read at once: no event
        // loop runs between the payment and the read.
        DraftHtmlInput input;
        input.receipt = ReceiptData::read(false, false);
        const QString html = draftHtml(input);
        static const QRegularExpression tr(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
        static const QRegularExpression td(QStringLiteral("<td[^>]*>(.*?)</td>"));
        QStringList allowances;
        for (const OrderSundries& s : sales->orderResponse.data->orderSundries.value_or(QList<OrderSundries>()))
            if (s.billSundry && s.billSundry->sundryType == QLatin1String("S")) allowances << s.billSundryName.value_or(QString());
        const QMap<QString, QString> panelLabel{{"Discount", trKey(QStringLiteral("discount_label"))},
                                                {"Point Redeem", trKey(QStringLiteral("points_redeem_label"))},
                                                {"Promo", trKey(QStringLiteral("promo_applied_label"))},
                                                {"Coupon applied", trKey(QStringLiteral("coupon_applied_label"))}};
        qint64 beforeVat = 0, total = 0;
        std::optional<qint64> net;
        bool subTotalSeen = false;
        QStringList listed;
        for (auto it = tr.globalMatch(html, html.indexOf(QStringLiteral("id=\"amount_details\""))); it.hasNext();) {
            QStringList cells;
            for (auto c = td.globalMatch(it.next().captured(1)); c.hasNext();) cells << c.next().captured(1);
            if (cells.size() != 2) continue;
            const QString& label = cells[0];
            listed << label + "=" + cells[1];
            const qint64 h = qRound64(cells[1].toDouble() * 100);
            if (label == QLatin1String("Net Amount")) {
                net = h;
            } else if (label == QLatin1String("Sub Total")) {
                EXPECT_EQ(h, beforeVat) << "the sub-total";
                subTotalSeen = true;
                total = h;
            } else if (subTotalSeen) {
                total += h; // a tax row
            } else if (panelLabel.contains(label)) {
                beforeVat -= h;
                for (const SummaryRow& row : shownWhilePaying)
                    if (row.label == panelLabel[label]) { EXPECT_EQ(cells[1], row.value) << label.toStdString(); }
            } else if (allowances.contains(label)) {
                beforeVat -= h;
            } else {
                beforeVat += h; // the lines and each charge
            }
        }
        SCOPED_TRACE(listed.join(", ").toStdString());
        ASSERT_TRUE(net) << "no net amount";
        EXPECT_EQ(fmt2(*net / 100.0), charged) << "the web page's net amount";
        EXPECT_EQ(total, *net) << "the sub-total and the VAT";
    }

    // Every receipt layout's amounts add up to its net amount, the charge.
    // invoiceList: the receipt reprinted from the invoice list.
    void checkReceipts(const QString& charged, bool invoiceList = false) {
        if (!invoiceList) { ASSERT_NO_FATAL_FAILURE(checkWebPage(charged)); }
        QStringList allowances;
        for (const OrderSundries& s : sales->orderResponse.data->orderSundries.value_or(QList<OrderSundries>()))
            if (s.billSundry && s.billSundry->sundryType == QLatin1String("S"))
                allowances << s.billSundryName.value_or(QString()) << s.billSundryNameAr.value_or(QString());
        for (const PrintLayout& l : kLayouts) {
            SCOPED_TRACE(std::to_string(l.printTemplate) + " " + l.language);
            setLayout(l);
            const ReceiptData data = ReceiptData::read(false, invoiceList);
            const QLatin1String language(l.language);
            const ReceiptStrip strip = l.printTemplate == 2       ? receiptTemplate2AmountSectionRows(data, 370)
                                       : language == QLatin1String("EN") ? amountSectionWindowsEnRows(data, 370)
                                                                         : amountSectionReceiptWindowsRows(data, 370);
            printed::expectReceiptAddsUp(strip,
                                         language == QLatin1String("AR") ? printed::ReceiptLabels::arabic()
                                                                         : printed::ReceiptLabels::english(),
                                         allowances, charged);
            if (invoiceList || language == QLatin1String("AR")) continue;
            // Each adjustment prints what the cart panel shows for it, and
            // each sundry the amount the order's amount due holds.
            const OrderInitResponseModel& o = data.order;
            const QList<SummaryRow>& shown = shownWhilePaying;
            const auto shownAs = [&](const char* key) {
                for (const SummaryRow& row : shown)
                    if (row.label == trKey(QString::fromLatin1(key))) return row.value;
                return QString();
            };
            const std::pair<bool, std::pair<const char*, const char*>> rows[] = {
                {o.totalDiscountAmt != 0, {"discount_label", "Discount"}},
                {o.totalCustomerPointAmt != 0, {"points_redeem_label", "Points Redeem"}},
                {o.promoAmount != 0, {"promo_applied_label", "Promo"}},
                {o.couponAmount.value_or(0) != 0, {"coupon_applied_label", "Coupon applied"}},
            };
            // The figure given, or its exact taxable part to the halala:
            // the part before VAT of what it took off the amount due (itself
            // and the VAT on top it took with it). Rows that share their
            // rounding print their parts one rounded up, another down.
            const int adjustments = (o.totalDiscountAmt != 0) + (o.totalCustomerPointAmt != 0) + (o.promoAmount != 0) +
                                    (o.couponAmount.value_or(0) != 0);
            const auto givenOrTaxablePart = [&](double given, double vatTaken, const QString& printedText) {
                const double payable = o.totalPayableAmt.value_or(0);
                const double part =
                    payable > 0 ? (given + vatTaken) * (payable - o.totalTaxAmt.value_or(0)) / payable : given;
                return printedText == fmt2(given) || std::fabs(printedText.toDouble() * 100 - part * 100) < 1.0 - 1e-6 ||
                       printed_receipt::sharesTheDuesHalala(printedText, given, adjustments > 1);
            };
            const std::tuple<const char*, double, double> figures[] = {
                {"Discount", o.totalDiscountAmt, o.discountTax},
                {"Points Redeem", o.totalCustomerPointAmt, o.customerPointTax},
                {"Promo", o.promoAmount, o.promoTax},
                {"Coupon applied", o.couponAmount.value_or(0), o.couponTax.value_or(0)}};
            for (const auto& [label, given, vatTaken] : figures)
                if (given != 0) {
                    EXPECT_TRUE(givenOrTaxablePart(
                        given, vatTaken,
                        printed::amountOf(strip, QString::fromLatin1(label)).value_or(QStringLiteral("none"))))
                        << label << " given " << fmt2(given).toStdString() << " printed "
                        << printed::amountOf(strip, QString::fromLatin1(label)).value_or("none").toStdString();
                }
            for (const auto& [applies, labels] : rows) {
                if (!applies) continue;
                EXPECT_EQ(printed::amountOf(strip, QString::fromLatin1(labels.second)).value_or(QStringLiteral("none")),
                          shownAs(labels.first))
                    << labels.second << " shown: " << [&] {
                           QStringList l;
                           for (const SummaryRow& row : shown) l << row.label + "=" + row.value;
                           return l.join(", ").toStdString();
                       }();
            }
            // Each sundry prints the charge the amount due holds, as the
            // cart panel shows it.
            for (const OrderSundries& sundry : o.orderSundries.value_or(QList<OrderSundries>()))
                if (sundry.billSundry && sundry.billSundry->sundryType == QLatin1String("A")) {
                    QString onScreen;
                    for (const SummaryRow& row : shown)
                        if (row.label == sundry.billSundryName.value_or(QString()) ||
                            row.label == sundry.billSundryNameAr.value_or(QString()))
                            onScreen = row.value;
                    const QString printedCharge =
                        printed::amountOf(strip, sundry.billSundryName.value_or(QString())).value_or("none");
                    EXPECT_EQ(printedCharge, onScreen) << "the charge as the cart panel shows it";
                    EXPECT_EQ(printedCharge, fmt2(sundry.amount.value_or(-1))) << "the charge the amount due holds";
                }
        }
    }

    // The paid receipt (reprinted: its reprint from the invoice list) in
    // each layout, read from the bytes the printer double received: its rows
    // add up to what was charged and its QR is the payment's.
    // invoice, when given: the payment request whose allowances and charges
    // must name the figures each paper prints.
    std::optional<OrderInitResponseModel> paidOrder; // the order as its receipt was last printed
    void checkPaper(const QString& charged, const QString& qr, bool reprinted, const Json* invoice = nullptr) {
        for (const PrintLayout& l : kLayouts) {
            SCOPED_TRACE(std::string(reprinted ? "reprint " : "receipt ") + std::to_string(l.printTemplate) + " " +
                         l.language);
            setLayout(l);
            const QByteArray bytes = reprinted ? printed_receipt::reprint(*sales, *common, *auth)
                                               : printed_receipt::paidReceipt(*sales, *payment, *auth);
            QMap<QString, QString> rows;
            // A reprint prints what its receipt printed: each adjustment's
            // row is judged by the figures of the order as it was paid (the
            // VAT on top each took with it), which the invoice list's order
            // details do not all carry.
            const OrderInitResponseModel& o = *sales->orderResponse.data;
            if (!reprinted) paidOrder = o;
            const bool asPaid = reprinted && paidOrder && paidOrder->orderId == o.orderId;
            ASSERT_NO_FATAL_FAILURE(printed_receipt::expectPaperAddsUp(
                bytes, printed_receipt::expectedOf(asPaid ? *paidOrder : o, charged),
                printed_receipt::amountsFamily(*auth), &rows));
            EXPECT_EQ(printed_receipt::qrOf(bytes), qr);
            if (invoice) expectInvoiceNamesThePaper(*invoice, rows);
            for (const QString& expected : expectedPaperRows) {
                const QString key = expected.section(QLatin1Char('='), 0, 0);
                EXPECT_EQ(rows.value(key, QStringLiteral("none")), expected.section(QLatin1Char('='), 1)) << key.toStdString();
            }
            paperRows = rows;
        }
    }
    // The rows of the last paper checkPaper read, by key.
    QMap<QString, QString> paperRows;
    // The rows every paper must print, as "key=amount".
    QStringList expectedPaperRows;

    // Each charge and allowance of the e-invoice is the row the paper prints
    // for it: a sundry its own row, the Discount allowance what the
    // adjustment rows take off together.
    void expectInvoiceNamesThePaper(const Json& invoice, const QMap<QString, QString>& rows) {
        const auto h = [](const Json& v) {
            return v.is_string() ? qRound64(QString::fromStdString(v.get<std::string>()).toDouble() * 100)
                                 : qRound64(v.get<double>() * 100);
        };
        const auto entry = [&](const char* list, const QString& name) -> std::optional<qint64> {
            for (const Json& e : invoice.value(list, Json::array()))
                if (e.value("billSundryName", Json()) == name.toStdString()) return h(e["amount"]);
            return std::nullopt;
        };
        const QList<OrderSundries> sundries = sales->orderResponse.data->orderSundries.value_or(QList<OrderSundries>());
        for (qsizetype i = 0; i < sundries.size(); ++i) {
            const bool allowance = sundries[i].billSundry && sundries[i].billSundry->sundryType == QLatin1String("S");
            const QString name = sundries[i].billSundryName.value_or(QString());
            const std::optional<qint64> sent = entry(allowance ? "allowancesList" : "chargesList", name);
            ASSERT_TRUE(sent) << name.toStdString() << " is in no entry: " << invoice.dump();
            EXPECT_EQ(*sent, std::llabs(printed_receipt::halalas(rows.value(QStringLiteral("sundry%1").arg(i)))))
                << name.toStdString() << ": the e-invoice's entry against the paper's row";
        }
        qint64 taken = 0;
        for (const char* key : {"Discount", "Points", "Promo", "Coupon"})
            taken += printed_receipt::halalas(rows.value(QString::fromLatin1(key), QStringLiteral("0")));
        EXPECT_EQ(entry("allowancesList", QStringLiteral("Discount")).value_or(0), taken)
            << "the Discount allowance against the adjustment rows";
    }

    // What the backend's day-close report of this counter's open day says:
    // its sales in all, their VAT and its credit notes, in halalas.
    struct DayClose {
        qint64 sales = 0, vat = 0, returns = 0;
    };
    DayClose dayClose() {
        const bool wasOnline = common->isOnline;
        common->isOnline = true;
        const Json body{{"companyCode", auth->companyCode.toStdString()},
                        {"branchCode", auth->branchCode.toStdString()},
                        {"cashierId", auth->cashierId.toStdString()},
                        {"posTerminalId", auth->terminalId.toStdString()}};
        const DioResult reply =
            runTask(DioServices().post(body, QStringLiteral("api/auth/erp/inventory/pos/day-close-report")));
        common->isOnline = wasOnline;
        DayClose out;
        const Json* report = sales_reply::data(reply);
        if (!report || !report->is_object()) {
            ADD_FAILURE() << "no day-close report";
            return out;
        }
        const auto h = [](const Json& v) { return v.is_number() ? qRound64(v.get<double>() * 100) : 0; };
        for (const Json& row : (*report)["saleDetails"])
            if (row["paymentMode"] == "TOT") out.sales = h(row["saleValue"]);
        for (const Json& tax : (*report)["taxDetails"]) out.vat += h(tax["totalTaxAmt"]);
        for (const Json& row : (*report)["saleReturnDetails"]) out.returns += h(row["saleValue"]);
        return out;
    }

    // The cart panel's rows once the adjustments were made, before paying.
    QList<SummaryRow> shownWhilePaying;

    // The cart panel's rows add up as the receipt's do: the taxable amount,
    // less each adjustment's row, with the sundries (an allowance taken off),
    // is the sub-total; the sub-total and the VAT rows are the amount due.
    static void expectPanelAddsUp(const QList<SummaryRow>& rows, const OrderInitResponseModel& o, const QString& due) {
        const auto label = [](const char* key) { return trKey(QString::fromLatin1(key)); };
        QStringList charges, allowances;
        for (const OrderSundries& s : o.orderSundries.value_or(QList<OrderSundries>())) {
            QStringList& names = s.billSundry && s.billSundry->sundryType == QLatin1String("S") ? allowances : charges;
            names << s.billSundryName.value_or(QString()) << s.billSundryNameAr.value_or(QString());
        }
        const auto listed = [&rows] {
            QStringList l;
            for (const SummaryRow& row : rows) l << row.label + "=" + row.value;
            return l.join(", ").toStdString();
        };
        ASSERT_FALSE(rows.isEmpty());
        ASSERT_EQ(rows.first().label, label("taxable_amount_label")) << listed();
        qint64 beforeVat = 0, vat = 0;
        std::optional<qint64> subTotal;
        for (const SummaryRow& row : rows) {
            const qint64 h = qRound64(row.value.toDouble() * 100);
            if (row.label == label("sub_total_label")) subTotal = h;
            else if (row.label == label("taxable_amount_label") || charges.contains(row.label)) beforeVat += h;
            else if (allowances.contains(row.label)) beforeVat -= h;
            else if (row.label == label("discount_label") || row.label == label("promo_applied_label") ||
                     row.label == label("coupon_applied_label") || row.label == label("points_redeem_label"))
                beforeVat -= h;
            else vat += h; // a tax row
        }
        if (subTotal) { EXPECT_EQ(fmt2(beforeVat / 100.0), fmt2(*subTotal / 100.0)) << "the sub-total: " << listed(); }
        EXPECT_EQ(fmt2((beforeVat + vat) / 100.0), due) << "the amount due: " << listed();
    }

    void setLayout(const PrintLayout& l) {
        if (!auth->merchantDetailsModel.setting) auth->merchantDetailsModel.setting = Setting();
        auth->merchantDetailsModel.setting->posPrintTemplate = l.printTemplate;
        auth->merchantDetailsModel.setting->printLanguage = QString::fromLatin1(l.language);
    }

    // The paid order is loaded for return and one plate comes back in cash:
    // the backend books the refund, and every credit note layout adds up to it.
    // The paid order loaded for return as the case's page loads it.
    const QList<OrderItems>& loadForReturn(const TotalCase& c, const QString& orderId) {
        if (c.narrowReturn) runTask(sales->fetchOrderDetails(orderId, true));
        else runTask(sales->fetchOrderDetailsLite(orderId, true));
        static const QList<OrderItems> none;
        if (!sales->hasOrderDetails || !sales->orderResponse.data || !sales->orderResponse.data->orderItemList)
            return none;
        return *sales->orderResponse.data->orderItemList;
    }

    // Saves the refund of the lines picked (index, quantity) in cash and
    // gives what the backend booked for it, in halalas.
    qint64 refund(const QList<std::pair<qsizetype, QString>>& picked) {
        for (const auto& [index, quantity] : picked) {
            sales->toggleReturnLine(int(index));
            sales->setReturnQuantity(int(index), quantity);
        }
        const qsizetype before = backend->requestsTo(QStringLiteral("api/auth/erp/counter/return")).size();
        runTask(sales->saveRefund(false, QStringLiteral("Damaged")));
        const auto posts = backend->requestsTo(QStringLiteral("api/auth/erp/counter/return"));
        if (posts.size() != before + 1) {
            ADD_FAILURE() << "no return was booked: " << refusals(feedback).join("; ").toStdString();
            return -1;
        }
        const Json booked = Json::parse(posts.last().body.toStdString());
        const qint64 vat = qRound64(booked["totalTax"].get<double>() * 100);
        // No return gives back more VAT than is left of what was charged.
        if (chargedVat >= 0) { EXPECT_LE(refundedVat + vat, chargedVat) << booked.dump(); }
        refundedVat += vat;
        return qRound64(booked["taxInclusiveAmount"].get<double>() * 100);
    }

    // The VAT the order was charged, and what its returns gave back of it (halalas).
    qint64 chargedVat = -1;
    qint64 refundedVat = 0;

    // The paid order is loaded for return and one plate comes back in cash:
    // the backend books the refund, and every credit note layout adds up to it.
    // Then the rest comes back: the refunds together are exactly what was
    // charged, to the halala.
    void returnOnePlate(const TotalCase& c, const QString& orderId) {
        refundInCash();
        refundedVat = 0;
        const bool adjusted = c.staffPercent > 0 || c.panelDiscount > 0 || *c.promo || *c.coupon;
        const qint64 charged = qRound64(QString::fromLatin1(c.due).toDouble() * 100);
        if (c.plateParts == QStringList{QStringLiteral("all")}) {
            const QList<OrderItems>& lines = loadForReturn(c, orderId);
            ASSERT_FALSE(lines.isEmpty());
            QList<std::pair<qsizetype, QString>> every;
            for (qsizetype i = 0; i < lines.size(); ++i) every.append({i, lines[i].purchaseCount.value_or(QString())});
            const qint64 back = refund(every);
            EXPECT_EQ(back, charged);
            EXPECT_EQ(refundedVat, chargedVat) << "the VAT given back";
            ASSERT_NO_FATAL_FAILURE(checkCreditNotes(fmt2(back / 100.0), adjusted));
            return;
        }
        // A fuel line goes back whole unless the case gives its parts.
        QStringList parts = c.plateParts;
        if (parts.isEmpty()) parts << QStringLiteral("1");
        qint64 plateBack = 0;
        for (const QString& part : parts) {
            const QList<OrderItems>& lines = loadForReturn(c, orderId);
            qsizetype plate = -1;
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].itemId == QLatin1String("1001")) plate = i;
            ASSERT_GE(plate, 0);
            const bool fuel = c.cart == Cart::Fuel || c.cart == Cart::FuelDialog;
            const QString quantity = fuel && c.plateParts.isEmpty()
                                         ? lines[plate].purchaseCount.value_or(QString())
                                         : part;
            const qint64 back = refund({{plate, quantity}});
            ASSERT_GE(back, 0);
            plateBack += back;
            if (fuel) {
                // Litres whose price holds its VAT go back at what they were
                // charged: the line's taxable part and VAT add up to its total.
                const auto posts = backend->requestsTo(QStringLiteral("api/auth/erp/counter/return"));
                const Json sent = Json::parse(posts.last().body.toStdString());
                const auto h = [](const Json& v) { return qRound64(v.get<double>() * 100); };
                for (const Json& line : sent["returnItems"])
                    EXPECT_EQ(h(line["taxableAmt"]) + h(line["taxAmt"]), h(line["itemTotal"])) << c.what << ", " << part.toStdString();
            }
            ASSERT_TRUE(sales->returnResponse.data && sales->returnResponse.data->totalAmount);
            EXPECT_EQ(fmt2(*sales->returnResponse.data->totalAmount), fmt2(back / 100.0));
            ASSERT_NO_FATAL_FAILURE(checkCreditNotes(fmt2(back / 100.0), adjusted));
        }
        EXPECT_EQ(fmt2(plateBack / 100.0), QString::fromLatin1(c.refund));

        const QList<OrderItems>& rest = loadForReturn(c, orderId);
        ASSERT_FALSE(rest.isEmpty());
        QList<std::pair<qsizetype, QString>> others;
        for (qsizetype i = 0; i < rest.size(); ++i)
            if (rest[i].itemId != QLatin1String("1001")) others.append({i, rest[i].purchaseCount.value_or(QStringLiteral("1"))});
        const qint64 restBack = refund(others);
        EXPECT_EQ(restBack + plateBack, charged);
        EXPECT_EQ(refundedVat, chargedVat) << "the VAT given back";
    }

    // Every credit note layout of the return just saved adds up to the
    // refund; adjusted: something was taken off the order, which goes back
    // as a Discount allowance.
    void checkCreditNotes(const QString& refund, bool adjusted) {
        QStringList charges, chargesAr;
        for (const OrderSundries& s : sales->orderResponse.data->orderSundries.value_or(QList<OrderSundries>()))
            if (s.billSundry && s.billSundry->sundryType == QLatin1String("A")) {
                charges << s.billSundryName.value_or(QString());
                chargesAr << s.billSundryNameAr.value_or(s.billSundryName.value_or(QString()));
            }
        // What was taken off the order goes back in the plate's share, as an
        // allowance row of the credit note.
        QStringList allowances, allowancesAr;
        for (const OrderSundries& s : sales->orderResponse.data->orderSundries.value_or(QList<OrderSundries>()))
            if (s.billSundry && s.billSundry->sundryType == QLatin1String("S")) {
                allowances << s.billSundryName.value_or(QString());
                allowancesAr << s.billSundryNameAr.value_or(s.billSundryName.value_or(QString()));
            }
        if (adjusted) {
            allowances << QStringLiteral("Discount");
            allowancesAr << QString::fromUtf8("مبلغ الخصم");
        }
        for (const PrintLayout& l : kLayouts) {
            SCOPED_TRACE(std::string("credit note ") + std::to_string(l.printTemplate) + " " + l.language);
            setLayout(l);
            const CreditNoteData data = CreditNoteData::read();
            const bool arabicOnly = QLatin1String(l.language) == QLatin1String("AR");
            ReceiptStrip note;
            if (l.printTemplate == 2)
                note = returnReceiptT2Rows(ReceiptData::read(false, false), data.saved,
                                           data.request.items.value_or(QList<Items>()), 370, creditNoteAmounts(data));
            else if (QLatin1String(l.language) == QLatin1String("EN"))
                note = returnReceiptPrintPreviewEnRows(data, 370);
            else
                note = returnReceiptPrintPreviewArRows(data, 370);
            printed::expectCreditNoteAddsUp(
                note, arabicOnly ? printed::CreditNoteLabels::arabic() : printed::CreditNoteLabels::english(),
                arabicOnly ? chargesAr : charges, arabicOnly ? allowancesAr : allowances, refund);
        }
    }

    void adjust(const TotalCase& c) {
        if (c.panelDiscount > 0) sales->calculateDiscount(QStringLiteral("AM"), c.panelDiscount);
        if (c.panelPercent > 0) sales->calculateDiscount(QStringLiteral("PE"), c.panelPercent);
        if (*c.promo) {
            payment->promoCodeController = QString::fromLatin1(c.promo);
            runTask(payment->checkPromo());
        }
        if (*c.coupon) {
            payment->couponCodeController = QString::fromLatin1(c.coupon);
            runTask(payment->checkCoupon());
        }
        if (c.points > 0) {
            // Sara, whose points are worth 25.00, redeems them.
            payment->paymentRequest.counterCustId = QStringLiteral("501");
            payment->paymentRequest.pointsRedeem = true;
            sales->calculateCustomerPoint(c.points);
        }
    }

    // An order taken offline and paid with that discount (an amount "AM" or
    // a percentage "PE" taken off in the payment panel).
    // The plates and the juice of the offline order, priced with their VAT
    // inside; staffPercent: the cashier's discount picked under the charges
    // before the save (0: none).
    struct OfflineCart {
        const char* platePrice = "28";
        const char* plates = "2";
        const char* juicePrice = "12";
        double staffPercent = 0.0;
        // Both returns made offline before the one Sync press that uploads
        // the sale, its payment and the two returns; else a Sync after each.
        bool oneSync = false;
        // The plates and the juice priced with their VAT on top.
        bool vatOnTop = false;
    };
    void offlineOrderPaidWithADiscount(const QString& calcType, double value, const OfflineCart& cart);

    void pay(const TotalCase& c) {
        PaymentRequestModel& r = payment->paymentRequest;
        if (payment->selectedPaymentType == QLatin1String("cash_label")) r.amountReceived = 100.0;
        if (payment->selectedPaymentType == QLatin1String("multiple_label")) {
            payment->selectedPgChargeId = "11";
            r.multiple = true;
            r.amountReceived = *r.amountToBeCollected;
            r.orderPaymentSplit = QList<OrderPaymentSplit>{{QString("BNK"), QString("20.0"), QString("11")}};
        }
        if (payment->selectedPaymentType == QLatin1String("bank_label")) payment->selectedPgChargeId = "11";
        Q_UNUSED(c);
        runTask(payment->payInit());
    }
};

TEST_F(OneTotalTest, WhatIsChargedIsWhatTheQrTheInvoiceAndTheInvoiceListSay) {
    // 28.00 + 12.00, each with its 15 % inside: taxable 34.78 and VAT 5.22.
    // The service charge is 10 % of the taxable amount, 3.48, with its 0.52 of VAT.
    const QList<TotalCase> cases = {
        {"take-out", "take_out_label", false, 0, 0, "", "", "cash_label", "40.00"},
        {"eat-in with the service charge", "eat_in_label", true, 0, 0, "", "", "cash_label", "44.00"},
        {"staff discount by percentage", "take_out_label", false, 10, 0, "", "", "bank_label", "36.00"},
        {"staff discount and an amount off in the payment panel", "eat_in_label", true, 10, 5, "", "",
         "bank_label", "35.00", Cart::Menu, "24.50"},
        {"coupon", "take_out_label", true, 0, 0, "", "CPN10", "cash_label", "40.00", Cart::Menu, "28.00"},
        {"promo", "take_out_label", false, 0, 0, "SUMMER", "", "cash_label", "35.00", Cart::Menu, "24.50"},
        // The plate eat-in: 24.35 before VAT and the service charge 2.44;
        // the half-price promo's 14.00 takes 12.175 of the taxable amount.
        // The due's split (14.62 and 2.19) leaves the rows 12.17 for the
        // promo and the whole 2.44 for the service charge, never 12.18 and
        // 2.45: the e-invoice names the same two figures.
        {"a half-price promo eat-in with the service charge, its split rounding", "eat_in_label", true, 0, 0,
         "HALF", "", "cash_label", "16.81", Cart::Plate},
        {"delivery on credit with a promo", "delivery_label", false, 0, 0, "SUMMER", "", "credit_label",
         "35.00"},
        {"split cash and card", "take_out_label", true, 0, 0, "", "", "multiple_label", "44.00"},
        // The cheese: 3.50 and its 0.53 of VAT on top; the plate returned
        // takes its cheese back with it.
        {"add-on, and the plate returned with it", "take_out_label", false, 0, 0, "", "", "cash_label", "44.03",
         Cart::CheeseOnThePlate, "32.03"},
        // An amount off takes off what was given, cheese or no cheese,
        // where the prices hold their VAT: 44.03 less 10.00.
        {"an amount off an order with an add-on", "take_out_label", false, 0, 10, "", "", "cash_label", "34.03",
         Cart::CheeseOnThePlate},
        // Eat-in: 38.29 before VAT, the service charge 3.83, VAT 6.32: 48.44;
        // less 10.00, the promo's 5.00 and the coupon's 10 % of 43.50, 4.35.
        {"an amount off, a promo and a coupon on an order with an add-on, eat-in with the service charge",
         "eat_in_label", true, 0, 10, "SUMMER", "CPN10", "bank_label", "29.09", Cart::CheeseOnThePlate},
        // 25.00 of points and the promo's 5.00 off 44.03.
        {"points and a promo on an order with an add-on", "take_out_label", false, 0, 0, "SUMMER", "", "cash_label",
         "14.03", Cart::CheeseOnThePlate, nullptr, 25.0},
        // Everything with its VAT on top: 23.50 and 3.52. 10.00 off takes its
        // VAT with it, as it does without the cheese (1.50); the promo takes
        // 5.00 and its 0.75.
        {"an amount off and a promo on goods with their VAT on top and an add-on", "take_out_label", false, 0, 10,
         "SUMMER", "", "cash_label", "9.77", Cart::CheeseOnTheBoxes},
        // City Drop's list: the plate at 23.80 and the juice at 10.20.
        {"delivery to a company at its price list", "delivery_label", false, 0, 0, "", "", "credit_label", "34.00",
         Cart::CompanyPriceList},
        // The plate's 24.35 and its share of the service charge, 2.43: the
        // VAT of the two, 15 % of 26.78, once, as the order reckoned it: 4.02.
        {"return of one line of an order with a service charge", "eat_in_label", true, 0, 0, "", "", "cash_label",
         "44.00", Cart::Menu, "30.80"},
        // Three bolts of 1.02 with 15 % on top: 3.06 and its 0.46 of VAT.
        {"goods with their VAT on top", "take_out_label", false, 0, 0, "", "", "cash_label", "3.52",
         Cart::ThreeBoltsOnTop},
        // 20.00 and its 3.00; the promo takes 5.00 of the 20.00 and a
        // quarter of the VAT with it.
        {"a promo on goods with their VAT on top, on credit to a company", "delivery_label", false, 0, 0, "SUMMER",
         "", "credit_label", "17.25", Cart::TwoBoxesOnTop},
        // 20.00 + service 2.00, VAT 3.30: the coupon takes 10 % of the 20.00
        // and 10 % of the VAT.
        {"a coupon on goods with their VAT on top, eat-in with the service charge", "eat_in_label", true, 0, 0, "",
         "CPN10", "cash_label", "22.97", Cart::TwoBoxesOnTop},
        {"a staff discount on goods with their VAT on top, split cash and card", "take_out_label", false, 10, 0, "",
         "", "multiple_label", "20.70", Cart::TwoBoxesOnTop},
        // A fuel line returned whole refunds what it was charged, never its
        // litres times its price.
        {"fuel, one line returned whole", "take_out_label", false, 0, 0, "", "", "cash_label", "45.57", Cart::Fuel,
         "10.48"},
        // The phone-width return page reads the same order details as a full
        // order: 4.5 L charged 10.48 going back as 1 L then 3.5 L refunds
        // 10.48, and the whole invoice at once refunds all it was charged.
        {"fuel returned by the litre from the phone-width page", "take_out_label", false, 0, 0, "", "", "cash_label",
         "45.57", Cart::Fuel, "10.48", 0.0, true, {"1", "3.5"}},
        // 1.5 L of the 10.48 is charged 3.4933: it refunds 3.49, not a
        // taxable 3.04 and a VAT 0.46 each rounded up to 3.50.
        {"fuel returned by the litre, a part charged below a halala's half", "take_out_label", false, 0, 0, "", "",
         "cash_label", "45.57", Cart::Fuel, "10.48", 0.0, true, {"1.5", "3"}},
        {"fuel, the whole invoice returned from the phone-width page", "take_out_label", false, 0, 0, "", "",
         "cash_label", "45.57", Cart::Fuel, "45.57", 0.0, true, {"all"}},
        // Mandi 42.70 and two laban at 3.85, VAT on top: 50.40 and its 7.56,
        // reckoned once (6.41 and 1.16 apart would be 7.57). The mandi goes
        // back first (49.11), then the laban: 57.96 and 7.56 in all, from
        // either page.
        {"goods with their VAT on top whose lines round up alone, returned in turns", "take_out_label", false, 0, 0,
         "", "", "cash_label", "57.96", Cart::MandiAndLaban, "49.11"},
        {"the same returned from the phone-width page", "take_out_label", false, 0, 0, "", "", "cash_label", "57.96",
         Cart::MandiAndLaban, "49.11", 0.0, true},
        {"the same returned whole", "take_out_label", false, 0, 0, "", "", "cash_label", "57.96",
         Cart::MandiAndLaban, "57.96", 0.0, true, {"all"}},
        // Cheese 62.50 a kg, VAT inside, 0.395 kg (24.6875) and tomatoes
        // 14.60 a kg, VAT on top, 1.245 kg (18.177), one 15 % category:
        // reckoned once, 45.59 (taxable 39.64, VAT 5.95), as the cart said.
        {"weighed goods of one category, VAT inside and on top", "take_out_label", false, 0, 0, "", "", "cash_label",
         "45.59", Cart::WeighedOneCategory, "24.69", 0.0, false, {"0.395"}},
        // 1.245 kg of tomatoes at 14.60, VAT on top: 18.177 is 18.18 and its
        // 2.73 of VAT, 20.91 on the cart as charged (the line alone rounds
        // 20.90355 to 20.90).
        {"weighed goods with their VAT on top", "take_out_label", false, 0, 0, "", "", "cash_label", "20.91",
         Cart::WeighedOnTop},
        // Fuel with its VAT on top: 10.10 typed (4.335 L) and its 1.52, and
        // 7.25 L at 2.18 (15.805, 15.81) and its 2.37: one category,
        // taxable 25.91 and VAT 3.89.
        {"fuel by amount and by the litre, VAT on top", "take_out_label", false, 0, 0, "", "", "cash_label", "29.80",
         Cart::FuelOnTop},
        // Fuel poured by the dialog, sold by the amount typed: the field, the
        // line's row, the Grand Total, the charge and the QR name that amount
        // with its VAT (10.10 with 15 % on top is 11.61: the row said 11.62,
        // the VAT of the litres' 10.10055). A third decimal is refused: an
        // amount is whole halalas (5.285 was shown and 5.28 charged).
        {.what = "fuel typed as an amount, its VAT inside", .orderType = "take_out_label", .paidAs = "cash_label",
         .due = "10.10", .cart = Cart::FuelDialog, .pump = {2.33, "I", "10.10", "10.10"}},
        {.what = "fuel typed as an amount to three decimals, its VAT inside", .orderType = "take_out_label",
         .paidAs = "cash_label", .due = "5.28", .cart = Cart::FuelDialog, .pump = {2.33, "I", "5.285", "5.28"}},
        {.what = "fuel typed as an amount, its VAT on top", .orderType = "take_out_label", .paidAs = "cash_label",
         .due = "11.61", .cart = Cart::FuelDialog, .pump = {2.33, "E", "10.10", "10.10"}},
        {.what = "fuel typed as an amount to three decimals, its VAT on top", .orderType = "take_out_label",
         .paidAs = "cash_label", .due = "18.17", .cart = Cart::FuelDialog, .pump = {2.18, "E", "15.805", "15.80"}},
        {.what = "fuel typed as an amount, its VAT on top, 5 % off in the payment panel", .orderType = "take_out_label",
         .paidAs = "bank_label", .due = "45.85", .cart = Cart::FuelDialog, .panelPercent = 5,
         .pump = {2.33, "E", "41.97", "41.97"}},
        // 23.50 with 3.52 of VAT on top, 5 % off (1.18) and the coupon's 50 %
        // capped at 3.00: 22.21 due, 19.31 and 2.90. The rows take 4.19 off
        // the 23.50 where 4.18 was given: the coupon prints its 3.00 and the
        // discount the halala (the coupon printed 3.01).
        {.what = "5 % off and a coupon capped at 3.00 on goods with their VAT on top and an add-on",
         .orderType = "take_out_label", .coupon = "CPNCAP", .paidAs = "cash_label", .due = "22.21",
         .cart = Cart::CheeseOnTheBoxes, .panelPercent = 5,
         .paperRows = "lines=23.50 Discount=1.19 Coupon=3.00 sub=19.31 tax0=2.90 net=22.21"},
        // Weighed goods of one category eat-in with the service charge, the
        // staff discount and 5 % off: the cheese goes back in three turns,
        // then the tomatoes; every request in whole halalas.
        {.what = "weighed goods with the service charge, a staff discount and 5 % off, returned in three turns",
         .orderType = "eat_in_label", .serviceCharge = true, .staffPercent = 10, .paidAs = "cash_label", .due = "43.31",
         .cart = Cart::WeighedOneCategory, .refund = "23.46", .plateParts = {"0.1", "0.15", "0.145"}, .panelPercent = 5},
        // 165.00 with its VAT inside; 25.00 of points leave 140.00 (18.26 VAT).
        {"loyalty points on a service sale", "take_out_label", false, 0, 0, "", "", "cash_label", "140.00",
         Cart::ServiceSale, nullptr, 25.0},
    };
    for (const TotalCase& c : cases) {
        SCOPED_TRACE(c.what);
        backend->state()["sales_masters"]["billSundries"] = TestBackend::Json::array();
        sales->clearItemsFromCart();
        sales->billSundries.clear();
        // The customer display follows the till from the first line on.
        auth->isPresentationEnabled = true;
        const DayClose dayBefore = dayClose();
        expectedPaperRows = c.paperRows ? QString::fromLatin1(c.paperRows).split(QLatin1Char(' ')) : QStringList();
        ASSERT_NO_FATAL_FAILURE(openCase(c));
        adjust(c);
        shownWhilePaying = summaryRows(*sales, false);
        const QStringList linesWhilePaying = addOnRows(*sales);
        const OrderInitResponseModel& order = *sales->orderResponse.data;
        const double due = payment->paymentRequest.amountToBeCollected.value_or(-1);
        const double vat = vatDue(order);
        EXPECT_EQ(fmt2(due), fmt2(order.totalDisplayAmt));
        for (const bool portrait : {false, true})
            expectPanelAddsUp(summaryRows(*sales, portrait), order, fmt2(due));
        // The VAT is the rate of the taxable amount charged, to the halala.
        EXPECT_LE(std::abs(qRound64((due - vat) * 15) - qRound64(vat * 100)), 1)
            << "taxable " << fmt2(due - vat).toStdString() << " VAT " << fmt2(vat).toStdString();
        // The customer display shows the amount due the till asks, as the
        // till pushed it after the adjustments (the test pushes nothing).
        ASSERT_TRUE(auth->customerOrderModel.customerOrderInitRequestModel);
        EXPECT_EQ(fmt2(auth->customerOrderModel.customerOrderInitRequestModel->amount.value_or(-1)), fmt2(due))
            << "the display's due";
        auth->isPresentationEnabled = false;
        // A sale on credit receives nothing in hand and leaves no balance.
        if (QLatin1String(c.paidAs) == QLatin1String("credit_label")) {
            EXPECT_EQ(fmt2(payment->paymentRequest.amountReceived), fmt2(due));
            EXPECT_EQ(fmt2(payment->paymentRequest.amountBalance.value_or(-1)), "0.00");
        }
        const qsizetype requestsBefore = backend->requests().size();
        ASSERT_NO_FATAL_FAILURE(pay(c));
        ASSERT_TRUE(payment->paymentResponse.data) << refusals(feedback).join("; ").toStdString();
        EXPECT_EQ(fmt2(due), QString::fromLatin1(c.due));
        if (c.points > 0) {
            EXPECT_EQ(fmt2(payment->paymentResponse.data->pointRedeemedAmount.value_or(-1)), fmt2(c.points));
        }
        // Every amount the till sent is in whole halalas, and the payment's
        // e-invoice totals add up to what is charged.
        QStringList faults;
        for (const auto& request : backend->requests())
            if (!request.body.isEmpty() && (request.body.startsWith('{') || request.body.startsWith('[')))
                expectWholeHalalas(Json::parse(request.body.toStdString(), nullptr, false),
                                   request.path.toStdString(), "", faults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        const qsizetype requestsPaid = backend->requests().size();
        const auto paid = backend->requestsTo(QStringLiteral("api/auth/erp/counter/payment/init"));
        ASSERT_FALSE(paid.isEmpty());
        ASSERT_GT(backend->requests().size(), requestsBefore);
        const Json body = Json::parse(paid.last().body.toStdString());
        const auto h = [](const Json& v) {
            return v.is_string() ? qRound64(QString::fromStdString(v.get<std::string>()).toDouble() * 100)
                                 : qRound64(v.get<double>() * 100);
        };
        qint64 sentVat = 0, sentTaxable = 0;
        for (const Json& t : body["taxDetails"]) {
            sentVat += h(t["totalTaxAmount"]);
            sentTaxable += h(t["totalTaxableAmount"]);
        }
        EXPECT_EQ(sentVat, qRound64(vat * 100)) << "the VAT of each category, as charged";
        if (body.contains("taxExclusiveAmount")) {
            EXPECT_EQ(h(body["lineExtensionAmount"]) - h(body["allowanceTotal"]) + h(body["chargeTotal"]),
                      h(body["taxExclusiveAmount"]))
                << body.dump();
            EXPECT_EQ(h(body["taxExclusiveAmount"]) + h(body["totalTax"]), h(body["taxInclusiveAmount"]));
            EXPECT_EQ(h(body["taxInclusiveAmount"]), qRound64(due * 100));
        }
        // Each line goes at the unit price before VAT it is charged, in
        // halalas: its taxable amount over its quantity (a fuel line's
        // litres at the amount typed).
        for (const Json& line : body["orderItemList"]) {
            const double unit = QString::fromStdString(line["itemUnitPrice"].get<std::string>()).toDouble();
            const double count = QString::fromStdString(line["purchaseCount"].get<std::string>()).toDouble();
            EXPECT_LT(std::fabs(unit * 100 - std::round(unit * 100)), 1e-6) << line.dump();
            EXPECT_LE(std::fabs(unit * count - line["taxableAmount"].get<double>()), 0.005 * count + 1e-9)
                << line.dump();
        }
        if (vatDue(order) != 0.0 && order.orderSundries.value_or(QList<OrderSundries>()).isEmpty()) {
            EXPECT_EQ(sentTaxable + sentVat, qRound64(due * 100)) << "the taxable amount charged with its VAT";
        }

        // The backend's e-invoice QR names the total charged and its VAT, and
        // the seller by the display name the till prints offline.
        const auto qr = qrFields(*payment->paymentResponse.data->zakQrStr);
        EXPECT_EQ(qr.value(1), "Falcon Grill - Olaya");
        EXPECT_EQ(qr.value(4), fmt2(due));
        EXPECT_EQ(qr.value(5), fmt2(vat));
        // Its ledger and its invoice list show the same.
        const Json& invoices = backend->state()["paidInvoices"];
        ASSERT_TRUE(invoices.is_array() && !invoices.empty());
        EXPECT_EQ(invoices.back()["total"], fmt2(due).toStdString());
        EXPECT_EQ(invoices.back()["vat"], fmt2(vat).toStdString());
        const DioResult list = runTask(DioServices().post(Json{{"pageSize", 50}, {"pageNumber", 1}},
                                                          "api/auth/erp/counter/get/last/orders-details"));
        const Json* rows = sales_reply::data(list);
        ASSERT_TRUE(rows && rows->is_array());
        bool listed = false;
        for (const Json& row : *rows)
            if (row["orderId"] == order.orderId->toStdString()) {
                listed = true;
                EXPECT_EQ(fmt2(row["payableAmount"].get<double>()), fmt2(due));
            }
        EXPECT_TRUE(listed);
        ASSERT_NO_FATAL_FAILURE(checkReceipts(fmt2(due)));
        const QString qrText = *payment->paymentResponse.data->zakQrStr;
        ASSERT_NO_FATAL_FAILURE(checkPaper(fmt2(due), qrText, false, &body));
        // Reprinted from the invoice list, the receipt adds up to what was
        // charged as well.
        const QString orderId = *order.orderId;
        runTask(sales->pendingItemClick(orderId, true));
        ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->orderId == orderId);
        // Reopened, the cart panel names the figures it named while paying.
        const auto figures = [](const QList<SummaryRow>& rows) {
            QStringList out;
            for (const SummaryRow& row : rows) out << row.label + QStringLiteral(" ") + row.value;
            return out;
        };
        EXPECT_EQ(figures(summaryRows(*sales, false)), figures(shownWhilePaying));
        // Its lines show their add-ons as the cart showed them.
        EXPECT_EQ(addOnRows(*sales), linesWhilePaying);
        ASSERT_NO_FATAL_FAILURE(checkReceipts(fmt2(due), true));
        ASSERT_NO_FATAL_FAILURE(checkPaper(fmt2(due), qrText, true));
        chargedVat = qRound64(vat * 100);
        if (c.refund) { ASSERT_NO_FATAL_FAILURE(returnOnePlate(c, orderId)); }
        // The returns' requests send whole halalas too.
        faults.clear();
        const auto requests = backend->requests();
        for (qsizetype i = requestsPaid; i < requests.size(); ++i)
            if (!requests[i].body.isEmpty() && (requests[i].body.startsWith('{') || requests[i].body.startsWith('[')))
                expectWholeHalalas(Json::parse(requests[i].body.toStdString(), nullptr, false),
                                   requests[i].path.toStdString(), "", faults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        // The backend's day-close report counts the sale at what was
        // charged, with its VAT, and the credit notes at what they refunded
        // (every line of a returned order comes back: all it was charged).
        const DayClose dayAfter = dayClose();
        EXPECT_EQ(dayAfter.sales - dayBefore.sales, qRound64(due * 100)) << "the day's sales";
        EXPECT_EQ(dayAfter.vat - dayBefore.vat, qRound64(vat * 100)) << "the day's VAT";
        EXPECT_EQ(dayAfter.returns - dayBefore.returns, c.refund ? qRound64(due * 100) : 0) << "the day's returns";
        Registry::instance().remove<PaymentController>();
        payment = nullptr;
    }
}

// An order taken offline and paid with an amount off in the payment panel:
// what the till charged is what its own QR names, what a reprint from the
// invoice list prints and received, what the invoice list lists, what its
// returns refund in all (one plate first, then the rest, each credit note
// adding up to its refund) and what the upload tells the backend it was paid.
TEST_F(OneTotalTest, AnOfflineOrderPaidWithADiscountIsReprintedRefundedAndUploadedAsCharged) {
    offlineOrderPaidWithADiscount(QStringLiteral("AM"), 5, OfflineCart{});
}

// The same with the cashier's 10 % off the order with its service charge:
// the service charge goes back with its VAT, as online.
TEST_F(OneTotalTest, AnOfflineOrderWithAServiceChargeAndAStaffDiscountIsRefundedAsCharged) {
    offlineOrderPaidWithADiscount(QStringLiteral("PE"), 10, OfflineCart{});
}

// And with the cashier's 12 % picked under the charges before the save, on
// plates whose VAT, reckoned per returned part, would fall a halala short:
// the order's VAT is reckoned once on its taxable amount, the service charge
// and the discount inside it, and so is what its returns give back in all.
TEST_F(OneTotalTest, AnOfflineOrderWithAStaffDiscountPickedUnderTheChargesIsRefundedAsCharged) {
    offlineOrderPaidWithADiscount(QString(), 0, {"17.75", "2", "15.5", 12});
}

// Two returns of one invoice made offline, then one Sync: the backend holds
// both, and its day-close report counts both, with no second press.
TEST_F(OneTotalTest, TwoOfflineReturnsOfAnInvoiceGoUpWithOneSync) {
    offlineOrderPaidWithADiscount(QString(), 0, {"28", "2", "35.5", 12, true});
}

// Goods with their VAT on top whose lines' VAT rounds up alone (two plates
// of 21.35, 6.405, and a juice of 7.70, 1.155), with the service charge:
// the invoice reckons its VAT once, and a plate and then the rest, each
// returned offline and uploaded by a Sync, give back its charge and its
// VAT, not a halala more.
TEST_F(OneTotalTest, AnOfflineOrderOfGoodsWithTheirVatOnTopGivesBackItsChargeAndItsVat) {
    offlineOrderPaidWithADiscount(QString(), 0, {"21.35", "2", "7.70", 0, false, true});
}

void OneTotalTest::offlineOrderPaidWithADiscount(const QString& calcType, double value, const OfflineCart& cart) {
    billServiceCharge();
    runTask(sales->fetchBillSundryList());
    ASSERT_FALSE(sales->billSundries.isEmpty());
    const DayClose dayBefore = dayClose();
    // Offline as the cashier chooses it: the backend, which answers here,
    // must not turn the till online through its probe while a case runs.
    common->setOfflineChosen(true);
    common->isOnline = false;
    common->clock = [] { return QDateTime::currentDateTime(); };
    sales->selectedOrderType = QStringLiteral("take_out_label");
    // Two plates, so that one comes back first and the other with the juice.
    if (cart.vatOnTop)
        sales->cartItems << cartLine("1001", "Grill plate", cart.platePrice, cart.plates)
                         << cartLine("2001", "Juice", cart.juicePrice, "1");
    else
        sales->cartItems << pricedWithVat("1001", "Grill plate", cart.platePrice, cart.plates)
                         << pricedWithVat("2001", "Juice", cart.juicePrice, "1");
    if (cart.staffPercent > 0) pickStaffDiscount(cart.staffPercent);
    sales->calculateTotalnew();
    runTask(sales->intOrder(
        [this](bool ok, QString) { sales->orderRequest.orderStatus = ok ? "SAVEORDER" : "INITORDER"; }));
    ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->displayOrderId);
    ASSERT_EQ(sales->orderResponse.data->isOnlineOrder, std::optional<bool>(false));
    const QString invoice = *sales->orderResponse.data->displayOrderId;
    // The order number and the date its receipt prints.
    const OptText token = sales->orderResponse.data->tokenNo, added = sales->orderResponse.data->addDate;
    const double payable = sales->orderResponse.data->totalPayableAmt.value_or(0);
    sales->orderRequest.orderStatus = "PAYORDER";
    payment = new RecordingPayment();
    ASSERT_EQ(Registry::instance().put<PaymentController>(payment), payment);
    runTask(payment->paymentinitialisation());
    QCoreApplication::processEvents();
    payment->selectedPaymentType = QStringLiteral("cash_label");
    PaymentRequestModel& r = payment->paymentRequest;
    r.amountToBeCollected = sales->orderResponse.data->totalDisplayAmt;
    auth->isPresentationEnabled = true;
    sales->showPrsentaion();
    if (value > 0) sales->calculateDiscount(calcType, value);
    shownWhilePaying = summaryRows(*sales, false);
    const QString due = fmt2(r.amountToBeCollected.value_or(-1));
    // The customer display shows what the till asks, after the discount too.
    ASSERT_TRUE(auth->customerOrderModel.customerOrderInitRequestModel);
    EXPECT_EQ(fmt2(auth->customerOrderModel.customerOrderInitRequestModel->amount.value_or(-1)), due)
        << "the display's due";
    auth->isPresentationEnabled = false;
    const QString vat = fmt2(vatDue(*sales->orderResponse.data));
    if (value > 0) { ASSERT_LT(due.toDouble(), payable); }
    r.amountReceived = 100.0;
    runTask(payment->payInit());
    ASSERT_TRUE(payment->paymentResponse.data) << refusals(feedback).join("; ").toStdString();
    const auto qr = qrFields(*payment->paymentResponse.data->zakQrStr);
    EXPECT_EQ(qr.value(4), due);
    EXPECT_EQ(qr.value(5), vat);
    ASSERT_NO_FATAL_FAILURE(checkReceipts(due));
    const QString qrText = *payment->paymentResponse.data->zakQrStr;
    ASSERT_NO_FATAL_FAILURE(checkPaper(due, qrText, false));
    const QMap<QString, QString> receiptRows = paperRows;

    // The invoice list lists the order at what was charged, and its reprint
    // prints that amount as its net amount and as paid, with what was handed
    // over and the change as the receipt printed them.
    runTask(sales->generateInvoiceListOffline());
    bool listed = false;
    for (const InvoiceListModel& row : sales->invoices)
        if (row.orderNo == invoice) {
            listed = true;
            EXPECT_EQ(fmt2(row.payableAmount.value_or(-1)), due);
        }
    EXPECT_TRUE(listed);
    runTask(sales->pendingItemClick(invoice, true));
    ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->displayOrderId == invoice);
    ASSERT_NO_FATAL_FAILURE(checkReceipts(due, true));
    ASSERT_NO_FATAL_FAILURE(checkPaper(due, qrText, true));
    for (const PrintLayout& l : kLayouts) {
        SCOPED_TRACE(std::string("reprint payment ") + std::to_string(l.printTemplate) + " " + l.language);
        setLayout(l);
        const ReceiptData data = ReceiptData::read(false, true);
        const bool arabic = QLatin1String(l.language) == QLatin1String("AR");
        const ReceiptStrip strip = l.printTemplate == 2
                                       ? receiptTemplate2PaymentSectionRows(data, 370)
                                       : (QLatin1String(l.language) == QLatin1String("EN")
                                              ? paymentSectionReceiptRows(data, 370)
                                              : paymentSectionArabicRows(data, 370));
        SCOPED_TRACE(strip.texts().join(QLatin1Char('\n')).toStdString());
        // The English template-1 strip prints plain numbers after labels with a colon.
        const bool plainEnglish = l.printTemplate == 1 && QLatin1String(l.language) == QLatin1String("EN");
        const QString received = plainEnglish ? QStringLiteral("Received Total:")
                                 : arabic     ? QString::fromUtf8("إجمالي المدفوع")
                                              : QStringLiteral("Received Total");
        const QString balance = plainEnglish ? QStringLiteral("Balance:")
                                : arabic     ? QString::fromUtf8("الرصيد")
                                             : QStringLiteral("Balance");
        // As the receipt printed them: the 100.00 handed over and the change.
        EXPECT_EQ(fmt2(printedNumber(strip, received)), "100.00");
        EXPECT_EQ(fmt2(printedNumber(strip, balance)), fmt2(100.0 - due.toDouble()));
    }

    // One plate comes back; the till goes online and uploads what it holds;
    // offline again, the other plate comes back with the juice. Each credit
    // note adds up to its refund, and the two refunds are what was charged.
    refundInCash();
    QTemporaryDir folders;
    OfflineUploadSettings& upload = offlineUploadSettings(*common);
    upload.supportFolder = [&] { return folders.filePath(QStringLiteral("support")); };
    upload.documentsFolder = [&] { return folders.path(); };
    upload.fallbackDelay = std::chrono::milliseconds(10);
    const auto sync = [&] {
        common->setOfflineChosen(false);
        common->isOnline = true;
        // A press waits out its upload's results; the next finds nothing due.
        for (int press = 0; press < (cart.oneSync ? 1 : 3); ++press) {
            common->isSyncing = false;
            runTask(common->generateJsonforTble());
            runTask(generateSyncJson(*common));
        }
        common->setOfflineChosen(true);
        common->isOnline = false;
    };
    QStringList returnIds;
    qint64 refunded = 0, refundedTax = 0;
    for (const bool rest : {false, true}) {
        SCOPED_TRACE(rest ? "the rest, after the upload" : "one plate");
        // The rest comes back a second later at least, as at a counter: an
        // offline credit note is named by its second and a running number
        // that starts again once the notes before it went up.
        if (rest) sales->clock = [] { return QDateTime::currentDateTime().addSecs(1); };
        ASSERT_TRUE(runTask(sales->findReturnInvoiceOffline(invoice, false)));
        const QList<OrderItems>& lines = *sales->orderResponse.data->orderItemList;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const bool plate = lines[i].itemName == QLatin1String("Grill plate");
            if (!rest && !plate) continue;
            sales->toggleReturnLine(int(i));
            sales->setReturnQuantity(int(i), QStringLiteral("1"));
        }
        runTask(sales->saveRefund(false, QStringLiteral("Damaged")));
        ASSERT_TRUE(sales->returnResponse.data && sales->returnResponse.data->totalAmount)
            << refusals(feedback).join("; ").toStdString();
        const QString refund = fmt2(*sales->returnResponse.data->totalAmount);
        ASSERT_NO_FATAL_FAILURE(checkCreditNotes(refund, value > 0));
        refunded += qRound64(refund.toDouble() * 100);
        refundedTax += qRound64(sales->returnRequest.totalTax.value_or(0) * 100);
        // No return gives back more VAT than is left of what was charged.
        EXPECT_LE(refundedTax, qRound64(vat.toDouble() * 100));
        returnIds << sales->returnResponse.data->returnId.value_or(QString());
        if (cart.oneSync && !rest) continue;
        sync();
        // The synced payment's own record is gone: the stored order tells
        // what it was charged.
        if (!rest) { EXPECT_TRUE(stored<PaymentRequestModel>("pay-init-box" + auth->userId).isEmpty()); }
    }
    EXPECT_EQ(refunded, qRound64(due.toDouble() * 100));
    EXPECT_EQ(refundedTax, qRound64(vat.toDouble() * 100)) << "the VAT given back";
    sales->clock = nullptr;
    // Every credit note reached the backend, once, and none waits on the till.
    QStringList backendReturns;
    for (const Json& key : sync_double::syncState(*backend)["storedKeys"]["RETURN"])
        backendReturns << QString::fromStdString(key.get<std::string>()).remove(QStringLiteral("return:"));
    EXPECT_EQ(backendReturns, returnIds);
    // The till lets a record go once the results come back, which may be
    // after the press's upload has ended.
    EXPECT_TRUE(waitUntil([&] { return stored<ReturnRequestModel>("returnrequest" + auth->userId).isEmpty(); }));
    if (cart.oneSync) { EXPECT_EQ(backend->requestsTo(QStringLiteral("sync/v1/offline/init")).size(), 1); }

    // Its payment went up: reprinted from the invoice list, online from the
    // backend's details and offline from the till's own record, it prints
    // what its receipt printed, QR included.
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "reprinted online after the upload" : "reprinted offline after the upload");
        common->setOfflineChosen(!online);
        common->isOnline = online;
        if (!online) {
            runTask(sales->generateInvoiceListOffline());
            bool listed = false;
            for (const InvoiceListModel& row : sales->invoices) listed = listed || row.orderNo == invoice;
            if (!listed) continue;
        }
        runTask(sales->pendingItemClick(invoice, true));
        ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->displayOrderId == invoice);
        ASSERT_TRUE(sales->orderResponse.data->paymentDetails);
        EXPECT_EQ(sales->orderResponse.data->paymentDetails->zakQrStr.value_or(QString()), qrText);
        EXPECT_EQ(sales->orderResponse.data->tokenNo.value_or(QString()).toStdString(),
                  token.value_or(QString()).toStdString());
        EXPECT_EQ(sales->orderResponse.data->addDate.value_or(QString()).toStdString(),
                  added.value_or(QString()).toStdString());
        ASSERT_NO_FATAL_FAILURE(checkPaper(due, qrText, true));
    }
    common->setOfflineChosen(true);
    common->isOnline = false;

    // The upload told the backend the order was paid what was charged, with
    // the VAT of its QR, and refunded no more.
    const auto uploads = backend->requestsTo(QStringLiteral("sync/v1/offline/init"));
    ASSERT_FALSE(uploads.isEmpty());
    const Json& invoices = backend->state()["paidInvoices"];
    bool booked = false;
    for (const Json& paid : invoices)
        if (paid["displayOrderId"] == invoice.toStdString()) {
            booked = true;
            EXPECT_EQ(fmt2(paid["total"].get<double>()), due);
            EXPECT_EQ(fmt2(paid["vat"].get<double>()), vat);
        }
    EXPECT_TRUE(booked);
    qint64 uploadedRefunds = 0;
    QStringList faults;
    const auto h = [](const Json& v) {
        return v.is_string() ? qRound64(QString::fromStdString(v.get<std::string>()).toDouble() * 100)
                             : v.is_number() ? qRound64(v.get<double>() * 100) : 0;
    };
    bool paymentUploaded = false;
    for (const auto& upload : uploads)
        for (const auto& part : sync_double::parseForm(upload)) {
            const Json records = Json::parse(part.content.toStdString(), nullptr, false);
            // Every amount the upload sends is in whole halalas.
            expectWholeHalalas(records, (part.fileName.isEmpty() ? QString::fromUtf8(part.name) : part.fileName).toStdString(),
                               "", faults);
            if (part.fileName == QLatin1String("returns.json"))
                for (const Json& ret : records) uploadedRefunds += qRound64(ret["taxInclusiveAmount"].get<double>() * 100);
            // The payment's e-invoice totals add up to what was charged.
            if (part.fileName == QLatin1String("payments.json"))
                for (const Json& paid : records) {
                    if (paid["displayOrderId"] != invoice.toStdString()) continue;
                    paymentUploaded = true;
                    EXPECT_EQ(h(paid["lineExtensionAmount"]) - h(paid["allowanceTotal"]) + h(paid["chargeTotal"]),
                              h(paid["taxExclusiveAmount"]))
                        << paid.dump();
                    EXPECT_EQ(h(paid["taxExclusiveAmount"]) + h(paid["totalTax"]), h(paid["taxInclusiveAmount"]));
                    EXPECT_EQ(h(paid["taxInclusiveAmount"]), qRound64(due.toDouble() * 100));
                    // Its allowances and charges name what the receipt printed.
                    expectInvoiceNamesThePaper(paid, receiptRows);
                }
        }
    EXPECT_TRUE(paymentUploaded);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_EQ(uploadedRefunds, refunded);
    // The backend's day-close report counts the synced sale and its synced
    // returns at what the till charged and refunded.
    const DayClose dayAfter = dayClose();
    EXPECT_EQ(dayAfter.sales - dayBefore.sales, qRound64(due.toDouble() * 100)) << "the day's sales";
    EXPECT_EQ(dayAfter.vat - dayBefore.vat, qRound64(vat.toDouble() * 100)) << "the day's VAT";
    EXPECT_EQ(dayAfter.returns - dayBefore.returns, refunded) << "the day's returns";
    Registry::instance().remove<PaymentController>();
    payment = nullptr;
}

} // namespace

// ----------------------------------------------------------------------------
// Every adjustment, one after the other and taken off again, on goods with
// their VAT on top and inside, an add-on, points and the service charge:
// at every step the till's amount due, the order's money, the customer
// display's push and the VAT charged agree; paid with them all, every amount
// sent has two decimals, the e-invoice totals add up, and the backend's QR
// and ledger name what the till charged.

#include "modules/sales/controllers/order_money_of.h"
#include "modules/sales/controllers/order_money_rows.h"

namespace {

struct AdjustedCart {
    const char* what;
    Cart cart;
    bool serviceCharge;
};

class OneTotalStepsTest : public OneTotalTest {
protected:
    // A case's cart saved and opened to be paid in cash, nothing kept from
    // the case before, the customer display following the till.
    void openCart(const char* what, Cart cart, bool serviceCharge, double staffPercent = 0) {
        backend->state()["sales_masters"]["billSundries"] = TestBackend::Json::array();
        sales->clearItemsFromCart();
        sales->billSundries.clear();
        backend->clearLog();
        const TotalCase c{what, serviceCharge ? "eat_in_label" : "take_out_label", serviceCharge, staffPercent, 0, "", "",
                          "cash_label", "", cart};
        ASSERT_NO_FATAL_FAILURE(openCase(c));
        auth->isPresentationEnabled = true;
        sales->showPrsentaion();
    }

    // The till, the order's money and the display agree on the amount due.
    void expectOneDue(const std::string& step) {
        SCOPED_TRACE(step);
        const OrderInitResponseModel& order = *sales->orderResponse.data;
        const order_money::OrderMoney money = orderMoneyOf(order);
        const QString due = fmt2(payment->paymentRequest.amountToBeCollected.value_or(-1));
        EXPECT_EQ(fmt2(order.totalDisplayAmt), due);
        EXPECT_EQ(fmt2(amountOf(money.due)), due);
        ASSERT_TRUE(auth->customerOrderModel.customerOrderInitRequestModel);
        EXPECT_EQ(fmt2(auth->customerOrderModel.customerOrderInitRequestModel->amount.value_or(-1)), due)
            << "the display's due";
        EXPECT_EQ(fmt2(vatDue(order)), fmt2(amountOf(money.dueVat)));
        EXPECT_EQ(money.dueTaxable + money.dueVat, money.due);
        EXPECT_EQ(money.linesTaxable - money.invoiceAllowances + money.invoiceCharges, money.dueTaxable);
        // The VAT is the rate of the taxable amount charged, to the halala.
        EXPECT_LE(std::llabs(money.dueTaxable * 15 - money.dueVat * 100), 100 + 15 * 1)
            << "taxable " << money.dueTaxable << " VAT " << money.dueVat;
        // The cart panel's rows add up to the amount due.
        for (const bool portrait : {false, true}) expectPanelAddsUp(summaryRows(*sales, portrait), order, due);
        const OrderMoneyRows rows = shownMoneyRows(order, order.totalDisplayAmt);
        double sundries = 0;
        for (double s : rows.sundries) sundries += s;
        EXPECT_EQ(fmt2(rows.lines + sundries - rows.discount - rows.points - rows.promo - rows.coupon), fmt2(rows.taxable));
        EXPECT_EQ(fmt2(rows.taxable + rows.vat), due);
    }
};

TEST_F(OneTotalStepsTest, EveryAdjustmentAndItsRemovalKeepsOneAmountDueEverywhere) {
    const AdjustedCart carts[] = {
        {"two boxes with their VAT on top, eat-in with the service charge", Cart::TwoBoxesOnTop, true},
        {"three bolts with their VAT on top", Cart::ThreeBoltsOnTop, false},
        {"a service sale with its VAT inside", Cart::ServiceSale, false},
        {"a plate with an add-on whose VAT is on top", Cart::CheeseOnThePlate, false},
        {"the menu with the service charge", Cart::Menu, true},
    };
    for (const AdjustedCart& cart : carts) {
        SCOPED_TRACE(cart.what);
        ASSERT_NO_FATAL_FAILURE(openCart(cart.what, cart.cart, cart.serviceCharge));
        ASSERT_NO_FATAL_FAILURE(expectOneDue("opened"));

        // Each adjustment as the payment panel's action applies it; the
        // display is not pushed by the test, only by the till.
        sales->calculateDiscount(QStringLiteral("AM"), 2.0);
        ASSERT_NO_FATAL_FAILURE(expectOneDue("an amount off in the payment panel"));
        payment->promoCodeController = QStringLiteral("SUMMER");
        runTask(payment->checkPromo());
        ASSERT_NO_FATAL_FAILURE(expectOneDue("a promo code"));
        payment->couponCodeController = QStringLiteral("CPN10");
        runTask(payment->checkCoupon());
        ASSERT_NO_FATAL_FAILURE(expectOneDue("a coupon"));
        revokeSummaryRow(*sales, SummaryRow::Revoke::Discount);
        ASSERT_NO_FATAL_FAILURE(expectOneDue("the discount taken off"));
        revokeSummaryRow(*sales, SummaryRow::Revoke::Coupon);
        ASSERT_NO_FATAL_FAILURE(expectOneDue("the coupon taken off"));
        sales->calculateDiscount(QStringLiteral("PE"), 10.0);
        ASSERT_NO_FATAL_FAILURE(expectOneDue("a percentage off"));
        // Sara redeems her points, worth 25.00, as far as the order leaves room.
        payment->paymentRequest.counterCustId = QStringLiteral("501");
        payment->paymentRequest.pointsRedeem = true;
        sales->calculateCustomerPoint(25.0);
        ASSERT_NO_FATAL_FAILURE(expectOneDue("points"));
        auth->isPresentationEnabled = false;

        // Paid with what is left on: the promo, the points and the 10 %.
        const OrderInitResponseModel& order = *sales->orderResponse.data;
        const double due = payment->paymentRequest.amountToBeCollected.value_or(-1);
        const double vat = vatDue(order);
        payment->paymentRequest.amountReceived = std::ceil(due);
        runTask(payment->payInit());
        ASSERT_TRUE(payment->paymentResponse.data) << refusals(feedback).join("; ").toStdString();
        QStringList faults;
        for (const auto& request : backend->requests())
            if (!request.body.isEmpty() && (request.body.startsWith('{') || request.body.startsWith('[')))
                expectWholeHalalas(Json::parse(request.body.toStdString(), nullptr, false),
                                   request.path.toStdString(), "", faults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        const auto paid = backend->requestsTo(QStringLiteral("api/auth/erp/counter/payment/init"));
        ASSERT_FALSE(paid.isEmpty());
        const Json body = Json::parse(paid.last().body.toStdString());
        const auto h = [](const Json& v) {
            return v.is_string() ? qRound64(QString::fromStdString(v.get<std::string>()).toDouble() * 100)
                                 : qRound64(v.get<double>() * 100);
        };
        EXPECT_EQ(h(body["lineExtensionAmount"]) - h(body["allowanceTotal"]) + h(body["chargeTotal"]),
                  h(body["taxExclusiveAmount"]))
            << body.dump();
        EXPECT_EQ(h(body["taxExclusiveAmount"]) + h(body["totalTax"]), h(body["taxInclusiveAmount"]));
        EXPECT_EQ(h(body["taxInclusiveAmount"]), qRound64(due * 100));
        qint64 sentVat = 0;
        for (const Json& t : body["taxDetails"]) sentVat += h(t["totalTaxAmount"]);
        EXPECT_EQ(sentVat, qRound64(vat * 100));
        // The backend reckons the same order and adjustments by the same rule.
        const auto qr = qrFields(*payment->paymentResponse.data->zakQrStr);
        EXPECT_EQ(qr.value(4), fmt2(due));
        EXPECT_EQ(qr.value(5), fmt2(vat));
        const Json& invoices = backend->state()["paidInvoices"];
        ASSERT_TRUE(invoices.is_array() && !invoices.empty());
        EXPECT_EQ(invoices.back()["total"], fmt2(due).toStdString());
        Registry::instance().remove<PaymentController>();
        payment = nullptr;
    }
}

} // namespace

// ----------------------------------------------------------------------------
// Whatever order the cashier applies them in, loyalty points, an amount off
// in the payment panel, a promo code and a coupon leave one amount due: the
// till's, the customer display's, the backend's QR and ledger, and the points
// the backend says were redeemed are the points the till took off.

namespace {

struct AppliedInTurn {
    const char* what;
    Cart cart;
    bool serviceCharge;
    double staffPercent; // the cashier's discount picked under "add charges" before saving; 0 none
    const char* turns;   // in the order applied: P points, D 10.00 off in the panel, R the promo (5.00), H the 50 % promo,
                         // C the 10 % coupon; h and c take the promo and the coupon off in the cart panel
    const char* due;     // what is charged
    const char* points;  // the points redeemed
};

class AdjustmentTurnsTest : public OneTotalStepsTest {
protected:
    // Sara, found by her number in the customer dialog, redeems her points.
    void redeemPoints() {
        payment->prepareCustomerDialog();
        payment->customerMobileController = QStringLiteral("0501234567");
        payment->searchLoyaltyCustomer();
        ASSERT_TRUE(waitUntil([&] { return !payment->customerListResponse.isLoading; }));
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        payment->customerDetails.usePoints = true;
        ASSERT_TRUE(payment->selectCustomer());
    }

    void applyInTurn(const char* turns) {
        for (const char* t = turns; *t; ++t) {
            switch (*t) {
            case 'P': ASSERT_NO_FATAL_FAILURE(redeemPoints()); break;
            case 'D':
                payment->paymentRequest.discountCalcType = QStringLiteral("AM");
                sales->calculateDiscount(QStringLiteral("AM"), 10.0);
                break;
            case 'R':
            case 'H':
                payment->promoCodeController = QString::fromLatin1(*t == 'R' ? "SUMMER" : "HALF");
                runTask(payment->checkPromo());
                break;
            case 'C':
                payment->couponCodeController = QStringLiteral("CPN10");
                runTask(payment->checkCoupon());
                break;
            case 'h': revokeSummaryRow(*sales, SummaryRow::Revoke::Promo); break;
            case 'c': revokeSummaryRow(*sales, SummaryRow::Revoke::Coupon); break;
            }
            ASSERT_NO_FATAL_FAILURE(expectOneDue(std::string("after ") + *t));
        }
    }
};

TEST_F(AdjustmentTurnsTest, PointsAndDiscountsInAnyOrderChargeWhatTheBackendBooks) {
    // The menu: 40.00 with its VAT inside (payable 44.00 with the service
    // charge); the plate with its cheese: 43.50 and 0.53 of VAT on top.
    // Sara's points are worth 25.00.
    const AppliedInTurn cases[] = {
        {"points, then an amount off", Cart::Menu, false, 0, "PD", "5.00", "25.00"},
        {"an amount off, then points", Cart::Menu, false, 0, "DP", "5.00", "25.00"},
        // The promo takes its half; the points fill what it leaves.
        {"points, then the half-price promo", Cart::Menu, true, 0, "PH", "4.00", "20.00"},
        {"the half-price promo, then points", Cart::Menu, true, 0, "HP", "4.00", "20.00"},
        {"points, the half-price promo, then the promo taken off", Cart::Menu, true, 0, "PHh", "19.00", "25.00"},
        // Taken off again, the promo leaves room the points fill up to the balance.
        {"the half-price promo, points, then the promo taken off", Cart::Menu, true, 0, "HPh", "19.00", "25.00"},
        {"points, an amount off, the promo, the coupon", Cart::Menu, true, 0, "PDRC", "4.00", "21.00"},
        {"the coupon, the promo, points, an amount off, the coupon taken off", Cart::Menu, true, 0, "CRPDc",
         "8.00", "25.00"},
        {"points, then the coupon, with the staff's 10 %", Cart::Menu, false, 10, "PC", "7.00", "25.00"},
        // The cheese's VAT on top is in the plate's category, whose prices
        // hold their VAT: what is taken off is what was given, as without
        // the cheese (44.03 less 35.00; less 10.00, 4.35 and 25.00).
        {"points then an amount off, the cheese's VAT on top", Cart::CheeseOnThePlate, false, 0, "PD", "9.03",
         "25.00"},
        {"an amount off, the coupon, then points, the cheese's VAT on top", Cart::CheeseOnThePlate, false, 0, "DCP",
         "4.68", "25.00"},
    };
    for (const AppliedInTurn& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openCart(c.what, c.cart, c.serviceCharge, c.staffPercent));
        ASSERT_NO_FATAL_FAILURE(applyInTurn(c.turns));
        auth->isPresentationEnabled = false;

        const OrderInitResponseModel& order = *sales->orderResponse.data;
        const double due = payment->paymentRequest.amountToBeCollected.value_or(-1);
        const double vat = vatDue(order);
        EXPECT_EQ(fmt2(due), QString::fromLatin1(c.due));
        EXPECT_EQ(fmt2(order.totalCustomerPointAmt), QString::fromLatin1(c.points));
        payment->paymentRequest.amountReceived = std::ceil(due) + 1.0;
        runTask(payment->payInit());
        ASSERT_TRUE(payment->paymentResponse.data) << refusals(feedback).join("; ").toStdString();
        const auto qr = qrFields(*payment->paymentResponse.data->zakQrStr);
        EXPECT_EQ(qr.value(4), fmt2(due));
        EXPECT_EQ(qr.value(5), fmt2(vat));
        EXPECT_EQ(fmt2(payment->paymentResponse.data->pointRedeemedAmount.value_or(-1)), fmt2(order.totalCustomerPointAmt));
        const Json& invoices = backend->state()["paidInvoices"];
        ASSERT_TRUE(invoices.is_array() && !invoices.empty());
        EXPECT_EQ(invoices.back()["total"], fmt2(due).toStdString());
        EXPECT_EQ(invoices.back()["vat"], fmt2(vat).toStdString());
        Registry::instance().remove<PaymentController>();
        payment = nullptr;
    }
}

} // namespace

namespace {

// Points and a half-price promo on the plate alone, eat-in: each takes 14.00,
// whose exact taxable part is 12.175. The two rows share the 24.35 they took
// (12.18 and 12.17); neither rounding lands on the service charge, which
// prints the 2.44 the amount due holds, on the pay panel and on paper alike.
TEST_F(AdjustmentTurnsTest, TwoAdjustmentsRoundedTogetherLeaveTheServiceChargeTheDueHolds) {
    backend->state()["sales_masters"]["billSundries"] = TestBackend::Json::array();
    TotalCase open{"the plate eat-in", "eat_in_label", true, 0, 0, "", "", "cash_label", "2.81", Cart::Plate};
    ASSERT_NO_FATAL_FAILURE(openCase(open));
    ASSERT_NO_FATAL_FAILURE(applyInTurn("PH"));
    const OrderInitResponseModel& order = *sales->orderResponse.data;
    ASSERT_EQ(fmt2(order.totalCustomerPointAmt), "14.00");
    ASSERT_EQ(fmt2(order.promoAmount), "14.00");
    const double due = payment->paymentRequest.amountToBeCollected.value_or(-1);
    ASSERT_EQ(fmt2(due), "2.81");
    const QList<OrderSundries> sundries = order.orderSundries.value_or(QList<OrderSundries>());
    ASSERT_EQ(sundries.size(), 1);
    ASSERT_EQ(fmt2(sundries[0].amount.value_or(-1)), "2.44");

    const auto valueOf = [](const QList<SummaryRow>& rows, const QStringList& labels) {
        for (const SummaryRow& row : rows)
            if (labels.contains(row.label)) return row.value;
        return QStringLiteral("none");
    };
    const QStringList service{sundries[0].billSundryName.value_or(QString()),
                              sundries[0].billSundryNameAr.value_or(QString())};
    shownWhilePaying = summaryRows(*sales, false);
    EXPECT_EQ(valueOf(shownWhilePaying, service), "2.44") << "the pay panel's service row";
    QStringList adjustments{valueOf(shownWhilePaying, {trKey(QStringLiteral("points_redeem_label"))}),
                            valueOf(shownWhilePaying, {trKey(QStringLiteral("promo_applied_label"))})};
    adjustments.sort();
    EXPECT_EQ(adjustments, (QStringList{"12.17", "12.18"})) << "the pay panel's points and promo rows";

    payment->paymentRequest.amountReceived = 5.0;
    runTask(payment->payInit());
    ASSERT_TRUE(payment->paymentResponse.data) << refusals(feedback).join("; ").toStdString();
    for (const PrintLayout& l : kLayouts) {
        SCOPED_TRACE(std::to_string(l.printTemplate) + " " + l.language);
        setLayout(l);
        const ReceiptData data = ReceiptData::read(false, false);
        const QLatin1String language(l.language);
        const ReceiptStrip strip = l.printTemplate == 2                  ? receiptTemplate2AmountSectionRows(data, 370)
                                   : language == QLatin1String("EN") ? amountSectionWindowsEnRows(data, 370)
                                                                     : amountSectionReceiptWindowsRows(data, 370);
        std::optional<QString> printed;
        for (const QString& name : service)
            if (!printed) printed = printed::amountOf(strip, name);
        EXPECT_EQ(printed.value_or("none"), "2.44") << "the receipt's service row";
    }
    ASSERT_NO_FATAL_FAILURE(checkReceipts(fmt2(due)));
    // 2.81: the second template's bold 8 reads as a 6 on paper, so its Arabic layouts are left out.
    ASSERT_NO_FATAL_FAILURE(checkPaper(fmt2(due), *payment->paymentResponse.data->zakQrStr, false));
}


// An add-on's row on every paper prints what the cart shows for it: the
// cheese's two portions 7.00 with their 1.05 of VAT on top, 8.05 (the paper
// printed 7.00), the garlic sauce whose price holds its VAT its 2.30. So the
// amount column of the item rows adds up to what the cart lists for them,
// and, where nothing is taken off or charged, to the net amount. Read from
// the draft page the web page printer gets, from the bytes a network printer
// receives for the paid receipt and its reprint from the invoice list, in
// each layout, and from the credit note of the box line returned whole.
TEST_F(OneTotalTest, AnAddOnRowPrintsWhatTheCartShowsForIt) {
    // The garlic sauce, its VAT inside its price, offered with the cheese.
    Json garlic = backend->state()["sales_masters"]["groups"][0]["itemList"][0]["notes"]["itemAddons"][0];
    garlic["id"] = 6;
    garlic["price"] = 2.3;
    garlic["addOnItemDetails"]["addOnItemId"] = "3002";
    garlic["addOnItemDetails"]["addOnItemName"] = "Garlic Sauce";
    garlic["addOnItemDetails"]["addOnItemNameAr"] = "صلصة الثوم";
    garlic["addOnItemDetails"]["addOnTaxType"] = "I";
    backend->state()["sales_masters"]["groups"][0]["itemList"][0]["notes"]["itemAddons"].push_back(garlic);
    backend->state()["sales_masters"]["notesAddons"]["1001"]["itemAddons"].push_back(garlic);

    struct AddOnCase {
        const char* what;
        TotalCase total;
    };
    // 20.00 + 3.00, 7.00 + 1.05, 2.30 and 28.00: 61.35 (taxable 53.35, VAT
    // 8.00). Eat-in, the service charge and 10 % staff discount of the
    // taxable lines and 5.00 off in the payment panel.
    const AddOnCase cases[] = {
        {"take-out", {"take-out", "take_out_label", false, 0, 0, "", "", "cash_label", "61.35",
                      Cart::AddOnsOnTopAndInside}},
        {"eat-in with the service charge, a staff discount and an amount off",
         {"eat-in", "eat_in_label", true, 10, 5, "", "", "cash_label", "56.00", Cart::AddOnsOnTopAndInside}},
    };
    const QMap<QString, QString> addOnShown{{"Extra Cheese", "8.05"}, {"Garlic Sauce", "2.30"}};
    const QMap<QString, QString> addOnArabic{{QString::fromUtf8("جبنة إضافية"), "8.05"},
                                             {QString::fromUtf8("صلصة الثوم"), "2.30"}};
    const auto h = [](const QString& amount) { return qRound64(amount.toDouble() * 100); };
    for (const AddOnCase& ac : cases) {
        SCOPED_TRACE(ac.what);
        const TotalCase& c = ac.total;
        backend->state()["sales_masters"]["billSundries"] = TestBackend::Json::array();
        sales->clearItemsFromCart();
        sales->billSundries.clear();
        ASSERT_NO_FATAL_FAILURE(openCase(c));
        adjust(c);
        // The cart: the box line 23.00 with its add-ons 10.35, the plate 28.00.
        qint64 cartShows = 0;
        QStringList cart;
        for (const CartRow& row : cartRows(*sales)) {
            cart << row.amount + " " + row.addonAmount;
            cartShows += h(row.amount) + h(row.addonAmount);
        }
        cart.sort();
        EXPECT_EQ(cart, (QStringList{"23.00 10.35", "28.00 "}));
        const bool plain = !c.serviceCharge && c.staffPercent == 0 && c.panelDiscount == 0;

        // The draft page: each add-on row, and the amount column.
        static const QRegularExpression tr(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
        static const QRegularExpression td(QStringLiteral("<td[^>]*>(.*?)</td>"));
        for (const char* language : {"EN", "AR", "BT"}) {
            SCOPED_TRACE(std::string("draft page ") + language);
            setLayout({1, language});
            const QString html = runTask(createDraftHtml());
            const qsizetype from = html.indexOf(QStringLiteral("id=\"item_details\""));
            const qsizetype to = html.indexOf(QStringLiteral("id=\"amount_details\""));
            ASSERT_TRUE(from >= 0 && to > from);
            qint64 column = 0;
            QStringList addOns;
            for (auto it = tr.globalMatch(html.mid(from, to - from)); it.hasNext();) {
                QStringList cells;
                for (auto m = td.globalMatch(it.next().captured(1)); m.hasNext();) cells << m.next().captured(1);
                if (cells.size() != 4) continue;
                column += h(cells[3]);
                for (const QString& name : addOnShown.keys() + addOnArabic.keys())
                    if (cells[0].startsWith(name)) addOns << name + "=" + cells[3];
            }
            addOns.removeDuplicates();
            addOns.sort();
            EXPECT_EQ(addOns, QLatin1String(language) == QLatin1String("EN")
                                  ? (QStringList{"Extra Cheese=8.05", "Garlic Sauce=2.30"})
                                  : (QStringList{QString::fromUtf8("جبنة إضافية=8.05"),
                                                 QString::fromUtf8("صلصة الثوم=2.30")}));
            EXPECT_EQ(column, cartShows) << "the item rows against the cart";
            if (plain) { EXPECT_EQ(fmt2(column / 100.0), QString::fromLatin1(c.due)) << "the item rows against the net"; }
        }

        ASSERT_NO_FATAL_FAILURE(pay(c));
        ASSERT_TRUE(payment->paymentResponse.data) << refusals(feedback).join("; ").toStdString();
        EXPECT_EQ(fmt2(payment->paymentRequest.amountToBeCollected.value_or(-1)), QString::fromLatin1(c.due));
        const qint64 paidVat = qRound64(vatDue(*sales->orderResponse.data) * 100);
        // The paper, paid and reprinted: the item pages come first, each
        // row's price then its amount; the prices are the box's 10.00, the
        // cheese's 3.50, the sauce's 2.30 and the plate's.
        const QString orderId = *sales->orderResponse.data->orderId;
        for (const bool reprinted : {false, true}) {
            if (reprinted) {
                runTask(sales->pendingItemClick(orderId, true));
                ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->orderId == orderId);
            }
            for (const PrintLayout& l : kLayouts) {
                SCOPED_TRACE(std::string(reprinted ? "reprint " : "receipt ") + std::to_string(l.printTemplate) + " " +
                             l.language);
                setLayout(l);
                qint64 prices = 0;
                QStringList expected;
                for (const OrderItems& line : sales->orderResponse.data->orderItemList.value_or(QList<OrderItems>())) {
                    const QString price = fmt2(line.itemPrice.value_or(QString()).toDouble());
                    prices += h(price);
                    expected << price << (line.itemName == QLatin1String("Box") ? "23.00" : "28.00");
                    for (const AdditionalNotes& note : line.itemNotes.value_or(QList<AdditionalNotes>())) {
                        prices += h(fmt2(note.price.value_or(0)));
                        expected << fmt2(note.price.value_or(0)) << addOnShown.value(note.addOnItemName.value_or(""));
                    }
                }
                ASSERT_EQ(expected.size(), 8) << expected.join(" ").toStdString();
                ASSERT_NO_FATAL_FAILURE(printed_receipt::captureItemPages(*sales));
                const QByteArray bytes = reprinted ? printed_receipt::reprint(*sales, *common, *auth)
                                                   : printed_receipt::paidReceipt(*sales, *payment, *auth);
                const QStringList amounts = printed_raster::readAmounts(printed_raster::paperOf(bytes),
                                                                        printed_receipt::amountsFamily(*auth));
                ASSERT_GE(amounts.size(), expected.size()) << amounts.join(" ").toStdString();
                QStringList items = amounts.mid(0, expected.size());
                qint64 column = -prices;
                for (const QString& a : items) column += h(a);
                items.sort();
                expected.sort();
                EXPECT_EQ(items, expected) << "read " << amounts.join(" ").toStdString();
                EXPECT_EQ(column, cartShows) << "the item rows against the cart";
                if (plain) { EXPECT_EQ(fmt2(column / 100.0), QString::fromLatin1(c.due)) << "the item rows against the net"; }
            }
        }

        // The box line goes back whole. Its credit note lists what the line
        // gives back with its VAT (the boxes 23.00) and under it its add-ons
        // as its receipt did (8.05 and 2.30); before VAT, the lines come to
        // 29.00 (the sauce's 2.30 holds 0.30 of VAT); with nothing taken off
        // or charged, the rows add up to the refund, 33.35.
        refundInCash();
        chargedVat = paidVat;
        refundedVat = 0;
        const QList<OrderItems>& lines = loadForReturn(c, orderId);
        qsizetype box = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].itemName == QLatin1String("Box")) box = i;
        ASSERT_GE(box, 0);
        const qint64 boxBack = refund({{box, QStringLiteral("2")}});
        ASSERT_GT(boxBack, 0);
        for (const PrintLayout& l : kLayouts) {
            SCOPED_TRACE(std::string("credit note ") + std::to_string(l.printTemplate) + " " + l.language);
            setLayout(l);
            const CreditNoteData data = CreditNoteData::read();
            const ReceiptStrip note =
                l.printTemplate == 2
                    ? returnReceiptT2Rows(ReceiptData::read(false, false), data.saved,
                                          data.request.items.value_or(QList<Items>()), 370, creditNoteAmounts(data))
                : QLatin1String(l.language) == QLatin1String("EN") ? returnReceiptPrintPreviewEnRows(data, 370)
                                                                   : returnReceiptPrintPreviewArRows(data, 370);
            // Each item row's figures: its price and its amount.
            static const QRegularExpression figure(QStringLiteral("^\\d+\\.\\d\\d$"));
            QStringList rows;
            for (const ReceiptRow& row : note.rows) {
                QStringList figures;
                for (const ReceiptCell& cell : row.cells)
                    if (figure.match(cell.text().trimmed()).hasMatch()) figures << cell.text().trimmed();
                figures.sort();
                const QString text = row.text();
                for (const auto& names : {addOnShown, addOnArabic})
                    for (auto it = names.begin(); it != names.end(); ++it)
                        if (text.contains(it.key())) rows << it.key() + "=" + figures.join(" ");
                if (text.contains(QStringLiteral("Box-"))) rows << "Box=" + figures.join(" ");
            }
            rows.removeDuplicates();
            rows.sort();
            const bool arabic = QLatin1String(l.language) == QLatin1String("AR");
            // The first template's English note lists no add-ons.
            const bool addOnsListed = !(l.printTemplate == 1 && QLatin1String(l.language) == QLatin1String("EN"));
            const bool both = QLatin1String(l.language) == QLatin1String("BT");
            QStringList expected{"Box=10.00 23.00"};
            if (addOnsListed && !arabic) expected << "Extra Cheese=3.50 8.05" << "Garlic Sauce=2.30 2.30";
            if (addOnsListed && (arabic || both))
                expected << QString::fromUtf8("جبنة إضافية=3.50 8.05") << QString::fromUtf8("صلصة الثوم=2.30 2.30");
            expected.sort();
            EXPECT_EQ(rows, expected) << note.texts().join("\n").toStdString();
            EXPECT_EQ(printed::amountOf(note, arabic ? QString::fromUtf8("مبلغ الطلب") : QStringLiteral("Order Amount"))
                          .value_or("none"),
                      "29.00");
            if (plain && addOnsListed) {
                EXPECT_EQ(printed::amountOf(note, arabic ? QString::fromUtf8("الإجمالي الكلي") : QStringLiteral("Grand Total"))
                              .value_or("none"),
                          "33.35")
                    << "the item rows against the refund";
            }
        }
        EXPECT_EQ(fmt2(boxBack / 100.0), plain ? "33.35" : fmt2(boxBack / 100.0));
        // The plate goes back too: the two returns give back what was
        // charged and its VAT, never more (the sauce's VAT was refunded
        // again on top of its price, which holds it).
        const QList<OrderItems>& rest = loadForReturn(c, orderId);
        qsizetype plate = -1;
        for (qsizetype i = 0; i < rest.size(); ++i)
            if (rest[i].itemId == QLatin1String("1001")) plate = i;
        ASSERT_GE(plate, 0);
        const qint64 plateBack = refund({{plate, QStringLiteral("1")}});
        EXPECT_EQ(fmt2((boxBack + plateBack) / 100.0), QString::fromLatin1(c.due)) << "the refunds against the charge";
        EXPECT_EQ(refundedVat, chargedVat) << "the VAT given back";
        Registry::instance().remove<PaymentController>();
        payment = nullptr;
    }
}

} // namespace
