// Every record's JSON text, error texts and box bytes, fixed: a change to how
// records are read or written shows here before it reaches a stored file or
// the backend.
#include "common/models/account_setup_model.h"
#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/crenn.h"
#include "modules/authentication/models/auth_requests.h"
#include "modules/authentication/models/password_requests.h"
#include "modules/authentication/models/user_data.h"
#include "modules/receivecash/models/receive_cash_request_socket_model.h"
#include "modules/receivecash/models/receive_cash_response_data.h"
#include "modules/receivecash/models/recieve_cash_requests_model.h"
#include "modules/terminal/models/terminal_adapters.h"
#include "modules/terminal/models/terminal_records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

namespace {

// Every key of the record is given, with texts that differ from each other, so a swapped pair
// shows. Latitude is a text and longitude a number: this record keeps those two as whatever JSON
// they came as, and both forms appear unchanged in the JSON text and as a text and a double in the
// box.
const char* const kWarehouse =
    R"({"warehouseId":7,"addDate":"a1","modDate":"a2","companyCode":"cc","branchCode":"bc",
    "addUser":"au","warehouseName":"wn","warehouseAddress1":"w1","warehouseAddress2":"w2","warehouseSelType":"st",
    "latitude":"24.6","longitude":46.7,"contactNumber":"cn","contactPerson":"cp","contactEmail":"ce","status":"s",
    "globalwarehouseDetails":"g","branchName":"bn","bid":"b"})";
// Latitude is a list and longitude a bool. The JSON gives both back as they came, but the box
// stores the list as null (0a 00) and the bool as 03 01, so a record read back from the box no
// longer has this latitude.
const char* const kCashier = R"({"discountPermission":"Y","maxDiscountAmount":5,"cashierId":"C","userId":"U",
    "cashierName":"N","warehouse":{"warehouseId":7,"latitude":[1],"longitude":true,"bid":"b"}})";
// The last three keys are read and stored but not written to JSON: the box has them as fields 0e,
// 0f and 10 after bid, while the JSON text ends at bid. The nested cashier and warehouse hold one
// id each, so the box shows records inside records.
const char* const kShift = R"({"posShiftManagementId":"S1","openingDate":"d1","closingDate":"d2",
    "openingbalance":100,"closingBalance":2.5,"currentBalance":3.25,"openingStatus":"O","openingUser":"U",
    "closingUser":"V","currencyDenomination":"x","cashierDetails":{"cashierId":"C","warehouse":{"warehouseId":1}},
    "userType":"CA","languageId":3,"bid":"b","posTerrminalId":4,"terminalName":"T","terminalNameAr":"ت"})";
// Read as three different records below, whose differences show in the output:
// DefaultTerminalDetails writes no globalposTerminalMaster and has its id under posTerrminalId,
// with a double r, so the posTerminalId given here leaves that id null. The shift's posTerrminalId
// 9 appears only in the box.
const char* const kCounter =
    R"({"terminalName":"T","openClose":"O","currentShift":{"posShiftManagementId":"S2",
    "posTerrminalId":9},"globalposTerminalMaster":{"terminalName":"ع"},"posTerminalId":4})";

std::string hex(QByteArrayView bytes) {
    return QByteArray(bytes.data(), bytes.size()).toHex().toStdString();
}

template <typename R> std::string jsonText(const char* input) {
    try {
        // Reading and writing share the try block, so an expected text can be the written JSON or
        // the error. WireError alone is caught; anything else that is thrown leaves the case and
        // fails the test.
        return wire::dump(R::fromJson(Json::parse(input)).toJson()).toStdString();
    } catch (const WireError& e) {
        return std::string("error: ") + e.what();
    }
}

template <typename R> std::string errorText(const char* input) {
    try {
        (void)R::fromJson(Json::parse(input));
        // Reached only when the input is accepted. Cases that use this helper expect a text that
        // starts with error, so read shows at once that a check was lost.
        return "read";
    } catch (const WireError& e) {
        return std::string("error: ") + e.what();
    }
}

// The stored bytes of the record read from input; reading them back and
// writing again gives the same bytes.
template <typename R> std::string boxBytes(const char* input) {
    // A new store for each call, so cases share no state. The adapters must be registered before
    // the writer is used, since writer and reader both take their record types from this store.
    CrennImpl store;
    registerTerminalAdapters(store);
    // Not inside a try: an input the record refuses would throw out of here rather than give an
    // error text, so box cases need valid input.
    const R record = R::fromJson(Json::parse(input));
    BinaryWriter writer(&store);
    writer.write(CrennValue::of(record));
    const QByteArray bytes = writer.toBytes().toByteArray();
    BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &store);
    const std::optional<R> back = reader.read().as<R>();
    BinaryWriter again(&store);
    again.write(CrennValue::of(back));
    // The sentence is no hex, so it can never match a pinned box text; a record that loses
    // something in storage fails its case even if the first writing is as expected.
    if (hex(again.toBytes()) != hex(writer.toBytes())) return "not the same bytes after a read";
    return hex(writer.toBytes());
}

// The text is made by produce only when check reaches the case, not while the list is built. A
// lambda may therefore capture a local of the test by reference, as the Reply json case does with
// reply, as long as that local lives until check returns.
struct Case {
    const char* name;
    std::function<std::string()> produce;
    const char* expected;
};

