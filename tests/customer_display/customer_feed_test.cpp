// The customer display feed with a recording display channel: its gates,
// the opening of the customer page, what each push sends, pushes that
// overtake each other, and a second display that goes and comes back.

#include "support/sales_doubles.h"
#include "support/test_support.h"

#include "common/controllers/language_controller.h"
#include "common/models/payment_mode/payment_mode.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/customerscreen/controllers/customer_screen_controller.h"
#include "modules/customerscreen/models/customer_order_model.h"
#include "modules/customerscreen/screen/customer_screen_parts.h"
#include "modules/sales/models/store_items_model.h"
#include "modules/home/controllers/top_bar_actions.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/secondary_display.h"
#include "platform/translator.h"
#include "routes/app_routes.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The session holder without its start-up reads.
class FeedTestAuth : public AuthController {
public:
    void onInit() override {}
};

// The payment controller without its start-up loads.
class FeedTestPayment : public PaymentController {
public:
    void onInit() override {}
};

class CustomerFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        useFeedLanguage("en_EN");
        Registry::instance().reset();
        auto recording = std::make_unique<RecordingDisplayChannel>(QStringList{"Till", "Customer"});
        channel = recording.get();
        SecondaryDisplayChannel::setInstance(std::move(recording));
        auth = Registry::instance().putPermanent<AuthController>(new FeedTestAuth());
        auth->merchantName = QStringLiteral("Crenn Cafe");
        auth->merchantNameArabic = QString::fromUtf8("مقهى كرن");
        auth->merchantLogoUrl = QStringLiteral("https://cdn.example/cafe.png");
        screen = Registry::instance().putPermanent<CustomerScreenController>(new CustomerScreenController());
        runTask(auth->getDisplay());
        sales = new SalesController();
    }

    void TearDown() override {
        delete sales;
        flushFeed();
        Registry::instance().reset();
        SecondaryDisplayChannel::setInstance(nullptr);
        useFeedLanguage("ar_SA");
        SettingsStore::useFile(QString());
    }

    static void useFeedLanguage(const char* locale) {
        setAppLocale(QString::fromLatin1(locale));
        Translator::instance().setLocale(QString::fromLatin1(locale));
    }
    static void flushFeed() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // The page is open and has had its first message.
    void openPage() {
        auth->isPresentationEnabled = true;
        runTask(auth->showPresentationDataCustomer());
        ASSERT_EQ(auth->presentationState, 1);
        ASSERT_TRUE(waitUntil([&] { return !channel->transfers().isEmpty(); }));
    }
    // Pushes the cart with a status and returns the message that reached
    // the channel.
    Json push(const QString& status = QStringLiteral("INITORDER")) {
        const qsizetype before = channel->transfers().size();
        if (status == QLatin1String("INITORDER"))
            sales->showPrsentaion();
        else
            sales->changePresentation(status);
        EXPECT_TRUE(waitUntil([&] { return channel->transfers().size() > before; })) << status.toStdString();
        return lastMessage();
    }
    Json lastMessage() const {
        return channel->transfers().isEmpty() ? Json() : wire::parse(channel->transfers().last());
    }
    static QStringList namesOf(const Json& lines) {
        QStringList names;
        for (const Json& l : lines) names << wire::toQString(l["itemNameCustomer"].get<std::string>());
        return names;
    }

    QTemporaryDir dir;
    RecordingDisplayChannel* channel = nullptr;
    AuthController* auth = nullptr;
    CustomerScreenController* screen = nullptr;
    SalesController* sales = nullptr;
};

// Nothing goes out while the display flag is off, or while no second
// display is known: no page, no transfer, the model as it was.
TEST_F(CustomerFeedTest, NothingIsSentWithTheFlagOffOrWithoutASecondDisplay) {
    sales->cartItems << cartLine("1", "Tea", "10", "1");
    auth->isPresentationEnabled = false;
    sales->showPrsentaion();
    sales->changePresentation(QStringLiteral("PAYORDER"));
    runTask(auth->showPresentationDataCustomer());
    top_bar::refreshCustomerDisplay();
    flushFeed();
    EXPECT_TRUE(channel->shown().isEmpty());
    EXPECT_TRUE(channel->transfers().isEmpty());
    EXPECT_EQ(auth->customerOrderModel.toJson(), CustomerOrderModel().toJson());

    for (const QStringList& displays : {QStringList{}, QStringList{"Till"}}) {
        SecondaryDisplayChannel::setInstance(std::make_unique<RecordingDisplayChannel>(displays));
        channel = static_cast<RecordingDisplayChannel*>(&SecondaryDisplayChannel::instance());
        runTask(auth->getDisplay());
        EXPECT_EQ(auth->displays, displays);
        auth->isPresentationEnabled = true;
        sales->showPrsentaion();
        runTask(auth->showPresentationDataCustomer());
        flushFeed();
        EXPECT_TRUE(channel->shown().isEmpty()) << displays.join(",").toStdString();
        EXPECT_TRUE(channel->transfers().isEmpty());
        EXPECT_EQ(auth->presentationState, 0);
    }
}

