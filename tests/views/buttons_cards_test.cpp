/*
 * Builds the shared buttons, cards and check box as real widgets and reads back their size,
 * colours, borders, shadows, label state and response to clicks. Where layout or a click matters,
 * the widget goes into a Slot, whose put() shows it and runs the event loop, so its geometry is
 * settled before the checks. The others are built on the stack and read without being shown.
 * Theme, language and window size are process-wide settings, so a test switches them before it
 * builds the widget that should pick them up.
 */
#include "views_fixture.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/common_cardview_transparent.h"
#include "common/components/app_icons.h"
#include "common/components/text_view.h"
#include "common/components/theme_check_box.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// A slot wider than any button, so a button takes the width it asks for.
struct Slot {
    // Declared before row, because row's initialiser takes its address and members are built in
    // declaration order.
    QWidget host;
    QHBoxLayout* row;
    Slot() : row(new QHBoxLayout(&host)) {
        row->setContentsMargins(0, 0, 0, 0);
        host.resize(1366, 120);
    }
    // Hands the widget to host through the layout and returns the same pointer with its own type.
    // The widget dies with the Slot, so the pointer must not be used after the Slot's scope ends.
    template <typename W> W* put(W* w) {
        // The alignment keeps the cell from stretching the widget, which would otherwise hide the
        // width it asks for.
        row->addWidget(w, 0, Qt::AlignLeft | Qt::AlignTop);
        host.show();
        // Delivers the pending show and layout events, so callers can read sizes and send clicks
        // at once.
        QCoreApplication::processEvents();
        return w;
    }
};

TEST_F(ViewsTest, PrimaryButtonWidthIsHeldBetween100And380) {
    // No width falls back to 380, 30 is raised to 100, 250 is kept and 1000 is cut to 380.
    const QList<QPair<std::optional<int>, int>> cases{{std::nullopt, 380}, {30, 100}, {250, 250}, {1000, 380}};
    for (const auto& [width, expected] : cases) {
        // A new Slot for each case gives the button the row to itself.
        Slot slot;
        auto* button = slot.put(new PrimaryButton({.height = 45, .radius = 8, .width = width, .text = "Go",
                                                   .color = AppColors::mainBlue(), .textColor = {}, .onClick = {}}));
        // On failure the message prints the width asked for, with -1 standing for none.
        EXPECT_EQ(button->boxRect().width(), expected) << (width ? *width : -1);
        EXPECT_EQ(button->height(), 45);
    }
    ViewMetrics::setWindowSizeOverride(QSize(150, 700));
    // The loading button is checked through its static function, without building one: 150 gives
    // 200 and 1366 gives 380.
    EXPECT_EQ(PrimaryLoadingButton::widthFor(150), 200);
    EXPECT_EQ(PrimaryLoadingButton::widthFor(1366), 380);
}

TEST_F(ViewsTest, PrimaryButtonLabelIsWhiteInBothThemesAndFixedBodyLarge) {
    for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        // The mode is set before the button is built, so each turn tests a button made under that
        // theme.
        AppTheme::instance().setMode(mode);
        PrimaryButton button({.height = 45, .radius = 8, .width = {}, .text = "Go", .color = AppColors::mainBlue(),
                              .textColor = {}, .onClick = {}});
        // textColor was left empty, so white here is the button's own default and not a value
        // handed in.
        EXPECT_EQ(button.label()->color(), AppColors::white());
        EXPECT_EQ(button.label()->style().size, 13);
        EXPECT_EQ(button.label()->style().weight, 500);
        EXPECT_FALSE(button.rippleFollowsCorners());
    }
}

TEST_F(ViewsTest, ButtonsWithoutAnActionNeitherRippleNorReact) {
    Slot slot;
    auto* button = slot.put(new SecondaryButton({.height = 40, .radius = 8, .text = "Idle", .padding = Spacing::h(20),
                                                 .margin = {}, .color = {}, .textColor = {}, .onClick = {}}));
    EXPECT_FALSE(button->reactsToTaps());
    // The click is delivered synchronously, so the ripple state can be read on the next line
    // without waiting.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_FALSE(button->rippleActive());
    EXPECT_EQ(button->fill(), lightTheme().canvas);

    int taps = 0;
    // The same settings with an action added, so a difference in behaviour can only come from
    // onClick.
    auto* live = slot.put(new SecondaryButton({.height = 40, .radius = 8, .text = "Live", .padding = Spacing::h(20),
                                               .margin = {}, .color = {}, .textColor = {}, .onClick = [&] { ++taps; }}));
    QTest::mouseClick(live, Qt::LeftButton, {}, live->rect().center());
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(live->rippleFollowsCorners());

    // This one gets no action either. Its border takes the colour it was given, and the height of
    // 30 is its own default.
    auto* badge = slot.put(new ImageIconButtonWithBorderExpanded({.text = "Badge", .icon = "search", .color = AppColors::confirmGreen()}));
    EXPECT_FALSE(badge->reactsToTaps());
    EXPECT_EQ(badge->height(), 30);
    EXPECT_EQ(badge->borderWidth(), 1);
    EXPECT_EQ(badge->borderColor(), AppColors::confirmGreen());
}

