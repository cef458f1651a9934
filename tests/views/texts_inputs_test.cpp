/*
 * Checks the text views, the text wrapping and the input fields by building them directly and
 * reading back what they settled on: style, lines, box, fill and text. The fixture sets a light
 * theme, Arabic and a 1366 by 768 window before a test runs, so expected colours and widths rest
 * on that setup. Wrapping is tested first as a plain function and then through a view, which must
 * agree with it. The input tests send real key events through the inner line edit, so length
 * limits, filters, change callbacks and bound text holders are exercised together.
 */
#include "views_fixture.h"

#include "common/components/app_colors.h"
#include "common/components/common_input_field.h"
#include "common/components/common_text_view.h"
#include "common/components/text_view.h"
#include "common/components/texts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTextLayout>
#include <functional>

namespace {

// Pins which theme style is the base for each mix of given colour and size, and what the given
// values then replace. The two view types differ on purpose in the table, so a change to one must
// not be copied to the other unchecked.
TEST_F(ViewsTest, TextViewsPickTheirStyleByWhatIsGiven) {
    const ThemeData& t = lightTheme();
    const QColor red = AppColors::dangerRed();
    struct Case {
        std::optional<QColor> color;
        std::optional<int> size;
        ThemeTextStyle body;
        ThemeTextStyle padded;
    };
    // With nothing given, the body text uses displayLarge; a size alone moves it to bodyLarge, yet
    // a size with a colour goes back to displayLarge. The padded text stays on bodyMedium
    // throughout, and a given size makes it ignore the colour: red with 22 yields size 22 in
    // bodyMedium's own colour.
    const QList<Case> cases{
        {{}, {}, t.displayLarge, t.bodyMedium},
        {red, {}, {t.displayLarge.size, t.displayLarge.weight, red}, {t.bodyMedium.size, t.bodyMedium.weight, red}},
        {{}, 22, {22, t.bodyLarge.weight, t.bodyLarge.color}, {22, t.bodyMedium.weight, t.bodyMedium.color}},
        {red, 22, {22, t.displayLarge.weight, red}, {22, t.bodyMedium.weight, t.bodyMedium.color}},
    };
    for (const auto& c : cases) {
        const auto body = BodyText::styleFor(t, c.color, c.size);
        EXPECT_EQ(body.size, c.body.size);
        EXPECT_EQ(body.weight, c.body.weight);
        EXPECT_EQ(body.color, c.body.color);
        // The padded style's weight is listed in the table but not compared here; only size and
        // colour are.
        const auto padded = BodyTextWithPadding::styleFor(t, c.color, c.size);
        EXPECT_EQ(padded.size, c.padded.size);
        EXPECT_EQ(padded.color, c.padded.color);
    }
    TitleText title({.text = "x", .padding = 0, .textAlign = TextAlign::Start, .color = {}, .fontSize = {}});
    EXPECT_EQ(title.style().size, t.bodyMedium.size);
    EXPECT_FALSE(title.elides());
}

TEST_F(ViewsTest, TextBnsIsPoppinsWeight400InFullAndPoppinsMapsToAnInstalledFont) {
    // 17 characters repeated ten times give 170, far more than a 120 pixel line holds at size 12,
    // so the text has to wrap to show in full.
    const QString longText = QString("Bill and summary ").repeated(10);
    TextBns text({.text = longText, .fontSize = 12, .color = {}});
    EXPECT_EQ(text.textFont().family(), AppFonts::kPoppins);
    EXPECT_EQ(text.textFont().weight(), QFont::Normal);
    EXPECT_EQ(text.color(), AppColors::slate());
    text.resize(120, 400);
    EXPECT_FALSE(text.isCut());
    EXPECT_GT(text.shownLines(), 3);
    for (const QString& family : {AppFonts::kPoppins, AppFonts::kArFont, AppFonts::kKawkabMono, AppFonts::kDefault}) {
        QFont font(family);
        // QFontInfo reports the font really used after matching, while QFont only repeats the name
        // asked for. The resolved family must be one of the listed substitutes, otherwise the
        // system picked a font of its own.
        const QString real = QFontInfo(font).family();
        EXPECT_TRUE(AppFonts::substitutesFor(family).contains(real)) << family.toStdString() << " -> " << real.toStdString();
    }
}

// The wrap both the text view and the sync dialog's painted rows draw with.
TEST_F(ViewsTest, WrappedTextKeepsToItsLinesAndCutsTheRest) {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    const QFontMetricsF fm(font);
    // Just wide enough for the first two words plus two pixels of slack, so the long text needs
    // more than two lines and a limit of two really bites.
    const qreal width = fm.horizontalAdvance(QStringLiteral("sync error: ")) + 2;
    const QString ellipsis = QStringLiteral("\u2026");
    const QString longText = QStringLiteral("sync error: the batch was refused by the server");
    // A count of -1 means no exact number is expected, only more than two lines. A maxLines of 0
    // means no limit.
    struct Case {
        const char* name;
        QString text;
        int maxLines;
        bool elide;
        QStringList lines; // empty: checked by count alone
        int count;
        bool cut;
    };
    // The cut flag is not the same as an ellipsis. Without elision, the long text stops at two
    // lines and reports no cut. Three paragraphs under a limit of two report a cut although "two
    // three" fits whole on the last line and gets no ellipsis. Empty text still gives one empty
    // line, so callers can count on a last line.
    const QList<Case> cases{
        {"fits on one line", QStringLiteral("ORD-1"), 2, true, {QStringLiteral("ORD-1")}, 1, false},
        {"empty", QString(), 2, true, {QString()}, 1, false},
        {"cut at the line limit", longText, 2, true, {}, 2, true},
        {"kept to the limit unelided", longText, 2, false, {}, 2, false},
        {"no limit", longText, 0, true, {}, -1, false},
        {"paragraphs joined on the last line", QStringLiteral("one\ntwo\nthree"), 2, true,
         {QStringLiteral("one"), QStringLiteral("two three")}, 2, true},
        {"paragraphs within the limit", QStringLiteral("one\ntwo"), 3, true,
         {QStringLiteral("one"), QStringLiteral("two")}, 2, false},
        {"a word wider than the width", QStringLiteral("2026121600000123456789012345"), 0, true, {}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same expectations hold in both directions, since lines are returned as text in
        // reading order and not as placed on screen.
        for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
            const WrappedText w = wrapText(c.text, font, width, dir, c.maxLines, c.elide);
            if (!c.lines.isEmpty()) { EXPECT_EQ(w.lines, c.lines); }
            if (c.count > 0) { EXPECT_EQ(w.lines.size(), c.count); }
            else EXPECT_GT(w.lines.size(), 2);
            EXPECT_EQ(w.cut, c.cut);
            // Stops the test here on a mismatch, because the loop below indexes the widths by line
            // number.
            ASSERT_EQ(w.widths.size(), w.lines.size());
            for (int i = 0; i < w.lines.size(); ++i) {
                // Half a pixel of tolerance absorbs rounding between the layout's measure and the
                // font metrics. The lower bound uses trimmed text, as a space at a line's end need
                // not count towards its width.
                EXPECT_LE(w.widths[i], width + 0.5) << w.lines[i].toStdString();
                EXPECT_GE(w.widths[i], fm.horizontalAdvance(w.lines[i].trimmed()) - 0.5);
            }
            EXPECT_EQ(w.lines.last().endsWith(ellipsis), c.cut && c.text == longText);
            // Nothing is lost or doubled where nothing is cut.
            if (!c.cut && c.maxLines == 0) {
                // Spaces are removed from both sides because a break may fall on one; the
                // remaining characters must match in order, which also covers the long number
                // split inside a word.
                EXPECT_EQ(w.lines.join(QString()).remove(QLatin1Char(' ')), QString(c.text).remove(QLatin1Char(' ')));
            }
        }
    }
    // A text view shows the same lines at its width.
    TextView view(longText);
    view.setFont(font);
    view.setMaxLines(2);
    view.resize(int(width), 200);
    EXPECT_EQ(view.shownLines(), 2);
    EXPECT_TRUE(view.isCut());
}

// A text view keeps what it measured at a width, so each change that moves
// its lines (text, font, line limit, elision, direction) must be seen: after
// each, it measures and shows as a view made afresh with the same settings.
TEST_F(ViewsTest, TextViewMeasuresAgainAfterEachChange) {
    const QString shortText = QStringLiteral("ORD-1");
    const QString longText = QStringLiteral("sync error: the batch was refused by the server");
    const QString arabic = QString::fromUtf8("تمت عملية الدفع بنجاح، شكراً لزيارتكم");
    QFont small = QApplication::font();
    small.setPixelSize(13);
    QFont large = small;
    large.setPixelSize(26);
    // Wide enough for the first three words in the small font; at double the font size the same
    // text needs more lines.
    const int width = int(QFontMetricsF(small).horizontalAdvance(QStringLiteral("sync error: the "))) + 2;
    struct Settings {
        QString text;
        QFont font;
        int maxLines = 0;
        bool elide = true;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };
    // Runs every setter each time, including those whose value has not changed, so a repeated
    // value must not disturb the result either.
    auto apply = [](TextView& view, const Settings& s) {
        view.setFont(s.font);
        view.setText(s.text);
        view.setMaxLines(s.maxLines);
        view.setElide(s.elide);
        view.setLayoutDirection(s.direction);
    };
    struct Change {
        const char* name;
        std::function<void(Settings&)> change;
    };
    // The changes add up, as they all edit one settings object: the larger font is tried on the
    // long text, and the last step's short text is still large, right to left, limited to two
    // lines and not elided.
    const QList<Change> changes{
        {"a longer text", [&](Settings& s) { s.text = longText; }},
        {"a larger font", [&](Settings& s) { s.font = large; }},
        {"a line limit", [](Settings& s) { s.maxLines = 2; }},
        {"no elision", [](Settings& s) { s.elide = false; }},
        {"Arabic, right to left", [&](Settings& s) {
             s.text = arabic;
             s.direction = Qt::RightToLeft;
         }},
        {"back to a short text", [&](Settings& s) { s.text = shortText; }},
    };
    Settings settings{shortText, small};
    TextView view;
    apply(view, settings);
    view.resize(width, 400);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Measured at two widths before the change, as a layout asks.
        view.heightForWidth(width);
        // The results are dropped; the calls only make the view hold measurements from before the
        // change, which would show up as stale heights below.
        view.heightForWidth(width * 3);
        c.change(settings);
        apply(view, settings);
        TextView fresh;
        apply(fresh, settings);
        // The fresh view is sized after its settings, while the old one was sized once before the
        // loop. No resize therefore comes to the old view's aid, and the setters alone must make
        // it measure again.
        fresh.resize(width, 400);
        EXPECT_EQ(view.heightForWidth(width), fresh.heightForWidth(width));
        EXPECT_EQ(view.heightForWidth(width * 3), fresh.heightForWidth(width * 3));
        EXPECT_EQ(view.shownLines(), fresh.shownLines());
        EXPECT_EQ(view.isCut(), fresh.isCut());
    }
}

