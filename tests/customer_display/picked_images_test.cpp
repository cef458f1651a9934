/*
 * Checks the JSON text of picture lists in both directions, without a controller, dialog or store.
 * The first test builds records, compares their written text exactly and reads that text back into
 * records. The second feeds the reader malformed texts, each of which must throw, and ends with
 * the smallest record it accepts.
 */
#include "customer_display_fixture.h"

namespace {

// The four keys in their order, the values as they are; an unset record
// writes nulls and a new record is a local one.
TEST(PickedImagesCodec, WritesTheFourKeysInOrder) {
    PickedImages picture;
    picture.imageUrl = QStringLiteral("C:/Pictures/منيو.png");
    picture.imageName = QStringLiteral("منيو.png");
    picture.id = 4;
    EXPECT_EQ(wire::dump(picture.toJson()),
              QStringLiteral(R"({"imageUrl":"C:/Pictures/منيو.png","imageName":"منيو.png","id":4,"isLocalImage":true})"));
    EXPECT_EQ(wire::dump(PickedImages().toJson()),
              QStringLiteral(R"({"imageUrl":null,"imageName":null,"id":null,"isLocalImage":true})"));

    // The flag is set against its default of true, so reading back false shows that it came from
    // the text.
    PickedImages other;
    other.isLocalImage = false;
    const QString text = pickedImagesToJson({picture, other});
    EXPECT_EQ(text, QStringLiteral(R"([{"imageUrl":"C:/Pictures/منيو.png","imageName":"منيو.png","id":4,"isLocalImage":true},)"
                                   R"({"imageUrl":null,"imageName":null,"id":null,"isLocalImage":false}])"));
    const QList<PickedImages> back = pickedImagesFromJson(text);
    // Stops the test on a wrong count, since back[0] and back[1] below would index outside a
    // shorter list.
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].imageUrl, picture.imageUrl);
    EXPECT_EQ(back[0].imageName, picture.imageName);
    EXPECT_EQ(back[0].id, OptInt(4));
    EXPECT_TRUE(back[0].isLocalImage);
    EXPECT_FALSE(back[1].imageUrl);
    EXPECT_FALSE(back[1].id);
    EXPECT_FALSE(back[1].isLocalImage);
    EXPECT_EQ(pickedImagesToJson({}), QStringLiteral("[]"));
    EXPECT_TRUE(pickedImagesFromJson(QStringLiteral("[]")).isEmpty());
}

// Texts the reader refuses, each with what it says.
TEST(PickedImagesCodec, RefusesWhatIsNoPictureList) {
    struct Case {
        const char* text;
        // A part of the exception's message, not all of it: the row with "id":"1" only needs "id"
        // somewhere in it.
        const char* says;
    };
    const std::vector<Case> cases = {
        {R"([{"imageUrl":"a.png","imageName":"a.png","id":1}])", "isLocalImage"},
        {R"([{"imageUrl":"a.png","imageName":"a.png","id":1,"isLocalImage":null}])", "isLocalImage"},
        {R"([{"imageUrl":"a.png","imageName":"a.png","id":1,"isLocalImage":"true"}])", "isLocalImage"},
        {R"([{"imageUrl":"a.png","imageName":"a.png","id":"1","isLocalImage":true}])", "id"},
        {R"([{"imageUrl":7,"imageName":"a.png","id":1,"isLocalImage":true}])", "imageUrl"},
        {R"(["a.png"])", "expected an object"},
        {R"({"imageUrl":"a.png"})", "expected a list"},
        {R"([{"imageUrl":"a.png",)", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            pickedImagesFromJson(QString::fromUtf8(c.text));
            // Reached only when the reader did not throw; it records a failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "read without an error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // Every optional member may be missing; only the flag is required.
    const QList<PickedImages> bare = pickedImagesFromJson(QStringLiteral(R"([{"isLocalImage":true}])"));
    ASSERT_EQ(bare.size(), 1);
    EXPECT_FALSE(bare[0].imageUrl);
    EXPECT_FALSE(bare[0].imageName);
    EXPECT_FALSE(bare[0].id);
}

} // namespace
