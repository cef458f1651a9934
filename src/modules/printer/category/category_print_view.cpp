/*
 * Turns an order's lines into the rows of a kitchen ticket, in an English and an Arabic layout.
 * Small helpers supply texts with fallbacks for missing values, the order type row and the number
 * row; the item row functions add a line with its notes, and the two strip functions put these
 * together from top to bottom. The view classes hand the finished strip to their base class while
 * they are constructed, and makeCategoryTicketView picks the class from the print language. The
 * row functions work only from their arguments; reading the current order is left to the overloads
 * that take no data.
 */
#include "modules/printer/category/category_print_view.h"

#include "common/models/delivery_type.h"
#include "modules/printer/receipt/receipt_data.h"
#include "modules/sales/models/order_items.h"
#include "utils/number_text.h"

namespace rc = receipt_cells;

namespace {

constexpr Qt::Alignment kTicketLeft = Qt::AlignLeft;
constexpr Qt::Alignment kTicketRight = Qt::AlignRight;
constexpr Qt::Alignment kTicketCentre = Qt::AlignHCenter;

constexpr ReceiptStyle kBold18{18, 700, false};
constexpr ReceiptStyle kText18{18, 400, false};
constexpr ReceiptStyle kBold14{14, 700, false};
constexpr ReceiptStyle kText14{14, 400, false};
constexpr ReceiptStyle kText15{15, 400, false};

// The Arabic ticket's gap between the name and the unit.
constexpr int kNameGap = 25;

// Without an alignment the text carries an empty one, so a text that needs its own, such as the
// table name on the Arabic ticket, has to pass it.
ReceiptText ticketTxt(const QString& text, ReceiptStyle style, Qt::Alignment align = {}) {
    ReceiptText t{text, style};
    t.align = align;
    return t;
}

// A line's English unit: its unit's name, or for a line added to a saved
// order, which the cart prints before it has unit details, its own.
QString ticketUnitName(const OrderItems& line) {
    if (line.unitDetails) return rc::orEmpty(line.unitDetails->unitName);
    return rc::orEmpty(line.unit);
}

// Takes up its share of the row without printing, which keeps the neighbouring cells in their
// place.
ReceiptCell emptyCell(int share) {
    return rc::cell({}, share, kTicketLeft);
}

// Missing table details and a blank table name both print "-", so the label beside it is not left
// without a value.
QString tableName(const OrderInitResponseModel& order) {
    const QString name = order.tableDetails ? rc::orEmpty(order.tableDetails->tableName) : QString();
    return name.isEmpty() ? QStringLiteral("-") : name;
}

// An order without a token prints "#" under its heading.
QString tokenText(const OrderInitResponseModel& order) {
    const QString token = rc::orEmpty(order.tokenNo);
    return token.isEmpty() ? QStringLiteral("#") : token;
}

// These two codes get a row with a label and the table name; other codes are looked up in the
// delivery type tables instead.
bool isTableOrDelivery(const QString& type) {
    return type == QLatin1String("EFR") || type == QLatin1String("HDL");
}

// A note of another type, or of none, is printed as a plain remark without unit or quantity.
bool isAddon(const AdditionalNotes& note) {
    return note.noteType == QStringLiteral("ADDON");
}

// An add-on's quantity with its fraction: 2 prints "2.0".
QString addonQuantity(const AdditionalNotes& note) {
    // A missing quantity is printed as zero rather than left out.
    return plainNum(note.quantity.value_or(0));
}

// Empty Arabic text counts as missing, so the English text is used; with neither, the result is
// empty.
QString arabicOrEnglish(const std::optional<QString>& ar, const std::optional<QString>& en) {
    return ar && !ar->isEmpty() ? *ar : rc::orEmpty(en);
}

// The invoice and order numbers under their headings, and the rule.
void numberRows(ReceiptStrip& s, const OrderInitResponseModel& order) {
    // Two cells of equal share, like the heading rows of both tickets, so that each number falls
    // under its own heading. In the right-to-left strip both rows are mirrored together.
    s.rows << ReceiptRow::of({rc::cell({ticketTxt(rc::orEmpty(order.displayOrderId), kText18)}, 1, kTicketCentre),
                              rc::cell({ticketTxt(tokenText(order), kText18)}, 1, kTicketCentre)});
    s.rows << ReceiptRow::gap(5) << ReceiptRow::rule(2) << ReceiptRow::gap(10);
}

// Gives one row or none. The result is a list so that the caller can append it without testing for
// the missing case.
QList<ReceiptRow> englishOrderType(const ReceiptData& data, double width) {
    const QString type = rc::orEmpty(data.order.deliveryType);
    if (isTableOrDelivery(type)) {
        const bool service = data.merchantType == QLatin1String("SERVICE");
        const bool delivery = type == QLatin1String("HDL");
        // The merchant type picks the wording and the order type picks the label: "HDL" prints
        // "Home delivery" for a "SERVICE" merchant and "Delivery company" for another, while "EFR"
        // prints "Service Provider " or "Table Name ".
        const QString label =
            service ? (delivery ? QStringLiteral("Home delivery") : QStringLiteral("Service Provider "))
                    : (delivery ? QStringLiteral("Delivery company") : QStringLiteral("Table Name "));
        // The empty cell takes what the fixed one leaves and so pushes the text to the right half.
        // At width 370 the fixed cell is 185 - 3 = 182 wide.
        return {ReceiptRow::of(
            {emptyCell(1), rc::fixedCell({ticketTxt(label, kText14), ticketTxt(tableName(data.order), kText14)},
                                     int(width / 2) - 3, kTicketRight)})};
    }
    const std::optional<QString> name = DeliveryType::deliveryTypesEn().value(type);
    // A code the table does not hold leaves the row out.
    if (!name) return {};
    return {ReceiptRow::of({rc::cell({ticketTxt(*name, kText14)}, 1, kTicketRight)})};
}

QList<ReceiptRow> arabicOrderType(const ReceiptData& data, double width, bool both) {
    // These merchants get no order type row on the Arabic ticket, whatever the order's type; the
    // English ticket has no such test.
    if (data.merchantType == QLatin1String("STORE") || data.merchantType == QLatin1String("FUEL")) return {};
    const QString type = rc::orEmpty(data.order.deliveryType);
    const bool service = data.merchantType == QLatin1String("SERVICE");
    if (isTableOrDelivery(type)) {
        const bool delivery = type == QLatin1String("HDL");
        QList<ReceiptText> texts;
        // When both languages print, the English label comes first in the cell, ahead of the
        // Arabic label and the table name.
        if (both)
            texts << ticketTxt(service
                             ? (delivery ? QStringLiteral("Delivery") : QStringLiteral("Service Provider "))
                             : (delivery ? QStringLiteral("Delivery ") : QStringLiteral("Table Name")),
                         kText15);
        // Delivery is tested first, so "HDL" prints the same Arabic word for a "SERVICE" merchant
        // as for others; the merchant type matters only for "EFR".
        texts << ticketTxt(delivery  ? QString::fromUtf8("توصيل")
                     : service ? QString::fromUtf8("مقدم الخدمة")
                               : QString::fromUtf8("إسم الطاولة"),
                     kText15);
        texts << ticketTxt(tableName(data.order), kText15, kTicketLeft);
        // The first cell stands on the right of a right-to-left strip.
        return {ReceiptRow::of({rc::fixedCell(texts, int(width / 2) - 2, kTicketRight), emptyCell(1)})};
    }
    // A "SERVICE" merchant has its own pair of name tables; the Arabic and English names must come
    // from the same pair to agree.
    const CodeTable& ar = service ? DeliveryTypeService::deliveryTypesAr() : DeliveryType::deliveryTypesAr();
    const CodeTable& en = service ? DeliveryTypeService::deliveryTypesEn() : DeliveryType::deliveryTypesEn();
    // Unlike the English ticket, a code missing from the table still gives a row: its name is
    // empty, or just " / " when both languages print.
    QString name = ar.value(type).value_or(QString());
    if (both) name += QStringLiteral(" / ") + en.value(type).value_or(QString());
    return {ReceiptRow::of({rc::cell({ticketTxt(name, kText15)}, 1, kTicketLeft), emptyCell(1)})};
}

} // namespace

