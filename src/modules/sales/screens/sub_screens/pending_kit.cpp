/*
 * Turns backend values into the texts the order lists show, and supplies their glyphs and tappable
 * labels. Dates go through momentText(); listDate() and momentTextOrRaw() build on it and differ
 * in what they fall back to. The merchant helpers read the registered AuthController on each call
 * and keep no copy, so a changed setting counts from the next call.
 */
#include "modules/sales/screens/sub_screens/pending_kit.h"

#include "common/components/box_view.h"
#include "common/components/text_view.h"
#include "common/models/delivery_type.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "platform/registry.h"
#include "utils/icu_date_format.h"
#include "utils/number_text.h"

#include <QBoxLayout>

// The resource lives in the static library; name it so the linker keeps it.
static void initPendingPanelResources() { Q_INIT_RESOURCE(pending_panel); }

namespace pending_kit {

void ensureIcons() {
    // The static's initializer runs once, so repeated calls register nothing again.
    static const bool done = [] {
        // Q_INIT_RESOURCE cannot be used inside a namespace, so its wrapper stands outside
        // pending_kit.
        initPendingPanelResources();
        sales_dialogs::ensureIcons();
        return true;
    }();
    Q_UNUSED(done);
}

BoxView* tapText(const QString& text, int size, const QColor& color, std::function<void()> onTap, QWidget* parent) {
    auto* box = new BoxView(parent);
    box->setShadows({});
    box->setFill(QColor(Qt::transparent));
    box->setPadding(Spacing::hv(4, 2));
    box->bodyLayout()->addWidget(sales_dialogs::text(text, size, 500, color, 1, box->body()));
    box->setOnTap(std::move(onTap));
    return box;
}

QString merchantType() {
    AuthController* auth = registered<AuthController>();
    return auth ? auth->merchantType : QString();
}

QString merchantDatePattern(bool withTime) {
    AuthController* auth = registered<AuthController>();
    std::optional<QString> pattern;
    if (auth && auth->merchantDetailsModel.setting) {
        const auto& setting = *auth->merchantDetailsModel.setting;
        pattern = withTime ? setting.userDateTimeFormat : setting.userDateFormat;
    }
    // An empty pattern counts as missing, since it would format every date to nothing.
    return pattern && !pattern->isEmpty() ? *pattern : QStringLiteral("dd-MM-yyyy");
}

QString listDate(const std::optional<QString>& addDate, const QString& pattern) {
    if (!addDate) return QString();
    // An order saved at a time is listed at that time, not at midnight.
    if (const QString at = momentText(addDate, pattern); !at.isEmpty()) return at;
    // "2024-03-05" has no time, so momentText() gives "" and the first ten characters are read as
    // a day.
    const std::optional<QDateTime> day = parseIcuDate(addDate->left(10), QStringLiteral("yyyy-MM-dd"));
    return day ? formatIcuDate(*day, pattern) : QString();
}

QString momentText(const std::optional<QString>& moment, const QString& pattern) {
    if (!moment) return QString();
    // Nineteen characters are the length of "yyyy-MM-dd HH:mm:ss". "2024-03-05T14:30:00.000Z" is
    // cut to "2024-03-05T14:30:00", then the T at position 10 becomes a space. Fractions and a
    // zone suffix are dropped before parsing.
    QString text = moment->left(19);
    if (text.size() > 10 && text[10] == QLatin1Char('T')) text[10] = QLatin1Char(' ');
    const std::optional<QDateTime> at = parseIcuDate(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return at ? formatIcuDate(*at, pattern) : QString();
}

QString momentTextOrRaw(const std::optional<QString>& moment, const QString& pattern) {
    const QString text = momentText(moment, pattern);
    return text.isEmpty() && moment ? moment->trimmed() : text;
}

std::optional<QString> orderTypeKey(const std::optional<QString>& code, const QString& merchantType) {
    const CodeTable& table = merchantType == QLatin1String("SERVICE") ? DeliveryTypeService::deliveryTypes()
                                                                      : DeliveryType::deliveryTypes();
    // A missing code is looked up as an empty string. Every merchant type other than "SERVICE", an
    // empty one included, uses the DeliveryType table.
    return table.value(code.value_or(QString()));
}

QString amountText(const std::optional<double>& amount) { return fmt2(amount.value_or(0.0)); }

} // namespace pending_kit
