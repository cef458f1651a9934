/*
 * Runs one print sequence over the native helper channel and one over the Sunmi service, against
 * recording fakes and against the desktop implementations. The fakes log each call with its
 * arguments, so the tests can compare the whole log, while the desktop ones must report failure
 * through their results. Both shared instances are swapped with setInstance, where null brings
 * back the desktop implementation. A last test follows scale readings into the common controller
 * until the stream is cancelled.
 */
#include "printers/printers_fixture.h"

#include "platform/device_channels/native_helper_channel.h"
#include "platform/device_channels/sunmi_printer_service.h"
#include "platform/device_channels/weighing_scale.h"

namespace {

// A device print sequence as the print paths run it: each call awaited
// before the next, stopping at the first failure.
QCoro::Task<QStringList> helperSequence(NativeHelperChannel* channel) {
    QStringList failed;
    // The co_await stands in the argument, so this plain lambda only sees a finished result: it
    // keeps the error text and hands back whether to go on. A failed run therefore returns exactly
    // one error, and an empty list means success.
    auto step = [&](ChannelResult r) {
        if (!r.ok) failed << r.error;
        return r.ok;
    };
    if (!step(co_await channel->sdkInit())) co_return failed;
    if (!step(co_await channel->getStatus())) co_return failed;
    if (!step(co_await channel->printBitmap("png", 1))) co_return failed;
    if (!step(co_await channel->printBitmap("ticket"))) co_return failed;
    if (!step(co_await channel->barcode(QStringLiteral("{AINV-7"), 0))) co_return failed;
    if (!step(co_await channel->qrcode(QStringLiteral("QR"), 1))) co_return failed;
    if (!step(co_await channel->paperCut())) co_return failed;
    if (!step(co_await channel->printBarcodeLabel(QStringLiteral("Dates"), 28))) co_return failed;
    // Nothing follows this call, so it needs no early return; a failure is still added to the
    // list.
    step(co_await channel->resetZero());
    co_return failed;
}

QCoro::Task<QList<ChannelResult>> sunmiSequence(SunmiPrinterService* service) {
    QList<ChannelResult> results;
    // bind() gates everything and adds nothing to the results, so a full run gives 11 results for
    // 12 recorded calls. From here on a failed call does not stop the sequence.
    if (!co_await service->bind()) co_return results;
    results << co_await service->initPrinter();
    results << co_await service->enterTransaction();
    results << co_await service->setAlignment(SunmiPrinterService::Alignment::Center);
    results << co_await service->printRaw("\x1b@");
    results << co_await service->printImage("png");
    results << co_await service->printBarcode(QStringLiteral("INV-7"), 8, 2, 3, 75);
    results << co_await service->printQrCode(QStringLiteral("QR"), 5, 3);
    results << co_await service->lineWrap(5);
    results << co_await service->commitTransaction();
    results << co_await service->cutPaper();
    results << co_await service->exitTransaction();
    co_return results;
}

} // namespace

TEST(NativeHelperChannel, FakeRecordsTheCallsInOrderWithTheirMaps) {
    RecordingNativeHelperChannel channel;
    EXPECT_TRUE(runTask(helperSequence(&channel)).isEmpty());
    EXPECT_EQ(channel.methods(), QStringList({"sdkInit", "getStatus", "printBitmap", "printBitmap", "barcode",
                                              "qrcode", "paperCut", "printBarcodeLabel", "resetZero"}));
    EXPECT_EQ(channel.maxInFlight(), 1);
    const auto& calls = channel.calls();
    EXPECT_TRUE(calls[0].arguments.isEmpty());
    EXPECT_EQ(calls[2].arguments, QVariantMap({{"image", QByteArray("png")}, {"format", 1}}));
    EXPECT_EQ(calls[3].arguments, QVariantMap({{"image", QByteArray("ticket")}})); // no "format"
    EXPECT_EQ(calls[4].arguments, QVariantMap({{"barcode", QStringLiteral("{AINV-7")}, {"format", 0}}));
    EXPECT_EQ(calls[5].arguments, QVariantMap({{"qrcode", QStringLiteral("QR")}, {"format", 1}}));
    // The sequence passes only the text and 28; the alignment of 1 is put in by the channel.
    EXPECT_EQ(calls[7].arguments,
              QVariantMap({{"text", QStringLiteral("Dates")}, {"size", 28}, {"alignment", 1}}));

    // A failing call is a result; the sequence stops there.
    RecordingNativeHelperChannel failing;
    failing.failOn(QStringLiteral("getStatus"));
    // The failing call is recorded too: sdkInit succeeds, getStatus adds the one error, and
    // printBitmap is not reached.
    EXPECT_EQ(runTask(helperSequence(&failing)).size(), 1);
    EXPECT_EQ(failing.methods(), QStringList({"sdkInit", "getStatus"}));
}

