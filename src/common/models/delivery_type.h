#pragma once

#include "utils/inline_optional.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The order-type codes "PFS" (take out), "EFR" (eat in), "HDL" (delivery) and
// "DRT" (drive thru) with their translation keys and receipt names. Service
// businesses use the first three under service names and have no drive thru.
// Each table keeps its entries in order; looking up a key it does not hold
// gives no value.
class CodeTable {
public:
    CodeTable(std::initializer_list<QPair<QString, QString>> entries) : entries_(entries) {}
    OptText value(const QString& key) const {
        for (const auto& [k, v] : entries_)
            if (k == key) return v;
        return std::nullopt;
    }
    OptText operator[](const QString& key) const { return value(key); }
    const QList<QPair<QString, QString>>& entries() const { return entries_; }

private:
    QList<QPair<QString, QString>> entries_;
};

// Restaurants, stores and fuel stations.
struct DeliveryType {
    static const CodeTable& deliveryTypes();        // code -> translation key
    static const CodeTable& deliveryTypesEn();      // code -> English receipt name
    static const CodeTable& deliveryTypesAr();      // code -> Arabic receipt name
    static const CodeTable& deliveryTypesReverse(); // translation key -> code
    static const QStringList& dTypeStrings();       // reservation choices
};

// Service businesses.
struct DeliveryTypeService {
    static const CodeTable& deliveryTypes();
    static const CodeTable& deliveryTypesEn();
    static const CodeTable& deliveryTypesAr();
    static const QStringList& dTypeStrings();
};
