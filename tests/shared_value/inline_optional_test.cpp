#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/type_registry.h"
#include "modules/sales/models/store_items_model.h"
#include "modules/sales/models/store_items_model_g.h"
#include "modules/sales/models/model_codec.h"
#include "utils/inline_optional.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

// Records keep texts and reals in InlineOptional; they must behave exactly as
// the std::optional they replaced: none, a null text and an empty text are
// three different values, and a NaN computed by code is a value.

TEST(InlineOptional, NoneNullAndEmptyTextStayApart) {
    const OptText none;
    const OptText null = QString();
    const OptText empty = QStringLiteral("");
    const OptText text = QStringLiteral("ريال");
    EXPECT_FALSE(none.has_value());
    ASSERT_TRUE(null.has_value());
    EXPECT_TRUE(null->isNull());
    ASSERT_TRUE(empty.has_value());
    EXPECT_FALSE(empty->isNull());
    EXPECT_EQ(*text, QStringLiteral("ريال"));

    // As std::optional<QString> compares them.
    EXPECT_NE(none, null);
    EXPECT_EQ(null, empty);
    EXPECT_EQ(none, std::nullopt);
    EXPECT_EQ(text, QStringLiteral("ريال"));
    EXPECT_NE(none, QString());
    EXPECT_EQ(none, std::optional<QString>());
    EXPECT_EQ(null, std::optional<QString>(QString()));

    // Round trips through std::optional keep all three.
    const std::optional<QString> back = null;
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->isNull());
    EXPECT_FALSE(OptText(std::optional<QString>()).has_value());

    // JSON: none is null, a null or empty text is "".
    EXPECT_TRUE(mj::t(none).is_null());
    EXPECT_EQ(mj::t(null), Json(""));
    EXPECT_EQ(mj::t(empty), Json(""));
}

TEST(InlineOptional, WritingAndMovingKeepWhetherThereIsAValue) {
    OptText a = QStringLiteral("x");
    a->clear(); // a null text is still a value
    EXPECT_TRUE(a.has_value());
    a.reset();
    EXPECT_FALSE(a.has_value());
    a.emplace();
    EXPECT_TRUE(a.has_value());

    OptText none;
    OptText taken = std::move(none);
    EXPECT_FALSE(taken.has_value());
    EXPECT_FALSE(none.has_value());
    OptText held = QStringLiteral("y");
    OptText into;
    into = std::move(held);
    EXPECT_EQ(into, QStringLiteral("y"));
    EXPECT_TRUE(held.has_value());
    into = std::move(taken);
    EXPECT_FALSE(into.has_value());
    EXPECT_FALSE(taken.has_value());
    EXPECT_EQ(OptText().value_or(QStringLiteral("z")), QStringLiteral("z"));
    EXPECT_THROW((void)OptText().value(), std::bad_optional_access);

    // Sorted as std::optional: none first.
    std::vector<OptText> v{QStringLiteral("b"), std::nullopt, QStringLiteral("a")};
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<OptText>{std::nullopt, QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(InlineOptional, EveryRealIncludingNaNAndInfinityIsAValue) {
    for (double d : {0.0, -0.0, 1.5, std::numeric_limits<double>::infinity(), std::nan(""), -std::nan(""),
                     std::numeric_limits<double>::signaling_NaN(), std::numeric_limits<double>::denorm_min()}) {
        const OptReal r = d;
        EXPECT_TRUE(r.has_value()) << d;
        EXPECT_EQ(std::memcmp(&*r, &d, sizeof d), 0) << d;
    }
    const OptReal none;
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(OptReal(std::optional<double>(2.0)), 2.0);
    EXPECT_TRUE(mj::r(none).is_null());
}

TEST(InlineOptional, WholeNumbersAndListsKeepNoneApartFromEmpty) {
    for (qint64 n : {qint64(0), qint64(-1), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min() + 1})
        EXPECT_EQ(*OptInt(n), n);
    EXPECT_FALSE(OptInt().has_value());
    EXPECT_TRUE(mj::n(OptInt()).is_null());
    EXPECT_EQ(mj::n(OptInt(0)), Json(0));

    const OptList<ItemImages> none;
    const OptList<ItemImages> empty = QList<ItemImages>();
    OptList<ItemImages> one = QList<ItemImages>{ItemImages()};
    EXPECT_FALSE(none.has_value());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    one->append(ItemImages());
    EXPECT_EQ(one->size(), 2);
    // A list that is there but empty is written as [], one that is not as null.
    StoreItemsModel item;
    EXPECT_TRUE(item.toJson()["itemImages"].is_null());
    item.itemImages = QList<ItemImages>();
    EXPECT_EQ(item.toJson()["itemImages"], Json::array());
}

// A record read back from the box keeps none and an empty text apart (a
// stored text has no null form). The record pins check the bytes themselves.
TEST(InlineOptional, BoxRecordsReadBackAsWritten) {
    TypeRegistryImpl registry;
    registry.registerAdapter(std::make_shared<GlobalinventoryUnitsAdapter>());
    GlobalinventoryUnits unit;
    unit.id = 7;
    unit.unitName = QStringLiteral("حبة");
    unit.symbolName = QStringLiteral("");
    unit.status = QString(); // stored as an empty text
    BinaryWriter writer(&registry);
    writer.write(CrennValue::of(unit));
    const QByteArray bytes = writer.toBytes().toByteArray();

    BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &registry);
    const auto back = reader.read().as<GlobalinventoryUnits>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, 7);
    EXPECT_EQ(back->unitName, QStringLiteral("حبة"));
    ASSERT_TRUE(back->symbolName.has_value());
    EXPECT_TRUE(back->symbolName->isEmpty());
    EXPECT_TRUE(back->status.has_value());
    EXPECT_FALSE(back->unitDesc.has_value());
    EXPECT_FALSE(back->addDate.has_value());
    EXPECT_FALSE(back->bid.has_value());
}