void check(const std::vector<Case>& cases) {
    const bool print = std::getenv("RECORD_TEXTS_PRINT") != nullptr;
    for (const Case& c : cases) {
        // Called once and kept, so the printed text is the very one compared. Printing comes
        // before the comparison, so the present text is shown for a failing case too.
        const std::string actual = c.produce();
        if (print) std::cout << "{\"" << c.name << "\", ..., R\"(" << actual << ")\"},\n";
        // A std::string against a const char* compares the characters, not the pointers. EXPECT
        // lets the remaining cases run after a mismatch, so one run shows each text that changed.
        EXPECT_EQ(actual, c.expected) << c.name;
    }
}

// The first byte of a box text is the record's type, the second its number of fields: 2e 13 is a
// warehouse with 19. Then come number and value: 00 01 0000000000001c40 is warehouseId 7, kept as
// an eight-byte little-endian double. Nested records carry their own type and count: 2d is the
// cashier, 2c the shift, 2b the counter and 2f its master name.
TEST(RecordTexts, CounterAndShiftRecords) {
    // The empty cases fix what absence looks like. In the box each field is still there, as its
    // number and 00. In JSON plain members are null, but an unset nested record has no key at all,
    // as with warehouse in the CashierData empty case; the same goes for data in an empty list
    // reply.
    check({
        {"Warehouse json", [] { return jsonText<Warehouse>(kWarehouse); },
         R"({"warehouseId":7,"addDate":"a1","modDate":"a2","companyCode":"cc","branchCode":"bc","addUser":"au","warehouseName":"wn","warehouseAddress1":"w1","warehouseAddress2":"w2","warehouseSelType":"st","latitude":"24.6","longitude":46.7,"contactNumber":"cn","contactPerson":"cp","contactEmail":"ce","status":"s","globalwarehouseDetails":"g","branchName":"bn","bid":"b"})"},
        {"Warehouse box", [] { return boxBytes<Warehouse>(kWarehouse); },
         R"(2e1300010000000000001c4001040200000061310204020000006132030402000000636304040200000062630504020000006175060402000000776e0704020000007731080402000000773209040200000073740a040400000032342e360b029a999999995947400c0402000000636e0d040200000063700e040200000063650f04010000007310040100000067110402000000626e12040100000062)"},
        {"Warehouse empty", [] { return jsonText<Warehouse>("{}"); },
         R"({"warehouseId":null,"addDate":null,"modDate":null,"companyCode":null,"branchCode":null,"addUser":null,"warehouseName":null,"warehouseAddress1":null,"warehouseAddress2":null,"warehouseSelType":null,"latitude":null,"longitude":null,"contactNumber":null,"contactPerson":null,"contactEmail":null,"status":null,"globalwarehouseDetails":null,"branchName":null,"bid":null})"},
        {"Warehouse empty box", [] { return boxBytes<Warehouse>("{}"); },
         R"(2e1300000100020003000400050006000700080009000a000b000c000d000e000f00100011001200)"},
        {"CashierData json", [] { return jsonText<CashierData>(kCashier); },
         R"({"discountPermission":"Y","maxDiscountAmount":5.0,"cashierId":"C","warehouse":{"warehouseId":7,"addDate":null,"modDate":null,"companyCode":null,"branchCode":null,"addUser":null,"warehouseName":null,"warehouseAddress1":null,"warehouseAddress2":null,"warehouseSelType":null,"latitude":[1],"longitude":true,"contactNumber":null,"contactPerson":null,"contactEmail":null,"status":null,"globalwarehouseDetails":null,"branchName":null,"bid":"b"},"userId":"U","cashierName":"N"})"},
        {"CashierData box", [] { return boxBytes<CashierData>(kCashier); },
         R"(2d06000401000000590102000000000000144002040100000043032e1300010000000000001c400100020003000400050006000700080009000a000b03010c000d000e000f001000110012040100000062040401000000550504010000004e)"},
        {"CashierData empty", [] { return jsonText<CashierData>(R"({"warehouse":null})"); },
         R"({"discountPermission":null,"maxDiscountAmount":null,"cashierId":null,"userId":null,"cashierName":null})"},
        {"CurrentShift json", [] { return jsonText<CurrentShift>(kShift); },
         R"({"posShiftManagementId":"S1","openingDate":"d1","closingDate":"d2","openingbalance":100.0,"closingBalance":2.5,"currentBalance":3.25,"openingStatus":"O","openingUser":"U","closingUser":"V","currencyDenomination":"x","cashierDetails":{"discountPermission":null,"maxDiscountAmount":null,"cashierId":"C","warehouse":{"warehouseId":1,"addDate":null,"modDate":null,"companyCode":null,"branchCode":null,"addUser":null,"warehouseName":null,"warehouseAddress1":null,"warehouseAddress2":null,"warehouseSelType":null,"latitude":null,"longitude":null,"contactNumber":null,"contactPerson":null,"contactEmail":null,"status":null,"globalwarehouseDetails":null,"branchName":null,"bid":null},"userId":null,"cashierName":null},"userType":"CA","languageId":3,"bid":"b"})"},
        {"CurrentShift box", [] { return boxBytes<CurrentShift>(kShift); },
         R"(2c11000402000000533101040200000064310204020000006432030200000000000059400402000000000000044005020000000000000a400604010000004f0704010000005508040100000056090401000000780a2d060000010002040100000043032e130001000000000000f03f0100020003000400050006000700080009000a000b000c000d000e000f00100011001200040005000b040200000043410c0100000000000008400d0401000000620e0100000000000010400f040100000054100402000000d8aa)"},
        {"CurrentShift empty box", [] { return boxBytes<CurrentShift>("{}"); },
         R"(2c1100000100020003000400050006000700080009000a000b000c000d000e000f001000)"},
        {"Master json", [] { return jsonText<GlobalposTerminalMaster>(R"({"terminalName":"م"})"); },
         R"({"terminalName":"م"})"},
        {"Master box", [] { return boxBytes<GlobalposTerminalMaster>(R"({"terminalName":"م"})"); },
         R"(2f01000402000000d985)"},
        {"Counter json", [] { return jsonText<TerminalListModel>(kCounter); },
         R"({"terminalName":"T","openClose":"O","currentShift":{"posShiftManagementId":"S2","openingDate":null,"closingDate":null,"openingbalance":null,"closingBalance":null,"currentBalance":null,"openingStatus":null,"openingUser":null,"closingUser":null,"currencyDenomination":null,"userType":null,"languageId":null,"bid":null},"globalposTerminalMaster":{"terminalName":"ع"},"posTerminalId":4})"},
        {"Counter box", [] { return boxBytes<TerminalListModel>(kCounter); },
         R"(2b05000401000000540104010000004f022c1100040200000053320100020003000400050006000700080009000a000b000c000d000e0100000000000022400f001000032f01000402000000d8b904010000000000001040)"},
        {"Counter empty", [] { return jsonText<TerminalListModel>("{}"); },
         R"({"terminalName":null,"openClose":null,"posTerminalId":null})"},
        {"Counter empty box", [] { return boxBytes<TerminalListModel>("{}"); },
         R"(2b0500000100020003000400)"},
        {"Default json",
         [] { return jsonText<DefaultTerminalDetails>(kCounter); }, R"({"terminalName":"T","openClose":"O","currentShift":{"posShiftManagementId":"S2","openingDate":null,"closingDate":null,"openingbalance":null,"closingBalance":null,"currentBalance":null,"openingStatus":null,"openingUser":null,"closingUser":null,"currencyDenomination":null,"userType":null,"languageId":null,"bid":null},"posTerrminalId":null})"},
        {"List data json", [] { return jsonText<terminal_list_model::Data>(kCounter); },
         R"({"terminalName":"T","openClose":"O","currentShift":{"posShiftManagementId":"S2","openingDate":null,"closingDate":null,"openingbalance":null,"closingBalance":null,"currentBalance":null,"openingStatus":null,"openingUser":null,"closingUser":null,"currencyDenomination":null,"userType":null,"languageId":null,"bid":null},"globalposTerminalMaster":{"terminalName":"ع"},"posTerminalId":4})"},
        {"List reply json",
         [] {
             return jsonText<terminal_list_model::TerminalListModel>(
                 R"({"responseCode":200,"data":[{"terminalName":"A"},{"posTerminalId":2}],"message":"ok","statusCode":1})");
         },
         R"({"responseCode":200,"data":[{"terminalName":"A","openClose":null,"posTerminalId":null},{"terminalName":null,"openClose":null,"posTerminalId":2}],"message":"ok","statusCode":1})"},
        {"List reply empty", [] { return jsonText<terminal_list_model::TerminalListModel>("{}"); },
         R"({"responseCode":null,"message":null,"statusCode":null})"},
    });
}

