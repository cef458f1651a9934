#include "modules/printer/receipt/receipt_rows.h"

#include "common/components/app_fonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

QString ReceiptCell::text() const {
    QStringList parts;
    for (const ReceiptText& line : lines) parts << line.text;
    return parts.join(QLatin1Char('\n'));
}

QString ReceiptRow::text() const {
    QStringList parts;
    for (const ReceiptCell& cell : cells) parts << cell.text();
    return parts.join(QStringLiteral(" | "));
}

QStringList ReceiptStrip::texts() const {
    QStringList out;
    for (const ReceiptRow& row : rows)
        if (row.kind == ReceiptRow::Kind::Cells) out << row.text();
    return out;
}

const ReceiptText* ReceiptStrip::find(const QString& text) const {
    for (const ReceiptRow& row : rows)
        for (const ReceiptCell& cell : row.cells)
            for (const ReceiptText& line : cell.lines)
                if (line.text == text) return &line;
    return nullptr;
}

namespace {

QFont fontOf(const ReceiptStyle& style) {
    QFont font(style.arFont ? AppFonts::kArFont : AppFonts::kDefault);
    font.setPixelSize(style.size);
    font.setWeight(QFont::Weight(style.weight));
    return font;
}

QWidget* cellWidget(const ReceiptCell& cell) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const ReceiptText& line : cell.lines) {
        auto* label = new QLabel(line.text);
        label->setFont(fontOf(line.style));
        label->setAlignment((line.align ? line.align : cell.align) | Qt::AlignAbsolute | Qt::AlignTop);
        label->setWordWrap(cell.share > 0 || cell.fixedWidth > 0);
        label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
        if (line.direction != Qt::LayoutDirectionAuto) label->setLayoutDirection(line.direction);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        if (cell.share == 0 && cell.fixedWidth <= 0) label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        column->addWidget(label);
    }
    column->addStretch(1);
    if (cell.fixedWidth > 0)
        box->setFixedWidth(cell.fixedWidth);
    else if (cell.share > 0)
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    else
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return box;
}

} // namespace

ReceiptStripView::ReceiptStripView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void ReceiptStripView::setStrip(const ReceiptStrip& strip) {
    strip_ = strip;
    setObjectName(strip.view);
    setLayoutDirection(strip.direction);
    if (strip.width > 0) setFixedWidth(qRound(strip.width));
    auto* column = static_cast<QVBoxLayout*>(layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget()) delete w;
        delete item;
    }
    for (const ReceiptRow& row : strip.rows) {
        switch (row.kind) {
        case ReceiptRow::Kind::Gap: {
            auto* gap = new QWidget();
            gap->setFixedHeight(row.size);
            column->addWidget(gap);
            break;
        }
        case ReceiptRow::Kind::Rule: {
            auto* rule = new QFrame();
            rule->setFixedHeight(row.size);
            rule->setStyleSheet(QStringLiteral("background: black; border: none;"));
            column->addWidget(rule);
            break;
        }
        case ReceiptRow::Kind::Cells: {
            auto* line = new QWidget();
            auto* cells = new QHBoxLayout(line);
            cells->setContentsMargins(0, 0, 0, 0);
            cells->setSpacing(0);
            if (row.centred) cells->addStretch(1);
            for (const ReceiptCell& cell : row.cells)
                cells->addWidget(cellWidget(cell), row.centred ? 0 : qMax(cell.share, 0));
            bool shared = false;
            for (const ReceiptCell& cell : row.cells) shared = shared || cell.share > 0;
            // Cells of natural and fixed width stand from the strip's start.
            if (row.centred || !shared) cells->addStretch(1);
            column->addWidget(line);
            break;
        }
        }
    }
    column->activate();
    adjustSize();
}

QImage captureReceiptStrip(QWidget* view) {
    if (!view) return {};
    view->ensurePolished();
    if (QLayout* layout = view->layout()) layout->activate();
    const int width = view->width() > 0 ? view->width() : view->sizeHint().width();
    int height = view->sizeHint().height();
    if (view->hasHeightForWidth()) height = view->heightForWidth(width);
    if (QLayout* layout = view->layout(); layout && layout->hasHeightForWidth())
        height = qMax(height, layout->totalHeightForWidth(width));
    if (width <= 0 || height <= 0) return {};
    view->resize(width, height);
    if (QLayout* layout = view->layout()) layout->activate();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.0);
    image.fill(Qt::white);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