// The item row splits 3 to 1 to 1, the same shares as the heading row in categoryPrintViewRows;
// change both together or the columns drift from their headings.
QList<ReceiptRow> categoryPrintViewItemRows(const OrderItems& line) {
    QList<ReceiptRow> rows;
    rows << ReceiptRow::of(
        {rc::cell({ticketTxt(rc::orEmpty(line.itemName), kText18)}, 3, kTicketLeft),
         rc::cell({ticketTxt(ticketUnitName(line), kText14)}, 1, kTicketRight),
         rc::cell({ticketTxt(rc::orEmpty(line.purchaseCount), kText14)}, 1, kTicketCentre)});
    if (!line.itemNotes) return rows;
    for (const AdditionalNotes& note : *line.itemNotes) {
        // An add-on fills three cells: "Cheese" with quantity 2 prints "Cheese+", its unit and
        // "2.0". A remark fills the first and leaves empty cells of the same shares, so both kinds
        // line up.
        if (isAddon(note))
            rows << ReceiptRow::of(
                {rc::cell({ticketTxt(rc::orEmpty(note.addOnItemName) + QStringLiteral("+"), kText15)}, 3, kTicketLeft),
                 rc::cell({ticketTxt(rc::orEmpty(note.addOnUnitName), kText15)}, 2, kTicketLeft),
                 rc::cell({ticketTxt(addonQuantity(note), kText15)}, 1, kTicketCentre)});
        else
            rows << ReceiptRow::of(
                {rc::cell({ticketTxt(rc::orEmpty(note.noteEn) + QStringLiteral("+"), kText15)}, 3, kTicketLeft), emptyCell(2),
                 emptyCell(1)});
    }
    return rows;
}

