// The bill sundries: the link that loads them, the search, the pick, the
// amount or percentage and the confirmation into the order request.

#include "cart_tools_fixture.h"

#include "common/components/common_input_field.h"
#include "common/components/text_view.h"
#include "modules/sales/screens/sub_screens/sundry_list_view.h"
#include "support/typing.h"

namespace {

// Checks the bill sundries from the link that loads them to the entry written into the order
// request, with the backend's list replaced by six fixed masters. A tap on the link posts for the
// list and opens the dialog; a card is picked, an amount or percentage typed, and OK closes the
// dialog and then checks the value. The filter, search and number rules are also called directly,
// without the dialog. Cards are addressed by their position among those shown, so the order of the
// masters matters to the tests.
const QString kSundryPath = "api/auth/erp/inventory/list-billssundry";

// A sundry master as the backend sends it.
TestBackend::Json sundryJson(int id, const char* english, const char* arabic, const char* type, const char* isFixed,
                             const char* affect, double calcValue) {
    TestBackend::Json s = {{"billsSundryId", id}, {"sundryName", english}, {"sundryType", type}};
    // Without an Arabic name the whole key is left out, as opposed to being sent empty.
    if (arabic) s["globalBillsSundry"] = TestBackend::Json::array({{{"sundryName", arabic}}});
    // A null isFixed leaves out the details block, and with it affect and calcValue. When isFixed
    // is given, affect must be given too, because a null pointer cannot become a JSON string.
    if (isFixed)
        s["billsSundryPosAffectDetails"] = {{"billsSundryId", id},
                                            {"affectAccounting", affect},
                                            {"isFixed", isFixed},
                                            {"sundryCalcType", "AM"},
                                            {"sundryCalcValue", calcValue},
                                            {"taxCategories", {{"taxId", 7}, {"taxName", "VAT"}, {"taxType", "E"}, {"taxPercentage", 15}}}};
    return s;
}

// Three masters are offered and three are not, each for a reason of its own. Card numbers in the
// tests follow from this order: card 0 is 21, card 1 is 22 and card 2 is 23.
TestBackend::Json sundryMasters() {
    return TestBackend::Json::array({
        sundryJson(21, "Delivery charge", "رسوم التوصيل", "A", "N", "Y", 15.0),
        sundryJson(22, "Packing", "تغليف", "A", "N", "Y", 2.0),
        sundryJson(23, "Loyalty discount", "خصم الولاء", "S", "N", "Y", 5.0),
        sundryJson(24, "Service charge", "رسوم الخدمة", "A", "Y", "Y", 10.0), // fixed: applied by itself
        sundryJson(25, "Rounding", "تقريب", "A", "N", "N", 0.0),               // no accounting effect
        sundryJson(26, "Tip", nullptr, "A", nullptr, nullptr, 0.0),            // no POS details
    });
}

// The list goes through text from the test backend's JSON type to the application's own, so the
// model decodes it much as it would a reply.
QList<BillSundryListResponseModel> decoded(const TestBackend::Json& list) {
    QList<BillSundryListResponseModel> out;
    for (const auto& s : list) out << BillSundryListResponseModel::fromJson(Json::parse(s.dump()));
    return out;
}

// A missing id shows up as "" instead of being skipped, so a decoding error cannot shorten the
// list unnoticed.
QStringList idsOf(const QList<BillSundryListResponseModel>& list) {
    QStringList out;
    for (const auto& s : list) out << s.billsSundryId.value_or("");
    return out;
}

class SundryTest : public CartToolsTest {
protected:
    void SetUp() override {
        CartToolsTest::SetUp();
        // Stops here if the base set-up failed, before the backend and window are used.
        if (HasFatalFailure()) return;
        // Set before any tap; a test that needs another reply registers the same path again.
        backend->route("POST", kSundryPath,
                       [](const TestBackend::Request&) { return TestBackend::Reply::ok(sundryMasters()); });
        link = new AddSundryTextWidget(&window);
        link->setGeometry(10, 10, 150, 30);
        link->show();
    }
    SundryListView* dialog() { return topDialog<SundryListView>(); }
    // Taps the link and waits for the dialog.
    void openDialog() {
        // The list is fetched before the dialog appears, so the dialog cannot be expected right
        // after the tap.
        tapWidget(link);
        ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    }
    // Counts up until the first missing card, so it relies on the cards being numbered from 0
    // without gaps. After a search they are numbered anew: the only match is card 0.
    QStringList cardNames() {
        QStringList out;
        flush();
        for (int i = 0;; ++i) {
            QWidget* card = find(QString("sundryCard_%1").arg(i));
            if (!card) break;
            out << card->findChild<TextView*>("sundryName")->text();
        }
        return out;
    }
    // An empty text still clears the field. That is a case of its own, different from leaving the
    // field untouched after a pick.
    void typeAmount(const QString& text) {
        QLineEdit* edit = dialog()->amountField()->lineEdit();
        edit->clear();
        typeText(edit, text);
        flush();
    }
    // A missing list and an empty one both mean no sundry. More than one entry fails the test,
    // since an order carries a single sundry.
    std::optional<CounterOrderSundries> orderSundry() const {
        const auto& list = sales->orderRequest.counterOrderSundries;
        if (!list || list->isEmpty()) return std::nullopt;
        EXPECT_EQ(list->size(), 1);
        return list->first();
    }