// The first push opens the page on the second display in the till's
// language (English here) and sends the model at once; later pushes send
// without opening it again. Choosing the other language in the display
// settings while the page is open reopens it in that language, and a page
// opened afresh takes the chosen one too.
TEST_F(CustomerFeedTest, TheFirstPushOpensThePageInTheDisplayLanguage) {
    auth->isPresentationEnabled = true;
    runTask(auth->showPresentationDataCustomer());
    ASSERT_EQ(channel->shown().size(), 1);
    EXPECT_EQ(channel->shown().first(), qMakePair(QStringLiteral("Customer"), Routes::presentationOrder));
    EXPECT_EQ(auth->presentationState, 1);
    ASSERT_TRUE(waitUntil([&] { return channel->transfers().size() == 1; }));
    const Json first = lastMessage();
    EXPECT_EQ(first["companyName"], "Crenn Cafe");
    EXPECT_EQ(first["companyNameArabic"], "مقهى كرن");
    EXPECT_EQ(first["companyLogo"], "https://cdn.example/cafe.png");

    sales->cartItems << cartLine("1", "Tea", "10", "1");
    push();
    EXPECT_EQ(channel->shown().size(), 1);
    EXPECT_EQ(channel->transfers().size(), 2);

    screen->chooseDisplayLanguage(QStringLiteral("Arabic"));
    ASSERT_TRUE(waitUntil([&] { return channel->transfers().size() == 3; }));
    ASSERT_EQ(channel->shown().size(), 2);
    EXPECT_EQ(channel->shown().last(), qMakePair(QStringLiteral("Customer"), Routes::presentationOrderArabic));
    EXPECT_EQ(channel->pageRoute(), Routes::presentationOrderArabic);
    EXPECT_EQ(namesOf(lastMessage()["orderedItems"]), QStringList{"Tea"});

    auth->presentationState = 0;
    runTask(auth->showPresentationDataCustomer());
    EXPECT_EQ(channel->shown().last(), qMakePair(QStringLiteral("Customer"), Routes::presentationOrderArabic));
}

// The display speaks the till's language: the till's language switch turns
// the open page to the other language's page at once, with the cart and the
// payment's mode in that language, and back again. A language chosen for the
// display in its settings holds until the till's language is switched.
TEST_F(CustomerFeedTest, TheTillsLanguageSwitchTurnsTheDisplay) {
    // The till starts in its stored language, Arabic.
    auto* language = Registry::instance().putPermanent<LanguageController>(new LanguageController());
    ASSERT_EQ(appLocale(), QStringLiteral("ar_SA"));
    ASSERT_NO_FATAL_FAILURE(openPage());
    EXPECT_EQ(channel->pageRoute(), Routes::presentationOrderArabic);
    sales->cartItems << cartLine("1", "Tea", "10", "1");
    push();
    PaymentController* payment = Registry::instance().putPermanent<PaymentController>(new FeedTestPayment());
    payment->selectedPaymentType = QStringLiteral("cash_label");

    struct Turn {
        const char* locale;
        QString route;
        const char* mode;
    };
    const Turn turns[] = {{"en_US", Routes::presentationOrder, "CASH"},
                          {"ar_SA", Routes::presentationOrderArabic, "نقداً"}};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.locale);
        const qsizetype before = channel->transfers().size();
        runTask(language->switchLanguage());
        ASSERT_EQ(appLocale(), QString::fromLatin1(turn.locale));
        ASSERT_TRUE(waitUntil([&] { return channel->transfers().size() > before; }));
        EXPECT_EQ(channel->shown().last(), qMakePair(QStringLiteral("Customer"), turn.route));
        EXPECT_EQ(channel->pageRoute(), turn.route);
        EXPECT_EQ(namesOf(lastMessage()["orderedItems"]), QStringList{"Tea"});
        EXPECT_EQ(push(QStringLiteral("PAYORDER"))["paymentModecc"], turn.mode);
        EXPECT_EQ(channel->pageRoute(), turn.route);
    }

    // English chosen for the display of an Arabic till holds, until the
    // till's language is switched: then the display takes the till's.
    screen->chooseDisplayLanguage(QStringLiteral("English"));
    ASSERT_TRUE(waitUntil([&] { return channel->pageRoute() == Routes::presentationOrder; }));
    push();
    EXPECT_EQ(channel->pageRoute(), Routes::presentationOrder);
    runTask(language->switchLanguage());
    runTask(language->switchLanguage());
    push();
    EXPECT_EQ(channel->pageRoute(), Routes::presentationOrderArabic);
}

