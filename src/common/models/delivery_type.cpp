/*
 * Holds the fixed tables that lead from order-type codes to translation keys and receipt names,
 * one set for DeliveryType and one for DeliveryTypeService. Each function builds its table on the
 * first call and returns a reference to that same table afterwards.
 */
#include "common/models/delivery_type.h"

const CodeTable& DeliveryType::deliveryTypes() {
    static const CodeTable t{{"PFS", "take_out_label"},
                             {"EFR", "eat_in_label"},
                             {"HDL", "delivery_label"},
                             {"DRT", "drive_thru_label"}};
    return t;
}

const CodeTable& DeliveryType::deliveryTypesEn() {
    static const CodeTable t{{"PFS", "TAKE OUT"}, {"EFR", "EAT IN"}, {"HDL", "DELIVERY"}, {"DRT", "DRIVE THRU"}};
    return t;
}

const CodeTable& DeliveryType::deliveryTypesAr() {
    static const CodeTable t{{"PFS", QStringLiteral(u"طلب خارجي")},
                             {"EFR", QStringLiteral(u"طلب محلي")},
                             {"HDL", QStringLiteral(u"توصيل")},
                             {"DRT", QStringLiteral(u"طلب سيارة")}};
    return t;
}

// Has to mirror deliveryTypes(): "EFR" gives "eat_in_label" there, and "eat_in_label" gives "EFR"
// here. The service keys are absent, so "reservation_label" gives no value.
const CodeTable& DeliveryType::deliveryTypesReverse() {
    static const CodeTable t{{"take_out_label", "PFS"},
                             {"eat_in_label", "EFR"},
                             {"delivery_label", "HDL"},
                             {"drive_thru_label", "DRT"}};
    return t;
}

const QStringList& DeliveryType::dTypeStrings() {
    static const QStringList l{"take_out_label", "eat_in_label"};
    return l;
}

// Without a "DRT" entry, looking up that code gives no value, which a caller has to allow for.
const CodeTable& DeliveryTypeService::deliveryTypes() {
    static const CodeTable t{
        {"PFS", "external_service_label"}, {"EFR", "internal_service_label"}, {"HDL", "reservation_label"}};
    return t;
}

const CodeTable& DeliveryTypeService::deliveryTypesEn() {
    static const CodeTable t{{"PFS", "EXTERNAL SERVICE"}, {"EFR", "INTERNAL SERVICE"}, {"HDL", "RESERVATION"}};
    return t;
}

const CodeTable& DeliveryTypeService::deliveryTypesAr() {
    static const CodeTable t{{"PFS", QStringLiteral(u"خدمة خارجية")},
                             {"EFR", QStringLiteral(u"خدمة داخلية")},
                             {"HDL", QStringLiteral(u"الحجز")}};
    return t;
}

// There is no reverse table for these keys; getting "PFS" back from "external_service_label" means
// searching the entries of deliveryTypes().
const QStringList& DeliveryTypeService::dTypeStrings() {
    static const QStringList l{"external_service_label", "internal_service_label"};
    return l;
}