// Messages have two forms: the key with the expected and the found kind when a member is wrong,
// and only the kinds when a whole record or a list row is not an object. A key stands without the
// path to it, so the nested cashierId reads the same as a top-level one.
TEST(RecordTexts, CounterAndShiftErrors) {
    // Where two members are wrong, the order of reading decides which is reported: openingDate,
    // although bid comes first in the input. Changing that order changes the error a caller sees.
    // CashierDetails is stricter than CashierData: kCashier, which CashierData reads and writes
    // back, is refused here because its latitude is a list. An integer member takes no fraction,
    // so 7.5 is refused as a number.
    check({
        {"Warehouse not object", [] { return errorText<Warehouse>("[1]"); },
         R"(error: expected an object, got array)"},
        {"Warehouse id text", [] { return errorText<Warehouse>(R"({"warehouseId":"7"})"); },
         R"(error: "warehouseId": expected an integer, got string)"},
        {"Warehouse id real", [] { return errorText<Warehouse>(R"({"warehouseId":7.5})"); },
         R"(error: "warehouseId": expected an integer, got number)"},
        {"Warehouse name number", [] { return errorText<Warehouse>(R"({"warehouseName":3})"); },
         R"(error: "warehouseName": expected a text, got number)"},
        {"Cashier max text", [] { return errorText<CashierData>(R"({"maxDiscountAmount":"5"})"); },
         R"(error: "maxDiscountAmount": expected a number, got string)"},
        {"Cashier warehouse list", [] { return errorText<CashierData>(R"({"warehouse":[]})"); },
         R"(error: "warehouse": expected an object, got array)"},
        {"Shift first of two", [] { return errorText<CurrentShift>(R"({"bid":1,"openingDate":2})"); },
         R"(error: "openingDate": expected a text, got number)"},
        {"Shift nested", [] { return errorText<CurrentShift>(R"({"cashierDetails":{"cashierId":1}})"); },
         R"(error: "cashierId": expected a text, got number)"},
        {"Counter shift text", [] { return errorText<TerminalListModel>(R"({"currentShift":"x"})"); },
         R"(error: "currentShift": expected an object, got string)"},
        {"Master not object", [] { return errorText<GlobalposTerminalMaster>("3"); },
         R"(error: expected an object, got number)"},
        {"Details warehouse lat",
         [] { return errorText<CashierDetails>(R"({"warehouse":{"latitude":"x"}})"); },
         R"(error: "latitude": expected a number, got string)"},
        {"Details checked", [] { return errorText<CashierDetails>(R"({"voucherSeriesCode":"1"})"); },
         R"(error: "voucherSeriesCode": expected an integer, got string)"},
        {"Details default",
         [] { return errorText<CashierDetails>(R"({"defaultTerminalDetails":{"openClose":1}})"); },
         R"(error: "openClose": expected a text, got number)"},
        {"Details read", [] { return errorText<CashierDetails>(kCashier); },
         R"(error: "latitude": expected a number, got array)"},
        {"Short warehouse", [] { return errorText<open_terminal::Warehouse>(R"({"bid":2})"); },
         R"(error: "bid": expected a text, got number)"},
        {"List reply row",
         [] { return errorText<terminal_list_model::TerminalListModel>(R"({"data":[1]})"); },
         R"(error: expected an object, got number)"},
        {"List reply data",
         [] { return errorText<terminal_list_model::TerminalListModel>(R"({"data":{}})"); },
         R"(error: "data": expected a list, got object)"},
    });
}

