/*
 * Holds the parts of the record tables that do not depend on the record type, so the templates
 * share one copy. The JSON readers call the number and presence checks row by row, while the
 * table's constructor runs index() once to fix the order of the box fields.
 */
#include "common/models/record_table.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace rt {

namespace {

// Integers are tested before numbers in general, since is_number() also holds for them: 5 stays an
// integer and 5.0 a double.
CrennValue storeScalar(const Json& value) {
    if (value.is_string()) return CrennValue(wire::toQString(value.get<std::string>()));
    if (value.is_number_integer()) return CrennValue(value.get<qint64>());
    if (value.is_number()) return CrennValue(value.get<double>());
    if (value.is_boolean()) return CrennValue(value.get<bool>());
    return CrennValue();
}

Json loadScalar(const CrennValue& value) {
    const auto& v = value.variant();
    if (const auto* s = std::get_if<QString>(&v)) return Json(wire::toStd(*s));
    if (const auto* i = std::get_if<qint64>(&v)) return Json(*i);
    if (const auto* d = std::get_if<double>(&v)) return Json(*d);
    if (const auto* b = std::get_if<bool>(&v)) return Json(*b);
    return Json(nullptr);
}

} // namespace

const RawBox scalarBox{&storeScalar, &loadScalar};

qint64 parsedInt(const Json& object, const char* key) {
    const Json* v = wire::member(object, key);
    if (!v) return 0;
    // An integer is taken as it is: its text form is its digits.
    if (v->is_number_integer()) return v->get<qint64>();
    return wire::parseIntText(wire::textForm(*v));
}

// An integer counts as a number here, so 12 gives 12.0 without going through text.
double parsedReal(const Json& object, const char* key) {
    const Json* v = wire::member(object, key);
    if (!v) return 0.0;
    // A number is taken as it is: its text form reads back to the same value.
    if (v->is_number()) return v->get<double>();
    return wire::parseRealText(wire::textForm(*v));
}

void requireElementObject(const Json& element, const char* key) {
    if (!element.is_object())
        throw WireError(std::string(key) + ": expected an object, got " + element.type_name());
}

// Runs before the row's own rule, which would otherwise turn a missing flag into false.
void requirePresent(const Json& object, const char* key) {
    if (!wire::member(object, key)) throw WireError(std::string("\"") + key + "\": required, got null or nothing");
}

OptReal decimalReal(const Json& object, const char* key) {
    const Json* v = wire::member(object, key);
    if (!v) return std::nullopt;
    // The parsed kind decides, not the value: 12.0 passes and 12 fails.
    if (!v->is_number_float())
        throw WireError(std::string("\"") + key + "\": expected a decimal number, got " + v->type_name());
    return v->get<double>();
}

void TableBase::requireObject(const Json& json) const {
    // A null prefix comes from anyValue() and turns the check off.
    if (json.is_object() || !notObject_.text) return;
    if (notObject_.fixed) throw WireError(notObject_.text);
    throw WireError(std::string(notObject_.text) + "expected an object, got " + json.type_name());
}

// Numbers {2, -1, 0} leave rows 0 and 2 stored; by number they become 2, 0, while BoxOrder::Rows
// keeps 0, 2.
void TableBase::index(const std::vector<int>& numbers) {
    for (size_t k = 0; k < numbers.size(); ++k) {
        if (numbers[k] < 0) continue;
        // write() puts the number out with writeByte, so 255 is the largest that fits.
        if (numbers[k] > 255) throw std::logic_error("a box field number is one byte");
        byNumber_.push_back(uint16_t(k));
    }
    std::vector<uint16_t> sorted = byNumber_;
    std::sort(sorted.begin(), sorted.end(), [&](uint16_t a, uint16_t b) { return numbers[a] < numbers[b]; });
    // Sorting brings equal numbers side by side, so comparing neighbours finds a repeat. This is
    // done for BoxOrder::Rows too.
    for (size_t k = 1; k < sorted.size(); ++k)
        if (numbers[sorted[k]] == numbers[sorted[k - 1]])
            throw std::logic_error("a box field number is used twice in one record");
    if (boxOrder_ == BoxOrder::Numbers) byNumber_ = std::move(sorted);
}

} // namespace rt
