#include "modules/sales/models/order_init_response_model.h"

using namespace mj;

quint32 OrderInitResponseModel::tagColorFor(const OptText& type) {
    if (!type) return kTagTakeOut;
    if (*type == QLatin1String("EFR")) return kTagEatIn;
    if (*type == QLatin1String("HDL")) return kTagDelivery;
    if (*type == QLatin1String("DRT")) return kTagDriveThru;
    return kTagTakeOut;
}

OrderInitResponseModel OrderInitResponseModel::fromJson(const Json& j) {
    requireObject(j, "order");
    OrderInitResponseModel o;
    // A record made from JSON starts with these null, not with the
    // constructor's "#" and false.
    o.reservationId = std::nullopt;
    o.tableId = std::nullopt;
    o.warehouseId = std::nullopt;
    o.paymentComplete = std::nullopt;
    o.isOnlineOrder = std::nullopt;
    o.hasBookDetails = std::nullopt;
    o.pointRedeemedAmount = std::nullopt;

    const auto realOr0 = [&](const char* key) { return wire::real(j, key).value_or(0.0); };
    const auto textOrEmpty = [&](const char* key) { return wire::text(j, key).value_or(QStringLiteral("")); };

    o.orderId = wire::text(j, "orderId");
    o.totalOrderAmt = realOr0("totalOrderAmt");
    o.totalDiscountAmt = realOr0("totalDiscountAmt");
    o.paymentStatus = wire::text(j, "paymentStatus");
    o.deliveryStatus = wire::integer(j, "deliveryStatus").value_or(1);
    o.tokenNo = wire::text(j, "tokenNo");
    o.addOntotal = realOr0("addOnTotal");
    o.pointRedeemedAmount = realOr0("pointRedeemedAmount");
    o.deliveryType = wire::text(j, "deliveryType");
    o.paymentMode = wire::text(j, "paymentMode");
    o.totalTaxableAmt = wire::real(j, "totalTaxableAmt");
    o.subTotal = wire::real(j, "subTotalcc");
    // The shown total is the payable one; "totalDisplayAmt" itself is not read.
    o.totalPayableAmt = realOr0("totalPayableAmt");
    o.totalDisplayAmt = realOr0("totalPayableAmt");
    o.netCollectedAmt = raw(j, "netCollectedAmt");
    o.orderAcceptTime = textOrEmpty("orderAcceptTime");
    o.promoAmount = realOr0("promoAmount");
    o.promoPerc = realOr0("promoPerc");
    o.promoTax = realOr0("promoTax");
    o.orderReadyTime = textOrEmpty("orderReadyTime");
    o.orderDeliveryTime = textOrEmpty("orderDeliveryTime");
    o.addDate = wire::text(j, "addDate");
    o.modDate = textOrEmpty("modDate");
    o.displayOrderId = textOrEmpty("displayOrderId");
    o.orderAcceptTimeStr = wire::text(j, "orderAcceptTimeStr");
    o.orderDeliveryTimeStr = wire::text(j, "orderDeliveryTimeStr");
    o.orderReadyTimeStr = wire::text(j, "orderReadyTimeStr");
    o.orderTimeStr = wire::text(j, "orderTimeStr");
    o.orderType = wire::text(j, "orderType");
    o.offlineDisplayId = wire::text(j, "offlineDisplayId");
    o.isSelected = false;
    o.sundryTotalTax = wire::real(j, "sundryTotalTax");
    o.description = wire::text(j, "description");
    o.couponAmount = realOr0("couponAmount");
    o.couponPerc = realOr0("couponPerc");
    o.couponTax = realOr0("couponTax");
    // The partner's id as text; a missing one is no id, never the text "null".
    o.jahezId = orec::textFormOrNull(j, "jahez_id");
    // An order made for a waiting customer names its queue number, so that
    // the table's queue does not list the customer a second time. Only this
    // de-duplication reads it: another kind is ignored, never a failed order.
    if (const Json* queue = wire::member(j, "queueNumber"); queue && queue->is_number_integer())
        o.queueNumber = queue->get<qint64>();

    o.tableDetails = objectOf<TableDetails>(j, "tableDetails");
    o.paymentDetails = objectOf<PaymentDetails>(j, "paymentDetails");
    o.counterReservation = objectOf<CounterReservation>(j, "counterReservation");
    o.deliveryCompanyDetails =
        objectOf<DeliveryCompanyDetails>(j, "deliveryCompanyDetails").value_or(DeliveryCompanyDetails{});

    o.taxDetails = listOf<TaxDetails>(j, "taxDetails");
    o.orderSundries = listOf<OrderSundries>(j, "orderSundries");
    o.orderItemList = listOf<OrderItems>(j, "orderItemList");
    if (!o.orderItemList) o.orderItemList = listOf<OrderItems>(j, "products");

    o.tagColor = tagColorFor(o.deliveryType);
    return o;
}