// Used alone and again inside the cash request reply. In both uses globalposTerminalMaster is
// missing from the written text, so the only terminalName in the output is the plain t.
const char* const kFromTerminal = R"({"posTerminalId":1,"companyCode":"c","branchCode":"b","addUser":"u",
    "terminalName":"t","status":"s","openClose":"O","voucherSeriesCode":5,"terminalCashAccount":"ca",
    "terminalBankAccount":"ba","terminalCreditAccount":"cr","autoPostingFlag":"Y","terminalDescription":"d",
    "addDate":"a1","modDate":"a2","bid":"x","globalposTerminalMaster":{"terminalName":"ع"}})";

TEST(RecordTexts, CashTransferRecords) {
    using receive_cash_response_data::FromTerminal;
    const std::string reply =
        std::string(R"({"requestId":"R","companyCode":"c","branchCode":"b","fromTerminal":)") +
        kFromTerminal + R"(,"amount":12,"posShiftId":"p","status":"s","voucherNo":"v",
        "addUser":"u","addDate":"a1","modDate":"a2","bid":"x"})";
    // Here the reply and the request row each have their own wording for a value that is not an
    // object. The socket message differs: such a value is reported as a missing requestId, the
    // same text as for a null id. requestId is the one member it cannot do without; the least case
    // shows the others as null. In the empty reply an absent fromTerminal or toTerminal leaves no
    // key.
    check({
        {"Terminal json", [] { return jsonText<FromTerminal>(kFromTerminal); },
         R"({"posTerminalId":1,"companyCode":"c","branchCode":"b","addUser":"u","terminalName":"t","status":"s","openClose":"O","voucherSeriesCode":5,"terminalCashAccount":"ca","terminalBankAccount":"ba","terminalCreditAccount":"cr","autoPostingFlag":"Y","terminalDescription":"d","addDate":"a1","modDate":"a2","bid":"x"})"},
        {"Terminal empty", [] { return jsonText<FromTerminal>("{}"); },
         R"({"posTerminalId":null,"companyCode":null,"branchCode":null,"addUser":null,"terminalName":null,"status":null,"openClose":null,"voucherSeriesCode":null,"terminalCashAccount":null,"terminalBankAccount":null,"terminalCreditAccount":null,"autoPostingFlag":null,"terminalDescription":null,"addDate":null,"modDate":null,"bid":null})"},
        {"Reply json", [&] { return jsonText<ReceiveCashResponse>(reply.c_str()); },
         R"({"requestId":"R","companyCode":"c","branchCode":"b","fromTerminal":{"posTerminalId":1,"companyCode":"c","branchCode":"b","addUser":"u","terminalName":"t","status":"s","openClose":"O","voucherSeriesCode":5,"terminalCashAccount":"ca","terminalBankAccount":"ba","terminalCreditAccount":"cr","autoPostingFlag":"Y","terminalDescription":"d","addDate":"a1","modDate":"a2","bid":"x"},"amount":12.0,"posShiftId":"p","status":"s","voucherNo":"v","addUser":"u","addDate":"a1","modDate":"a2","bid":"x"})"},
        {"Reply empty", [] { return jsonText<ReceiveCashResponse>("{}"); },
         R"({"requestId":null,"companyCode":null,"branchCode":null,"amount":null,"posShiftId":null,"status":null,"voucherNo":null,"addUser":null,"addDate":null,"modDate":null,"bid":null})"},
        {"Reply not object", [] { return errorText<ReceiveCashResponse>("null"); },
         R"(error: the cash request reply must be an object)"},
        {"Reply terminal", [] { return errorText<ReceiveCashResponse>(R"({"toTerminal":3})"); },
         R"(error: "toTerminal": expected an object, got number)"},
        {"Reply amount", [] { return errorText<ReceiveCashResponse>(R"({"amount":"3"})"); },
         R"(error: "amount": expected a number, got string)"},
        {"Socket json",
         [] {
             // All twelve members are given. The amount and the two terminal ids are texts in this
             // message, where the cash request reply has numbers: amount stays the text 5 here,
             // against the number 12.0 in the reply.
             return jsonText<ReceiveCashRequestSocketModel>(
                 R"({"msgFor":"m","deviceId":"d","requestId":"R","isAccept":true,"fromTerminalId":"1",
                 "cashierName":"c","fromTerminalName":"f","fromTerminalNameArabic":"ف","toTerminalId":"2",
                 "toTerminalName":"t","toTerminalNameArabic":"ت","amount":"5"})");
         },
         R"({"msgFor":"m","deviceId":"d","requestId":"R","isAccept":true,"fromTerminalId":"1","cashierName":"c","fromTerminalName":"f","fromTerminalNameArabic":"ف","toTerminalId":"2","toTerminalName":"t","toTerminalNameArabic":"ت","amount":"5"})"},
        {"Socket least", [] { return jsonText<ReceiveCashRequestSocketModel>(R"({"requestId":"R"})"); },
         R"({"msgFor":null,"deviceId":null,"requestId":"R","isAccept":null,"fromTerminalId":null,"cashierName":null,"fromTerminalName":null,"fromTerminalNameArabic":null,"toTerminalId":null,"toTerminalName":null,"toTerminalNameArabic":null,"amount":null})"},
        {"Socket no id", [] { return errorText<ReceiveCashRequestSocketModel>(R"({"requestId":null})"); },
         R"(error: requestId is missing)"},
        {"Socket not object", [] { return errorText<ReceiveCashRequestSocketModel>("[1]"); },
         R"(error: requestId is missing)"},
        {"Socket accept",
         [] { return errorText<ReceiveCashRequestSocketModel>(R"({"requestId":"R","isAccept":"Y"})"); },
         R"(error: "isAccept": expected a bool, got string)"},
        {"Row terminal",
         [] { return errorText<RecieveCashRequestsResponseModel>(R"({"fromTerminal":{"bid":1}})"); },
         R"(error: "bid": expected a text, got number)"},
        {"Row master",
         [] {
             // The fault lies two levels down, and the row is refused for it all the same; the
             // error names the innermost key, terminalName.
             return errorText<RecieveCashRequestsResponseModel>(
                 R"({"fromTerminal":{"globalposTerminalMaster":{"terminalName":2}}})");
         },
         R"(error: "terminalName": expected a text, got number)"},
        {"Row not object", [] { return errorText<RecieveCashRequestsResponseModel>("[]"); },
         R"(error: a request row must be an object)"},
        {"Row terminal not object",
         [] {
             return errorText<RecieveCashRequestsResponseModel>(R"({"toTerminal":{"posTerminalId":"1"}})");
         },
         R"(error: "posTerminalId": expected an integer, got string)"},
    });
}

