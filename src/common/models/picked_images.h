#pragma once

#include "common/models/record_table.h"
#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>

// One carousel picture of the customer display: the picture file on this PC,
// its file name, the number of its pick and whether it is a local file. The
// settings keep the list under "CAROSALIMAGES" and the display feed sends it.
struct PickedImages {
    // Full path of the picture file; the display reads the file from it.
    OptText imageUrl;
    OptText imageName;
    // The number of pictures in the list before the pick that added this
    // one, plus one: pictures of one pick share it.
    OptInt id;
    // True for every picture added on this till; must be present in JSON.
    bool isLocalImage = true;

    static const rt::Table<PickedImages>& fields();
    // WireError when the value is no object or a member has the wrong kind,
    // and when "isLocalImage" is absent or null.
    static PickedImages fromJson(const Json& json);
    // "imageUrl", "imageName", "id", "isLocalImage" in this order, null for
    // an unset text or number.
    Json toJson() const;
};

// The pictures of a JSON array text, in order; WireError (or NestingError)
// for a text that is not such an array.
QList<PickedImages> pickedImagesFromJson(const QString& text);
// The JSON array text of the pictures, in order.
QString pickedImagesToJson(const QList<PickedImages>& pictures);