// A push of the cart: lines in cart order with their names, quantities,
// prices, totals and units; add-more lines apart; the header of the order
// request; the current order; a line without a name or unit sends null.
TEST_F(CustomerFeedTest, APushSendsTheCartTheHeaderAndTheOrder) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    sales->cartItems << cartLine("1", "Tea", "10", "2") << cartLine("2", "Cake", "15", "1");
    OrderItems bare = cartLine("3", "", "5", "1");
    bare.itemName.reset();
    bare.unit.reset();
    sales->addMoreItems << bare;
    sales->orderRequest.amount = 40.25;
    sales->orderRequest.tableName = QStringLiteral("T3");
    sales->orderRequest.tableNameArabic = QString::fromUtf8("ط3");
    OrderInitResponseModel order;
    order.displayOrderId = QStringLiteral("1001");
    order.totalOrderAmt = 35.0;
    sales->orderResponse.data = order;

    const Json m = push();
    EXPECT_EQ(namesOf(m["orderedItems"]), (QStringList{"Tea", "Cake"}));
    const Json& tea = m["orderedItems"][0];
    EXPECT_EQ(tea["purchaseCount"], "2");
    EXPECT_EQ(tea["itemPricecc"], "10");
    EXPECT_EQ(tea["unitcc"], "Piece");
    EXPECT_EQ(tea["itemNameARCustomer"], "صنف Tea");
    EXPECT_DOUBLE_EQ(tea["totalAmountcc"].get<double>(), 23.0);
    EXPECT_TRUE(tea["itemTotalCustomer"].is_null());
    ASSERT_EQ(m["addMoreItems"].size(), 1u);
    EXPECT_TRUE(m["addMoreItems"][0]["itemNameCustomer"].is_null());
    EXPECT_TRUE(m["addMoreItems"][0]["unitcc"].is_null());
    EXPECT_EQ(m["customerOrderInitRequestModel"],
              Json::parse(R"({"orderStatuscc":"INITORDER","tableNamecc":"T3","tableNameArabiccc":"ط3","amountcc":40.25})"));
    EXPECT_EQ(m["orderInitResponseModel"], order.toJson());

    // A new sale: empty lists, the new request's 0.0 and the new, empty order.
    sales->cartItems.clear();
    sales->addMoreItems.clear();
    sales->orderRequest = OrderInitRequestModel();
    sales->orderResponse.data = OrderInitResponseModel();
    const Json fresh = push();
    EXPECT_EQ(fresh["orderedItems"], Json::array());
    EXPECT_EQ(fresh["addMoreItems"], Json::array());
    EXPECT_EQ(fresh["customerOrderInitRequestModel"]["amountcc"], 0.0);
    EXPECT_EQ(fresh["customerOrderInitRequestModel"]["orderStatuscc"], "INITORDER");
    EXPECT_EQ(fresh["orderInitResponseModel"], OrderInitResponseModel().toJson());
}

// A store's line carries no Arabic unit of its own (its Arabic item name
// holds the unit): the push names the unit from the store's unit master, as
// the cart does, and the Arabic page shows it; a line's own Arabic unit stays.
TEST_F(CustomerFeedTest, AStoreLineShowsItsUnitsArabicName) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    GlobalinventoryUnits master;
    master.unitName = QString::fromUtf8("حبة");
    SelectedUnitDetails details;
    details.unitId = QStringLiteral("U1");
    details.unitName = QStringLiteral("Piece");
    details.globalinventoryUnits = master;
    SelectedUnits unit;
    unit.selectedUnitDetails = details;
    StoreItemsModel stocked;
    stocked.itemName = QStringLiteral("Soap");
    stocked.selectedUnit = unit;
    sales->storeUnitItems = {stocked};
    OrderItems soap = cartLine("1", "Soap", "4", "2");
    soap.itemNameUnittAR = QString();
    OrderItems plate = cartLine("2", "Kebab", "20", "1");
    plate.unitId = QStringLiteral("U9");
    plate.itemNameUnittAR = QString::fromUtf8("طبق");
    OrderItems loose = cartLine("3", "Bag", "1", "1");
    loose.unitId = QStringLiteral("U5");
    sales->cartItems << soap << plate << loose;
    sales->addMoreItems << soap;

    const Json m = push();
    EXPECT_EQ(m["orderedItems"][0]["itemNameUnittARcc"], "حبة");
    EXPECT_EQ(m["orderedItems"][1]["itemNameUnittARcc"], "طبق");
    EXPECT_EQ(m["addMoreItems"][0]["itemNameUnittARcc"], "حبة");

    // What the Arabic page shows of each line; a unit with no Arabic name
    // anywhere shows its English one, not a blank.
    const CustomerOrderModel shown = CustomerOrderModel::fromJson(m);
    ASSERT_TRUE(shown.orderedItems);
    QStringList units;
    for (const OrderItemCustomer& line : *shown.orderedItems) units << customer_screen::lineUnit(line, CustomerPageKind::Arabic, false);
    EXPECT_EQ(units, (QStringList{QString::fromUtf8("حبة"), QString::fromUtf8("طبق"), QStringLiteral("Piece")}));
}

