// The customer of a payment: the loyalty customer of the customer dialog with
// its points, and the credit customer searched on the credit tile.

#include "modules/payment/controllers/payment_controller.h"

#include "common/models/fetch_data_request_model.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "common/services/helpers.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"

namespace {

const QString kLookupPath = QStringLiteral("api/auth/erp/counter/customer/get");
const QString kAddPath = QStringLiteral("api/auth/erp/counter/customer/add");
const QString kCreditPath = QStringLiteral("api/auth/erp/inventory/list-customer/by-mobile");
const QString kDialogTag = QStringLiteral("payment-add-customer");

void customersFailedToast(const QString& titleKey, const QString& text) {
    showOKtoast(text, {.title = trKey(titleKey), .toastType = ToastType::FAILED});
}

// Without a registered AuthController both codes are empty strings, and the caller still sends its
// request.
FetchDataRequestModel customersMerchantRequest() {
    const AuthController* auth = registered<AuthController>();
    return {.companyCode = auth ? auth->companyCode : QString(""), .branchCode = auth ? auth->branchCode : QString("")};
}

// Counts digits alone, so spaces, dashes and a leading plus add nothing: "+12 34-5" gives 5, one
// short of the six that searchLoyaltyCustomer asks for.
int digitCount(const QString& text) {
    int n = 0;
    for (QChar c : text)
        if (c.isDigit()) ++n;
    return n;
}

// Passes the points amount to the sales engine, where callers use 0 to take points off. Nothing
// happens while no SalesController is registered.
void setPoints(double amount) {
    if (SalesController* sales = registered<SalesController>()) sales->calculateCustomerPoint(amount);
}

} // namespace

void PaymentController::customerFailed(const DioResult& result) {
    // A call refused for the VPN ends here without a toast from this controller.
    if (result.isVpnRefused()) return;
    // A status of 200 here means the call went through but the reply was not accepted, so its own
    // message is shown; other statuses get the failure text.
    customersFailedToast(QStringLiteral("error_label"),
                result.statusCode() == 200 ? sales_reply::message(result) : sales_reply::failureText(result));
}

// Ends in one of three ways: a customer is shown, the add form opens through isAddCustomer, or a
// toast reports the failure and leaves the shown customer as it was.
QCoro::Task<> PaymentController::fetchCustomerByMobileNumberLoyalty() {
    // The one isLoading flag serves the lookup, the add and the credit search, so a call made
    // while another of them runs returns without sending anything.
    if (customerListResponse.isLoading) co_return;
    QPointer<PaymentController> self(this);
    customerListResponse.isLoading = true;
    update({kDialogTag});
    // A new search forgets the payment's customer; points already taken stay.
    paymentRequest.counterCustId = QStringLiteral("");
    paymentRequest.mobileNo = QStringLiteral("");
    paymentRequest.counterCustName = QStringLiteral("");

    // Copied before the await because the field can be edited while the call runs; the number sent
    // and the number stored with the customer then stay the same.
    const QString searched = customerMobileController;
    FetchDataRequestModel request = customersMerchantRequest();
    request.mobileNumber = searched;
    const DioResult result = co_await DioServices().post(request.toJsonCustomer(), kLookupPath);
    if (!self) co_return;

    if (sales_reply::accepted(result)) {
        const Json* data = sales_reply::data(result);
        // Data may be one object or a list, of which the first entry counts. Absent or null data
        // and an empty list leave found null, which opens the add form.
        const Json* found = data && !data->is_null() ? data : nullptr;
        if (data && data->is_array()) found = data->empty() ? nullptr : &data->front();
        if (!found) {
            isAddCustomer = true;
        } else {
            try {
                CustomerByMobileResponse customer = CustomerByMobileResponse::fromJson(*found);
                // The searched number replaces whatever mobile number the reply carried, and
                // selectCustomer later copies it into the payment request.
                customer.mobileNo = searched;
                customerDetails = customer;
                isAddCustomer = false;
            } catch (const WireError& e) {
                qWarning("Customer lookup: the reply does not read: %s", e.what());
                customersFailedToast(QStringLiteral("error_label"), trKey(QStringLiteral("failed_label")));
            }
        }
    } else if (result.statusCode() == 200) {
        // A 200 reply that is not accepted is taken as "no such customer": the add form opens and
        // no error toast is shown.
        isAddCustomer = true;
    } else {
        customerFailed(result);
    }
    // Cleared after success and failure alike; left set, it would make all three customer calls
    // return at once from then on.
    customerListResponse.isLoading = false;
    update({kDialogTag});
}

