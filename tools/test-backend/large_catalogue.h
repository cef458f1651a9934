#pragma once

// A catalogue of many items in the backend's grouped shape, made from the
// demo restaurant's items: each item has ids, codes, names, barcodes and
// pictures of its own, while codes, flags, dates, units, taxes and notes
// repeat from item to item, as in a merchant's catalogue. A reply holds about
// 2.4 KB per item (100,000 items: about 240 MB). Tests, benchmarks and the
// standalone double (--catalogue-items) use it.

#include "test_backend.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

namespace large_catalogue {
using Json = TestBackend::Json;

// The sales masters that ship with the double (its data/sales_masters.json).
Json demoMasters();

// Where the items' pictures are: an address made of pictureBase, the item's
// own number and ".png"; with an empty pictureBase each item keeps the
// address of the demo item it copies (a picture the double itself serves).
inline const std::string kOwnPictures = "https://img.example/";

// groupCount groups holding itemCount items in all, made from the items of
// masters["groups"] and handed to take one at a time as they are made.
void forEachGroup(const Json& masters, int itemCount, int groupCount, const std::function<void(Json&&)>& take,
                  const std::string& pictureBase = kOwnPictures);

// The groups, whole.
Json groups(const Json& masters, int itemCount, int groupCount = 40);

// The backend's reply to a catalogue request ({"responseCode":1,"data":[the
// groups],"message":"Success"}), written a group at a time so that the
// groups' JSON is never held whole. Each group passes through edit first.
QByteArray replyBytes(const Json& masters, int itemCount, int groupCount = 40,
                      const std::string& pictureBase = kOwnPictures, const std::function<void(Json&)>& edit = {});

// The standalone double's catalogue routes (grouped and flat) answer each
// business's branch with itemCount items made from its own items instead of
// its few; a business's replies are made once (the restaurant's here, another
// business's at its first catalogue call), with the pictures on the double's
// own address.
void serve(TestBackend& backend, int itemCount);

} // namespace large_catalogue
