// Promo codes and coupons: the backend gives the terms, the sales engine
// decides and applies the reduction.

#include "modules/payment/controllers/payment_controller.h"

#include "common/models/fetch_data_request_model.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"

namespace {

// Sends the typed promo or coupon code to the backend with the merchant's codes, and passes the
// terms that come back to the sales controller. Both checks take the same path: a running flag, a
// request, one awaited post, then parsing and the sales call. What the engine accepts is noted in
// paymentRequest for the later submission. "payment-amount" is updated before the post and again
// once the reply is handled.
const QString kPromoPath = QStringLiteral("api/auth/erp/master/promo/details");
const QString kCouponPath = QStringLiteral("api/auth/erp/master/coupons/validate-coupon-code");

void errorToast(const QString& text) {
    showOKtoast(text, {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

// Without a registered AuthController both codes go out as empty strings; the request is still
// sent.
FetchDataRequestModel merchantRequest() {
    const AuthController* auth = registered<AuthController>();
    return {.companyCode = auth ? auth->companyCode : QString(""), .branchCode = auth ? auth->branchCode : QString("")};
}

// A reply the backend did not accept: its message under "error_label" when it
// answered, else the failed toast of a call that did not get through.
void showRefusal(const DioResult& result) {
    // Status 200 here means the backend answered but did not accept. A call refused for the VPN
    // shows no toast from here.
    if (result.statusCode() == 200) errorToast(sales_reply::message(result));
    else if (!result.isVpnRefused()) errorToast(sales_reply::failureText(result));
}


} // namespace

QCoro::Task<> PaymentController::checkPromo() {
    // A second call while one waits for its reply ends at once. Promo and coupon have separate
    // flags, so one does not block the other.
    if (promoRunning_) co_return;
    QPointer<PaymentController> self(this);
    promoRunning_ = true;
    update({QStringLiteral("payment-amount")});
    FetchDataRequestModel request = merchantRequest();
    request.promoCode = promoCodeController;
    const DioResult result = co_await DioServices().post(request.toJsonPromo(), kPromoPath);
    // The controller may be destroyed during the wait, so self is tested before any member is
    // touched.
    if (!self) co_return;
    promoRunning_ = false;

    if (sales_reply::accepted(result)) {
        std::optional<PromoCheckResponse> promo;
        try {
            const Json* data = sales_reply::data(result);
            // Thrown into the catch below, so missing data ends like an unreadable reply: a toast,
            // promo left empty and no sales call.
            if (!data || data->is_null()) throw WireError("the promo reply has no data");
            promo = PromoCheckResponse::fromJson(*data);
        } catch (const WireError& e) {
            qWarning("Promo code: the reply does not read: %s", e.what());
            errorToast(trKey(QStringLiteral("failed_label")));
        }
        SalesController* sales = registered<SalesController>();
        if (promo && sales) {
            // Stored before the engine decides, so it also holds a promo that was not applied;
            // paymentRequest changes only on success.
            promoResponse.data = promo;
            // Absent fields go as "" or 0.0. The order differs from calculateCoupon: here the type
            // comes first and the value last, and swapped arguments of one type would still
            // compile.
            const bool applied = sales->calculatePromo(
                promo->promoCalcType.value_or(QString("")), promo->endDate.value_or(QString("")),
                promo->promoCode.value_or(QString("")), promo->startDate.value_or(QString("")),
                promo->eligbleAmount.value_or(0.0), promo->maxOfferAmount.value_or(0.0), promo->promoValue.value_or(0.0));
            if (applied) {
                paymentRequest.discountCalcType = promo->promoCalcType.value_or(QString(""));
                paymentRequest.promoId = promo->promoId.value_or(QString(""));
            }
        }
    } else {
        showRefusal(result);
    }
    update({QStringLiteral("payment-amount")});
}

QCoro::Task<> PaymentController::checkCoupon() {
    if (couponRunning_) co_return;
    QPointer<PaymentController> self(this);
    couponRunning_ = true;
    update({QStringLiteral("payment-amount")});
    FetchDataRequestModel request = merchantRequest();
    request.barcode = couponCodeController;
    const DioResult result = co_await DioServices().post(request.tojsonValidateCoupon(), kCouponPath);
    if (!self) co_return;
    couponRunning_ = false;

    if (sales_reply::accepted(result)) {
        const Json* data = sales_reply::data(result);
        if (!data || data->is_null()) {
            // Unlike the promo check, an accepted reply without data shows the backend's own
            // message.
            errorToast(sales_reply::message(result));
        } else {
            std::optional<CouponCheckResponse> coupon;
            try {
                coupon = CouponCheckResponse::fromJson(*data);
            } catch (const WireError& e) {
                qWarning("Coupon: the reply does not read: %s", e.what());
                errorToast(trKey(QStringLiteral("failed_label")));
            }
            SalesController* sales = registered<SalesController>();
            if (coupon && sales) {
                const bool applied = sales->calculateCoupon(
                    coupon->couponCode.value_or(QString("")), coupon->couponCalcType.value_or(QString("")),
                    coupon->endDate.value_or(QString("")), coupon->startDate.value_or(QString("")),
                    coupon->couponValue.value_or(0.0), coupon->eligbleAmount.value_or(0.0),
                    coupon->maxCouponAmount.value_or(0.0));
                if (applied) {
                    // Kept only once applied, so a coupon that is turned down leaves the earlier
                    // one in place.
                    couponResponse = coupon;
                    // The request carries the id as text: 42 becomes "42", an absent id "".
                    paymentRequest.couponId =
                        coupon->couponId ? QString::number(*coupon->couponId) : QString("");
                }
                // Set for a coupon that was read even if the engine did not apply it.
                paymentRequest.discountCalcType = QStringLiteral("AM");
            }
        }
    } else {
        showRefusal(result);
    }
    update({QStringLiteral("payment-amount")});
}