QCoro::Task<> PaymentController::addCustomerDetailsLoyalty() {
    if (customerListResponse.isLoading) co_return;
    QPointer<PaymentController> self(this);
    customerListResponse.isLoading = true;
    update({kDialogTag});
    FetchDataRequestModel request = customersMerchantRequest();
    request.mobileNumber = customerMobileController;
    request.customerName = customerNameController;
    const DioResult result = co_await DioServices().post(request.toJsonCustomerAdd(), kAddPath);
    if (!self) co_return;

    if (sales_reply::accepted(result)) {
        // Stays true when the reply carries no data: the add form then closes while
        // customerDetails keeps its earlier content.
        bool readable = true;
        if (const Json* data = sales_reply::data(result); data && !data->is_null()) {
            try {
                customerDetails = CustomerByMobileResponse::fromJson(*data);
                customerMobileController = customerDetails.mobileNo;
            } catch (const WireError& e) {
                // The customer was added; the dialog cannot show it.
                qWarning("Customer add: the reply does not read: %s", e.what());
                // Keeps isAddCustomer set, so the add form remains although the success toast
                // below is still shown.
                readable = false;
            }
        }
        showOKtoast(sales_reply::message(result),
                    {.title = trKey(QStringLiteral("success_label")), .toastType = ToastType::SUCCESS});
        if (readable) isAddCustomer = false;
    } else {
        customerFailed(result);
    }
    customerListResponse.isLoading = false;
    update({kDialogTag});
}

QCoro::Task<> PaymentController::fetchCustomerByMobileNumberForCredit() {
    if (customerListResponse.isLoading) co_return;
    QPointer<PaymentController> self(this);
    customerListResponse.isLoading = true;
    update({QStringLiteral("payment-amount")});
    FetchDataRequestModel request = customersMerchantRequest();
    request.mobileNumber = creditMobileController;
    const DioResult result = co_await DioServices().post(request.toJsonCustomerCredit(), kCreditPath);
    if (!self) co_return;

    if (sales_reply::accepted(result)) {
        const Json* data = sales_reply::data(result);
        try {
            // Filled apart from the shown results, so an entry that does not read leaves the
            // previous list whole: if the third of three fails, the first two are not shown
            // either. Null or absent data gives an empty list.
            QList<CustomerByMobileResponse> customers;
            if (data && !data->is_null()) {
                // Thrown inside the try, so data of the wrong shape ends in the same toast as an
                // unreadable entry.
                if (!data->is_array()) throw WireError("the customer list is not a list");
                for (const Json& entry : *data)
                    customers << CustomerByMobileResponse::fromJson(entry);
            }
            customerListResponse.data = customers;
        } catch (const WireError& e) {
            qWarning("Credit customers: the reply does not read: %s", e.what());
            customersFailedToast(QStringLiteral("error_label"), trKey(QStringLiteral("failed_label")));
        }
    } else {
        customerFailed(result);
    }
    customerListResponse.isLoading = false;
    update({QStringLiteral("payment-amount")});
}

// Only the dialog's own state is emptied. The payment request is not touched, so a customer chosen
// earlier stays on the payment.
void PaymentController::prepareCustomerDialog() {
    customerDetails = CustomerByMobileResponse();
    customerMobileController = QStringLiteral("");
    customerSearched = false;
    isAddCustomer = false;
}

bool PaymentController::isPaymentCustomer() const {
    // The empty test is needed because a lookup sets counterCustId to an empty string: with no
    // customer shown, two empty ids would otherwise match.
    return !customerDetails.customerId.isEmpty() && paymentRequest.counterCustId == customerDetails.customerId;
}

// The shown name and id go before the number is checked, so even a refused number leaves no
// customer that selectCustomer could record.
void PaymentController::searchLoyaltyCustomer() {
    customerDetails.customerName = QStringLiteral("");
    customerDetails.customerId = QStringLiteral("");
    customerNameController = QStringLiteral("");
    update({kDialogTag});
    if (customerMobileController.trimmed().isEmpty()) {
        customersFailedToast(QStringLiteral("field_missing_label"), trKey(QStringLiteral("mobile_number_valid_label")));
        return;
    }
    // Digits are counted rather than characters: "12-34-5" has seven characters but five digits
    // and is refused.
    if (digitCount(customerMobileController) < 6) {
        customersFailedToast(QStringLiteral("error_label"), trKey(QStringLiteral("mobile_number_valid_label")));
        return;
    }
    customerSearched = true;
    update({kDialogTag});
    // Not awaited: the outcome reaches the dialog through the update at the end of the lookup.
    sales_reply::detach(fetchCustomerByMobileNumberLoyalty(), "the customer lookup");
}