    AddSundryTextWidget* link = nullptr;
};

TEST_F(SundryTest, OnlyCounterSundriesAreOfferedAndTheSearchReadsBothNames) {
    const auto all = decoded(sundryMasters());
    QStringList offered;
    for (const auto& s : all)
        if (SundryListView::offered(s)) offered << s.billsSundryId.value_or("");
    EXPECT_EQ(offered, (QStringList{"21", "22", "23"}));

    struct Case {
        QString text;
        QStringList ids;
    };
    // The search runs over all six masters and does not apply the offered rule: "CHARGE" also
    // finds 24, which the dialog would leave out. An empty text keeps everything.
    const QList<Case> cases = {
        {"", {"21", "22", "23", "24", "25", "26"}},
        {"CHARGE", {"21", "24"}}, // any letter case in English
        {"pack", {"22"}},
        {"خصم", {"23"}},         // Arabic as typed
        {"رسوم", {"21", "24"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(idsOf(SundryListView::searchSundries(all, c.text)), c.ids);
    }
}

TEST_F(SundryTest, ThePercentageAndTheTypedValueAreChecked) {
    struct Case {
        QString text;
        std::optional<double> value;
        bool percentage;
    };
    // A percentage must stay below 100 and may be 0, while 100 is still a readable value. Arabic
    // digits with the Arabic decimal sign count: "٥٫٥" is 5.5. A third decimal, as in "12.345",
    // gives no value at all.
    const QList<Case> cases = {
        {"99.99", 99.99, true}, {"100", 100.0, false}, {"0", 0.0, true},       {"", std::nullopt, false},
        {".", std::nullopt, false}, {"٥٫٥", 5.5, true}, {"12.345", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SundryListView::valueOf(c.text), c.value);
        EXPECT_EQ(SundryListView::isValidPercentage(c.text), c.percentage);
    }
}

TEST_F(SundryTest, TheDialogListsTheOfferedSundriesAndTheSearchNarrowsThem) {
    // Left over from an earlier pick; opening the dialog has to clear it.
    sales->selectedSundryName = "stale";
    openDialog();
    EXPECT_EQ(posts(kSundryPath), 1);
    EXPECT_EQ(sales->selectedSundryName, "");
    EXPECT_EQ(cardNames(), (QStringList{"Delivery charge", "Packing", "Loyalty discount"}));
    EXPECT_FALSE(find("pickedSundry"));
    typeText(dialog()->searchField()->lineEdit(), "PACK");
    EXPECT_EQ(cardNames(), QStringList{"Packing"});
    // The search field takes ten characters.
    typeText(dialog()->searchField()->lineEdit(), "ing and more");
    // The twelve characters typed last are over the limit even by themselves, so the field must be
    // full at ten.
    EXPECT_EQ(dialog()->searchField()->lineEdit()->text().size(), 10);
    tap("sundryClose");
    EXPECT_FALSE(dialogs->isOpen());
    // A second opening reuses the loaded list and starts without a search.
    openDialog();
    // Still one post after two openings, so the second list did not come from the backend. Three
    // cards show that the old search text no longer narrows it.
    EXPECT_EQ(posts(kSundryPath), 1);
    EXPECT_EQ(cardNames().size(), 3);
}

TEST_F(SundryTest, APickedSundryBecomesTheOrdersOneSundryByItsRules) {
    struct Case {
        const char* what;
        int card;              // 0 Delivery charge "A", 2 Loyalty discount "S"
        const char* calcType;  // "AM" or "PE"
        // No value means the field is not touched, while "" means it was emptied. The distinction
        // matters for a charge: untouched, it keeps the master's value.
        std::optional<QString> typed; // none: nothing typed
        QString toast;         // "" none
        // No value usually means that no sundry is added. The exception is the untouched charge,
        // which is added without an amount of its own.
        std::optional<QString> amount; // the order's sundry amount; none: no sundry
        double calcValue;
    };
    const QString notValid = "Error / Amount not valid";
    // A plain toast: no title.
    const QString notExceed = " / " + trKey("amount_should_not_be_exceed_label");
    // The same input is judged by calculation type and by sundry type. A lone point is 0 for a
    // charge's amount, invalid as a percentage, and refused for type "S", which accepts no 0.
    // Untouched, "S" is refused as well, although its master has a value of 5.
    const QList<Case> cases = {
        {"amount", 0, "AM", QString("12.5"), "", QString("12.5"), 12.5},
        {"no upper bound", 0, "AM", QString("100000"), "", QString("100000"), 100000},
        {"0 for a charge", 0, "AM", QString("0"), "", QString("0"), 0},
        {"a lone point counts as empty", 0, "AM", QString("."), "", QString("0"), 0},
        {"nothing typed keeps the master's value", 0, "AM", std::nullopt, "", std::nullopt, 15.0},
        {"percentage 99.99", 0, "PE", QString("99.99"), "", QString("99.99"), 99.99},
        {"percentage 100", 0, "PE", QString("100"), notValid, std::nullopt, 0},
        {"empty percentage", 0, "PE", QString(""), notValid, std::nullopt, 0},
        {"a lone point is no percentage", 0, "PE", QString("."), notValid, std::nullopt, 0},
        {"S with an amount", 2, "AM", QString("3"), "", QString("3"), 3},
        {"S with 0", 2, "AM", QString("0"), notExceed, std::nullopt, 0},
        {"S with a lone point", 2, "AM", QString("."), notExceed, std::nullopt, 0},
        {"S with nothing typed", 2, "AM", std::nullopt, notExceed, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the order's sundry and the draft are reset, so an earlier row's values cannot make
        // a refused row look accepted.
        sales->orderRequest.counterOrderSundries = std::nullopt;
        sales->sundryDraft = CounterOrderSundries();
        clearToasts();
        openDialog();
        tap(QString("sundryCard_%1").arg(c.card));
        ASSERT_TRUE(find("pickedSundry"));
        // "AM" rows tap nothing here, so the check below also shows that an amount is the starting
        // choice.
        if (QString(c.calcType) == "PE") tap("percentageButton");
        EXPECT_EQ(dialog()->calcType(), QString(c.calcType));
        EXPECT_EQ(dialog()->amountField()->lineEdit()->placeholderText(),
                  t(QString(c.calcType) == "PE" ? "percentage_label" : "amount_label"));
        if (c.typed) typeAmount(*c.typed);
        tap("sundryOk");
        EXPECT_FALSE(dialogs->isOpen()); // closed before the checks
        EXPECT_EQ(failedToasts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        const auto sundry = orderSundry();
        // A sundry is expected with an amount, or when nothing was typed and no toast is due. For
        // the untouched charge the amount is empty, but so are the typed value and the toast, so
        // one must exist, with the master's 15.0 as its value.
        ASSERT_EQ(sundry.has_value(), c.amount.has_value() || (!c.typed && c.toast.isEmpty()));
        if (!sundry) continue;
        EXPECT_EQ(sundry->amount, c.amount);
        // The typed value is stored in both fields, whichever calculation type was picked.
        EXPECT_EQ(sundry->percentage, c.amount);
        EXPECT_EQ(sundry->sundryCalcType, QString(c.calcType));
        // No row expects -1, so a missing value fails instead of passing as 0.
        EXPECT_DOUBLE_EQ(sundry->sundryCalcValue.value_or(-1), c.calcValue);
        EXPECT_EQ(sundry->billSundryId, c.card == 0 ? "21" : "23");
        EXPECT_EQ(sundry->billSundryName, c.card == 0 ? "Delivery charge" : "Loyalty discount");
        EXPECT_EQ(sundry->billSundryNameAr, c.card == 0 ? "رسوم التوصيل" : "خصم الولاء");
        ASSERT_TRUE(sundry->taxCategories);
        // The tax id comes from the master's details, which shows that the tax data is copied
        // along with the pick.
        EXPECT_EQ(sundry->taxCategories->taxId, 7);
        // The order request's body carries it.
        EXPECT_EQ(sales->orderRequest.toJson(false)["orderSundries"].size(), 1u);
    }
}

TEST_F(SundryTest, ASecondConfirmationReplacesTheFirstSundry) {
    openDialog();
    tap("sundryCard_0");
    typeAmount("4");
    tap("sundryOk");
    openDialog();
    tap("sundryCard_1");
    typeAmount("6");
    tap("sundryOk");
    // Also fails if the second confirmation was added beside the first, because orderSundry()
    // accepts only one entry.
    const auto sundry = orderSundry();
    ASSERT_TRUE(sundry);
    EXPECT_EQ(sundry->billSundryId, "22");
    EXPECT_EQ(sundry->amount, "6");
}

TEST_F(SundryTest, AFailedLoadSaysWhyAndOpensAnEmptyDialog) {
    // Replaces the reply registered in SetUp, and has to do so before the tap that loads the list.
    backend->route("POST", kSundryPath,
                   [](const TestBackend::Request&) { return TestBackend::Reply::fail("Sundries unavailable"); });
    openDialog();
    EXPECT_EQ(failedToasts(), QStringList{"Error / Sundries unavailable"});
    EXPECT_TRUE(cardNames().isEmpty());
}

TEST_F(SundryTest, TheDialogReadsInBothLanguagesAndMirrorsInArabic) {
    for (const QString& locale : {QString("ar_SA"), QString("en_EN")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        const bool arabic = locale == "ar_SA";
        // The link is built anew after the language change, so its text is created in the language
        // being checked.
        link->deleteLater();
        link = new AddSundryTextWidget(&window);
        link->setGeometry(10, 10, 150, 30);
        link->show();
        EXPECT_EQ(link->findChild<TextView*>("addSundryText")->text(), t("add_sundry_label"));
        openDialog();
        EXPECT_EQ(cardNames(), arabic ? (QStringList{"رسوم التوصيل", "تغليف", "خصم الولاء"})
                                      : (QStringList{"Delivery charge", "Packing", "Loyalty discount"}));
        tap("sundryCard_0");
        EXPECT_EQ(find<TextView>("pickedSundry")->text(), arabic ? "رسوم التوصيل" : "Delivery charge");
        typeAmount("7.5");
        EXPECT_EQ(rawKeys(), QStringList());
        // The amount field starts the row: right in Arabic.
        EXPECT_EQ(find("sundryAmount")->x() > find("sundryOk")->x(), arabic);
        EXPECT_EQ(find("percentageButton")->x() > find("amountButton")->x(), arabic);
        saveGallery("cart_tools_sundry_dialog_" + locale.left(2));
        // Closed before the next language, so the next round checks a newly opened dialog.
        tap("sundryClose");
    }
}


// The search field opens focused with its hint whole, clear of the cursor at
// its start, in both languages, on a desktop and on a phone-wide window.
TEST_F(SundryTest, TheSearchHintShowsWholeBesideTheCursorOfTheFocusedField) {
    for (const QSize size : {QSize(1366, 768), QSize(400, 800)})
        for (const QString& locale : {QString("ar_SA"), QString("en_EN")}) {
            SCOPED_TRACE((locale + QStringLiteral(" %1").arg(size.width())).toStdString());
            // The window size and language are set before the dialog opens, so it is laid out for
            // them from the start.
            setWindow(size);
            useLanguage(locale);
            openDialog();
            QLineEdit* edit = dialog()->searchField()->lineEdit();
            // The cursor is measured below and belongs to the focused field, so the focus must
            // have arrived first.
            ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
            EXPECT_EQ(edit->placeholderText(), t("search_label"));
            const bool arabic = locale == "ar_SA";
            // The cursor stands at the reading start of the empty field.
            const int cursorX = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            EXPECT_EQ(cursorX > edit->width() / 2, arabic);
            // The hint's ink: the pixels off the field's ground, the cursor's
            // own black (whether it blinks on or off) left out.
            const QImage shot = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The ground colour is read from the top corner at the far end of the reading
            // direction, away from the cursor and the start of the hint: the left corner in
            // Arabic, the right one in English.
            const int ground = qGray(shot.pixel(arabic ? 0 : shot.width() - 1, 0));
            // Starting values for an empty result: if no ink is found, last stays below first and
            // the assertion after the loop stops the test.
            int first = shot.width(), last = -1;
            for (int x = 0; x < shot.width(); ++x)
                for (int y = 0; y < shot.height(); ++y) {
                    const int grey = qGray(shot.pixel(x, y));
                    // A difference of 40 or less is taken for ground, which skips faint edges.
                    // Only dark pixels within one column of the cursor are left out, so lighter
                    // hint ink running into the cursor is still counted and makes the gap check
                    // fail.
                    if (std::abs(grey - ground) > 40 && !(std::abs(x - cursorX) <= 1 && grey < 60)) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
                }
            ASSERT_GE(last, first) << "no hint drawn";
            // Whole: as wide as the hint is, and clear of the cursor.
            const int advance = edit->fontMetrics().horizontalAdvance(edit->placeholderText());
            EXPECT_GE(last - first + 1, advance * 8 / 10);
            // At least three pixels between cursor and hint, measured on the side where the text
            // begins. In Arabic a cursor at 300 and ink ending at 290 leave 10.
            EXPECT_GE(arabic ? cursorX - last : first - cursorX, 3);
            saveGallery("cart_tools_sundry_search_" + locale.left(2) + QStringLiteral("_%1").arg(size.width()));
            tap("sundryClose");
        }
}

} // namespace