// A request body: every member filled with its own name.
template <typename R> std::string requestText(R request) {
    // Requests are only written here. Nothing is caught, so an exception would fail the test
    // instead of turning into a text. The callers fill the members by position, so the expected
    // JSON ties each position to its key.
    return wire::dump(request.toJson()).toStdString();
}

// Serves both the JSON text and the member checks in SignInReadsTheMerchant. Some of it is read
// without being written: head, the category and the settings other than printLanguage are in no
// JSON output, so only the member checks can see them. The second note has a text for noteValue,
// which leaves that value unset rather than refusing the merchant.
const char* const kMerchant =
    R"({"merchantId":"M","head":{"merchantId":"H"},"merchantCategory":{"categoryType":"STORE"},
    "setting":{"printLanguage":"EN","retunDays":3,"showSuccessQrInPos":null,"posCancelSuperPermission":"Y"},
    "globalMerchant":{"merchantName":"g"},"merchantName":"n","displayName":"d","headFlag":"Y","logoUrl":"l",
    "imgUrl":"i","tinNo":"t","merchantAddressList":[{"address_1":"a1","address_2":"a2","merchAddressId":4,
    "latitude":1}],"merchantSettings":{"useItems":"Y"},"customerDetails":{"custId":"c"},
    "currencyDetails":{"defaultCurrency":{"currencyNoteDetails":[{"currencyType":"N","noteValue":5,
    "imageUrl":"u","currencyColor":"red"},{"noteValue":"x","currencyType":"C"}]}},"merchantIdEncStr":"e"})";

