#pragma once

// A signed-in till with an open order "ORD-7" of 57.50 on the bank kind, the
// test backend's card brands loaded, and the payment-terminal agent double
// listening on a free loopback port with its test certificate pinned.

#include "support/sales_till_fixture.h"

#include "common/services/socket_message_stream.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "payment_agent.h"

#include <QCryptographicHash>
#include <QSslCertificate>
#include <QTimer>
#include <qcorosignal.h>
#include <QWebSocket>

// Records the card payments submitted with the brand they carry.
// While hold is set a submission waits until release fires.
class RecordingCardPayment : public PaymentController {
public:
    QStringList submitted; // "<charge id> <brand> <brand in Arabic>"
    bool hold = false;
    QTimer release;
    int finished = 0;

protected:
    QCoro::Task<> submitCardPayment() override {
        submitted << selectedPgChargeId + " " + paymentBrand + " " + paymentBrandAr;
        if (hold) co_await qCoro(&release, &QTimer::timeout);
        ++finished;
    }
};

inline QString certificatePath(const char* name) {
    return QStringLiteral(TEST_FIXTURES_DIR "/card_agent/") + QString::fromLatin1(name);
}

inline QString fingerprintOf(const char* certificate) {
    const auto certs = QSslCertificate::fromPath(certificatePath(certificate));
    if (certs.isEmpty()) return {};
    return QString::fromLatin1(certs.first().digest(QCryptographicHash::Sha256).toHex(':')).toUpper();
}

class CardLinkTest : public SalesTillTest<SalesController> {
protected:
    void SetUp() override {
        SalesTillTest<SalesController>::SetUp();
        if (HasFatalFailure()) return;
        agent = std::make_unique<PaymentTerminalAgent>();
        ASSERT_TRUE(agent->start(certificatePath("agent.crt"), certificatePath("agent.key")));
        InstallationSettings::instance().cardAgentPort = agent->port();
        InstallationSettings::instance().cardAgentCertSha256 = fingerprintOf("agent.crt");
        ASSERT_FALSE(InstallationSettings::instance().cardAgentCertSha256.isEmpty());

        home = ensureRegistered<HomeController>();
        ASSERT_TRUE(home);
        sales->orderResponse.data = OrderInitResponseModel();
        sales->orderResponse.data->displayOrderId = QStringLiteral("ORD-7");
        payment = Registry::instance().put<PaymentController>(new RecordingCardPayment());
        recorder = static_cast<RecordingCardPayment*>(payment);
        // The reset that making the controller started loads the brands; it
        // ends before the test sets the payment up.
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        QCoreApplication::processEvents();
        payment->selectedPaymentType = QStringLiteral("bank_label");
        payment->paymentRequest.amountToBeCollected = 57.5;
        ASSERT_TRUE(payment->bankListResponse.data && payment->bankListResponse.data->size() == 4);
    }

    void TearDown() override {
        InstallationSettings::instance().cardAgentPort = 7000;
        InstallationSettings::instance().cardAgentCertSha256.clear();
        SalesTillTest<SalesController>::TearDown();
        agent.reset();
    }

    // Sends a text from the agent and waits until the till has taken it.
    void agentSays(const PaymentTerminalAgent::Json& message) {
        const QString text = QString::fromStdString(message.dump());
        ASSERT_EQ(agent->push(text), 1);
        ASSERT_TRUE(waitUntil([&] { return home->socketMessages()->latest() == text; }));
    }
    // Waits until the agent holds n commands.
    bool commandsReach(int n) {
        return waitUntil([&] { return agent->commands().size() >= n; });
    }
    QStringList toastTexts() const {
        QStringList texts;
        for (const auto& c : feedback.calls()) texts << c.text;
        return texts;
    }

    std::unique_ptr<PaymentTerminalAgent> agent;
    HomeController* home = nullptr;
    PaymentController* payment = nullptr;
    RecordingCardPayment* recorder = nullptr;
};
