/*
 * Follows the state of an open day and its records through their stored forms. One
 * TerminalController writes its fields to the settings and fresh ones read them back; then a
 * sign-in without an open day must clear what an earlier user left in the shared controller. The
 * remaining tests need no fixture: they take records through JSON and the binary box format, and
 * pin down which input is defaulted, ignored or refused with WireError.
 */
#include "auth_fixture.h"

#include "modules/terminal/models/terminal_adapters.h"

namespace {

class TerminalStateTest : public AuthTest {};

TEST_F(TerminalStateTest, TheOpenDayKeysReadBackAndABlankShiftLeavesNone) {
    auto* terminal = new TerminalController();
    // The doubled r in posTerrminalId belongs to the key. With the spelling posTerminalId the
    // shift's field stays unset and no error is raised, as ReadersRejectValuesOfAnotherKind
    // checks.
    terminal->currentShift = CurrentShift::fromJson(Json::parse(
        R"({"posShiftManagementId":"S1","openingUser":"U9","cashierDetails":{"cashierName":"Sara"},"posTerrminalId":4})"));
    terminal->terminalId = "4";
    terminal->discountPermission = true;
    terminal->maxDiscountAmount = 50;
    runTask(terminal->updateLocalDataTerminal());
    EXPECT_EQ(setting("MAX_DISCOUNT_AMOUNT"), QString("50.0"));
    EXPECT_EQ(setting("CASHIERNAME"), QString("Sara"));

    struct Case {
        const char* shift;
        const char* permission;
        const char* limit;
        bool hasShift;
        bool permitted;
        double max;
    };
    // The first case keeps the shift that updateLocalDataTerminal stored, so it must run before
    // the others overwrite the key. Empty text, "null" and broken JSON give no shift and no error.
    // Y and y permit a discount, Yes and N do not, and a limit that is empty or "abc" reads as 0.
    for (const Case& c : {Case{nullptr, "Y", "50.0", true, true, 50}, Case{"", "y", "12.5", false, false, 12.5},
                          Case{"null", "Yes", "", false, false, 0}, Case{"{broken", "N", "abc", false, false, 0}}) {
        SCOPED_TRACE(c.shift ? c.shift : "(as stored)");
        if (c.shift) SettingsStore::instance().setString("CURRENTSHIFTDETAILS", c.shift);
        SettingsStore::instance().setString("DISCOUNTPERMISSION", c.permission);
        SettingsStore::instance().setString("MAX_DISCOUNT_AMOUNT", c.limit);
        auto* fresh = new TerminalController();
        // Set beforehand so that a fetch which finds no readable shift has to clear the field, not
        // just leave it alone.
        fresh->currentShift = CurrentShift{}; // a shift of an earlier user
        runTask(fresh->fetchLocalDataTerminal());
        EXPECT_EQ(bool(fresh->currentShift), c.hasShift);
        if (c.hasShift) { EXPECT_EQ(fresh->currentShift->openingUser, QString("U9")); }
        EXPECT_EQ(fresh->discountPermission, c.permitted);
        EXPECT_EQ(fresh->maxDiscountAmount, c.max);
        EXPECT_EQ(fresh->terminalId, "4");
        delete fresh;
    }
    delete terminal;
}

TEST_F(TerminalStateTest, AUserWithoutAnOpenDayTakesOverNoneOfAnEarlierOne) {
    answer(false, signIn("cashier2"));
    // The pointer is used again after the switch, so the test counts on this controller outliving
    // logoutApplication(true), unlike the sales and home controllers.
    TerminalController* terminal = Registry::instance().find<TerminalController>();
    ASSERT_TRUE(terminal->currentShift);
    runTask(auth->logoutApplication(true));
    answer(false, signIn("cashier1"));
    EXPECT_FALSE(terminal->currentShift);
    EXPECT_TRUE(terminal->terminalId.isEmpty());
    EXPECT_TRUE(terminal->shiftId.isEmpty());
    EXPECT_TRUE(auth->terminalId.isEmpty());
    EXPECT_EQ(setting("TERMINALID"), QString(""));
}

TEST(TerminalRecords, BoxRecordsRoundTripAndTheJsonFormDropsTheCounter) {
    CrennImpl store;
    registerTerminalAdapters(store);
    const Json full = Json::parse(R"({"posShiftManagementId":"S1","openingDate":"d1","closingDate":"d2",
        "openingbalance":100,"closingBalance":2.5,"currentBalance":3.25,"openingStatus":"O","openingUser":"U",
        "closingUser":"V","currencyDenomination":"x","cashierDetails":{"discountPermission":"Y","maxDiscountAmount":0,
        "cashierId":"C","userId":"U","cashierName":"N","warehouse":{"warehouseId":7,"latitude":"24.6","longitude":46.7}},
        "userType":"CA","languageId":3,"bid":"b","posTerrminalId":4,"terminalName":"T","terminalNameAr":"ت"})");
    const CurrentShift shift = CurrentShift::fromJson(full);
    TerminalListModel counter = TerminalListModel::fromJson(Json::parse(R"({"terminalName":"T","openClose":"O","posTerminalId":4})"));
    {
        BinaryWriter writer(&store);
        writer.write(CrennValue::of(shift));
        const QByteArray bytes = writer.toBytes().toByteArray();
        BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &store);
        EXPECT_EQ(reader.read().as<CurrentShift>(), shift);
    }
    counter.currentShift = shift;
    BinaryWriter writer(&store);
    writer.write(CrennValue::of(counter));
    const QByteArray bytes = writer.toBytes().toByteArray();
    BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &store);
    const auto back = reader.read().as<TerminalListModel>();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, counter);
    // Latitude is kept as the JSON value it came as, so the text "24.6" does not turn into a
    // number.
    EXPECT_EQ(back->currentShift->cashierDetails->warehouse->latitude, Json("24.6"));
    // Unset fields are written as null, while currentShift has no key in this output at all.
    EXPECT_EQ(wire::dump(TerminalListModel::fromJson(Json::parse(R"({"terminalName":"T"})")).toJson()),
              R"({"terminalName":"T","openClose":null,"posTerminalId":null})");

    // The JSON form leaves out the shift's counter number and name, although fromJson had read
    // both and the binary form carried them.
    const CurrentShift viaJson = CurrentShift::fromJson(shift.toJson());
    EXPECT_FALSE(viaJson.posTerrminalId);
    EXPECT_FALSE(viaJson.terminalName);
    EXPECT_EQ(viaJson.openingbalance, 100.0);
    EXPECT_EQ(viaJson.cashierDetails, shift.cashierDetails);
}

