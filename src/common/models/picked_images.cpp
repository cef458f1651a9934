/*
 * Converts carousel pictures to and from JSON through one field table that serves both directions.
 * The list functions pass each array element through the single-record form, and an element that
 * fails throws out of the loop, so no partial list is returned.
 */
#include "common/models/picked_images.h"

const rt::Table<PickedImages>& PickedImages::fields() {
    using F = rt::Row<PickedImages>;
    // Number -1 keeps a row out of the box. The array is static because the table holds only a
    // span over it.
    static const rt::Field<PickedImages> rows[] = {
        F::text("imageUrl", -1, &PickedImages::imageUrl),
        F::text("imageName", -1, &PickedImages::imageName),
        F::integer("id", -1, &PickedImages::id),
        F::plainBool("isLocalImage", -1, &PickedImages::isLocalImage, rt::Present),
    };
    static const rt::Table<PickedImages> table(rt::notObject("picked image: "), rows);
    return table;
}

PickedImages PickedImages::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

Json PickedImages::toJson() const { return rt::toJson(fields(), *this); }

QList<PickedImages> pickedImagesFromJson(const QString& text) {
    const Json array = wire::parse(text);
    // Iterating a JSON object would yield its member values, and null would pass as an empty list,
    // so both are refused here.
    if (!array.is_array()) throw WireError(std::string("picked images: expected a list, got ") + array.type_name());
    QList<PickedImages> out;
    out.reserve(qsizetype(array.size()));
    for (const Json& element : array) out.append(PickedImages::fromJson(element));
    return out;
}

QString pickedImagesToJson(const QList<PickedImages>& pictures) {
    Json array = Json::array();
    for (const PickedImages& picture : pictures) array.push_back(picture.toJson());
    return wire::dump(array);
}
