// Sales returns on SalesController: the checks of the ticked lines, the
// credit-note request, its online save with the credit note's details, the
// offline save into the user's boxes, and the capture and print of the
// credit note.
//
// A line may be returned while what is returned now plus what was returned
// before stays within what was bought. The refund is the returned part of the
// lines and of the add-ons bought with them, with its tax, and each bill
// sundry in proportion to the returned
// taxable value: a fixed sundry is shared out over the invoice, never refunded
// whole on every partial return. What was taken off the whole order (discount,
// promo, coupon, points) is taken off the refund in the same share, so the
// customer gets back what was paid for the returned part; returning every
// line, at once or in several returns, refunds exactly what was paid.

#include "common/controllers/common_controller.h"
#include "common/crenn/sales_boxes.h"
#include "common/crenn/store_feedback.h"
#include "common/models/fetch_data_request_model.h"
#include "common/services/feedback_routines.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/order_tax.h"
#include "modules/sales/controllers/sale_steps.h"
#include "modules/sales/controllers/sales_controller.h"

#include "common/models/order_money.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"
#include "utils/wire_json.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

namespace {

const char* kReturnPath = "api/auth/erp/counter/return";
const char* kReturnDetailsPath = "api/auth/erp/counter/return/details";
// The running number of the first credit note made offline.
constexpr qint64 kFirstReturnNumber = 21;
// Date and time (14), terminal (2) and shift (2) before the running number.
constexpr int kReturnPrefixLength = 18;

QString returnBoxName(const QString& user) { return SalesBoxes::returns(user); }
QString returnsOrderBoxName(const QString& user) { return SalesBoxes::orders(user); }

TerminalController* returnsOpenDay() { return registered<TerminalController>(); }

bool isMobileLayout() {
    CommonController* common = registered<CommonController>();
    return common && common->isMobile;
}

bool englishLayout() { return trKey(QStringLiteral("01_rtl")) == QLatin1String("left"); }

void failedToast(const QString& key) {
    showOKtoast(trKey(key), {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

// A quantity or price text as a number; none when it is missing or not one.
std::optional<double> numberOf(const OptText& text) {
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    try {
        const double v = wire::parseRealText(QStringView(*text));
        if (!std::isfinite(v)) return std::nullopt;
        return v;
    } catch (const WireError&) {
        return std::nullopt;
    }
}

// What was returned of a line before: a number or a number text; anything
// else counts as nothing returned.
double returnedBefore(const OrderItems& line) {
    const Json& v = line.returnedQty;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return numberOf(QString::fromStdString(v.get<std::string>())).value_or(0.0);
    return 0.0;
}

// A quantity as the stored line keeps it: a whole number as an integer, a
// fraction as a decimal.
Json quantityJson(double q) {
    const double whole = std::round(q);
    if (std::abs(q - whole) < 1e-9 && std::abs(whole) < 9e15) return Json(qint64(whole));
    return Json(q);
}

bool ticked(const OrderItems& line) { return line.isSelected.value_or(false); }

// The line's own tax category: the first of its list.
std::optional<TaxCategories> lineCategory(const OrderItems& line) {
    if (line.taxDetails && !line.taxDetails->isEmpty()) return line.taxDetails->first();
    return std::nullopt;
}

// The taxable part of an amount of the line, and the tax in or on it.
TaxShare lineShare(const OrderItems& line, double amount) {
    if (const std::optional<TaxCategories> category = lineCategory(line)) return taxShareOf(*category, amount);
    return TaxShare{0.0, amount};
}

// What q of a line was charged, before any add-on: its unit price times q,
// never above its share of the line's own total when the price holds its VAT
// (a fuel line is charged the amount typed, which may be a halala below its
// litres times the price), so a return never refunds more than was charged.
double chargedFor(const OrderItems& line, double unitPrice, double bought, double q) {
    const double priced = unitPrice * q;
    const std::optional<TaxCategories> category = lineCategory(line);
    const bool holdsVat = !category || category->taxType == QLatin1String("I");
    const double total = line.totalAmount.value_or(0.0);
    if (!holdsVat || !std::isfinite(total) || total <= 0.0 || bought <= 0.0) return priced;
    const double charged = q >= bought ? total : total * q / bought;
    return std::min(priced, charged);
}

// The part of a line's notes and add-ons that goes back with q of its bought
// quantity: their totals in proportion, split into the taxable part and the
// VAT. An add-on that carries its tax category is split by it (on top or
// inside); one read from the backend's order details carries the VAT it was
// charged; a line read whole carries its add-on total as charged, and what
// that holds above the add-ons' own totals is their VAT on top. Without any
// of these the add-ons bore no VAT of their own.
TaxShare addOnsShare(const OrderItems& line, double q, double bought) {
    TaxShare out;
    if (!line.itemNotes || bought <= 0) return out;
    const double share = std::clamp(q / bought, 0.0, 1.0);
    double untaxed = 0.0; // the totals of add-ons that tell nothing of their VAT
    bool told = false;
    for (const AdditionalNotes& note : *line.itemNotes) {
        const double total = note.itemTotal.value_or(0.0);
        if (!std::isfinite(total) || total == 0.0) continue;
        const TaxDetails* tax = note.taxDetails && !note.taxDetails->isEmpty() ? &note.taxDetails->first() : nullptr;
        if (tax && tax->taxCategory) {
            const TaxShare part = addonTaxShareOf(*tax->taxCategory, total * share);
            out.tax += part.tax;
            out.taxable += part.taxable;
            told = true;
        } else if (tax && tax->totalTaxAmount && std::isfinite(*tax->totalTaxAmount)) {
            out.tax += *tax->totalTaxAmount * share;
            out.taxable += total * share;
            told = true;
        } else {
            untaxed += total;
        }
    }
    if (untaxed != 0.0) {
        const double charged = line.addOntotal.value_or(0.0);
        const bool vatOnTop = !told && std::isfinite(charged) && charged > untaxed + 0.005;
        out.taxable += untaxed * share;
        out.tax += vatOnTop ? (charged - untaxed) * share : 0.0;
    }
    return out;
}

QList<ItemNotesList> notesOf(const OrderItems& line, double quantity) {
    QList<ItemNotesList> notes;
    if (!line.itemNotes) return notes;
    for (const AdditionalNotes& note : *line.itemNotes) {
        ItemNotesList entry;
        if (note.additionalNoteId) entry.orderNoteId = QString::number(*note.additionalNoteId);
        entry.taxId = note.taxId;
        entry.price = note.price;
        entry.itemTotal = note.itemTotal;
        entry.quantity = qint64(std::floor(quantity));
        notes.append(entry);
    }
    return notes;
}

QString itemNameOf(const OrderItems& line) {
    if (line.itemDetails && line.itemDetails->itemName) return *line.itemDetails->itemName;
    return line.itemName.value_or(QString());
}

MerchantAddress merchantAddressOf(const ZatcaAddress& a) {
    MerchantAddress address;
    address.merchantId = a.merchantId;
    address.street = a.street;
    address.buildingNumber = a.buildingNumber;
    address.plotIdentificationNumber = a.plotIdentificationNumber;
    address.city = a.city;
    address.citySubDivision = a.citySubDivision;
    address.region = a.region;
    address.postalCode = a.postalCode;
    address.country = a.country;
    MerchantAddressGlobalDetails global;
    global.street = a.street;
    global.buildingNumber = a.buildingNumber;
    global.plotIdentificationNumber = a.plotIdentificationNumber;
    global.city = a.city;
    global.citySubDivision = a.citySubDivision;
    global.region = a.region;
    global.country = a.country;
    global.postalCode = a.postalCode;
    address.merchantAddressGlobalDetails = global;
    return address;
}

// The last two characters of an id with its spaces left out, "0"-padded.
QString returnsLastTwo(const OptText& id) {
    QString text = id.value_or(QString());
    text.remove(QLatin1Char(' '));
    return text.right(2).rightJustified(2, QLatin1Char('0'));
}

// The running number after the last stored offline credit note.
qint64 nextReturnNumber(const BoxImpl<ReturnRequestModel>& returns) {
    const std::vector<CrennKey> keys = returns.keys();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        const std::optional<ReturnRequestModel> record = returns.get(*it);
        if (!record || !record->returnId || record->returnId->size() <= kReturnPrefixLength) continue;
        try {
            const qint64 n = wire::parseIntText(QStringView(*record->returnId).mid(kReturnPrefixLength));
            if (n > 0) return std::max(n + 1, kFirstReturnNumber);
        } catch (const WireError&) {
        }
    }
    return kFirstReturnNumber;
}

std::optional<QDateTime> invoiceTime(const QString& text) {
    for (const QString& pattern : {QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                   QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH-mm-ss")}) {
        const QDateTime t = QDateTime::fromString(text.trimmed(), pattern);
        if (t.isValid()) return t;
    }
    return std::nullopt;
}

// What was taken off the whole paid order after its sundries, VAT included,
// in halalas: the adjustments it records (cashier discount, promo, coupon,
// points, with their tax shares), or what its payable amount holds above what
// was collected for it, whichever is more. Both can only fall short of what
// was taken off (a collected amount may hold change given back, a record may
// lack a tax share), never exceed it; capped at the payable amount.
order_money::Halalas orderAdjustmentsOf(const OrderInitResponseModel& order) {
    const auto finite = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    const double recorded = finite(order.totalDiscountAmt) + finite(order.discountTax) + finite(order.promoAmount) +
                            finite(order.promoTax) + finite(order.couponAmount.value_or(0.0)) +
                            finite(order.couponTax.value_or(0.0)) + finite(order.totalCustomerPointAmt) +
                            finite(order.customerPointTax);
    const order_money::Halalas payable = order_money::toHalalas(finite(order.totalPayableAmt.value_or(0.0)));
    order_money::Halalas off = order_money::toHalalas(recorded);
    const Json& collected = order.netCollectedAmt;
    if (collected.is_number()) {
        const double paid = collected.get<double>();
        if (std::isfinite(paid) && paid > 0) off = std::max(off, payable - order_money::toHalalas(paid));
    }
    return std::clamp<order_money::Halalas>(off, 0, payable);
}

// The lines of one VAT rate a return reckons the sundries' VAT on: their
// exact taxable amount returned before and up to this return, and the
// taxable amounts of the sundries on top at that rate (charges above 0,
// allowances below) on those two.
struct ReturnVatBase {
    double rate = 0.0;
    double before = 0.0;
    double upto = 0.0;
    order_money::Halalas sundriesBefore = 0;
    order_money::Halalas sundriesUpto = 0;
    // What the sundries move the VAT of lines of that taxable amount by: the
    // VAT of the two together less the lines' own, each rounded once.
    order_money::Halalas sundryVat(double lines, order_money::Halalas sundries) const {
        const auto vatAt = [this](long double taxable) {
            return order_money::toHalalas(double(taxable * rate / 100.0L));
        };
        return vatAt((long double)lines + (long double)order_money::toAmount(sundries)) - vatAt(lines);
    }
};

qint64 returnRateKey(double rate) { return std::llround(rate * 10000.0); }

} // namespace

// ------------------------------------------------------------------- checks

bool SalesController::checkQuantityUpdated() const {
    if (!returnLinesSelected || !orderResponse.data || !orderResponse.data->orderItemList) return true;
    for (const OrderItems& line : *orderResponse.data->orderItemList) {
        if (!ticked(line)) continue;
        const std::optional<double> q = numberOf(line.returnQuantity);
        if (!q || *q <= 0) return false;
    }
    return true;
}

bool SalesController::checkQuantityisValid() const {
    if (!orderResponse.data || !orderResponse.data->orderItemList) return true;
    bool valid = true;
    for (const OrderItems& line : *orderResponse.data->orderItemList) {
        if (!ticked(line)) continue;
        const std::optional<double> q = numberOf(line.returnQuantity);
        const double bought = numberOf(line.purchaseCount).value_or(0.0);
        // A small tolerance keeps 0.1 + 0.2 of 0.3 bought within it.
        if (!q || *q + returnedBefore(line) > bought + 1e-9) valid = false;
    }
    return valid;
}

bool SalesController::isDateValid() const {
    const MerchantDetails& merchant = authController ? authController->merchantDetailsModel : MerchantDetails();
    const qint64 days = merchant.setting ? merchant.setting->retunDays.value_or(0) : 0;
    if (days < 1) return true;
    const QString added = orderResponse.data ? orderResponse.data->addDate.value_or(QString()) : QString();
    const std::optional<QDateTime> when = invoiceTime(added);
    if (!when) return false;
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    const qint64 elapsedDays = when->secsTo(now) / 86400;
    return elapsedDays <= days;
}

// ------------------------------------------------------------- the request

ReturnRequestModel SalesController::buildReturnRequest(ReturnRequestModel refund, bool online,
                                                       const QList<BillSundryListResponseModel>& masters) const {
    const OrderInitResponseModel invoice = orderResponse.data.value_or(OrderInitResponseModel());
    ReturnRequestModel r;
    r.orderId = invoice.orderId;
    r.displayOrderId = invoice.displayOrderId;
    r.reason = refund.reason;
    r.paymentMode = refund.paymentMode;
    r.creditAccount = refund.creditAccount;
    r.accountName = refund.accountName;
    r.syncCount = 0;
    r.statusCode = 0;
    r.isOrderOffline = false;

    TerminalController* terminal = returnsOpenDay();
    r.posShiftId = QString();
    if (terminal && terminal->currentShift && terminal->currentShift->posShiftManagementId)
        r.posShiftId = *terminal->currentShift->posShiftManagementId;
    QString terminalId = terminal ? terminal->terminalId : QString();
    if (terminalId.isEmpty() && terminal && terminal->currentShift && terminal->currentShift->posTerrminalId)
        terminalId = QString::number(*terminal->currentShift->posTerrminalId);
    r.terminalId = terminalId;
    r.companyCode = authController ? authController->companyCode : QString();
    r.branchCode = authController ? authController->branchCode : QString();
    r.languageId = englishLayout() ? QStringLiteral("1") : QStringLiteral("3");
    if (authController) {
        const MerchantDetails& merchant = authController->merchantDetailsModel;
        r.merchantName = merchant.merchantName ? merchant.merchantName : OptText(authController->merchantName);
        r.merchantTinNo = merchant.tinNo;
    }
    r.merchantCrNo = std::nullopt;
    r.actutalDeliveryDate = invoice.addDate;
    r.latestDeliveryDate = invoice.addDate;
    r.returnDate = invoice.addDate;
    r.merchantAddress = merchantAddressOf(zatcaAddress);
    r.zatcaApiMode = zatcaApiMode;

    QList<Items> items;
    QList<ReturnItemsReq> returnLines;
    double returnedTaxable = 0.0; // E, in whole halalas
    double returnedTax = 0.0;     // T, in whole halalas
    double rateTaxable = 0.0, rateTax = 0.0; // the same unrounded: their VAT rate
    double invoiceTaxable = 0.0;  // the taxable value of everything bought
    double beforeTaxable = 0.0; // what earlier returns took back of it
    double uptoTaxable = 0.0;   // and with this return
    // Per VAT rate, the exact taxable amount of the lines (and their taxed
    // add-ons) returned before and up to this return: what the VAT of the
    // sundries charged on top of them moves, as the order reckoned it.
    std::map<qint64, ReturnVatBase> vatBases;
    const QList<OrderItems> lines = invoice.orderItemList.value_or(QList<OrderItems>());
    for (const OrderItems& line : lines) {
        const double unitPrice = numberOf(line.itemPrice).value_or(0.0);
        const double bought = numberOf(line.purchaseCount).value_or(0.0);
        const TaxShare whole = lineShare(line, chargedFor(line, unitPrice, bought, bought));
        const TaxShare wholeAddOns = addOnsShare(line, bought, bought);
        invoiceTaxable += whole.taxable + wholeAddOns.taxable;
        const auto taxableOf = [&](double q) {
            return lineShare(line, chargedFor(line, unitPrice, bought, q)).taxable + addOnsShare(line, q, bought).taxable;
        };
        const double before = std::clamp(returnedBefore(line), 0.0, std::max(bought, 0.0));
        const double now = ticked(line) ? std::max(numberOf(line.returnQuantity).value_or(0.0), 0.0) : 0.0;
        beforeTaxable += taxableOf(before);
        uptoTaxable += taxableOf(std::min(before + now, std::max(bought, 0.0)));
        if (const std::optional<TaxCategories> category = lineCategory(line)) {
            const double rate = category->taxPercentageValue();
            const auto taxedOf = [&](double q) {
                const TaxShare a = addOnsShare(line, q, bought);
                return lineShare(line, chargedFor(line, unitPrice, bought, q)).taxable + (a.tax > 0.0 ? a.taxable : 0.0);
            };
            ReturnVatBase& base = vatBases[returnRateKey(rate)];
            base.rate = rate;
            base.before += taxedOf(before);
            base.upto += taxedOf(std::min(before + now, std::max(bought, 0.0)));
        }
        if (!ticked(line)) continue;
        const double q = numberOf(line.returnQuantity).value_or(0.0);
        const QList<ItemNotesList> notes = notesOf(line, q);

        Items item;
        item.itemName = itemNameOf(line);
        item.itemQty = line.purchaseCount;
        item.returnQty = line.returnQuantity;
        if (online) {
            item.orderItemId = line.orderItemId;
            item.itemNotes = notes;
        } else {
            item.offlineOrderItemId = line.offlineOrderItemId;
        }
        items.append(item);

        // The line and its add-ons are reckoned on everything returned of
        // the line so far less what earlier returns took, so a line returned
        // in several steps refunds, to the halala, what it would whole.
        const double upto = std::min(before + now, std::max(bought, 0.0));
        const auto halalasOf = [](const TaxShare& t) {
            return order_money::TaxSplit{order_money::toHalalas(t.taxable), order_money::toHalalas(t.tax)};
        };
        const auto stepOf = [](const order_money::TaxSplit& to, const order_money::TaxSplit& from) {
            return order_money::TaxSplit{to.taxable - from.taxable, to.vat - from.vat};
        };
        const order_money::TaxSplit lineStep =
            stepOf(halalasOf(lineShare(line, chargedFor(line, unitPrice, bought, upto))), halalasOf(lineShare(line, chargedFor(line, unitPrice, bought, before))));
        const auto withAddOns = [&](double qq) {
            const TaxShare l = lineShare(line, chargedFor(line, unitPrice, bought, qq)), a = addOnsShare(line, qq, bought);
            return halalasOf(TaxShare{l.tax + a.tax, l.taxable + a.taxable});
        };
        const order_money::TaxSplit step = stepOf(withAddOns(upto), withAddOns(before));
        ReturnItemsReq entry;
        entry.itemId = line.itemId;
        entry.itemName = line.itemName;
        entry.itemQty = line.purchaseCount;
        entry.returnQty = line.returnQuantity;
        entry.itemNotes = notes;
        entry.unitPrice = unitPrice;
        entry.itemTotal = order_money::inHalalas(chargedFor(line, unitPrice, bought, q));
        entry.taxableAmt = order_money::toAmount(lineStep.taxable);
        entry.taxAmt = order_money::toAmount(lineStep.vat);
        TaxDetailsReq tax;
        tax.itemTotal = line.itemTotal;
        tax.taxableAmt = entry.taxableAmt;
        tax.taxAmt = entry.taxAmt;
        entry.taxDetails = QList<TaxDetailsReq>{tax};
        returnLines.append(entry);
        // The add-ons bought with the line go back with it: the request
        // lists them under the line, and the refund holds their share.
        const TaxShare share = lineShare(line, chargedFor(line, unitPrice, bought, q)), addOns = addOnsShare(line, q, bought);
        rateTaxable += share.taxable + addOns.taxable;
        rateTax += share.tax + addOns.tax;
        returnedTaxable += order_money::toAmount(step.taxable);
        returnedTax += order_money::toAmount(step.vat);
    }
    r.items = items;
    r.returnItems = returnLines;

    TaxDetailReturnRequest taxEntry;
    // Sums of whole halalas: written back as halalas, no binary remainder.
    taxEntry.taxableAmount = order_money::inHalalas(returnedTaxable);
    taxEntry.taxAmount = order_money::inHalalas(returnedTax);
    taxEntry.taxPerc = 0.0;
    taxEntry.taxCategoryId = QString();
    taxEntry.taxName = QString();
    taxEntry.taxNameAr = QString();
    taxEntry.taxType = QString();
    taxEntry.taxCategoryCode = QString();
    r.taxDetails = QList<TaxDetailReturnRequest>{taxEntry};

    // The returned share of each bill sundry of the invoice, with its VAT: a
    // percentage is a share of the returned taxable amount with its VAT on
    // top; a fixed amount is the returned share of it, holding its VAT under
    // an inclusive category, else with its VAT on top.
    // The part of the invoice's taxable value a returned taxable amount is;
    // everything returned is the whole of it.
    const auto shareOfInvoice = [invoiceTaxable](double part) {
        if (invoiceTaxable <= 0) return 0.0;
        return part >= invoiceTaxable ? 1.0 : std::max(0.0, part / invoiceTaxable);
    };
    // Each share is reckoned on everything returned of the invoice so far
    // less what earlier returns took, so that partial returns add up to the
    // whole sundry to the halala.
    QList<AllowancesList> allowances;
    QList<AllowancesList> charges;
    order_money::Halalas allowanceTotal = 0, chargeTotal = 0, sundryTax = 0;
    order_money::Halalas taxedSundries = 0; // the sundries' part that bears VAT
    for (const OrderSundries& sundry : invoice.orderSundries.value_or(QList<OrderSundries>())) {
        const std::optional<BillSundry>& bill = sundry.billSundry;
        const QString type = bill ? bill->sundryType.value_or(QString()) : QString();
        if (type != QLatin1String("A") && type != QLatin1String("S")) continue;
        QString calcType = sundry.sundryCalcType.value_or(QString());
        if (bill && bill->billsSundryPosAffectDetails && bill->billsSundryPosAffectDetails->sundryCalcType)
            calcType = *bill->billsSundryPosAffectDetails->sundryCalcType;
        const bool fixed = calcType == QLatin1String("AM");
        const double fixedValue = numberOf(sundry.sundryCalcValue).value_or(sundry.amount.value_or(0.0));
        // A percentage sundry's rate: its percentage, or, on an order made
        // offline (whose sundries keep their percentage in their value and
        // 0 as their percentage), its value.
        double percent = sundry.percentage.value_or(0.0);
        if (!(std::isfinite(percent) && percent > 0.0)) percent = numberOf(sundry.sundryCalcValue).value_or(0.0);
        AllowancesList entry;
        entry.billSundryName = sundry.billSundryName;
        entry.taxableAmount = 0.0;
        const BillSundryListResponseModel* taxedBy = nullptr;
        const QString id = bill && bill->billsSundryId ? QString::number(*bill->billsSundryId) : QString();
        for (const BillSundryListResponseModel& master : masters)
            if (master.billsSundryId.value_or(QString()) == id) {
                const auto& pos = master.billsSundryPosAffectDetails;
                if (pos && pos->taxCategories) taxedBy = &master;
                break;
            }
        // The sundry's figures for a returned taxable amount: a percentage of
        // it with its VAT on top; a fixed amount's share of it, holding its VAT
        // under an inclusive category, else with its VAT on top.
        // Without its master at hand (an order made offline, a master since
        // removed) the sundry's own tax category tells its rate, VAT on top:
        // the sundry was charged with its VAT and goes back with it.
        std::optional<TaxCategory> ownCategory;
        if (!taxedBy && sundry.taxCategory && sundry.taxCategory->taxPercentage &&
            std::isfinite(*sundry.taxCategory->taxPercentage) && *sundry.taxCategory->taxPercentage > 0.0)
            ownCategory = sundry.taxCategory;
        const auto figuresFor = [&](double returnedPart) {
            const double amount = fixed ? fixedValue * shareOfInvoice(returnedPart)
                                        : returnedPart * percent / 100.0;
            order_money::TaxSplit f{order_money::toHalalas(amount), 0};
            if (taxedBy) {
                const auto& category = *taxedBy->billsSundryPosAffectDetails->taxCategories;
                const double rate = category.taxPercentageValue();
                if (fixed && category.taxType == QLatin1String("I")) f = order_money::splitInclusive(f.taxable, rate);
                else f.vat = order_money::vatOf(f.taxable, rate);
            } else if (ownCategory) {
                f.vat = order_money::vatOf(f.taxable, *ownCategory->taxPercentage);
            }
            return f;
        };
        const order_money::TaxSplit upto = figuresFor(uptoTaxable), before = figuresFor(beforeTaxable);
        order_money::TaxSplit figures{upto.taxable - before.taxable, upto.vat - before.vat};
        // A taxed sundry with its VAT on top moves the VAT of its rate, which
        // the order reckoned once on the lines' taxable amount with all such
        // sundries in it: its VAT is reckoned with the others' below, never
        // rounded on its own (a service charge and a discount, each rounded,
        // would give back a halala more or less than was charged).
        const bool inclusiveFixed = fixed && taxedBy &&
                                    taxedBy->billsSundryPosAffectDetails->taxCategories->taxType == QLatin1String("I");
        if ((taxedBy || ownCategory) && !inclusiveFixed) {
            const double rate = taxedBy ? taxedBy->billsSundryPosAffectDetails->taxCategories->taxPercentageValue()
                                        : *ownCategory->taxPercentage;
            const order_money::Halalas sign = type == QLatin1String("A") ? 1 : -1;
            ReturnVatBase& base = vatBases[returnRateKey(rate)];
            base.rate = rate;
            base.sundriesBefore += sign * before.taxable;
            base.sundriesUpto += sign * upto.taxable;
            figures.vat = 0;
        } else if (inclusiveFixed) {
            // Its taxable part joins what the sundries on top are reckoned on.
            const double rate = taxedBy->billsSundryPosAffectDetails->taxCategories->taxPercentageValue();
            const double sign = type == QLatin1String("A") ? 1.0 : -1.0;
            ReturnVatBase& base = vatBases[returnRateKey(rate)];
            base.rate = rate;
            base.before += sign * order_money::toAmount(before.taxable);
            base.upto += sign * order_money::toAmount(upto.taxable);
        }
        if (taxedBy || ownCategory) {
            TaxCategory category;
            if (taxedBy) {
                const auto& pos = taxedBy->billsSundryPosAffectDetails;
                category.taxPercentage = pos->taxCategories->taxPercentageValue();
                category.taxCategoryCode = pos->taxCategories->taxCategoryCode;
            } else {
                category = *ownCategory;
            }
            entry.taxCategory = category;
            entry.taxableAmount = order_money::toAmount(figures.taxable);
            taxedSundries += type == QLatin1String("A") ? figures.taxable : -figures.taxable;
        }
        entry.amount = order_money::toAmount(figures.taxable);
        if (type == QLatin1String("A")) {
            chargeTotal += figures.taxable;
            sundryTax += figures.vat;
            charges.append(entry);
        } else {
            allowanceTotal += figures.taxable;
            sundryTax -= figures.vat;
            allowances.append(entry);
        }
    }
    // The VAT the sundries on top move at each rate, on everything returned
    // so far less what earlier returns took: returning every line gives back
    // the VAT the order charged to the halala.
    for (const auto& [key, base] : vatBases) {
        if (base.sundriesUpto == 0 && base.sundriesBefore == 0) continue;
        sundryTax += base.sundryVat(base.upto, base.sundriesUpto) - base.sundryVat(base.before, base.sundriesBefore);
    }
    // What was taken off the whole order (the cashier's discount, a promo, a
    // coupon, redeemed points) goes back in the same share as the lines: the
    // customer is refunded what was paid for the returned part, never more.
    // The share is reckoned on everything returned so far less what earlier
    // returns took, so that returning every line, in one go or in several,
    // gives back exactly what was taken off.
    if (const order_money::Halalas off = orderAdjustmentsOf(invoice); off > 0) {
        const auto shareOf = [&](double part) {
            return order_money::toHalalas(order_money::toAmount(off) * shareOfInvoice(part));
        };
        const order_money::Halalas back = shareOf(uptoTaxable) - shareOf(beforeTaxable);
        if (back > 0) {
            // Its VAT is the returned part's own rate: the adjustment lowered
            // the taxable amount and its VAT alike.
            const double gross = rateTaxable + rateTax;
            const double rate = rateTaxable > 0 ? 100.0 * rateTax / rateTaxable : 0.0;
            const order_money::TaxSplit figures =
                gross > 0 ? order_money::splitInclusive(back, rate) : order_money::TaxSplit{back, 0};
            AllowancesList entry;
            entry.billSundryName = QString::fromUtf8(ReturnRequestModel::kDiscountAllowanceName);
            entry.amount = order_money::toAmount(figures.taxable);
            entry.taxableAmount = order_money::toAmount(figures.taxable);
            TaxCategory category;
            category.taxPercentage = std::round(rate * 100.0) / 100.0;
            entry.taxCategory = category;
            allowanceTotal += figures.taxable;
            sundryTax -= figures.vat;
            taxedSundries -= figures.taxable;
            allowances.append(entry);
        }
    }
    r.allowancesList = allowances;
    r.chargesList = charges;
    r.allowanceTotal = order_money::toAmount(allowanceTotal);
    r.chargeTotal = order_money::toAmount(chargeTotal);

    // The refund: the lines' taxable amount, the sundries and all their VAT,
    // in halalas, adding up to what is paid back.
    const order_money::Halalas taxable = order_money::toHalalas(returnedTaxable);
    const order_money::Halalas tax = order_money::toHalalas(returnedTax) + sundryTax;
    const order_money::Halalas exclusive = taxable + chargeTotal - allowanceTotal;
    r.lineExtensionAmount = order_money::toAmount(taxable);
    r.totalTaxableAmt = order_money::toAmount(taxable);
    r.taxExclusiveAmount = order_money::toAmount(exclusive);
    r.totalTax = order_money::toAmount(tax);
    r.totalTaxAmt = order_money::toAmount(tax);
    r.taxInclusiveAmount = order_money::toAmount(exclusive + tax);
    r.totalPayableAmt = r.taxInclusiveAmount;
    r.netCollectedAmt = 0.0;
    if (r.taxDetails && !r.taxDetails->isEmpty()) {
        (*r.taxDetails)[0].taxableAmount = order_money::toAmount(taxable + taxedSundries);
        (*r.taxDetails)[0].taxAmount = order_money::toAmount(tax);
    }

    ReturnInvoices reference;
    reference.invoiceNumber = invoice.displayOrderId;
    reference.issueDate = invoice.addDate;
    r.returnInvoices = QList<ReturnInvoices>{reference};
    return r;
}

QCoro::Task<> SalesController::collectData(ReturnRequestModel refund) {
    if (returnSaving_) co_return;
    if (!refund.creditAccount || refund.creditAccount->trimmed().isEmpty()) {
        failedToast(QStringLiteral("refund_account_missing_label"));
        co_return;
    }
    bool anyTicked = false;
    if (orderResponse.data && orderResponse.data->orderItemList)
        for (const OrderItems& line : *orderResponse.data->orderItemList) anyTicked = anyTicked || ticked(line);
    if (!anyTicked) {
        failedToast(QStringLiteral("please_select_item_to_return_label"));
        co_return;
    }
    // The checks again: a caller that skipped them stores nothing wrong.
    if (!checkQuantityUpdated()) {
        failedToast(QStringLiteral("item_quantity_not_valid_label"));
        co_return;
    }
    if (!checkQuantityisValid()) {
        failedToast(QStringLiteral("quantity_exceeded_label"));
        co_return;
    }

    QPointer<SalesController> self(this);
    returnSaving_ = true;
    struct Clear {
        QPointer<SalesController> self;
        ~Clear() {
            if (self) self->returnSaving_ = false;
        }
    } clear{self};

    const QString user = authController ? authController->userId : QString();
    QList<BillSundryListResponseModel> masters;
    try {
        masters = co_await storedSundries(user);
    } catch (const std::exception& e) {
        qWarning("Sales: the bill sundries could not be read for a return: %s", e.what());
    }
    if (!self) co_return;

    const bool online = sales_reply::isOnline();
    returnRequest = buildReturnRequest(std::move(refund), online, masters);

    auto successAlert = [self]() {
        showAlert(trKey(QStringLiteral("success_label")), trKey(QStringLiteral("returned_successfully_label")),
                  [self]() {
                      if (self) {
                          self->isLoading = false;
                          self->update({QStringLiteral("return-save"), QStringLiteral("account-update")});
                      }
                      if (Feedback* f = Feedback::instance()) f->closeDialog();
                  },
                  {.hideCancel = true, .height = 150});
    };

    if (online) {
        Done onSaved = [self, successAlert](bool ok, QString) {
            if (!ok || !self) return;
            self->returnInvoiceNumber = QString();
            successAlert();
        };
        co_await saveReturn(returnRequest, onSaved);
        co_return;
    }

    std::optional<SaveReturnResponseModel> result;
    try {
        result = co_await generateReturnResponse();
    } catch (const std::exception& e) {
        qWarning("Sales: the return could not be stored: %s", e.what());
        if (self) failedToast(storeFailureKey(e));
        co_return;
    }
    // Refused (its toast shown) when the invoice or its lines are not stored.
    if (!self || !result) co_return;
    returnResponse.data = *result;
    returnResponse.status = 200;
    returnLinesSelected = false;
    successAlert();
}

// ------------------------------------------------------------- online save

void SalesController::finishReturnSave() {
    isLoading = false;
    returnInvoiceNumber = QString();
    hasOrderDetails = false;
    QStringList tags = {QStringLiteral("return-load"), QStringLiteral("input-update")};
    if (!isMobileLayout()) tags << QStringLiteral("account-update");
    update(tags);
}

QCoro::Task<> SalesController::saveReturn(ReturnRequestModel request, Done onSaved) {
    QPointer<SalesController> self(this);
    isLoading = true;
    update({QStringLiteral("return-save")});
    const DioResult reply = co_await DioServices().post(request.toJson(), QString::fromLatin1(kReturnPath));
    if (!self) co_return;
    const QString message = sales_reply::message(reply);

    if (reply.statusCode() == 200) {
        std::optional<SaveReturnResponseModel> saved;
        const Json* data = sales_reply::data(reply);
        if (sales_reply::accepted(reply) && data && data->is_object()) {
            try {
                saved = SaveReturnResponseModel::fromJson(*data);
            } catch (const std::exception& e) {
                qWarning("Sales: the saved return does not read: %s", e.what());
            }
        }
        if (saved) {
            returnResponse.data = *saved;
            FetchDataRequestModel details;
            details.companyCode = authController ? authController->companyCode : QString();
            details.branchCode = authController ? authController->branchCode : QString();
            details.returnId = saved->returnId ? Json(saved->returnId->toStdString()) : Json();
            co_await fetchReturnOrderDetails(details);
            if (!self) co_return;
            if (onSaved) onSaved(true, message);
            returnResponse.status = 200;
            returnLinesSelected = false;
        } else {
            // Refused, or an answer without a credit note: nothing counts as saved.
            showAlert(trKey(QStringLiteral("sorry_label")),
                      message.isEmpty() ? trKey(QStringLiteral("failed_label")) : message,
                      []() {
                          if (Feedback* f = Feedback::instance()) f->closeDialog();
                      },
                      {.hideCancel = true, .height = 150});
            if (onSaved) onSaved(false, message);
        }
        finishReturnSave();
    } else {
        isLoading = false;
        returnResponse.status = reply.statusCode();
        if (reply.statusCode() == 400) {
            returnResponse.message = message;
            if (onSaved) onSaved(false, message);
        } else if (const QString status = sales_reply::statusText(reply); !status.isEmpty()) {
            returnResponse.message = status;
        }
        showOKtoast(sales_reply::failureText(reply),
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    }
    QStringList tags = {QStringLiteral("return-load")};
    if (!isMobileLayout()) tags << QStringLiteral("account-update");
    update(tags);
}

QCoro::Task<> SalesController::fetchReturnOrderDetails(FetchDataRequestModel request) {
    QPointer<SalesController> self(this);
    isLoading = true;
    update({QStringLiteral("return-save")});
    const DioResult reply =
        co_await DioServices().post(request.toReturnDetails(), QString::fromLatin1(kReturnDetailsPath));
    if (!self) co_return;

    if (reply.statusCode() == 200) {
        std::optional<SaveReturnResponseModel> details;
        const Json* data = sales_reply::data(reply);
        if (sales_reply::accepted(reply) && data && data->is_object()) {
            try {
                details = SaveReturnResponseModel::fromJson(*data);
            } catch (const std::exception& e) {
                qWarning("Sales: the credit note's details do not read: %s", e.what());
            }
        }
        if (details) {
            returnResponse.status = 200;
            returnLinesSelected = false;
            returnResponse.data = *details;
        } else {
            showAlert(trKey(QStringLiteral("sorry_label")),
                      sales_reply::message(reply).isEmpty() ? trKey(QStringLiteral("failed_label"))
                                                            : sales_reply::message(reply),
                      []() {
                          if (Feedback* f = Feedback::instance()) f->closeDialog();
                      },
                      {.hideCancel = true, .height = 150});
        }
        finishReturnSave();
        // The credit note is printed from whatever the saved return holds.
        generateReturnImageFromScreenShot();
    } else {
        isLoading = false;
        returnResponse.status = reply.statusCode();
        if (reply.statusCode() != 400)
            if (const QString status = sales_reply::statusText(reply); !status.isEmpty())
                returnResponse.message = status;
    }
    QStringList tags = {QStringLiteral("return-load")};
    if (!isMobileLayout()) tags << QStringLiteral("account-update");
    update(tags);
}

// ------------------------------------------------------------ offline save

QCoro::Task<std::optional<SaveReturnResponseModel>> SalesController::generateReturnResponse() {
    QPointer<SalesController> self(this);
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    const QString stampA = now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString stampB = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString user = authController ? authController->userId : QString();
    ReturnRequestModel request = returnRequest;
    const QString displayOrderId = request.displayOrderId.value_or(QString());

    // A step of the invoice told failed (its payment, an earlier return) is
    // taken back before the invoice is read; while it cannot be, the return
    // is refused with the reason.
    const QStringList invoice{displayOrderId, request.orderId.value_or(QString())};
    co_await SaleStep::settle(invoice);
    if (!self) co_return std::nullopt;
    auto returns = co_await SalesBoxes::open<ReturnRequestModel>(returnBoxName(user));
    auto orders = co_await SalesBoxes::open<OrderInitResponseModel>(returnsOrderBoxName(user));
    if (!self) co_return std::nullopt;

    std::optional<CrennKey> orderKey;
    std::optional<OrderInitResponseModel> stored;
    if (!displayOrderId.isEmpty())
        for (const CrennKey& key : orders->keys()) {
            std::optional<OrderInitResponseModel> record = orders->get(key);
            if (record && record->displayOrderId == displayOrderId) {
                orderKey = key;
                stored = std::move(record);
                break;
            }
        }
    if (!orderKey) {
        failedToast(QStringLiteral("no_data_found_label"));
        co_return std::nullopt;
    }
    // The invoice on screen was read before: what is stored decides whether
    // it is paid (a payment told failed is no longer there).
    if (stored->paymentStatus != QLatin1String("P")) {
        failedToast(QStringLiteral("order_not_completed_label"));
        co_return std::nullopt;
    }

    SaveReturnResponseModel result;
    result.addDate = stampB;
    result.modDate = stampB;
    result.cashierId = request.terminalId;
    result.creditAccount = request.creditAccount;
    result.paymentMode = request.paymentMode;
    result.posShiftId = request.posShiftId;
    result.reason = request.reason;

    request.isOrderOffline = !stored->isOnlineOrder.value_or(false);
    request.companyCode = authController ? authController->companyCode : QString();
    request.branchCode = authController ? authController->branchCode : QString();
    request.status = trKey(QStringLiteral("not_uploaded_label"));
    request.statusCode = 0;
    request.syncCount = 0;

    // The stored invoice takes the returned quantities. What it holds decides:
    // the invoice on screen may have been loaded before an earlier return.
    OrderInitResponseModel updated = *stored;
    for (const Items& item : request.items.value_or(QList<Items>())) {
        OrderItems* line = nullptr;
        if (item.offlineOrderItemId && updated.orderItemList)
            for (OrderItems& candidate : *updated.orderItemList)
                if (candidate.offlineOrderItemId == item.offlineOrderItemId) {
                    line = &candidate;
                    break;
                }
        const double q = numberOf(item.returnQty).value_or(0.0);
        if (!line) {
            failedToast(QStringLiteral("no_data_found_label"));
            co_return std::nullopt;
        }
        const double total = returnedBefore(*line) + q;
        if (q <= 0 || total > numberOf(line->purchaseCount).value_or(0.0) + 1e-9) {
            failedToast(QStringLiteral("quantity_exceeded_label"));
            co_return std::nullopt;
        }
        line->returnQuantity = item.returnQty;
        line->returnedQty = quantityJson(total);
        line->isSelected = false;
    }
    result.itemAmount = request.totalTaxableAmt;
    result.taxAmount = request.totalTax;
    result.totalAmount = request.totalPayableAmt;

    const qint64 number = nextReturnNumber(*returns);
    const QString returnId = QString(stampA).remove(QLatin1Char('-')).remove(QLatin1Char(' ')) +
                             returnsLastTwo(request.terminalId) + returnsLastTwo(request.posShiftId) + QString::number(number);
    result.returnId = returnId;
    request.returnId = returnId;
    result.addDate = stampA;

    // The invoice is written back first, then the return appended, as one
    // step: when a write fails whatever of it was written is taken back.
    QList<SaleStep::Added> added;
    added.append(SaleStep::Added{SaleStep::Family::Return, returnBoxName(user), returnId});
    QList<SaleStep::ChangedOrder> changed;
    changed.append(SaleStep::ChangedOrder{returnsOrderBoxName(user), *orderKey, *stored, updated});
    SaleStep step = co_await SaleStep::begin(QStringLiteral("return"), returnId, added, changed);
    std::exception_ptr failure;
    try {
        co_await orders->put(*orderKey, updated);
        saleStepReached("first");
        co_await returns->add(request);
        co_await step.end();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await step.takeBack();
        std::rethrow_exception(failure);
    }
    if (!self) co_return result;

    returnRequest = request;
    isLoading = false;
    returnInvoiceNumber = QString();
    hasOrderDetails = false;
    QStringList tags = {QStringLiteral("return-load")};
    if (!isMobileLayout()) tags << QStringLiteral("account-update");
    update(tags);
    generateReturnImageFromScreenShot();
    co_return result;
}

// ------------------------------------------------------- credit-note print

SalesController::CreditNoteLayout SalesController::creditNoteLayout() const {
    const MerchantDetails& merchant = authController ? authController->merchantDetailsModel : MerchantDetails();
    if (!merchant.setting || merchant.setting->posPrintTemplate.value_or(0) != 1) return CreditNoteLayout::Template2;
    if (merchant.setting->printLanguage.value_or(QString()) == QLatin1String("EN"))
        return CreditNoteLayout::EnglishTemplate1;
    return CreditNoteLayout::ArabicTemplate1;
}

void SalesController::generateReturnImageFromScreenShot() {
    QPointer<SalesController> self(this);
    const CreditNoteLayout layout = creditNoteLayout();
    // The Arabic layout reads the payment controller.
    if (layout == CreditNoteLayout::ArabicTemplate1) ensureRegistered<PaymentController>();
    auto capture = [](QPointer<SalesController> self, CreditNoteLayout layout) -> QCoro::Task<> {
        const QImage image = co_await self->captureCreditNote(layout);
        if (!self || image.isNull()) co_return;
        self->returnImage = image;
        self->receiptPageImages.clear();
        if (CommonController* common = registered<CommonController>()) {
            // A named job: a braced temporary inside co_await is destroyed twice by this compiler.
            PrintImageJob job;
            job.image = self->returnImage;
            job.isReturn = true;
            co_await common->printImage(std::move(job));
        }
    };
    QTimer::singleShot(returnCaptureDelayMs, this, [self, layout, capture]() {
        if (self) sales_reply::detach(capture(self, layout), "the credit-note print");
    });
}

// ------------------------------------------------------ the screens' state

QCoro::Task<bool> SalesController::findReturnInvoiceOffline(QString displayOrderId, bool keepSelection) {
    QPointer<SalesController> self(this);
    hasOrderDetails = false;
    orderDetailsLoading = true;
    update({QStringLiteral("return-load"), QStringLiteral("cart-update")});
    std::optional<OrderInitResponseModel> found;
    const QString wanted = displayOrderId.trimmed();
    const QString user = authController ? authController->userId : QString();
    if (!wanted.isEmpty()) {
        try {
            // A step of the invoice told failed is taken back before it is
            // listed; while it cannot be, the invoice is not shown.
            const QStringList invoice{wanted};
            co_await SaleStep::settle(invoice);
            auto orders = co_await SalesBoxes::open<OrderInitResponseModel>(returnsOrderBoxName(user));
            for (const CrennKey& key : orders->keys()) {
                std::optional<OrderInitResponseModel> record = orders->get(key);
                if (record && record->displayOrderId == wanted) {
                    found = std::move(record);
                    break;
                }
            }
            // An order paid offline before its stored copy kept what it was
            // charged: its payment's record, while it waits for the upload,
            // tells it.
            if (found && found->paymentStatus == QLatin1String("P") && found->orderId &&
                !(found->netCollectedAmt.is_number() && found->netCollectedAmt.get<double>() > 0.0)) {
                auto payments = co_await SalesBoxes::open<PaymentRequestModel>(SalesBoxes::paymentRequests(user));
                for (const CrennKey& key : payments->keys()) {
                    const std::optional<PaymentRequestModel> paid = payments->get(key);
                    if (!paid || paid->txnRefNo != found->orderId) continue;
                    if (const double charged = paid->amountToBeCollected.value_or(0.0); charged > 0.0)
                        found->netCollectedAmt = order_money::inHalalas(charged);
                    break;
                }
            }
        } catch (const std::exception& e) {
            qWarning("Sales: the stored orders could not be read: %s", e.what());
            found.reset();
            if (self) failedToast(storeFailureKey(e));
        }
    }
    if (!self) co_return false;
    orderDetailsLoading = false;
    if (found) {
        if (!keepSelection && found->orderItemList)
            for (OrderItems& line : *found->orderItemList) {
                line.isSelected = false;
                line.returnQuantity = QString();
            }
        orderResponse.data = std::move(found);
        hasOrderDetails = true;
    }
    showAccoutSection();
    update({QStringLiteral("return-load"), QStringLiteral("cart-update")});
    co_return hasOrderDetails;
}

void SalesController::toggleReturnLine(int index) {
    if (!orderResponse.data || !orderResponse.data->orderItemList) return;
    QList<OrderItems>& lines = *orderResponse.data->orderItemList;
    if (index < 0 || index >= lines.size()) return;
    OrderItems& line = lines[index];
    const bool select = !ticked(line);
    line.isSelected = select;
    line.returnQuantity = select ? QStringLiteral("1") : QString();
    line.returnQtyController = line.returnQuantity;
    update({QStringLiteral("return-load")});
    showAccoutSection();
}

QString SalesController::returnQuantityText(const QString& text) {
    QString out;
    bool point = false;
    for (const QChar c : text) {
        QChar latin = c;
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) latin = QChar(u'0' + (c.unicode() - 0x0660));
        else if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9) latin = QChar(u'0' + (c.unicode() - 0x06F0));
        else if (c == QChar(0x066B)) latin = QLatin1Char('.');
        if (latin.isDigit() && latin.unicode() < 128) {
            out += latin;
        } else if (latin == QLatin1Char('.') && !point) {
            point = true;
            out += latin;
        } else {
            break;
        }
    }
    return out;
}

void SalesController::setReturnQuantity(int index, const QString& text) {
    if (!orderResponse.data || !orderResponse.data->orderItemList) return;
    QList<OrderItems>& lines = *orderResponse.data->orderItemList;
    if (index < 0 || index >= lines.size() || !ticked(lines[index])) return;
    const QString kept = returnQuantityText(text);
    lines[index].returnQuantity = kept;
    lines[index].returnQtyController = kept;
}

void SalesController::resetReturn() {
    if (orderResponse.data && orderResponse.data->orderItemList)
        for (OrderItems& line : *orderResponse.data->orderItemList) {
            line.isSelected = false;
            line.returnQuantity = QString();
        }
    returnLinesSelected = false;
    isLoading = false;
    returnInvoiceNumber = QString();
    hasOrderDetails = false;
    update({QStringLiteral("return-load"), QStringLiteral("account-update"), QStringLiteral("input-update")});
}

// ------------------------------------------------------------ refund save

bool SalesController::validateReturn() {
    if (!checkQuantityUpdated()) {
        failedToast(QStringLiteral("item_quantity_not_valid_label"));
        return false;
    }
    if (!checkQuantityisValid()) {
        failedToast(QStringLiteral("quantity_exceeded_label"));
        return false;
    }
    const QString paid = orderResponse.data ? orderResponse.data->paymentStatus.value_or(QString()) : QString();
    if (paid != QLatin1String("P")) {
        failedToast(QStringLiteral("order_not_completed_label"));
        return false;
    }
    if (!isDateValid()) {
        failedToast(QStringLiteral("date_exceeded_label"));
        return false;
    }
    return true;
}

bool SalesController::validateReturnLines() {
    if (!checkQuantityUpdated()) {
        failedToast(QStringLiteral("please_select_item_to_return_label"));
        return false;
    }
    if (!checkQuantityisValid()) {
        failedToast(QStringLiteral("quantity_exceeded_label"));
        return false;
    }
    return true;
}

QCoro::Task<> SalesController::saveRefund(bool bank, QString reason) {
    if (returnSaving_ || !validateReturn()) co_return;
    std::optional<BankAccount> account;
    if (accountSetupResponse.data)
        account = bank ? accountSetupResponse.data->posSalesReturnBankAccount
                       : accountSetupResponse.data->posSalesReturnCashAccount;
    ReturnRequestModel refund = returnRequest;
    refund.paymentMode = bank ? QStringLiteral("BNK") : QStringLiteral("CSH");
    refund.reason = reason;
    refund.creditAccount = account ? account->accountCode : std::nullopt;
    refund.accountName = account ? account->accountName : std::nullopt;
    returnRequest = refund;
    co_await collectData(refund);
}

QCoro::Task<> SalesController::getReturnDetails(bool mobile) {
    const QString number = returnInvoiceNumber.trimmed();
    if (!sales_reply::isOnline()) {
        co_await findReturnInvoiceOffline(number, mobile);
        co_return;
    }
    if (number.isEmpty()) {
        sales_reply::detach(showToast(trKey(QStringLiteral("please_enter_order_id_label"))), "a toast");
        co_return;
    }
    if (mobile) co_await fetchOrderDetails(number, true);
    else co_await fetchOrderDetailsLite(number, true);
}
