#include "common/models/fetch_data_request_model.h"

#include "common/models/current_language.h"

namespace {
Json t(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(); }
Json n(const std::optional<qint64>& v) { return v ? Json(*v) : Json(); }
Json currentIdText() { return Json(std::to_string(currentLanguageId())); }
} // namespace

Json FetchDataRequestModel::languageIdValue() const { return languageid ? t(languageid) : currentIdText(); }

Json FetchDataRequestModel::toJson() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["status"] = t(status);
    j["terminalId"] = t(terminalId);
    j["languageId"] = languageIdValue();
    return j;
}

Json FetchDataRequestModel::toJsonCompletedOrder() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["pageSize"] = n(pageSize);
    j["pageNumber"] = n(pageNumber);
    j["sortBy"] = t(sortBy);
    j["sortDirection"] = t(sortDirection);
    return j;
}

Json FetchDataRequestModel::toJsonReservationList() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["status"] = "A";
    j["reservationDate"] = t(reservationDate);
    return j;
}

Json FetchDataRequestModel::toJsonPrinterCategory() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["languageId"] = languageIdValue();
    return j;
}

Json FetchDataRequestModel::toJsonCompanyCode() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["languageId"] = currentIdText();
    return j;
}

Json FetchDataRequestModel::toJsonMerchantId() const {
    Json j = Json::object();
    j["merchantId"] = t(companyCode);
    j["languageId"] = languageIdValue();
    return j;
}

Json FetchDataRequestModel::tojsonValidateCoupon() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["barcode"] = t(barcode);
    return j;
}

Json FetchDataRequestModel::toJsonPromo() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["promoCode"] = t(promoCode);
    j["languageId"] = languageIdValue();
    return j;
}

Json FetchDataRequestModel::toJsonCustomerAdd() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["mobileNo"] = t(mobileNumber);
    j["customerName"] = t(customerName);
    j["languageId"] = languageIdValue();
    return j;
}

Json FetchDataRequestModel::toJsonCustomer() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["mobileNo"] = t(mobileNumber);
    return j;
}

Json FetchDataRequestModel::toJsonCustomerCredit() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["mobileNo"] = t(mobileNumber);
    j["languageId"] = languageIdValue();
    return j;
}

Json FetchDataRequestModel::toReturnDetails() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["returnId"] = returnId;
    j["languageId"] = "3";
    return j;
}

Json FetchDataRequestModel::toJsonTableQueue() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["mobileNo"] = t(mobileNumber);
    j["custName"] = t(customerName);
    j["tableId"] = tableId;
    j["queueNo"] = queueNo;
    return j;
}

Json FetchDataRequestModel::toJsonStatusUpdate() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["posTerminalId"] = t(terminalId);
    j["posShiftId"] = t(posShiftId);
    j["cashierId"] = t(cashierId);
    j["orderStatus"] = t(status);
    j["orderRefId"] = t(orderRefId);
    j["languageId"] = languageIdValue();
    return j;
}

Json FetchDataRequestModel::toJsonCancelReservation() const {
    Json j = Json::object();
    j["companyCode"] = t(companyCode);
    j["branchCode"] = t(branchCode);
    j["reservationId"] = reservationId;
    return j;
}