Json OrderInitResponseModel::toJson() const {
    Json o = Json::object();
    o["orderId"] = t(orderId);
    o["totalOrderAmt"] = r(totalOrderAmt);
    o["totalDiscountAmt"] = totalDiscountAmt;
    o["tokenNo"] = t(tokenNo);
    o["deliveryType"] = t(deliveryType);
    o["totalPayableAmt"] = r(totalPayableAmt);
    o["totalDisplayAmt"] = totalDisplayAmt;
    o["promoAmount"] = promoAmount;
    o["promoPerc"] = promoPerc;
    o["subTotalcc"] = r(subTotal);
    o["promoTax"] = promoTax;
    o["couponTax"] = r(couponTax);
    o["description"] = t(description);
    o["displayOrderId"] = t(displayOrderId);
    if (taxDetails) o["taxDetails"] = listJson(*taxDetails);
    if (orderItemList) o["orderItems"] = listJson(*orderItemList);
    if (orderSundries) o["orderSundries"] = listJson(*orderSundries);
    return o;
}

OrderInitResponseModel OrderInitResponseModelAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    // Every stored member comes from its number; a missing number is null even
    // where the constructor has a default ("#", false, 0.0).
    OrderInitResponseModel o;
    o.orderId = f[0].as<QString>();
    o.customerId = f[1].as<QString>();
    o.companyCode = f[2].as<QString>();
    o.branchCode = f[3].as<QString>();
    o.invoiceId = f[4].as<QString>();
    o.totalOrderAmt = f[5].as<double>();
    o.discountCalcType = f[6].as<QString>();
    o.discountPerc = f[7].as<double>();
    o.totalDiscountAmt = orec::required<double>(f[8], "totalDiscountAmt");
    o.discountTax = orec::required<double>(f[9], "discountTax");
    o.totalCustomerPointAmt = orec::required<double>(f[10], "totalCustomerPointAmt");
    o.customerPointPerc = f[11].as<double>();
    o.customerPointTax = orec::required<double>(f[12], "customerPointTax");
    o.orderStatus = f[13].as<QString>();
    o.paymentStatus = f[14].as<QString>();
    o.deliveryStatus = orec::required<qint64>(f[15], "deliveryStatus");
    o.tokenNo = f[16].as<QString>();
    o.addOntotal = f[17].as<double>();
    o.pointRedeemedAmount = f[18].as<double>();
    o.waiterCode = f[19].as<QString>();
    o.deliveryType = f[20].as<QString>();
    o.paymentMode = f[21].as<QString>();
    o.paymentType = f[22].as<QString>();
    o.totalTaxableAmt = f[23].as<double>();
    o.totalTaxAmt = f[24].as<double>();
    o.subTotal = f[25].as<double>();
    o.totalPayableAmt = f[26].as<double>();
    o.totalDisplayAmt = orec::required<double>(f[27], "totalDisplayAmt");
    o.netCollectedAmt = rec::toJsonValue(f[28]);
    o.addUser = f[29].as<QString>();
    o.posShiftId = f[30].as<QString>();
    o.cashierId = f[31].as<QString>();
    o.orderAcceptTime = f[32].as<QString>();
    o.bankRefNo = f[33].as<QString>();
    o.creditorAccount = f[34].as<QString>();
    o.promoId = f[35].as<QString>();
    o.promoAmount = orec::required<double>(f[36], "promoAmount");
    o.promoPerc = orec::required<double>(f[37], "promoPerc");
    o.promoTax = orec::required<double>(f[38], "promoTax");
    o.cashierName = f[39].as<QString>();
    o.orderReadyTime = f[40].as<QString>();
    o.orderDeliveryTime = f[41].as<QString>();
    o.addDate = f[42].as<QString>();
    o.modDate = f[43].as<QString>();
    o.txnChannel = f[44].as<QString>();
    o.totalStockValue = f[45].as<qint64>();
    o.tableHours = f[46].as<qint64>();
    o.tableCharges = f[47].as<qint64>();
    o.displayOrderId = f[48].as<QString>();
    o.counterCustId = f[49].as<qint64>();
    o.orderSundries = rec::listOf<OrderSundries>(f[50]);
    o.taxDetails = rec::listOf<TaxDetails>(f[51]);
    o.tableDetails = f[52].as<TableDetails>();
    o.deliveryCompanyDetails = f[53].as<DeliveryCompanyDetails>();
    o.creditAccDetails = rec::toJsonValue(f[54]);
    o.terminalDetails = rec::toJsonValue(f[55]);
    o.orderItemList = rec::listOf<OrderItems>(f[56]);
    o.orderAcceptTimeStr = f[57].as<QString>();
    o.orderDeliveryTimeStr = f[58].as<QString>();
    o.orderReadyTimeStr = f[59].as<QString>();
    o.orderTimeStr = f[60].as<QString>();
    o.homeDeliveryAddress = rec::toJsonValue(f[61]);
    o.orderPaymentSplit = rec::toJsonValue(f[62]);
    o.bid = f[63].as<QString>();
    o.paymentComplete = f[64].as<bool>();
    o.isOnlineOrder = f[65].as<bool>();
    o.deliveryId = f[66].as<QString>();
    o.orderType = f[67].as<QString>();
    o.posTerminalId = f[68].as<QString>();
    o.reservationId = f[69].as<QString>();
    o.tableId = f[70].as<QString>();
    o.warehouseId = f[71].as<QString>();
    o.offlineDisplayId = f[72].as<QString>();
    o.txnChannelType = f[73].as<QString>();
    o.isSelected = f[74].as<bool>();
    o.sundryTotalTax = f[75].as<double>();
    return o;
}