TEST_F(ViewsTest, TrailingIconRunsOnlyItsOwnActionAndTheBorderInsetsBy2) {
    Slot slot;
    int body = 0, trailing = 0;
    auto* button = slot.put(new ImageIconButtonExpanded({.padding = {}, .margin = {}, .space = 10, .height = 40,
                                                         .text = "Table 4", .imagePath = {}, .imageHeight = 20,
                                                         .iconSize = 18, .imageWidth = 20, .isIcon = true,
                                                         .icon = "search", .trailingIcon = "close_rounded",
                                                         .color = {}, .borderColor = {}, .textColor = {},
                                                         .iconColor = {}, .onClick = [&] { ++body; },
                                                         .onTrailingClick = [&] { ++trailing; }}));
    // Stops the test here if there is no trailing widget, since the next line dereferences it.
    ASSERT_TRUE(button->trailing());
    // An ignored mouse event would travel up to the parent button, so body staying 0 shows that
    // the icon keeps the click to itself.
    QTest::mouseClick(button->trailing(), Qt::LeftButton, {}, button->trailing()->rect().center());
    EXPECT_EQ(trailing, 1);
    EXPECT_EQ(body, 0);
    // The point lies 4 from the left edge, just past the border of 2 and away from the trailing
    // icon at the other end.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    EXPECT_EQ(body, 1);
    EXPECT_EQ(trailing, 1);
    // No border colour: a transparent border of 2 still insets the content.
    EXPECT_EQ(button->borderWidth(), 2);
    EXPECT_EQ(button->borderColor().alpha(), 0);
    EXPECT_EQ(button->body()->geometry().top(), 2);
}

TEST_F(ViewsTest, InArabicTheIconStandsRightOfTheLabel) {
    // The label text is the same in both turns, so only the locale can change the order of icon
    // and label.
    for (const QString locale : {"ar_SA", "en_US"}) {
        useLanguage(locale);
        Slot slot;
        // Child widgets inherit the direction from host, so it is set before the button is added.
        slot.host.setLayoutDirection(QApplication::layoutDirection());
        auto* button = slot.put(new IconButtonc({.height = 40, .text = "بحث", .onClick = [] {}}));
        EXPECT_EQ(button->boxRect().width(), 90);
        EXPECT_EQ(button->fill(), AppColors::secondaryOrange());
        auto* icon = button->findChild<IconView*>();
        auto* label = button->findChild<TextView*>();
        ASSERT_TRUE(icon && label);
        // x() is relative to the parent widget, so the comparison relies on icon and label sharing
        // one.
        if (locale == "ar_SA") EXPECT_GT(icon->x(), label->x());
        else EXPECT_LT(icon->x(), label->x());
    }
}

TEST_F(ViewsTest, CardsTakeTheirDefaultHeightAndShadow) {
    // None of the cards in this test is shown, so their sizes must already be right when the
    // constructor returns.
    CardView card({.margin = {}, .padding = {}, .height = {}, .radius = 8, .width = 300, .shadow = {}, .child = nullptr,
                   .color = {}, .clip = false, .borderRadius = {}});
    EXPECT_EQ(card.height(), 768 - 152);
    EXPECT_EQ(card.shadows(), raisedShadow());
    EXPECT_EQ(card.fill(), lightTheme().card);
    // Guards the index below, which would be out of range on an empty list.
    ASSERT_EQ(raisedShadow().size(), 3);
    EXPECT_EQ(raisedShadow()[0], (BoxShadow{QColor::fromRgba(0x33000000), QPointF(0, 2), 4, -1}));

    // An explicit empty ShadowList means no shadow, while the unset value used for the card above
    // means the default one.
    CardView flat({.margin = Spacing::all(10), .padding = {}, .height = 100, .radius = 8, .width = 200, .shadow = ShadowList{},
                   .child = nullptr, .color = AppColors::white(), .clip = true, .borderRadius = {}});
    EXPECT_TRUE(flat.shadows().isEmpty());
    EXPECT_EQ(flat.boxRect().size(), QSize(200, 100));
    // The margin of 10 on each side is added outside the box: 200 + 20 by 100 + 20.
    EXPECT_EQ(flat.size(), QSize(220, 120));

    ImageIconButtonc plain({.width = 120, .text = "Print", .imagePath = "assets/icons/notification.png", .shadow = ShadowList{},
                            .color = {}, .textColor = {}, .iconColor = {}, .onClick = {}});
    EXPECT_TRUE(plain.shadows().isEmpty());
    EXPECT_EQ(plain.height(), 40);

    SpinnerCardView spinner({.padding = {}, .width = 100, .child = nullptr});
    EXPECT_EQ(spinner.margin(), (Spacing{0, 0, 0, 10}));
    EXPECT_EQ(spinner.radii(), CornerRadii::all(5));

    CardViewTransparent glow({.shadowColor = {}, .glowColor = {}, .radius = 5, .blurRadius = 8, .child = nullptr});
    // With both colours left empty the card still has two shadows, so the defaults fill in for
    // each.
    ASSERT_EQ(glow.shadows().size(), 2);
    EXPECT_EQ(glow.shadows()[0].color, QColor::fromRgba(0xB14B4A4A));
    EXPECT_EQ(glow.shadows()[1].spread, 1);
}