// The records here differ in strictness. The login, token and merchant records refuse a member of
// the wrong kind; the currency note and the reset code reply take what they can and leave the rest
// unset, even when the value is not an object at all. Keep that difference when changing how they
// are read: a stricter note or reply shows up here as an error text.
TEST(RecordTexts, SignInRecords) {
    using generate_token_model::Data;
    // Two cases hold two faults each and fix which one is met first. The login reports languageId
    // although fingerEnabled comes first in the input and in the written text; the merchant
    // reports the nested head's merchantId before its own tinNo. The order of reading is thus a
    // separate matter from the order of the written keys.
    check({
        {"Login json",
         [] {
             // encPassword and encUserName are in the input but come out as null, so a login read
             // from JSON does not carry them; the other six members do come through. The next case
             // sets the two as members, and then they are written.
             return jsonText<LoginRequestModal>(R"({"grant_type":"password","username":"u","password":"p",
                 "encPassword":"x","encUserName":"y","fingerEnabled":"Y","languageId":"3","rememberMe":"N"})");
         },
         R"({"grant_type":"password","username":"u","password":"p","encPassword":null,"encUserName":null,"fingerEnabled":"Y","languageId":"3","rememberMe":"N"})"},
        {"Login request",
         [] {
             // encUserName stands before encPassword among the members but after it in the JSON,
             // so eu and ep change places in the expected text.
             return requestText(LoginRequestModal{"g", "u", "p", "eu", "ep", "Y", "1", "N"});
         },
         R"({"grant_type":"g","username":"u","password":"p","encPassword":"ep","encUserName":"eu","fingerEnabled":"Y","languageId":"1","rememberMe":"N"})"},
        {"Login two faults",
         [] { return errorText<LoginRequestModal>(R"({"fingerEnabled":1,"languageId":2})"); },
         R"(error: "languageId": expected a text, got number)"},
        {"User info request", [] { return requestText(UserInfoRequestModel{"u"}); }, R"({"username":"u"})"},
        {"Token request",
         [] {
             return requestText(TokenRequestModal{"r", "refresh_token"});
         },
         R"({"grant_type":"refresh_token","refresh_token":"r"})"},
        {"Device request",
         [] {
             return requestText(DeviceRequestModel{"m", "t", "f", "d", "w", "i", "u"});
         },
         R"({"merchantUserId":"m","userType":"t","fcmKeyMob":"f","deviceId":"d","deviceType":"w","imeiNo":"i","udid":"u"})"},
        {"Token data json",
         [] {
             // expires_in is a text in this record: 9 in quotes is kept as it is, and the plain
             // number 9 in the Token reply data case is refused.
             return jsonText<Data>(
                 R"({"access_token":"a","token_type":"b","refresh_token":"r","expires_in":"9",
                 "userType":"t","userId":"i","userName":"n"})");
         },
         R"({"access_token":"a","token_type":"b","refresh_token":"r","expires_in":"9","userType":"t","userId":"i","userName":"n"})"},
        {"Token reply json",
         [] {
             return jsonText<GenerateTokenResponse>(
                 R"({"responseCode":1,"data":{"access_token":"a"},"message":"m","statusCode":200})");
         },
         R"({"responseCode":1,"data":{"access_token":"a","token_type":null,"refresh_token":null,"expires_in":null,"userType":null,"userId":null,"userName":null},"message":"m","statusCode":200})"},
        {"Token reply empty", [] { return jsonText<GenerateTokenResponse>("{}"); },
         R"({"responseCode":null,"message":null,"statusCode":null})"},
        {"Token reply data", [] { return errorText<GenerateTokenResponse>(R"({"data":{"expires_in":9}})"); },
         R"(error: "expires_in": expected a text, got number)"},
        {"Merchant json", [] { return jsonText<MerchantDetails>(kMerchant); },
         R"({"merchantId":"M","setting":{"printLanguage":"EN"},"merchantName":"n","displayName":"d","countryCode":null,"merchantMobile":null,"merchantEmail":null,"merchantDesc":null,"multiLocationFlag":null,"headFlag":"Y","codFlag":null,"stdCode":null,"landPhoneNo":null,"rating":null,"rateCount":null,"reviewCount":null,"status":null,"verificationStatus":null,"logoUrl":"l","imgUrl":"i","latitude":null,"longitude":null,"languagePreference":null,"payableAmount":null,"merchantCommission":null,"lastActivity":null,"customerName":null,"tinNo":"t","crNum":null,"referalCode":null,"kycStatus":null,"addDate":null,"modDate":null,"listInMall":null,"reservationAvailability":null,"homeDelivery":null,"minDeliveryAmount":null,"deliveryCharge":null,"minDeliveryTime":null,"branchNo":null,"merchantAddressList":[{"address_1":"a1","address_2":"a2"}],"maxMerchDescDisplay":null,"verificationRemarks":null,"bid":null})"},
        {"Merchant empty", [] { return jsonText<MerchantDetails>("{}"); },
         R"({"merchantId":null,"setting":null,"merchantName":null,"displayName":null,"countryCode":null,"merchantMobile":null,"merchantEmail":null,"merchantDesc":null,"multiLocationFlag":null,"headFlag":null,"codFlag":null,"stdCode":null,"landPhoneNo":null,"rating":null,"rateCount":null,"reviewCount":null,"status":null,"verificationStatus":null,"logoUrl":null,"imgUrl":null,"latitude":null,"longitude":null,"languagePreference":null,"payableAmount":null,"merchantCommission":null,"lastActivity":null,"customerName":null,"tinNo":null,"crNum":null,"referalCode":null,"kycStatus":null,"addDate":null,"modDate":null,"listInMall":null,"reservationAvailability":null,"homeDelivery":null,"minDeliveryAmount":null,"deliveryCharge":null,"minDeliveryTime":null,"branchNo":null,"merchantAddressList":null,"maxMerchDescDisplay":null,"verificationRemarks":null,"bid":null})"},
        {"Merchant two faults",
         [] { return errorText<MerchantDetails>(R"({"tinNo":1,"head":{"merchantId":2}})"); },
         R"(error: "merchantId": expected a text, got number)"},
        {"Merchant address",
         [] { return errorText<MerchantDetails>(R"({"merchantAddressList":[{"place":1}]})"); },
         R"(error: "place": expected a text, got number)"},
        {"Merchant address list", [] { return errorText<MerchantDetails>(R"({"merchantAddressList":[2]})"); },
         R"(error: expected an object, got number)"},
        {"Setting json", [] { return jsonText<Setting>(R"({"printLanguage":"BT","exchangeDays":2})"); },
         R"({"printLanguage":"BT"})"},
        {"Setting checked", [] { return errorText<Setting>(R"({"exchangeDays":"2"})"); },
         R"(error: "exchangeDays": expected an integer, got string)"},
        {"Note json",
         [] {
             // The whole number 5 is read as a double and written as 5.0. The next case gives 5 in
             // quotes: the value is left null and the type is kept, with no error.
             return jsonText<CurrencyListResponseModal>(
                 R"({"currencyType":"N","noteValue":5,"imageUrl":"u"})");
         },
         R"({"currencyType":"N","noteValue":5.0,"imageUrl":"u"})"},
        {"Note bad",
         [] { return jsonText<CurrencyListResponseModal>(R"({"currencyType":"N","noteValue":"5"})"); },
         R"({"currencyType":"N","noteValue":null,"imageUrl":null})"},
        {"Note not object", [] { return jsonText<CurrencyListResponseModal>("7"); },
         R"({"currencyType":null,"noteValue":null,"imageUrl":null})"},
        {"User info menu",
         [] { return errorText<UserInfoResponseModel>(R"({"menuList":[{"menuCode":"1"}]})"); },
         R"(error: "menuCode": expected an integer, got string)"},
        {"User info cashier",
         [] {
             return errorText<UserInfoResponseModel>(R"({"userId":"u","cashierDetails":{"cashierId":1}})");
         },
         R"(error: "cashierId": expected a text, got number)"},
        {"Reset code request", [] { return requestText(ForgotRequestModel{"u"}); }, R"({"userName":"u"})"},
        {"Reset code reply",
         [] {
             // Numbers are accepted for these text members and come out in quotes, 12 and 1.5
             // alike, while a bool leaves its member null instead of becoming a text. A list in
             // place of the whole reply gives null for all four keys, again without an error.
             return jsonText<SendOtpResponseModel>(
                 R"({"smsTxnNo":12,"responseStatus":"OK","responseCode":1.5,"responseMsg":true})");
         },
         R"({"smsTxnNo":"12","responseStatus":"OK","responseCode":"1.5","responseMsg":null})"},
        {"Reset code reply not object", [] { return jsonText<SendOtpResponseModel>("[]"); },
         R"({"smsTxnNo":null,"responseStatus":null,"responseCode":null,"responseMsg":null})"},
        {"New password request",
         [] {
             return requestText(SetNewPasswordRequestModel{"u", "p", "s", "o"});
         },
         R"({"userName":"u","password":"p","smsTxnNo":"s","otp":"o"})"},
        {"Resend request", [] { return requestText(ReSendOtpRequestModel{"s"}); }, R"({"smsTxnNo":"s"})"},
        {"Change password request",
         [] {
             // The second value goes out under userPassword and the third under oldPassword; both
             // are texts, so swapping them would still compile and only the expected JSON would
             // show it.
             return requestText(ChangePasswordRequestModel{"u", "n", "o"});
         },
         R"({"userId":"u","userPassword":"n","oldPassword":"o"})"},
        {"User info not object", [] { return errorText<UserInfoResponseModel>("[]"); },
         R"(error: expected an object, got array)"},
    });
}

