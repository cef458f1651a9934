// A store's sale loaded for a return keeps its Arabic names, on the desktop
// (the short order load) and on the phone (the full one): the return screen
// shows the unit in Arabic in the Arabic layout, and the credit note's name
// cell prints the Arabic name above the English one.
#include "sales_store_mobile/store_fixture.h"

#include "modules/printer/receipt/receipt_rows.h"
#include "modules/printer/return/credit_note_data.h"
#include "modules/printer/return/credit_note_rows.h"

namespace {

bool hasArabic(const QString& text) {
    for (const QChar c : text)
        if (c.script() == QChar::Script_Arabic) return true;
    return false;
}

} // namespace

TEST_F(StoreTest, AReturnedStoreSaleKeepsItsArabicNamesOnTheScreenAndTheCreditNote) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    // A unit whose catalogue entry has an Arabic name.
    qsizetype entry = -1;
    for (qsizetype i = 0; i < sales->storeUnitItems.size() && entry < 0; ++i) {
        const StoreItemsModel& e = sales->storeUnitItems[i];
        if (e.selectedUnit && e.selectedUnit->selectedUnitDetails &&
            e.selectedUnit->selectedUnitDetails->globalinventoryUnits &&
            hasArabic(
                e.selectedUnit->selectedUnitDetails->globalinventoryUnits->unitName.value_or(QString())))
            entry = i;
    }
    ASSERT_GE(entry, 0);
    addEntry(int(entry));
    saveOrder();
    const QString orderId = sales->orderResponse.data->orderId.value_or(QString());
    ASSERT_FALSE(orderId.isEmpty());

    for (const bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "phone" : "desktop");
        // The return screen's search loads the invoice.
        sales->returnInvoiceNumber = orderId;
        runTask(sales->getReturnDetails(mobile));
        ASSERT_TRUE(sales->hasOrderDetails && sales->orderResponse.data &&
                    sales->orderResponse.data->orderItemList);
        ASSERT_EQ(sales->orderResponse.data->orderItemList->size(), 1);
        const OrderItems line = sales->orderResponse.data->orderItemList->first();
        EXPECT_TRUE(hasArabic(line.itemNamewithtAR.value_or(QString())))
            << line.itemNamewithtAR.value_or("").toStdString();
        EXPECT_TRUE(hasArabic(line.itemNameUnittAR.value_or(QString())))
            << line.itemNameUnittAR.value_or("").toStdString();

        // The credit note in both languages: Arabic name above, English below.
        CreditNoteData d;
        d.merchant = auth->merchantDetailsModel;
        Setting s = d.merchant.setting.value_or(Setting());
        s.posPrintTemplate = 1;
        s.printLanguage = QStringLiteral("BT");
        d.merchant.setting = s;
        d.order = *sales->orderResponse.data;
        Items returned;
        returned.orderItemId = line.orderItemId;
        returned.returnQty = QStringLiteral("1");
        d.request.items = QList<Items>{returned};
        d.request.paymentMode = QStringLiteral("CSH");
        d.saved.returnId = QStringLiteral("CN-1");
        d.saved.totalAmount = 0;
        d.saved.taxAmount = 0;
        d.now = QDateTime::currentDateTime();
        const ReceiptStrip strip = returnReceiptPrintPreviewArRows(d, 370);
        const QString englishName = line.itemName.value_or(QString());
        ASSERT_FALSE(englishName.isEmpty());
        QList<ReceiptText> nameCell;
        for (const ReceiptRow& row : strip.rows)
            if (row.kind == ReceiptRow::Kind::Cells && row.cells.size() == 4)
                for (const ReceiptText& t : row.cells[0].lines)
                    if (t.text.startsWith(englishName) || hasArabic(t.text)) nameCell = row.cells[0].lines;
        ASSERT_EQ(nameCell.size(), 2) << strip.texts().join(" | ").toStdString();
        EXPECT_TRUE(hasArabic(nameCell[0].text)) << nameCell[0].text.toStdString();
        EXPECT_FALSE(nameCell[0].text.contains(englishName));
        EXPECT_EQ(nameCell[1].text, englishName + "-" + line.unit.value_or(QString()) + " ");
        EXPECT_FALSE(line.unit.value_or(QString()).isEmpty());
    }
}
