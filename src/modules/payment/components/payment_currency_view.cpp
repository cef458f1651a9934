/*
 * Shows a merchant's notes and coins as buttons in two grids inside one scroll area. The
 * constructor sorts the currency list into the grids and ties each button to its unrounded value;
 * a click passes through tapped() to the owner's callback or, failing that, to the terminal
 * controller. The buttons paint themselves: the grid gives them a width, their ratio gives the
 * height, and the coin works out its text layout anew at each paint from the size it then has.
 */
#include "modules/payment/components/payment_currency_view.h"

#include "modules/sales/controllers/sales_reply.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QColor kNoteBorder(0x0F, 0x7B, 0xCF);
const QColor kNoteFrame(0x81, 0xC7, 0x84);
const QColor kPlainNote(0xFF, 0xF9, 0xC4);
const QColor kCoinLight(0xDD, 0xDD, 0xD8);
const QColor kCoinDark(0x96, 0x96, 0x96);
const QColor kCoinRim(0xD0, 0xD0, 0xC3);
const QColor kCoinShadow(0x92, 0x8F, 0x8F, 0x80);
const QColor kCoinPressed(0xBA, 0xBA, 0xA0);

// A rectangle whose corners are cut inwards by quarter circles.
QPainterPath bevelledFrame(const QRectF& r, double radius) {
    QPainterPath path;
    path.moveTo(r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    // Each arc's circle is centred on the corner itself, which is what makes it bite inwards. Qt
    // counts angles anticlockwise from three o'clock, so 180 plus 90 runs from the top edge, one
    // radius before the corner, to the right edge one radius below it. The other three follow
    // clockwise round the frame, each starting where the line before it ends.
    path.arcTo(QRectF(r.right() - radius, r.top() - radius, 2 * radius, 2 * radius), 180, 90);
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - radius, r.bottom() - radius, 2 * radius, 2 * radius), 90, 90);
    path.lineTo(r.left() + radius, r.bottom());
    path.arcTo(QRectF(r.left() - radius, r.bottom() - radius, 2 * radius, 2 * radius), 0, 90);
    path.lineTo(r.left(), r.top() + radius);
    path.arcTo(QRectF(r.left() - radius, r.top() - radius, 2 * radius, 2 * radius), 270, 90);
    path.closeSubpath();
    return path;
}

QString wholeText(double value) {
    // The fraction is cut off, not rounded, so a caller that needs rounding does it first.
    return QString::number(qint64(std::trunc(value)));
}

} // namespace

int PaymentCurrencyView::coinColumns(const Options& o) {
    // The side panel is about 200 pixels wide: two coins a row, as the notes,
    // leave each disc room for its value and unit at their full size.
    if (o.isRight) return 2;
    // Three quarters of the window's width, less 40, shared out at 140 a coin: a width of 1000
    // gives 710 / 140, so 5 columns. At least 1 is returned because the constructor divides by
    // this number.
    return std::max(1, int(std::floor((o.screenWidth * 0.75 - 40) / 140)));
}

QColor PaymentCurrencyView::noteColour(const QString& currencyColor) {
    // The anchors demand the whole text, so a lone "#", which the constructor passes for an entry
    // without a colour, fails and becomes a plain note.
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // A colour text of another form is drawn as a plain note.
    if (!hex.match(currencyColor).hasMatch()) return kPlainNote;
    return QColor(currencyColor);
}

QPair<QString, QString> PaymentCurrencyView::coinFace(double value) {
    if (value >= 1) return {wholeText(value), QStringLiteral("riyal_label")};
    // Rounding to six decimals comes before the cut in wholeText: 0.29 * 100 is held as
    // 28.999999999999996 and would otherwise show as "28" instead of "29".
    return {wholeText(std::round(value * 100 * 1e6) / 1e6), QStringLiteral("halala_label")};
}

