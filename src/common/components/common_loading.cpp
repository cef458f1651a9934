#include "common/components/common_loading.h"

#include "utils/theme_settings/app_theme.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

ActivityIndicator::ActivityIndicator(int radius, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), radius_(radius), color_(color) {
    setFixedSize(2 * radius, 2 * radius);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_ = new QTimer(this);
    timer_->setInterval(1000 / 12);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
    timer_->start();
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void ActivityIndicator::setColorSource(std::function<QColor()> source) {
    source_ = std::move(source);
    update();
}

QColor ActivityIndicator::color() const {
    if (source_) return source_();
    if (color_) return *color_;
    return AppTheme::instance().isDark() ? QColor::fromRgba(0xFF757575) : QColor::fromRgba(0xFF999999);
}

bool ActivityIndicator::isAnimating() const { return timer_->isActive(); }

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const qreal r = radius_;
    const qreal tickW = r / 5.0, tickLen = r / 2.0;
    for (int i = 0; i < 12; ++i) {
        const int age = (step_ - i + 12) % 12;
        QColor c = color();
        c.setAlphaF(c.alphaF() * (age == 0 ? 1.0 : std::max(0.25, 1.0 - age * 0.1)));
        p.save();
        p.rotate(i * 30.0);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(-tickW / 2, -r, tickW, tickLen), tickW / 2, tickW / 2);
        p.restore();
    }
}

LodingScreen::LodingScreen(int radius, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    indicator_ = new ActivityIndicator(radius, {}, this);
    layout->addWidget(indicator_, 0, Qt::AlignCenter);
    indicator_->setColorSource([] { return AppTheme::instance().current().primaryDark; });
}
