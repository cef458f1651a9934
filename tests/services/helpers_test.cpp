/*
 * Checks the small service helpers with tables of inputs and with substitutes for outside state.
 * Interface names come from a replaceable source function and feedback goes to one shared Feedback
 * instance, so tests that set either must clear it before they end. Helpers that return a task are
 * run to completion through runTask before their effects are checked.
 */
#include "common/services/app_flags.h"
#include "common/services/feedback_routines.h"
#include "common/services/helpers.h"
#include "platform/network_interfaces.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(Helpers, MobileNumbers) {
    struct Row {
        const char* text;
        bool valid;
    };
    // The bare ten digits of 9876543210 also pass behind 0 or 91, but 9198765432101 has one digit
    // too many. The row ending in a newline matters because `$` in a Qt regular expression also
    // matches just before a final newline. A Saudi number takes either 966 or a leading 0, not
    // both.
    const Row rows[] = {
        {"9876543210", true},     {"09876543210", true},   {"919876543210", true}, {"6123456789", true},
        {"5876543210", false},    {"0123456789", false},   {"987654321", false},   {"9198765432101", false},
        {"98765 43210", false},   {"98765432a0", false},   {"", false},            {"9876543210\n", false},
        // Saudi mobile numbers
        {"0551234567", true},     {"551234567", true},     {"966551234567", true}, {"+966551234567", true},
        {"+96655123456", false},  {"0451234567", false},   {"96655123456", false}, {"+9660551234567", false},
    };
    for (const Row& r : rows) EXPECT_EQ(isValidMobileNumber(QString::fromUtf8(r.text)), r.valid) << r.text;
    // Arabic-Indic digits are not ASCII digits.
    EXPECT_FALSE(isValidMobileNumber(QString::fromUtf8("٩٨٧٦٥٤٣٢١٠")));
}

TEST(Helpers, VpnByInterfaceName) {
    struct Row {
        QStringList names;
        bool vpn;
    };
    // "pptp-vpn" does not contain "ppp", so it needs its own mark.
    const QList<Row> rows = {
        {{}, false},
        {{"Ethernet", "Wi-Fi"}, false},
        {{"Ethernet", "tun0"}, true},
        {{"ppp0"}, true},
        {{"pptp-vpn"}, true},
        {{"tap1"}, true},
        {{"TAP-Windows Adapter"}, false}, // case matters
    };
    for (const Row& r : rows) {
        // Captures the names by value, so the installed source does not depend on the loop's row.
        setNetworkInterfaceNamesSource([names = r.names] { return names; });
        EXPECT_EQ(runTask(isVpnActive()), r.vpn) << r.names.join(",").toStdString();
    }
    // Drops the last row's source, which would otherwise outlive this test.
    setNetworkInterfaceNamesSource({});
    EXPECT_EQ(vpnInterfaceMarks(), (QStringList{"tun", "ppp", "pptp", "tap"}));
}

TEST(Helpers, FormatDate) {
    const QString from = "yyyy-MM-dd HH:mm:ss";
    // Without an AM/PM marker in the pattern, Qt reads hh as 24-hour, yet this helper gives 02 for
    // 14; HH below keeps 14.
    EXPECT_EQ(formatDate("2024-03-05 14:07:09", from, "dd/MM/yyyy hh:mm"), "05/03/2024 02:07");
    EXPECT_EQ(formatDate("2024-03-05 14:07:09", from, "dd-MM-yyyy"), "05-03-2024");
    EXPECT_EQ(formatDate("2024-03-05 14:07:09", from, "HH:mm"), "14:07");
    EXPECT_THROW(formatDate("05/03/2024", from, "HH:mm"), DateFormatError);
    EXPECT_THROW(formatDate(QString(), from, "HH:mm"), DateFormatError);
}

TEST(FeedbackRoutines, ForwardWithTheirDefaultsAndAreSafeWithoutAFeedbackLayer) {
    // With no instance set, the calls must simply return.
    Feedback::setInstance(nullptr);
    showOKtoast("nobody listens");
    runTask(showAlertToast("nobody listens"));

    RecordingFeedback rec;
    Feedback::setInstance(&rec);
    showOKtoast("saved");
    showOKtoast("", {.isEmpty = true});
    runTask(showAlertToast("done"));
    bool ok = false;
    showAlert("Title", "Text", [&] { ok = true; }, {.hideCancel = true});
    runTask(showToast("copied"));
    // Stops here on a mismatch, since the indexes below rely on five recorded calls.
    ASSERT_EQ(rec.kinds(), (QStringList{"okToast", "okToast", "alertToast", "alert", "toast"}));
    // The first call passed no options, so these values are the routine's defaults.
    EXPECT_EQ(rec.calls()[0].durationMs, 4000);
    EXPECT_EQ(rec.calls()[0].type, ToastType::SUCCESS);
    EXPECT_TRUE(rec.calls()[1].isEmpty);
    EXPECT_EQ(rec.calls()[2].durationMs, 2000);
    EXPECT_EQ(rec.lastAlert().okText, "ok");
    EXPECT_TRUE(rec.lastAlert().hideCancel);
    EXPECT_FALSE(rec.lastAlert().tapOutsideCloses);
    EXPECT_EQ(rec.lastAlert().height, 300);
    rec.lastAlert().onOk();
    EXPECT_TRUE(ok);

    rec.clear();
    runTask(showVPActiveWarning());
    ASSERT_EQ(rec.calls().size(), 1);
    EXPECT_EQ(rec.calls()[0].type, ToastType::FAILED);
    EXPECT_EQ(rec.calls()[0].text, "vpn_is_active_label kindly_refresh_vp_service_label");
    // rec is a local, so the shared pointer must be cleared before it goes out of scope.
    Feedback::setInstance(nullptr);
}

} // namespace