PaymentCurrencyView::PaymentCurrencyView(const QList<CurrencyListResponseModal>& currency, Options options,
                                         QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("PaymentCurrencyView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea();
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    notes_ = new QGridLayout();
    // Both grids are attached to the body's column before any button is added, so every button
    // becomes a child of the body and is deleted with it.
    coins_ = new QGridLayout();
    coins_->setHorizontalSpacing(10);
    column->addLayout(notes_);
    column->addLayout(coins_);
    column->addStretch(1);
    // The body is handed over only after its layout is set, as QScrollArea requires; the area then
    // owns it.
    area->setWidget(body);
    outer->addWidget(area);

    const bool wide = options_.screenWidth > 1500;
    // Ratios are width over height, so a larger one makes a flatter button: a note 200 wide at 2.5
    // is 80 high.
    const double noteRatio = options_.isRight ? (wide ? 2.5 : 2.2) : (wide ? 2.0 : 1.8);
    const double coinRatio = wide ? 1.3 : (options_.isRight ? 0.8 : 1.1);
    const int noteCols = noteColumns(options_);
    const int coinCols = coinColumns(options_);
    // Notes and coins are counted apart, so a list that mixes them leaves no gaps in either grid.
    int n = 0, c = 0;
    for (const CurrencyListResponseModal& entry : currency) {
        const double value = entry.noteValue.value_or(0.0);
        // Only "N" makes a note; any other type, or none, is placed among the coins.
        if (entry.currencyType.value_or(QString()) == QLatin1String("N")) {
            auto* note = new CurrencyNoteButton(value, noteColour(entry.currencyColor.value_or(QStringLiteral("#"))),
                                                noteRatio);
            connect(note, &QAbstractButton::clicked, this, [this, value] { tapped(value, true); });
            // Fills row by row in list order: with 4 columns the sixth note (n = 5) lands in row
            // 1, column 1, both counted from 0.
            notes_->addWidget(note, n / noteCols, n % noteCols);
            ++n;
        } else {
            auto* coin = new CurrencyCoinButton(value, coinRatio);
            connect(coin, &QAbstractButton::clicked, this, [this, value] { tapped(value, false); });
            coins_->addWidget(coin, c / coinCols, c % coinCols);
            ++c;
        }
    }
    // Every column takes its share even when a row is not full.
    for (int i = 0; i < noteCols; ++i) notes_->setColumnStretch(i, 1);
    for (int i = 0; i < coinCols; ++i) coins_->setColumnStretch(i, 1);
}

// The callback is chosen by kind, so an owner that sets only one of the two still sends the other
// kind to the opening balance.
void PaymentCurrencyView::tapped(double value, bool note) {
    const auto& callback = note ? options_.tapOnCurrencyNote : options_.tapOnCurrencyCoin;
    if (callback) {
        callback(value);
        return;
    }
    // With no callback and no terminal controller the tap has no effect.
    if (TerminalController* terminal = registered<TerminalController>()) sales_reply::detach(terminal->balanceUpdate(value), "the opening balance");
}

CurrencyNoteButton::CurrencyNoteButton(double value, QColor colour, double ratio, QWidget* parent)
    : QAbstractButton(parent), colour_(colour), ratio_(ratio) {
    // Only the label is rounded; the click handler keeps the value as it was given.
    setText(wholeText(std::round(value)));
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The grid decides the width, and heightForWidth derives the height from it through ratio_.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CurrencyNoteButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Five pixels of margin, and half a pixel more so that the one-pixel border falls on whole
    // pixels and stays sharp under antialiasing.
    const QRectF box = QRectF(rect()).adjusted(5.5, 5.5, -5.5, -5.5);
    p.setPen(QPen(kNoteBorder, 1));
    p.setBrush(isDown() ? colour_.darker(110) : colour_);
    p.drawRect(box);
    p.setPen(QPen(kNoteFrame, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bevelledFrame(box.adjusted(8, 8, -8, -8), 15));
    QFont f = font();
    f.setPixelSize(25);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, text());
}

CurrencyCoinButton::CurrencyCoinButton(double value, double ratio, QWidget* parent)
    : QAbstractButton(parent), ratio_(ratio) {
    const auto face = PaymentCurrencyView::coinFace(value);
    setText(face.first);
    // This is a translation key, not the text shown: face() translates it each time, so a repaint
    // follows a change of language.
    unit_ = face.second;
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CurrencyCoinButton::Face CurrencyCoinButton::face() const {
    Face f;
    // The disc is 10 pixels smaller than the shorter side: a button of 110 by 100 gets a disc of
    // 90. The floor of 10 keeps the radius used for the text positive on a tiny or not yet laid
    // out button.
    const double d = std::max(10.0, std::min(width(), height()) - 10.0);
    // Raised by 2 pixels, which leaves more room below the disc, where paintEvent draws its
    // shadow.
    f.disc = QRectF((width() - d) / 2, (height() - d) / 2 - 2, d, d);
    f.unitText = trKey(unit_);
    f.valueFont = font();
    f.unitFont = font();
    // The value over the unit, as one block inside the rim: at their full
    // sizes when the disc has room, else both made smaller together.
    const double inside = d / 2 - 2;
    QSizeF value, unit;
    // Tries sizes from 25 pixels down and stops at the first that fits. The unit keeps 12/25 of
    // the value's size but never goes below 6. If even 7 does not fit, the measures of that last
    // try are used.
    for (int px = 25; px >= 7; --px) {
        f.valueFont.setPixelSize(px);
        f.unitFont.setPixelSize(std::max(6, px * 12 / 25));
        const QFontMetricsF valueMetrics(f.valueFont), unitMetrics(f.unitFont);
        value = {valueMetrics.horizontalAdvance(text()), valueMetrics.height()};
        unit = {unitMetrics.horizontalAdvance(f.unitText), unitMetrics.height()};
        const double halfWidth = std::max(value.width(), unit.width()) / 2;
        const double halfHeight = (value.height() + unit.height()) / 2;
        // The block fits when its corners, the points farthest from the centre, lie within the
        // circle. In a disc of 90 the radius allowed is 43: half sizes of 30 and 25 give 1525,
        // under 1849, and fit.
        if (halfWidth * halfWidth + halfHeight * halfHeight <= inside * inside) break;
    }
    const QPointF centre = f.disc.center();
    const double top = centre.y() - (value.height() + unit.height()) / 2;
    f.valueBox = QRectF(centre.x() - value.width() / 2, top, value.width(), value.height());
    f.unitBox = QRectF(centre.x() - unit.width() / 2, top + value.height(), unit.width(), unit.height());
    return f;
}

void CurrencyCoinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Face f = face();
    const QRectF& disc = f.disc;
    p.setPen(Qt::NoPen);
    p.setBrush(kCoinShadow);
    // Drawn before the disc, which covers all but the edge that shows beneath it.
    p.drawEllipse(disc.translated(0, 3).adjusted(-1, -1, 1, 1));
    QLinearGradient metal(disc.topLeft(), disc.bottomRight());
    metal.setColorAt(0, kCoinLight);
    metal.setColorAt(0.5, kCoinDark);
    metal.setColorAt(1, kCoinDark);
    p.setBrush(isDown() ? QBrush(kCoinPressed) : QBrush(metal));
    p.setPen(QPen(kCoinRim, 2.5));
    p.drawEllipse(disc);
    p.setPen(Qt::white);
    p.setFont(f.valueFont);
    // The boxes are exactly as large as the measured text, so clipping is off lest a glyph
    // reaching past its measure be cut.
    p.drawText(f.valueBox, Qt::AlignCenter | Qt::TextDontClip, text());
    p.setFont(f.unitFont);
    p.drawText(f.unitBox, Qt::AlignCenter | Qt::TextDontClip, f.unitText);
}