void OrderInitResponseModelAdapter::writeValue(BinaryWriter& w, const OrderInitResponseModel& o) const {
    w.writeByte(76);
    rec::field(w, 0, o.orderId);
    rec::field(w, 1, o.customerId);
    rec::field(w, 2, o.companyCode);
    rec::field(w, 3, o.branchCode);
    rec::field(w, 4, o.invoiceId);
    rec::field(w, 5, o.totalOrderAmt);
    rec::field(w, 6, o.discountCalcType);
    rec::field(w, 7, o.discountPerc);
    rec::field(w, 8, o.totalDiscountAmt);
    rec::field(w, 9, o.discountTax);
    rec::field(w, 10, o.totalCustomerPointAmt);
    rec::field(w, 11, o.customerPointPerc);
    rec::field(w, 12, o.customerPointTax);
    rec::field(w, 13, o.orderStatus);
    rec::field(w, 14, o.paymentStatus);
    rec::field(w, 15, o.deliveryStatus);
    rec::field(w, 16, o.tokenNo);
    rec::field(w, 17, o.addOntotal);
    rec::field(w, 18, o.pointRedeemedAmount);
    rec::field(w, 19, o.waiterCode);
    rec::field(w, 20, o.deliveryType);
    rec::field(w, 21, o.paymentMode);
    rec::field(w, 22, o.paymentType);
    rec::field(w, 23, o.totalTaxableAmt);
    rec::field(w, 24, o.totalTaxAmt);
    rec::field(w, 25, o.subTotal);
    rec::field(w, 26, o.totalPayableAmt);
    rec::field(w, 27, o.totalDisplayAmt);
    rec::field(w, 28, rec::fromJsonValue(o.netCollectedAmt));
    rec::field(w, 29, o.addUser);
    rec::field(w, 30, o.posShiftId);
    rec::field(w, 31, o.cashierId);
    rec::field(w, 32, o.orderAcceptTime);
    rec::field(w, 33, o.bankRefNo);
    rec::field(w, 34, o.creditorAccount);
    rec::field(w, 35, o.promoId);
    rec::field(w, 36, o.promoAmount);
    rec::field(w, 37, o.promoPerc);
    rec::field(w, 38, o.promoTax);
    rec::field(w, 39, o.cashierName);
    rec::field(w, 40, o.orderReadyTime);
    rec::field(w, 41, o.orderDeliveryTime);
    rec::field(w, 42, o.addDate);
    rec::field(w, 43, o.modDate);
    rec::field(w, 44, o.txnChannel);
    rec::field(w, 45, o.totalStockValue);
    rec::field(w, 46, o.tableHours);
    rec::field(w, 47, o.tableCharges);
    rec::field(w, 48, o.displayOrderId);
    rec::field(w, 49, o.counterCustId);
    rec::field(w, 50, rec::listValue(o.orderSundries));
    rec::field(w, 51, rec::listValue(o.taxDetails));
    rec::field(w, 52, o.tableDetails);
    rec::field(w, 53, o.deliveryCompanyDetails);
    rec::field(w, 54, rec::fromJsonValue(o.creditAccDetails));
    rec::field(w, 55, rec::fromJsonValue(o.terminalDetails));
    rec::field(w, 56, rec::listValue(o.orderItemList));
    rec::field(w, 57, o.orderAcceptTimeStr);
    rec::field(w, 58, o.orderDeliveryTimeStr);
    rec::field(w, 59, o.orderReadyTimeStr);
    rec::field(w, 60, o.orderTimeStr);
    rec::field(w, 61, rec::fromJsonValue(o.homeDeliveryAddress));
    rec::field(w, 62, rec::fromJsonValue(o.orderPaymentSplit));
    rec::field(w, 63, o.bid);
    rec::field(w, 64, o.paymentComplete);
    rec::field(w, 65, o.isOnlineOrder);
    rec::field(w, 66, o.deliveryId);
    rec::field(w, 67, o.orderType);
    rec::field(w, 68, o.posTerminalId);
    rec::field(w, 69, o.reservationId);
    rec::field(w, 70, o.tableId);
    rec::field(w, 71, o.warehouseId);
    rec::field(w, 72, o.offlineDisplayId);
    rec::field(w, 73, o.txnChannelType);
    rec::field(w, 74, o.isSelected);
    rec::field(w, 75, o.sundryTotalTax);
}
