#pragma once

// The fixture of a restaurant's day at the counter: the till, what the day
// has taken so far, and the checks its steps share.
#include "day_prints.h"
#include "day_till.h"
#include "modules/sales/controllers/sales_controller.h"

#include <QDateTime>
#include <QMap>
#include <QPlainTextEdit>
#include <QSet>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace counter_day {

using day::tr;

// Money in halalas, as the test reckons it from its own lines.
using Halalas = qint64;
inline QString money(Halalas h) {
    const QString sign = h < 0 ? QStringLiteral("-") : QString();
    h = h < 0 ? -h : h;
    return sign + QStringLiteral("%1.%2").arg(h / 100).arg(h % 100, 2, 10, QLatin1Char('0'));
}
// p percent of an amount, to the nearest halala (halves up).
inline Halalas percentOf(Halalas amount, int p) { return (amount * p * 2 + 100) / 200; }
// The 15 % VAT on top of an amount, and the VAT inside an amount that holds it.
inline Halalas vatOn(Halalas amount) { return percentOf(amount, 15); }
inline Halalas vatIn(Halalas amount) { return (amount * 15 * 2 + 115) / 230; }

// What the day has taken, as the test reckons it from its own lines: the
// day-close report and the backend's records are checked against it.
struct DayLedger {
    Halalas sales = 0;                  // what the paid orders came to
    Halalas returns = 0;                // what the credit notes gave back
    QMap<QString, Halalas> returnsByMode; // given back, by refund mode
    QMap<QString, Halalas> byMode;      // paid in, by payment mode ("CSH", "CRD", ...); a split's parts by theirs
    QStringList orderIds;               // the display ids of the orders paid, in order
};

class CounterDay : public ::testing::TestWithParam<const char*> {
public:
    // The steps of the day, in order; each leaves the till on a new order of
    // the sales page (the last, signed out) and adds what it took to the ledger.
    void signInAndOpenCounter();
    void takeOutPaidInCash();
    void eatInOnATable();
    void deliveryOnCredit();
    void splitCardAndCash();
    void declinedCardThenCredit();
    void promoAndDiscountPaidInCash();
    void returnOfTheFirstOrder();
    void closeTheDayAndSignOut();

protected:
    void SetUp() override {
        till.printersByHand = !setsUpPrinters;
        ASSERT_TRUE(till.start(windowSize));
        // The day's cashier may also take returns (menu 590).
        for (auto& user : till.backend->state()["merchant"]["users"])
            if (user.value("userName", std::string()) == "cashier1")
                user["userInformation"]["menuList"].push_back(TestBackend::Json{{"menuCode", 590}});
        english = QString::fromLatin1(GetParam()) == QLatin1String("en");
    }
    void TearDown() override { till.stop(); }

    // The receipts the receipt printer has taken whole.
    int receipts() const {
        int n = 0;
        for (const auto& c : till.receiptPrinter.connections()) n += c.isClosed() ? 1 : 0;
        return n;
    }
    // The receipt of job i: its e-invoice QR names the merchant, its VAT
    // number, a time, and the order's total and VAT.
    void checkReceipt(int i, Halalas total, Halalas vat) {
        const QList<EscPosCommand> commands = EscPosReader::read(till.receiptPrinter.connections()[i].bytes);
        const QImage picture = EscPosReader::rasterImage(commands);
        EXPECT_GT(picture.width(), 100);
        EXPECT_GT(picture.height(), 100);
        picture.save(galleryDir() + QStringLiteral("/%1_%2_receipt_%3.png").arg(galleryName, QString::fromLatin1(GetParam())).arg(i + 1));
        const QList<QByteArray> qrs = day::qrCommandsIn(commands);
        ASSERT_EQ(qrs.size(), 1);
        // The symbol the printer draws from the command reads back as its text.
        const QImage paper = day::printedPaper(commands);
        paper.save(galleryDir() + QStringLiteral("/%1_%2_paper_%3.png").arg(galleryName, QString::fromLatin1(GetParam())).arg(i + 1));
        EXPECT_EQ(day::qrTextsIn(paper), QStringList{QString::fromLatin1(qrs[0])});
        const QMap<int, QString> fields = day::eInvoiceFields(qrs[0]);
        EXPECT_EQ(fields.keys(), QList<int>({1, 2, 3, 4, 5}));
        EXPECT_EQ(fields.value(1), "Falcon Grill - Olaya");
        EXPECT_EQ(fields.value(2), "300000000000003");
        EXPECT_TRUE(QDateTime::fromString(fields.value(3), Qt::ISODate).isValid()) << fields.value(3).toStdString();
        EXPECT_EQ(fields.value(4), money(total));
        EXPECT_EQ(fields.value(5), money(vat));
    }

    // The backend's request log against the ledger: each order paid once, the
    // invoices of the payments adding up to the sales by mode, and each
    // return saved once with the refund the ledger counted.
    void checkRequestLog();

    // The tickets the kitchen printer has taken whole.
    int kitchenTickets() const {
        int n = 0;
        for (const auto& c : till.kitchenPrinter.connections()) n += c.isClosed() ? 1 : 0;
        return n;
    }
    // Kitchen ticket i: one cut, and a picture with a size.
    void checkKitchenTicket(int i) {
        const QList<EscPosCommand> ticket = EscPosReader::read(till.kitchenPrinter.connections()[i].bytes);
        EXPECT_EQ(EscPosReader::names(ticket).count("GS V"), 1);
        QImage picture = EscPosReader::rasterImage(ticket);
        if (picture.width() < 100) picture = EscPosReader::columnImage(ticket);
        EXPECT_GT(picture.width(), 100);
        EXPECT_GT(picture.height(), 100);
        picture.save(galleryDir() + QStringLiteral("/%1_%2_kitchen_%3.png").arg(galleryName, QString::fromLatin1(GetParam())).arg(i + 1));
    }

    // An order's due when its lines' prices hold their VAT: the lines, the
    // merchant's 10 % service charge on their taxable amount, and its VAT.
    struct Due {
        Halalas total = 0;
        Halalas vat = 0;
    };
    static Due dueOf(Halalas lines) {
        const Halalas service = percentOf(lines - vatIn(lines), 10);
        return {lines + service + vatOn(service), vatIn(lines) + vatOn(service)};
    }
    // Saves the cart's order and opens its payment screen on the amount due.
    void saveAndOpenPayment(Halalas due);
    // The payment screen's card kind, taken by the agent; the order is paid
    // once its receipt is printed.
    void payByCardAgent(Halalas due);
    // After a payment: the success dialog's order id goes on the ledger with
    // what was paid, by mode; the till goes on to a new order.
    void bookPaidOrder(const QMap<QString, Halalas>& byMode);

    QString name(const char* englishName, const char* arabicName) const {
        return english ? QString::fromUtf8(englishName) : QString::fromUtf8(arabicName);
    }
    // The next picture of the day, numbered in order.
    void shot() { till.shot(QStringLiteral("%1_%2_%3").arg(galleryName, QString::fromLatin1(GetParam())).arg(++shots, 2, 10, QLatin1Char('0'))); }

    // The window the till starts in, and the gallery's name for the run's pictures.
    QSize windowSize = QSize(1366, 768);
    QString galleryName = QStringLiteral("day");
    // The day sets up its receipt and kitchen printers from the settings
    // dialog once the counter is open; otherwise they are stored before.
    bool setsUpPrinters = true;
    day::DayTill till;
    DayLedger ledger;
    bool english = false;
    int shots = 0;
};

} // namespace counter_day