// The lines come from the items argument and not from the order in data, because a ticket holds
// just the lines routed to one printer; data supplies the order type and numbers above them.
ReceiptStrip categoryPrintViewRows(const ReceiptData& data, double paperWidth,
                                   const QList<OrderItems>& items) {
    ReceiptStrip s = rc::strip("CategoryPrintView", Qt::LeftToRight, paperWidth);
    s.rows << ReceiptRow::gap(5);
    s.rows << englishOrderType(data, paperWidth);
    s.rows << ReceiptRow::of({rc::cell({ticketTxt(QStringLiteral("Invoice No"), kBold18)}, 1, kTicketCentre),
                              rc::cell({ticketTxt(QStringLiteral("Order No "), kBold18)}, 1, kTicketCentre)});
    numberRows(s, data.order);
    s.rows << ReceiptRow::of({rc::cell({ticketTxt(QStringLiteral("Item"), kBold18)}, 3, kTicketLeft),
                              rc::cell({ticketTxt(QStringLiteral("Unit"), kBold14)}, 1, kTicketRight),
                              rc::cell({ticketTxt(QStringLiteral("Qty"), kBold14)}, 1, kTicketCentre)});
    s.rows << ReceiptRow::gap(5);
    for (const OrderItems& line : items)
        s.rows << categoryPrintViewItemRows(line);
    return s;
}