TEST(NativeHelperChannel, DesktopHelperIsNotAvailable) {
    NativeHelperChannel::setInstance(nullptr);
    NativeHelperChannel* channel = NativeHelperChannel::instance();
    ASSERT_NE(dynamic_cast<DesktopNativeHelperChannel*>(channel), nullptr);
    const QStringList failed = runTask(helperSequence(channel));
    // sdkInit is the first step and already fails, so the list holds one error, which must name
    // that method.
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.first().contains(QLatin1String("not available"))) << failed.first().toStdString();
    EXPECT_TRUE(failed.first().contains(QLatin1String("sdkInit")));

    RecordingNativeHelperChannel fake;
    NativeHelperChannel::setInstance(&fake);
    EXPECT_EQ(NativeHelperChannel::instance(), &fake);
    // The fake lives on this test's stack, so the pointer has to be taken out before the test
    // returns, or later users of the instance would get a dangling one.
    NativeHelperChannel::setInstance(nullptr);
}

TEST(SunmiPrinterService, FakeRecordsTheCallsInOrderWithTheirArguments) {
    RecordingSunmiPrinterService service;
    const auto results = runTask(sunmiSequence(&service));
    ASSERT_EQ(results.size(), 11);
    for (const auto& r : results)
        EXPECT_TRUE(r.ok);
    EXPECT_EQ(service.methods(),
              QStringList({"bind", "initPrinter", "enterTransaction", "setAlignment", "printRaw",
                           "printImage", "printBarcode", "printQrCode", "lineWrap", "commitTransaction",
                           "cutPaper", "exitTransaction"}));
    // bind is call 0, which makes setAlignment call 3; Center is recorded as the number 1.
    EXPECT_EQ(service.calls()[3].arguments, QVariantList({1}));
    EXPECT_EQ(service.calls()[6].arguments, QVariantList({QStringLiteral("INV-7"), 8, 2, 3, 75}));
    EXPECT_EQ(service.calls()[7].arguments, QVariantList({QStringLiteral("QR"), 5, 3}));
    EXPECT_EQ(service.calls()[8].arguments, QVariantList({5}));

    RecordingSunmiPrinterService unbound;
    // A refused bind leaves just that call in the log. The direct printImage below shows that an
    // unbound service fails the call even when the caller skips the check of bind.
    unbound.binds = false;
    EXPECT_TRUE(runTask(sunmiSequence(&unbound)).isEmpty());
    EXPECT_EQ(unbound.methods(), QStringList({"bind"}));
    EXPECT_FALSE(runTask(unbound.printImage("png")).ok);
}

TEST(SunmiPrinterService, DesktopServiceNeverBindsAndIsNotAvailable) {
    SunmiPrinterService::setInstance(nullptr);
    SunmiPrinterService* service = SunmiPrinterService::instance();
    EXPECT_FALSE(runTask(service->bind()));
    const ChannelResult r = runTask(service->printImage("png"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QLatin1String("not available")));
}

TEST_F(PrintersTest, ScaleReadingsFollowIntoScaleWeightUntilCancelled) {
    startControllers();
    FakeWeighingScale scale;
    int weighTags = 0;
    // Counts the announcements under the "weigh" tag: 1.25 and 0.5 change the value and the
    // repeated 1.25 does not, so three pushes give 2.
    onUpdate(common, {QStringLiteral("weigh")}, common, [&] { ++weighTags; });
    EXPECT_EQ(common->scaleWeight, 0.0);
    ASSERT_TRUE(common->startWeightStream(&scale));
    scale.push(1.25);
    scale.push(1.25); // the same reading announces nothing
    scale.push(0.5);
    EXPECT_EQ(common->scaleWeight, 0.5);
    EXPECT_EQ(weighTags, 2);
    common->cancelWeightStream();
    EXPECT_FALSE(scale.isRunning());
    // Restarting the scale by hand and pushing 3.0 shows that cancelling also cut the link to the
    // controller and did not merely stop the device; otherwise the weight would become 3.0.
    scale.start();
    scale.push(3.0);
    EXPECT_EQ(common->scaleWeight, 0.5);

    // This desktop build has no scale.
    WeighingScale::setInstance(nullptr);
    // The refused start must leave the last weight, 0.5, in place and not set it back to zero.
    EXPECT_FALSE(common->startWeightStream());
    EXPECT_EQ(common->scaleWeight, 0.5);
}