// What the records read from the user information: a digest of the members
// a cashier's screens use.
TEST(RecordTexts, SignInReadsTheMerchant) {
    const MerchantDetails m = MerchantDetails::fromJson(Json::parse(kMerchant));
    // Stops the test when a nested record is missing, because the lines below dereference each of
    // them. currencyDetails is tested before the look inside it, and && makes that order count.
    ASSERT_TRUE(m.head && m.merchantCategory && m.setting && m.globalMerchant && m.merchantSettings &&
                m.customerDetails && m.currencyDetails && m.currencyDetails->defaultCurrency);
    EXPECT_EQ(m.head->merchantId, QString("H"));
    EXPECT_EQ(m.merchantCategory->categoryType, QString("STORE"));
    EXPECT_EQ(m.setting->retunDays, 3);
    // Given as null in kMerchant, while showDescriptionInPos is not given at all: both end up with
    // the default D. posReturnSuperPermission, also absent, gets N instead, and
    // posCancelSuperPermission is given as Y and keeps it.
    EXPECT_EQ(m.setting->showSuccessQrInPos, QString("D"));
    EXPECT_EQ(m.setting->showDescriptionInPos, QString("D"));
    EXPECT_EQ(m.setting->posReturnSuperPermission, QString("N"));
    EXPECT_EQ(m.setting->posCancelSuperPermission, QString("Y"));
    EXPECT_EQ(m.globalMerchant->merchantName, QString("g"));
    EXPECT_EQ(m.merchantSettings->useItems, QString("Y"));
    EXPECT_EQ(m.customerDetails->custId, QString("c"));
    EXPECT_EQ(m.merchantIdEncStr, QString("e"));
    const auto& notes = m.currencyDetails->defaultCurrency->currencyNoteDetails;
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->size(), 2);
    EXPECT_EQ((*notes)[0].currencyColor, QString("red"));
    EXPECT_EQ((*notes)[0].noteValue, 5.0);
    EXPECT_EQ((*notes)[1].currencyType, QString("C")); // read before the fault
    // The note had x for its value. That leaves this one member unset; the note stays in the list,
    // so the size above is still 2.
    EXPECT_FALSE((*notes)[1].noteValue);
    // A default: the second note gives no currencyColor, and # stands in for it, not null.
    EXPECT_EQ((*notes)[1].currencyColor, QString("#"));
    ASSERT_TRUE(m.merchantAddressList);
    EXPECT_EQ((*m.merchantAddressList)[0].addDate, std::nullopt);

    // One member of each nested record is enough to show that it was read. The lines below
    // dereference the nested records without a check first, so a key removed from this input must
    // have its line removed too.
    const UserInfoResponseModel u = UserInfoResponseModel::fromJson(Json::parse(
        R"({"userId":"u","userName":"n","userType":"t","merchantUserDeviceDetails":{"deviceId":"d"},
        "cashierDetails":{"cashierId":"c"},"menuList":[{"menuCode":7}],"jahizDeliveryCompanyId":3})"));
    EXPECT_EQ(u.userId, QString("u"));
    EXPECT_EQ(u.userName, QString("n"));
    EXPECT_EQ(u.userType, QString("t"));
    EXPECT_EQ(u.merchantUserDeviceDetails->deviceId, QString("d"));
    EXPECT_EQ(u.cashierDetails->cashierId, QString("c"));
    EXPECT_EQ(u.menuList->at(0).menuCode, 7);
    EXPECT_EQ(u.jahizDeliveryCompanyId, 3);
}