QList<ReceiptRow> categoryPrintArabicItemRows(const OrderItems& line, const QString& printLanguage) {
    const bool both = printLanguage == QLatin1String("BT");
    QList<ReceiptRow> rows;
    // Points into the line itself, so it is valid only as long as the line is. It is null when
    // either the item details or the master inside them is missing.
    const GlobalInventoryItemMaster* master = line.itemDetails && line.itemDetails->globalInventoryItemMaster
                                                  ? &*line.itemDetails->globalInventoryItemMaster
                                                  : nullptr;
    // Lines added to a saved order are printed as the cart holds them, with
    // no item master yet: their own Arabic name stands in for the master's.
    QString arabicName = master ? rc::orEmpty(master->itemName) : QString();
    // The fallbacks apply only without a master: first the line's own Arabic name if it is not
    // empty, then its item name. A master with a blank name leaves the Arabic text empty.
    if (!master && line.itemNamewithtAR && !line.itemNamewithtAR->isEmpty()) arabicName = *line.itemNamewithtAR;
    else if (!master) arabicName = rc::orEmpty(line.itemName);
    QList<ReceiptText> name{ticketTxt(arabicName, kText15)};
    if (both) name << ticketTxt(rc::orEmpty(line.itemName), kText15);
    const QString unitEn = ticketUnitName(line) + QStringLiteral(" ");
    // The unit master's Arabic name wherever the line carries one: a saved
    // order's lines hold it under their unit only. A unit without one prints
    // its English name.
    QString unitAr = unitEn;
    // Three cases in order: the Arabic name in the unit details, then the line's own Arabic unit
    // if it has no unit details at all, else the English text set above. Unit details named "Kg"
    // without an Arabic name thus print "Kg ", twice when both languages print.
    if (line.unitDetails && line.unitDetails->globalinventoryUnits &&
        !rc::orEmpty(line.unitDetails->globalinventoryUnits->unitName).isEmpty())
        unitAr = *line.unitDetails->globalinventoryUnits->unitName;
    else if (!line.unitDetails && !rc::orEmpty(line.itemNameUnittAR).isEmpty())
        unitAr = *line.itemNameUnittAR;
    QList<ReceiptText> unit{ticketTxt(unitAr, kText15)};
    if (both) unit << ticketTxt(unitEn, kText15);
    // Name, fixed gap, unit and count use the shares 3, 2 and 1 around the gap, as the English
    // heading row in categoryPrintArabicRows does; keep the two alike.
    rows << ReceiptRow::of({rc::cell(name, 3, kTicketRight), rc::fixedCell({}, kNameGap, kTicketRight), rc::cell(unit, 2, kTicketRight),
                            rc::cell({ticketTxt(rc::orEmpty(line.purchaseCount), kText14)}, 1, kTicketCentre)});
    if (!line.itemNotes) return rows;
    for (const AdditionalNotes& note : *line.itemNotes) {
        if (isAddon(note)) {
            // Add-ons are marked "+ " and remarks "- " in front of the text. If the Arabic name is
            // missing, the English one takes its place, and with "BT" it then appears on both
            // lines.
            QList<ReceiptText> texts{ticketTxt(
                QStringLiteral("+ ") + arabicOrEnglish(note.addOnItemNameAr, note.addOnItemName), kText15)};
            if (both) texts << ticketTxt(QStringLiteral("+ ") + rc::orEmpty(note.addOnItemName), kText15);
            rows << ReceiptRow::of({rc::cell(texts, 3, kTicketRight),
                                    rc::cell({ticketTxt(rc::orEmpty(note.addOnUnitName), kText15)}, 2, kTicketRight),
                                    rc::cell({ticketTxt(addonQuantity(note), kText15)}, 1, kTicketCentre)});
        } else {
            QList<ReceiptText> texts{
                ticketTxt(QStringLiteral("- ") + arabicOrEnglish(note.noteAr, note.noteEn), kText15)};
            if (both) texts << ticketTxt(QStringLiteral("- ") + rc::orEmpty(note.noteEn), kText15);
            // The empty cells stand where an add-on has its unit and quantity, so the remark's
            // text keeps the same width.
            rows << ReceiptRow::of({rc::cell(texts, 3, kTicketRight), emptyCell(2), emptyCell(1)});
        }
    }
    return rows;
}

