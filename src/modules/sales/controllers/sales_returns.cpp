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
#include "modules/sales/controllers/sale_steps.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/waiting_returns.h"

#include "common/models/order_money_value.h"
#include "modules/sales/controllers/order_money_of.h"
#include "modules/sales/controllers/order_tax.h"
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

// A category as the refund reckons it: a price that holds its VAT under
// "I", VAT on top under any other type.
order_money::TaxInput returnTaxOf(const TaxCategories& category) {
    return {std::string(), category.taxPercentageValue(),
            category.taxType == QLatin1String("I") ? order_money::VatKind::Inside : order_money::VatKind::OnTop};
}

// An order line as the refund reads it: its price, quantities, category,
// what it was charged, and its notes and add-ons with what tells their VAT
// (their category, under which only "I" and "E" bear VAT; or the VAT the
// backend's order details say they were charged).
order_money::ReturnLineInput returnLineOf(const OrderItems& line) {
    order_money::ReturnLineInput l;
    l.price = numberOf(line.itemPrice).value_or(0.0);
    l.bought = numberOf(line.purchaseCount).value_or(0.0);
    if (const std::optional<TaxCategories> category = lineCategory(line)) l.tax = returnTaxOf(*category);
    l.total = line.totalAmount.value_or(0.0);
    if (line.itemNotes)
        for (const AdditionalNotes& note : *line.itemNotes) {
            order_money::ReturnAddOnInput a;
            a.total = note.itemTotal.value_or(0.0);
            const TaxDetails* tax =
                note.taxDetails && !note.taxDetails->isEmpty() ? &note.taxDetails->first() : nullptr;
            if (tax && tax->taxCategory) {
                a.hasCategory = true;
                a.tax = returnTaxOf(*tax->taxCategory);
                if (tax->taxCategory->taxType != QLatin1String("I") && tax->taxCategory->taxType != QLatin1String("E"))
                    a.tax.kind = order_money::VatKind::None;
            } else if (tax && tax->totalTaxAmount) {
                a.vatCharged = *tax->totalTaxAmount;
            }
            l.addOns.push_back(a);
        }
    l.addOnsCharged = line.addOntotal.value_or(0.0);
    l.before = returnedBefore(line);
    l.returned = ticked(line);
    l.quantity = numberOf(line.returnQuantity).value_or(0.0);
    return l;
}