TEST_F(ViewsTest, ArabicIsShapedNotIsolated) {
    // A beh between two others takes its medial form; alone, its isolated one.
    QFont font(AppFonts::kDefault);
    // Glyph runs exist only after a line has been laid out, hence the begin, create and end calls.
    // A text can come back as several runs, so their glyph indexes are gathered into one list.
    auto glyphs = [&](const QString& text) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QList<quint32> out;
        for (const auto& run : layout.glyphRuns()) out += run.glyphIndexes();
        return out;
    };
    const auto alone = glyphs(QString::fromUtf8("ب"));
    const auto joined = glyphs(QString::fromUtf8("ببب"));
    ASSERT_EQ(alone.size(), 1);
    // Three glyphs for three letters also rule out a ligature, which would make the indexes below
    // meaningless. The middle glyph is the medial form whichever end the list starts from.
    ASSERT_EQ(joined.size(), 3);
    EXPECT_NE(joined[1], alone[0]);
    EXPECT_NE(joined[0], joined[1]);
}

// Height is held between 30 and 50 and width between 50 and 380, shown from above by the default
// field and from below by the small one.
TEST_F(ViewsTest, InputTextHoldsItsBoxAndLength) {
    InputText field("name");
    EXPECT_EQ(field.boxRect().height(), 50); // 55 held to 50
    EXPECT_EQ(field.boxRect().width(), 380); // the window's width held to 380
    EXPECT_EQ(field.margin(), (Spacing{0, 10, 0, 0}));
    EXPECT_EQ(field.radii(), CornerRadii::all(10));
    ASSERT_EQ(field.shadows().size(), 1);
    EXPECT_EQ(field.shadows()[0].color, QColor::fromRgba(0x1F000000));
    EXPECT_EQ(field.fill(), lightTheme().card);
    EXPECT_EQ(field.prefix()->width(), 40); // the icon's place stays

    field.show();
    field.lineEdit()->setFocus();
    // One key more than the default limit of 40 is typed; the last is dropped and the first 40
    // stay.
    QTest::keyClicks(field.lineEdit(), QString(41, QLatin1Char('a')));
    EXPECT_EQ(field.text().size(), 40);

    InputText small("x", {.suffixComponent = nullptr, .prefixIcon = "search", .onChangeFunction = {}, .width = 20, .height = 10});
    EXPECT_EQ(small.boxRect().size(), QSize(50, 30));
}