// Three levels are nested here: set-up, account, global names. At each level an unset nested
// object has no key, while an unset plain member is null, so the empty set-up is written with just
// dataFlag and posSaleReturnVoucherSeriesId.
TEST(RecordTexts, AccountSetUpRecords) {
    // When the whole value is not an object the error starts with the record's name,
    // AccountSetupModel, BankAccount or GlobalAccounts; a wrong member is named by its key. With
    // two faults, status is reported although bid comes first in the input. The request is given
    // only its companyCode; operFlag POSRET and languageId 3 come from the record itself.
    check({
        {"Set-up json",
         [] {
             // Plain members of the set-up are written before its accounts: dataFlag comes after
             // cashAccount in the input but leads the output, followed by
             // posSaleReturnVoucherSeriesId. The second account has only a bid and is still
             // written with null for its other plain members, though without globalAccounts.
             return jsonText<AccountSetupModel>(R"({"cashAccount":{"accountCode":"1","globalAccounts":{"id":2,
                 "accountName":"n","accountAlias":"a","accountDesc":"d","languageId":3,"bid":"b"},"status":"A"},
                 "dataFlag":4,"posSalesReturnBankAccount":{"bid":"x"},"posSaleReturnVoucherSeriesId":null})");
         },
         R"({"dataFlag":4,"posSaleReturnVoucherSeriesId":null,"cashAccount":{"accountCode":"1","companyCode":null,"branchCode":null,"accountName":null,"accountAlias":null,"accountDesc":null,"accountType":null,"addDate":null,"modDate":null,"basicAccountCode":null,"accBalType":null,"accountSelectionType":null,"status":"A","globalAccounts":{"id":2,"accountName":"n","accountAlias":"a","accountDesc":"d","languageId":3,"bid":"b"},"bid":null},"posSalesReturnBankAccount":{"accountCode":null,"companyCode":null,"branchCode":null,"accountName":null,"accountAlias":null,"accountDesc":null,"accountType":null,"addDate":null,"modDate":null,"basicAccountCode":null,"accBalType":null,"accountSelectionType":null,"status":null,"bid":"x"}})"},
        {"Set-up empty", [] { return jsonText<AccountSetupModel>("{}"); },
         R"({"dataFlag":null,"posSaleReturnVoucherSeriesId":null})"},
        {"Set-up not object", [] { return errorText<AccountSetupModel>("1"); },
         R"(error: AccountSetupModel: expected an object, got number)"},
        {"Set-up account kind", [] { return errorText<AccountSetupModel>(R"({"cashAccount":[1]})"); },
         R"(error: "cashAccount": expected an object, got array)"},
        {"Account not object", [] { return errorText<BankAccount>("[]"); },
         R"(error: BankAccount: expected an object, got array)"},
        {"Account names not object", [] { return errorText<account_setup::GlobalAccounts>("true"); },
         R"(error: GlobalAccounts: expected an object, got boolean)"},
        {"Account two faults", [] { return errorText<BankAccount>(R"({"bid":1,"status":2})"); },
         R"(error: "status": expected a text, got number)"},
        {"Set-up request", [] { return requestText(AccountSetupRequestModel{"c"}); },
         R"({"companyCode":"c","operFlag":"POSRET","languageId":"3"})"},
    });
}

} // namespace