TEST(TerminalRecords, ReadersRejectValuesOfAnotherKind) {
    // Only WireError counts as a refusal; any other exception leaves the lambda and fails the
    // test.
    const auto fails = [](const char* text) {
        try {
            CashierDetails::fromJson(Json::parse(text));
            return false;
        } catch (const WireError&) {
            return true;
        }
    };
    EXPECT_FALSE(fails(R"({"cashierId":"C","maxDiscountAmount":0,"warehouse":{"warehouseId":7,"latitude":24.6}})"));
    // The missing warehouseId is what gets refused here, not the text latitude: the round-trip
    // test reads "24.6" beside warehouseId 7 without an error.
    EXPECT_TRUE(fails(R"({"warehouse":{"latitude":"24.6"}})"));
    EXPECT_TRUE(fails(R"({"defaultTerminalDetails":{"posTerrminalId":"4"}})"));
    EXPECT_TRUE(fails(R"({"currentShift":{"posShiftManagementId":12}})"));
    EXPECT_FALSE(CurrentShift::fromJson(Json::parse(R"({"posTerminalId":4})")).posTerrminalId);
    EXPECT_THROW(terminalListFromJson("{}"), WireError);
    EXPECT_EQ(terminalListFromJson(R"([{"posTerminalId":1},{"posTerminalId":2}])").size(), 2);
}

TEST(UserRecords, MerchantDefaultsNotesAndSignInBody) {
    const Json merchant = Json::parse(R"({"setting":{"showSuccessQrInPos":null},"currencyDetails":{"defaultCurrency":
        {"currencyNoteDetails":[{"currencyType":"N","noteValue":"100","imageUrl":"u"},{"currencyType":"C","noteValue":0.5}]}}})");
    const MerchantDetails m = MerchantDetails::fromJson(merchant);
    // Null and a missing key fall back alike: showSuccessQrInPos is null in the input,
    // showDescriptionInPos is not there, and both read D.
    EXPECT_EQ(m.setting->showSuccessQrInPos, QString("D"));
    EXPECT_EQ(m.setting->showDescriptionInPos, QString("D"));
    EXPECT_EQ(m.setting->posReturnSuperPermission, QString("N"));
    const auto& notes = *m.currencyDetails->defaultCurrency->currencyNoteDetails;
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].currencyType, QString("N"));
    // The text "100" leaves noteValue unset without an error, whereas the text "3" for
    // exchangeDays at the end is refused.
    EXPECT_FALSE(notes[0].noteValue);
    EXPECT_FALSE(notes[0].imageUrl);
    EXPECT_EQ(notes[0].currencyColor, QString("#"));
    EXPECT_EQ(notes[1].noteValue, 0.5);
    EXPECT_EQ(m.toJson()["merchantAddressList"], Json());
    EXPECT_FALSE(UserInfoResponseModel::fromJson(Json::object()).menuList);
    EXPECT_THROW(MerchantDetails::fromJson(Json::parse(R"({"setting":{"exchangeDays":"3"}})")), WireError);
}

} // namespace