TEST_F(ViewsTest, PhoneModeDisabledFieldsHoldersAndFilters) {
    // Phone mode wins over the given icon: the prefix shrinks from 40 to 10 and holds no label.
    InputText phone("mobile", {.suffixComponent = nullptr, .prefixIcon = "search", .onChangeFunction = {}, .width = {},
                               .height = 55, .isPhone = true});
    EXPECT_EQ(phone.prefix()->width(), 10);
    EXPECT_FALSE(phone.prefix()->findChild<QLabel*>());

    // The holder is declared before the field that points to it, so it is destroyed after it. Its
    // text, set beforehand, is taken up when the field is built.
    TextHolder holder;
    holder.setText("kept");
    InputText locked("x", {.suffixComponent = nullptr, .prefixIcon = {}, .onChangeFunction = {}, .width = {}, .height = 55,
                           .isPhone = false, .enabled = false, .controller = &holder});
    EXPECT_EQ(locked.text(), "kept");
    locked.show();
    QTest::keyClicks(locked.lineEdit(), "more");
    EXPECT_EQ(locked.text(), "kept");

    TextHolder amount;
    QStringList changes;
    InputText digits("amount", {.suffixComponent = nullptr, .prefixIcon = {},
                                .onChangeFunction = [&](const QString& t) { changes << t; }, .width = {}, .height = 55,
                                .isPhone = false, .enabled = true, .controller = &amount, .maxLength = 40, .maxLine = 1,
                                .color = {}, .textColor = {}, .margin = {}, .inputFormatters = {InputFormatters::digitsOnly()}});
    digits.show();
    // The letter is filtered out before the change callback, so three keys give two calls, "1" and
    // "12", and the holder follows the typing.
    QTest::keyClicks(digits.lineEdit(), "1a2");
    EXPECT_EQ(digits.text(), "12");
    EXPECT_EQ(amount.text(), "12");
    EXPECT_EQ(changes, (QStringList{"1", "12"}));
    // The binding works the other way too: text set on the holder appears in the field.
    amount.setText("900");
    EXPECT_EQ(digits.text(), "900");
}