// A push from the home page before any sale sends the never-filled model
// with the merchant's data; the pictures are read from the settings store
// at every push, so a change of the stored list reaches the next one.
TEST_F(CustomerFeedTest, EveryPushRereadsThePictures) {
    auto picturesText = [](int count) {
        QList<PickedImages> list;
        for (int i = 1; i <= count; ++i) {
            PickedImages p;
            p.imageUrl = QStringLiteral("/pictures/p%1.png").arg(i);
            p.imageName = QStringLiteral("p%1.png").arg(i);
            p.id = i;
            list << p;
        }
        return pickedImagesToJson(list);
    };
    SettingsStore::instance().setString(CustomerScreenController::kImagesKey, picturesText(2));
    ASSERT_NO_FATAL_FAILURE(openPage());
    top_bar::refreshCustomerDisplay();
    ASSERT_TRUE(waitUntil([&] { return channel->transfers().size() == 2; }));
    const Json home = lastMessage();
    EXPECT_FALSE(home.contains("orderedItems"));
    EXPECT_FALSE(home.contains("addMoreItems"));
    EXPECT_TRUE(home["customerOrderInitRequestModel"].is_null());
    EXPECT_TRUE(home["orderInitResponseModel"].is_null());
    ASSERT_EQ(home["carosalImagescc"].size(), 2u);
    EXPECT_EQ(home["carosalImagescc"][1]["imageUrl"], "/pictures/p2.png");

    SettingsStore::instance().setString(CustomerScreenController::kImagesKey, picturesText(3));
    EXPECT_EQ(push()["carosalImagescc"].size(), 3u);
    SettingsStore::instance().setString(CustomerScreenController::kImagesKey, QStringLiteral("[]"));
    EXPECT_EQ(push()["carosalImagescc"], Json::array());
}

// "PAYORDER" sends the mode's name in the language of the till, the
// received amount and the balance as shortest decimal texts and the QR text;
// a later "INITORDER" keeps them until the next payment replaces them.
TEST_F(CustomerFeedTest, APaymentPushAddsThePaymentAndLaterPushesKeepIt) {
    auto* payment = Registry::instance().putPermanent<PaymentController>(new FeedTestPayment());
    ASSERT_NO_FATAL_FAILURE(openPage());
    struct Case {
        const char* locale;
        const char* kind;
        double received;
        double balance;
        const char* qr;
        QString mode;
        const char* receivedText;
        const char* balanceText;
        bool split = false; // a payment in parts, its card part's tab picked last
    };
    const Case cases[] = {
        {"en_EN", "cash_label", 25.0, 2.0, "AQ1DcmVubg==", QStringLiteral("CASH"), "25.0", "2.0"},
        {"ar_SA", "cash_label", 30.5, 7.25, "QVI=", *PaymentMode::paymentModeAR().value("CSH"), "30.5", "7.25"},
        {"en_EN", "no_such_label", 10.0, 0.0, "", QStringLiteral("cash"), "10.0", "0.0"},
        {"en_EN", "bank_label", 69.85, 0.0, "QVI=", QStringLiteral("MULTI"), "69.85", "0.0", true},
        {"ar_SA", "bank_label", 70.0, 0.15, "QVI=", *PaymentMode::paymentModeAR().value("MULTI"), "70.0", "0.15", true},
    };
    for (const Case& c : cases) {
        useFeedLanguage(c.locale);
        payment->selectedPaymentType = QString::fromLatin1(c.kind);
        payment->paymentRequest.multiple = c.split;
        payment->paymentRequest.amountReceived = c.received;
        payment->paymentRequest.amountBalance = c.balance;
        PaymentResponseModel response;
        response.reportsQrStr = QString::fromLatin1(c.qr);
        payment->paymentResponse.data = response;
        const Json paid = push(QStringLiteral("PAYORDER"));
        EXPECT_EQ(paid["customerOrderInitRequestModel"]["orderStatuscc"], "PAYORDER");
        EXPECT_EQ(wire::toQString(paid["paymentModecc"].get<std::string>()), c.mode) << c.locale;
        EXPECT_EQ(paid["recievedAmountcc"], c.receivedText);
        EXPECT_EQ(paid["balanceAmountcc"], c.balanceText);
        EXPECT_EQ(paid["qr"], c.qr);
        EXPECT_EQ(paid["customerNamecc"], "");
        EXPECT_EQ(paid["customerPhoneNumbercc"], "");

        // The next sale's pushes still carry the payment.
        payment->paymentRequest = PaymentRequestModel();
        payment->paymentResponse.data.reset();
        const Json next = push();
        EXPECT_EQ(next["customerOrderInitRequestModel"]["orderStatuscc"], "INITORDER");
        for (const char* key : {"paymentModecc", "recievedAmountcc", "balanceAmountcc", "qr"})
            EXPECT_EQ(next[key], paid[key]) << key << " " << c.locale;
    }
}