// With the add form open this starts the add and keeps the dialog open; a successful, readable add
// clears isAddCustomer, so the next call reaches the selection below.
bool PaymentController::selectCustomer() {
    if (isAddCustomer) {
        if (customerMobileController.trimmed().isEmpty()) {
            customersFailedToast(QStringLiteral("field_missing_label"), trKey(QStringLiteral("phone_missing_label")));
        } else if (customerNameController.trimmed().isEmpty()) {
            customersFailedToast(QStringLiteral("field_missing_label"), trKey(QStringLiteral("name_missing_label")));
        } else if (!isValidMobileNumber(customerMobileController.trimmed())) {
            customersFailedToast(QStringLiteral("error_label"), trKey(QStringLiteral("mobile_number_valid_label")));
        } else {
            sales_reply::detach(addCustomerDetailsLoyalty(), "adding the customer");
        }
        return false;
    }
    if (customerMobileController.trimmed().isEmpty()) {
        customersFailedToast(QStringLiteral("field_missing_label"), trKey(QStringLiteral("mobile_number_valid_label")));
        return false;
    }
    // Without a name there is no customer to record: the request stays as it is and the dialog
    // still closes.
    if (!customerDetails.customerName.isEmpty()) {
        // The customer is recorded with or without points.
        paymentRequest.counterCustId = customerDetails.customerId;
        paymentRequest.counterCustName = customerDetails.customerName;
        paymentRequest.mobileNo = customerDetails.mobileNo;
        customerMobileController = customerDetails.mobileNo;
        if (customerDetails.usePoints) {
            if (customerDetails.spendablePoints() > 0.0) {
                setPoints(customerDetails.spendablePoints());
            } else {
                customersFailedToast(QStringLiteral("error_label"), trKey(QStringLiteral("not_eligible_reward_points")));
                setPoints(0.0);
            }
            paymentRequest.pointsRedeem = true;
        } else {
            // A new lookup leaves earlier points and pointsRedeem in place, so choosing a customer
            // without points must take them off here. When none were redeemed, the sales engine is
            // not called.
            if (paymentRequest.pointsRedeem) setPoints(0.0);
            paymentRequest.pointsRedeem = false;
        }
    }
    return true;
}

// Before the shown customer is the payment's customer, only the box changes and selectCustomer
// applies it later. Afterwards the sales engine follows at once: with 12.5 spendable points,
// ticking sends 12.5 and unticking sends 0.
void PaymentController::toggleCustomerPoints() {
    customerDetails.usePoints = !customerDetails.usePoints;
    if (isPaymentCustomer()) {
        const double points = customerDetails.spendablePoints();
        setPoints(customerDetails.usePoints && points > 0.0 ? points : 0.0);
        paymentRequest.pointsRedeem = customerDetails.usePoints;
    }
    update({kDialogTag});
}

// Returns to the search step only; the payment's customer and any points taken stay, unlike
// customerDialogReset, which removes both.
void PaymentController::customerDialogBack() {
    isAddCustomer = false;
    customerSearched = false;
    update({kDialogTag});
}

void PaymentController::customerDialogReset() {
    customerSearched = false;
    resetCustomerDetails();
    update({kDialogTag});
}

void PaymentController::resetCustomerDetails() {
    customerDetails.usePoints = false;
    setPoints(0.0);
    paymentRequest.pointsRedeem = false;
    customerNameController = QStringLiteral("");
    customerMobileController = QStringLiteral("");
    customerDetails.customerName = QStringLiteral("");
    customerDetails.customerNameAr = QStringLiteral("");
    customerDetails.customerId = QStringLiteral("");
    customerDetails.mobileNo = QStringLiteral("");
    // The request holds "0" after a reset but an empty string after a new lookup.
    // isPaymentCustomer is false here either way, since the shown id was just emptied.
    paymentRequest.counterCustId = QStringLiteral("0");
    paymentRequest.counterCustName = QStringLiteral("");
    paymentRequest.mobileNo = QStringLiteral("");
}

void PaymentController::clearCustomerDetails() {
    customerNameController = QStringLiteral("");
    // After prepareCustomerDialog or a reset the shown customer has no number, so the field
    // becomes empty too.
    customerMobileController = customerDetails.mobileNo;
}