ReceiptStrip categoryPrintArabicRows(const ReceiptData& data, double paperWidth,
                                     const QList<OrderItems>& items) {
    // Read once for the whole strip and passed on to every line, so headings and lines agree on
    // whether English is added.
    const QString language = data.printLanguage();
    const bool both = language == QLatin1String("BT");
    ReceiptStrip s = rc::strip("CategoryPrintArabic", Qt::RightToLeft, paperWidth);
    s.rows << ReceiptRow::gap(5);
    s.rows << arabicOrderType(data, paperWidth, both);
    s.rows << ReceiptRow::of({rc::cell({ticketTxt(QString::fromUtf8("رقم الفاتورة"), kBold18)}, 1, kTicketCentre),
                              rc::cell({ticketTxt(QString::fromUtf8("رقم الطلب"), kBold18)}, 1, kTicketCentre)});
    // The English headings form a row of their own between the Arabic headings and the numbers,
    // with the same equal shares.
    if (both)
        s.rows << ReceiptRow::of({rc::cell({ticketTxt(QStringLiteral("Invoice No"), kBold18)}, 1, kTicketCentre),
                                  rc::cell({ticketTxt(QStringLiteral("Order No "), kBold18)}, 1, kTicketCentre)});
    numberRows(s, data.order);
    s.rows << ReceiptRow::of({rc::cell({ticketTxt(QString::fromUtf8("الصنف"), kBold14)}, 3, kTicketRight),
                              rc::cell({ticketTxt(QString::fromUtf8("الوحدة"), kBold14)}, 2, kTicketCentre),
                              rc::cell({ticketTxt(QString::fromUtf8("الكمية"), kBold14)}, 1, kTicketCentre)});
    if (both)
        s.rows << ReceiptRow::of({rc::cell({ticketTxt(QStringLiteral("Item"), kBold14)}, 3, kTicketRight),
                                  rc::fixedCell({}, kNameGap, kTicketRight),
                                  rc::cell({ticketTxt(QStringLiteral("Unit"), kBold14)}, 2, kTicketRight),
                                  rc::cell({ticketTxt(QStringLiteral("Qty"), kBold14)}, 1, kTicketCentre)});
    s.rows << ReceiptRow::gap(5);
    for (const OrderItems& line : items)
        s.rows << categoryPrintArabicItemRows(line, language);
    return s;
}

// Reads the data now and then takes the same path as the constructor below. The temporary lives
// until that constructor returns, which is long enough because the strip is built inside it.
CategoryPrintView::CategoryPrintView(double paperWidth, const QList<OrderItems>& items, QWidget* parent)
    : CategoryPrintView(ReceiptData::read(false, false), paperWidth, items, parent) {}

CategoryPrintView::CategoryPrintView(const ReceiptData& data, double paperWidth, const QList<OrderItems>& items,
                                     QWidget* parent)
    : ReceiptStripView(parent) {
    // The rows are computed once, here; this class has no code that rebuilds them when the order
    // changes later.
    setStrip(categoryPrintViewRows(data, paperWidth, items));
}

CategoryPrintArabic::CategoryPrintArabic(const QList<OrderItems>& items, double paperWidth, QWidget* parent)
    : CategoryPrintArabic(ReceiptData::read(false, false), items, paperWidth, parent) {}

// Items come before the width here, the reverse of CategoryPrintView.
CategoryPrintArabic::CategoryPrintArabic(const ReceiptData& data, const QList<OrderItems>& items,
                                         double paperWidth, QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(categoryPrintArabicRows(data, paperWidth, items));
}

ReceiptStripView* makeCategoryTicketView(const QList<OrderItems>& items, double paperWidth, QWidget* parent) {
    return makeCategoryTicketView(ReceiptData::read(false, false), items, paperWidth, parent);
}

// The caller gets a newly allocated widget: a parent, if given, deletes it, otherwise the caller
// has to.
ReceiptStripView* makeCategoryTicketView(const ReceiptData& data, const QList<OrderItems>& items,
                                         double paperWidth, QWidget* parent) {
    if (data.english()) return new CategoryPrintView(data, paperWidth, items, parent);
    return new CategoryPrintArabic(data, items, paperWidth, parent);
}