QList<ItemNotesList> notesOf(const OrderItems& line, double quantity) {
    QList<ItemNotesList> notes;
    if (!line.itemNotes) return notes;
    for (const AdditionalNotes& note : *line.itemNotes) {
        ItemNotesList entry;
        if (note.additionalNoteId) entry.orderNoteId = QString::number(*note.additionalNoteId);
        entry.taxId = note.taxId;
        // Whole halalas, as the invoice charged them.
        if (note.price) entry.price = order_money::inHalalas(*note.price);
        if (note.itemTotal) entry.itemTotal = order_money::inHalalas(*note.itemTotal);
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

// A line's total as the invoice carries it (with its VAT on top or
// without, with its add-ons or without, as the record that holds it keeps
// it) in the halalas the invoice charged for it: the figure of the line's
// money it stands for, never a fresh rounding of a binary remainder (42.70
// with 15 % on top is 49.105 to a double and was charged 49.11).
OptReal chargedLineTotal(const OrderItems& line) {
    if (!line.itemTotal) return std::nullopt;
    const double told = *line.itemTotal;
    if (!std::isfinite(told)) return 0.0;
    order_money::Halalas best = order_money::toHalalas(told);
    try {
        const order_money::OrderMoney m = linesMoneyOf({line});
        const order_money::LineMoney& l = m.lines.front();
        double nearest = 1.0 + 1e-6; // within a halala of the figure told
        for (const order_money::Halalas candidate :
             {l.gross, l.total, l.gross + l.addOns, l.total + l.addOns + l.addOnsVat}) {
            const double gap = std::abs(told * 100.0 - double(candidate));
            if (gap < nearest) {
                nearest = gap;
                best = candidate;
            }
        }
    } catch (const std::exception&) {
        // A line whose figures do not read: its total to the halala.
    }
    return order_money::toAmount(best);
}

std::optional<QDateTime> invoiceTime(const QString& text) {
    for (const QString& pattern : {QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                   QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH-mm-ss")}) {
        const QDateTime t = QDateTime::fromString(text.trimmed(), pattern);
        if (t.isValid()) return t;
    }
    return std::nullopt;
}

// What the paid order records of what was taken off it after its sundries
// (the cashier's discount, promo, coupon, points, with their VAT shares),
// its payable amount and what was collected for it.
order_money::ReturnOrderInput returnOrderOf(const OrderInitResponseModel& order) {
    order_money::ReturnOrderInput o;
    o.takenOff = {order.totalDiscountAmt,         order.discountTax,
                  order.promoAmount,              order.promoTax,
                  order.couponAmount.value_or(0.0), order.couponTax.value_or(0.0),
                  order.totalCustomerPointAmt,    order.customerPointTax};
    o.payable = order.totalPayableAmt.value_or(0.0);
    if (order.netCollectedAmt.is_number()) o.collected = order.netCollectedAmt.get<double>();
    // The VAT its receipt states, read by the rule that printed it.
    if (o.collected && std::isfinite(*o.collected) && *o.collected > 0.0) {
        try {
            o.chargedVat = order_money::toAmount(orderMoneyOf(order, *o.collected).dueVat);
        } catch (const std::exception&) {
            o.chargedVat.reset();
        }
    }
    return o;
}

} // namespace

// ------------------------------------------------- returns waiting to go up

namespace {

// The item a line is of: its own id, or, on a line kept offline, its details'.
QString waitingItemIdOf(const OrderItems& line) {
    if (line.itemId && !line.itemId->isEmpty()) return *line.itemId;
    if (line.itemDetails && line.itemDetails->itemId) return *line.itemDetails->itemId;
    return QString();
}

// The one line of that item; none when there is none or more than one.
std::optional<qsizetype> onlyLineOfItem(const QList<OrderItems>& lines, const QString& itemId) {
    std::optional<qsizetype> found;
    if (itemId.isEmpty()) return std::nullopt;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (waitingItemIdOf(lines[i]) != itemId) continue;
        if (found) return std::nullopt;
        found = i;
    }
    return found;
}

// The backend's line a returned line of the stored invoice is: the one that
// carries its line id; where none of the backend's lines carries one, the
// backend's one line of the item the stored invoice has one line of.
std::optional<qsizetype> waitingLineOf(const QList<OrderItems>& lines, const QString& lineId,
                                       const std::optional<OrderInitResponseModel>& stored) {
    bool anyLineId = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].offlineOrderItemId || lines[i].offlineOrderItemId->isEmpty()) continue;
        anyLineId = true;
        if (*lines[i].offlineOrderItemId == lineId) return i;
    }
    if (anyLineId || !stored || !stored->orderItemList) return std::nullopt;
    const QList<OrderItems>& kept = *stored->orderItemList;
    for (const OrderItems& line : kept)
        if (line.offlineOrderItemId == lineId) {
            const QString itemId = waitingItemIdOf(line);
            if (!onlyLineOfItem(kept, itemId)) return std::nullopt;
            return onlyLineOfItem(lines, itemId);
        }
    return std::nullopt;
}

} // namespace