TEST_F(ViewsTest, InputTextNoIconTakesADecorationInPlaceOfColourAndRadius) {
    InputTextNoIcon plain("code");
    EXPECT_EQ(plain.boxRect().size(), QSize(380, 40));
    EXPECT_EQ(plain.fill(), QColor(Qt::white));
    EXPECT_EQ(plain.radii(), CornerRadii::all(8));
    EXPECT_EQ(plain.padding(), Spacing::h(10));

    BoxDecoration look;
    look.color = AppColors::lightPanel();
    look.radii = CornerRadii::all(3);
    // The red colour and radius of 20 are given along with the decoration to prove that they are
    // ignored; the decoration carries no shadow, so none is drawn.
    InputTextNoIcon decorated("code", {.onChangeFunction = {}, .width = 200, .height = 40, .radius = 20, .controller = nullptr,
                                       .maxLength = 40, .color = AppColors::dangerRed(), .textColor = Qt::black,
                                       .margin = {}, .padding = Spacing::h(10), .inputFormatters = {},
                                       .keyboardType = InputKind::Text, .constraints = {}, .decoration = look});
    EXPECT_EQ(decorated.fill(), AppColors::lightPanel());
    EXPECT_EQ(decorated.radii(), CornerRadii::all(3));
    EXPECT_TRUE(decorated.shadows().isEmpty());
}

TEST_F(ViewsTest, ReadOnlyTextBoxes) {
    SecondaryTextView box({.height = 40, .radius = 8, .width = 150, .text = "Total", .maxLine = 1, .padding = {},
                           .textAlign = TextAlign::Center, .color = {}, .textColor = AppColors::mainBlue()});
    EXPECT_EQ(box.size(), QSize(150, 40));
    EXPECT_EQ(box.fill(), lightTheme().card);
    EXPECT_EQ(box.label()->color(), AppColors::mainBlue());
    // An empty shadow list is a given value, distinct from leaving the shadow unset, and results
    // in no shadow.
    ExpandedTextView expanded({.padding = {}, .margin = {}, .text = "x", .shadow = ShadowList{}, .color = {}, .textColor = {}});
    EXPECT_TRUE(expanded.shadows().isEmpty());
    EXPECT_EQ(expanded.radii(), CornerRadii::all(8));
    EXPECT_EQ(expanded.label()->maxLines(), 1);
}

} // namespace