TEST_F(ViewsTest, SecondaryColoredButtonShowsAtMostMaxLineLines) {
    Slot slot;
    const QString longText = "Close the day and print the report for every terminal of this branch now";
    auto* button = slot.put(new SecondaryColoredButton({.height = 60, .radius = 8, .fontSize = 14, .text = longText,
                                                        .maxLine = 2, .padding = Spacing::h(5), .margin = {},
                                                        .color = AppColors::dangerRed(), .textColor = {}, .onClick = {}}));
    // Narrowing the button after it was laid out forces the label to wrap again; the event loop
    // must run before the line count is read.
    button->setFixedWidth(160);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->label()->shownLines(), 2);
    // Two lines alone could mean that the text fits; this proves that some of it was left out.
    EXPECT_TRUE(button->label()->isCut());
    EXPECT_EQ(button->label()->color(), AppColors::white());
}

} // namespace

// A checkbox shows where to tick on either theme's page: the empty box's
// outline stands out from the page around it (the toolkit's own box was
// dark on the dark page), and a ticked box is the theme's blue with a white
// tick, in both reading directions.
TEST_F(ViewsTest, ACheckboxIsSeenEmptyAndTickedOnBothThemes) {
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        for (const char* locale : {"ar_SA", "en_EN"}) {
            // Names the theme and locale in a failure, as the same checks run four times.
            SCOPED_TRACE(std::string(mode == ThemeMode::Dark ? "dark " : "light ") + locale);
            AppTheme::instance().setMode(mode);
            useLanguage(QString::fromLatin1(locale));
            const ThemeData& theme = AppTheme::instance().current();
            QWidget page;
            page.setAutoFillBackground(true);
            QPalette palette = page.palette();
            palette.setColor(QPalette::Window, theme.scaffoldBackground);
            page.setPalette(palette);
            auto* row = new QHBoxLayout(&page);
            auto* empty = new ThemeCheckBox(&page);
            auto* ticked = new ThemeCheckBox(QStringLiteral("Grills"), &page);
            ticked->setChecked(true);
            row->addWidget(empty);
            row->addWidget(ticked);
            page.resize(300, 60);
            settle(&page);
            // Widget coordinates are used below as pixel positions in this image, which holds at a
            // device pixel ratio of 1.
            const QImage shot = page.grab().toImage();
            // Asks the style where it draws the indicator, then moves that rectangle from the
            // check box's coordinates to the page's. initFrom copies the layout direction, so the
            // rectangle is mirrored in Arabic.
            const auto boxOf = [&](ThemeCheckBox* box) {
                QStyleOptionButton option;
                option.initFrom(box);
                const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
                return r.translated(box->mapTo(&page, QPoint()));
            };
            // The darkest or lightest pixel of the empty box against the page.
            const QRect emptyBox = boxOf(empty);
            // The difference is absolute, so a light outline on a dark page counts like a dark one
            // on a light page. A page of lightness 30 with an outline pixel of 160 gives 130 and
            // passes.
            int contrast = 0;
            // right() and bottom() of a QRect are the last pixel inside it, hence the inclusive
            // bounds.
            for (int x = emptyBox.left(); x <= emptyBox.right(); ++x)
                for (int y = emptyBox.top(); y <= emptyBox.bottom(); ++y)
                    contrast = std::max(contrast, std::abs(shot.pixelColor(x, y).lightness() -
                                                           theme.scaffoldBackground.lightness()));
            EXPECT_GE(contrast, 120);
            const QRect tickedBox = boxOf(ticked);
            bool blue = false;
            bool white = false;
            for (int x = tickedBox.left(); x <= tickedBox.right(); ++x)
                for (int y = tickedBox.top(); y <= tickedBox.bottom(); ++y) {
                    const QColor c = shot.pixelColor(x, y);
                    // The blue must match the theme colour exactly, which a flat filled area
                    // gives; the white has a tolerance, as the edges of a thin tick are blended.
                    blue = blue || c == theme.textSelection;
                    white = white || (c.red() > 230 && c.green() > 230 && c.blue() > 230);
                }
            EXPECT_TRUE(blue && white) << "blue " << blue << ", tick " << white;
            // The label stands on the reading side of the box.
            EXPECT_EQ(tickedBox.center().x() > ticked->mapTo(&page, ticked->rect().center()).x(),
                      std::string(locale) == "ar_SA");
        }
    }
}