// Pushes that come while a transfer is under way leave only the newest
// model to follow it: sent once, never an older one after it.
TEST_F(CustomerFeedTest, PushesDuringATransferSendTheNewestOnce) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    channel->hold = true;
    sales->cartItems << cartLine("1", "Tea", "10", "1");
    sales->showPrsentaion();
    ASSERT_TRUE(waitUntil([&] { return channel->waitingTransfers() == 1; }));
    for (const char* name : {"Cake", "Juice", "Water"}) {
        sales->cartItems << cartLine("9", name, "5", "1");
        sales->showPrsentaion();
    }
    flushFeed();
    EXPECT_EQ(channel->transfers().size(), 2);
    channel->release();
    ASSERT_TRUE(waitUntil([&] { return channel->transfers().size() == 3; }));
    flushFeed();
    EXPECT_EQ(channel->transfers().size(), 3);
    EXPECT_EQ(namesOf(wire::parse(channel->transfers().at(1))["orderedItems"]), QStringList{"Tea"});
    EXPECT_EQ(namesOf(lastMessage()["orderedItems"]), (QStringList{"Tea", "Cake", "Juice", "Water"}));

    // The feed goes on sending once the channel answers again.
    push();
    EXPECT_EQ(channel->transfers().size(), 4);
}

// The second display goes away: the page is closed, the displays are found
// again and pushes send nothing; a display that comes back gets the page
// at the next push.
TEST_F(CustomerFeedTest, ARemovedDisplayClosesThePageUntilOneComesBack) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    channel->removeDisplay(QStringLiteral("Customer"));
    ASSERT_TRUE(waitUntil([&] { return auth->displays == QStringList{"Till"}; }));
    EXPECT_EQ(auth->presentationState, 0);
    const qsizetype sent = channel->transfers().size();
    sales->showPrsentaion();
    flushFeed();
    EXPECT_EQ(channel->transfers().size(), sent);
    EXPECT_EQ(channel->shown().size(), 1);

    channel->addDisplay(QStringLiteral("Customer 2"));
    ASSERT_TRUE(waitUntil([&] { return auth->displays.size() == 2; }));
    EXPECT_EQ(auth->presentationState, 0);
    sales->cartItems << cartLine("1", "Tea", "10", "1");
    push();
    EXPECT_EQ(auth->presentationState, 1);
    EXPECT_EQ(channel->shown().last(), qMakePair(QStringLiteral("Customer 2"), Routes::presentationOrder));
    EXPECT_EQ(namesOf(lastMessage()["orderedItems"]), QStringList{"Tea"});
}

// The application's channel lists the window system's screens, the
// primary one first, and display discovery takes that list.
TEST_F(CustomerFeedTest, DiscoveryListsThePlatformsScreens) {
    SecondaryDisplayChannel::setInstance(nullptr);
    QStringList expected;
    expected << QGuiApplication::primaryScreen()->name();
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen()) expected << s->name();
    ScreenDisplayChannel screens;
    EXPECT_EQ(screens.displays(), expected);
    auth->displays = QStringList{"stale"};
    runTask(auth->getDisplay());
    EXPECT_EQ(auth->displays, expected);
    EXPECT_FALSE(runTask(screens.showRoute(QStringLiteral("no such screen"), Routes::presentationOrder)));
}

} // namespace