namespace waiting_returns {

QCoro::Task<OrderInitResponseModel> added(OrderInitResponseModel invoice, QString user) {
    const QString displayOrderId = invoice.displayOrderId.value_or(QString());
    if (displayOrderId.isEmpty() || !invoice.orderItemList || invoice.orderItemList->isEmpty()) co_return invoice;
    QList<ReturnRequestModel> own;
    std::optional<OrderInitResponseModel> stored;
    try {
        auto returns = co_await SalesBoxes::open<ReturnRequestModel>(returnBoxName(user));
        for (const CrennKey& key : returns->keys()) {
            std::optional<ReturnRequestModel> r = returns->get(key);
            if (r && r->displayOrderId == displayOrderId) own.append(std::move(*r));
        }
        if (own.isEmpty()) co_return invoice;
        auto orders = co_await SalesBoxes::open<OrderInitResponseModel>(returnsOrderBoxName(user));
        for (const CrennKey& key : orders->keys()) {
            std::optional<OrderInitResponseModel> record = orders->get(key);
            if (record && record->displayOrderId == displayOrderId) {
                stored = std::move(record);
                break;
            }
        }
    } catch (const std::exception& e) {
        qWarning("Sales: the offline returns of %s could not be read: %s", qPrintable(displayOrderId), e.what());
        co_return invoice;
    }

    QList<OrderItems>& lines = *invoice.orderItemList;
    // Per line: what the backend told synced (it counts them) and what it
    // has not told so: not uploaded, refused at its upload, or uploaded with
    // its result still to come, which may have been refused as well.
    std::vector<double> synced(size_t(lines.size()), 0.0);
    std::vector<double> waiting(size_t(lines.size()), 0.0);
    std::vector<bool> named(size_t(lines.size()), false);
    for (const ReturnRequestModel& r : own) {
        const qint64 status = r.statusCode.value_or(0);
        for (const Items& item : r.items.value_or(QList<Items>())) {
            const double q = numberOf(item.returnQty).value_or(0.0);
            if (!(q > 0) || !item.offlineOrderItemId || item.offlineOrderItemId->isEmpty()) continue;
            const std::optional<qsizetype> at = waitingLineOf(lines, *item.offlineOrderItemId, stored);
            if (!at) {
                qWarning("Sales: a returned line of %s matches no line of the backend's invoice",
                         qPrintable(displayOrderId));
                continue;
            }
            named[size_t(*at)] = true;
            (status == 3 ? synced : waiting)[size_t(*at)] += q;
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!named[size_t(i)]) continue;
        OrderItems& line = lines[i];
        const double counted = returnedBefore(line);
        // A return waiting for its result may already be counted by the
        // backend: it counts once more until its result comes (a refund
        // refused a while, never one paid twice), and shows no more than was
        // bought.
        double total = std::max(counted, synced[size_t(i)]) + waiting[size_t(i)];
        if (const std::optional<double> bought = numberOf(line.purchaseCount); bought && total > *bought)
            total = std::max(counted, *bought);
        line.returnedQty = quantityJson(total);
    }
    co_return invoice;
}

} // namespace waiting_returns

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

    const QList<OrderItems> lines = invoice.orderItemList.value_or(QList<OrderItems>());
    order_money::ReturnInput input;
    // An add-on read back from the order details tells its VAT but not
    // whether its price holds it: the catalogue's category tells, as on the
    // cart (a sauce whose price holds its VAT had it refunded again on top).
    for (const OrderItems& line : lines) input.lines.push_back(returnLineOf(withCataloguedAddOnTaxes(line)));

    // The invoice's charges ("A") and allowances ("S"), each with what tells
    // its VAT: its master's category (a fixed amount under "I" holds its
    // VAT; any other is on top), or, without its master at hand (an order
    // made offline, a master since removed), its own rate, VAT on top.
    struct Returned {
        const OrderSundries* sundry;
        bool charge;
        std::optional<TaxCategory> category;
    };
    // Held for the whole build: the entries below point into it.
    const QList<OrderSundries> sundries = invoice.orderSundries.value_or(QList<OrderSundries>());
    std::vector<Returned> returnedSundries;
    for (const OrderSundries& sundry : sundries) {
        const std::optional<BillSundry>& bill = sundry.billSundry;
        const QString type = bill ? bill->sundryType.value_or(QString()) : QString();
        if (type != QLatin1String("A") && type != QLatin1String("S")) continue;
        QString calcType = sundry.sundryCalcType.value_or(QString());
        if (bill && bill->billsSundryPosAffectDetails && bill->billsSundryPosAffectDetails->sundryCalcType)
            calcType = *bill->billsSundryPosAffectDetails->sundryCalcType;
        order_money::ReturnSundryInput in;
        in.allowance = type == QLatin1String("S");
        in.fixed = calcType == QLatin1String("AM");
        // A percentage sundry's rate: its percentage, or, on an order made
        // offline (whose sundries keep their percentage in their value and
        // 0 as their percentage), its value.
        double percent = sundry.percentage.value_or(0.0);
        if (!(std::isfinite(percent) && percent > 0.0)) percent = numberOf(sundry.sundryCalcValue).value_or(0.0);
        in.value = in.fixed ? numberOf(sundry.sundryCalcValue).value_or(sundry.amount.value_or(0.0)) : percent;
        const BillSundryListResponseModel* taxedBy = nullptr;
        const QString id = bill && bill->billsSundryId ? QString::number(*bill->billsSundryId) : QString();
        for (const BillSundryListResponseModel& master : masters)
            if (master.billsSundryId.value_or(QString()) == id) {
                const auto& pos = master.billsSundryPosAffectDetails;
                if (pos && pos->taxCategories) taxedBy = &master;
                break;
            }
        Returned kept{&sundry, !in.allowance, std::nullopt};
        if (taxedBy) {
            const auto& category = *taxedBy->billsSundryPosAffectDetails->taxCategories;
            in.tax = returnTaxOf(category);
            TaxCategory named;
            named.taxPercentage = category.taxPercentageValue();
            named.taxCategoryCode = category.taxCategoryCode;
            kept.category = named;
        } else if (sundry.taxCategory && sundry.taxCategory->taxPercentage &&
                   std::isfinite(*sundry.taxCategory->taxPercentage) && *sundry.taxCategory->taxPercentage > 0.0) {
            in.tax = {std::string(), *sundry.taxCategory->taxPercentage, order_money::VatKind::OnTop};
            kept.category = sundry.taxCategory;
        }
        input.sundries.push_back(in);
        returnedSundries.push_back(kept);
    }
    input.order = returnOrderOf(invoice);

    // The refund, reckoned once: every field below is one of its figures.
    const order_money::ReturnMoney money = order_money::computeReturnMoney(input);

    QList<Items> items;
    QList<ReturnItemsReq> returnLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const OrderItems& line = lines[i];
        const order_money::ReturnLineMoney& figures = money.lines[size_t(i)];
        if (!figures.returned) continue;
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
            // A line of an order the backend accepted online is named by the
            // backend's id as well, which the backend counts the return on
            // when it goes up (it knows nothing of the till's line ids).
            if (line.orderItemId && !line.orderItemId->isEmpty()) item.orderItemId = line.orderItemId;
        }
        items.append(item);

        ReturnItemsReq entry;
        entry.itemId = line.itemId;
        entry.itemName = line.itemName;
        entry.itemQty = line.purchaseCount;
        entry.returnQty = line.returnQuantity;
        entry.itemNotes = notes;
        entry.unitPrice = numberOf(line.itemPrice).value_or(0.0);
        entry.itemTotal = order_money::toAmount(figures.charged);
        entry.taxableAmt = order_money::toAmount(figures.taxable);
        entry.taxAmt = order_money::toAmount(figures.vat);
        TaxDetailsReq tax;
        tax.itemTotal = chargedLineTotal(line);
        tax.taxableAmt = entry.taxableAmt;
        tax.taxAmt = entry.taxAmt;
        entry.taxDetails = QList<TaxDetailsReq>{tax};
        returnLines.append(entry);
    }
    r.items = items;
    r.returnItems = returnLines;

    TaxDetailReturnRequest taxEntry;
    taxEntry.taxableAmount = order_money::toAmount(money.taxableWithSundries);
    taxEntry.taxAmount = order_money::toAmount(money.vat);
    taxEntry.taxPerc = 0.0;
    taxEntry.taxCategoryId = QString();
    taxEntry.taxName = QString();
    taxEntry.taxNameAr = QString();
    taxEntry.taxType = QString();
    taxEntry.taxCategoryCode = QString();
    r.taxDetails = QList<TaxDetailReturnRequest>{taxEntry};

    QList<AllowancesList> allowances;
    QList<AllowancesList> charges;
    for (size_t k = 0; k < returnedSundries.size(); ++k) {
        const Returned& kept = returnedSundries[k];
        const order_money::ReturnSundryMoney& figures = money.sundries[k];
        AllowancesList entry;
        entry.billSundryName = kept.sundry->billSundryName;
        entry.amount = order_money::toAmount(figures.amount);
        entry.taxableAmount = figures.taxed ? order_money::toAmount(figures.amount) : 0.0;
        if (figures.taxed) entry.taxCategory = kept.category;
        (kept.charge ? charges : allowances).append(entry);
    }
    // What was taken off the whole order goes back as the "Discount" allowance.
    if (money.adjusted) {
        AllowancesList entry;
        entry.billSundryName = QString::fromUtf8(ReturnRequestModel::kDiscountAllowanceName);
        entry.amount = order_money::toAmount(money.adjustment);
        entry.taxableAmount = order_money::toAmount(money.adjustment);
        TaxCategory category;
        category.taxPercentage = money.adjustmentRate;
        entry.taxCategory = category;
        allowances.append(entry);
    }
    r.allowancesList = allowances;
    r.chargesList = charges;
    r.allowanceTotal = order_money::toAmount(money.allowanceTotal);
    r.chargeTotal = order_money::toAmount(money.chargeTotal);

    r.lineExtensionAmount = order_money::toAmount(money.linesTaxable);
    r.totalTaxableAmt = order_money::toAmount(money.linesTaxable);
    r.taxExclusiveAmount = order_money::toAmount(money.taxExclusive);
    r.totalTax = order_money::toAmount(money.vat);
    r.totalTaxAmt = order_money::toAmount(money.vat);
    r.taxInclusiveAmount = order_money::toAmount(money.total);
    r.totalPayableAmt = r.taxInclusiveAmount;
    r.netCollectedAmt = 0.0;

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
