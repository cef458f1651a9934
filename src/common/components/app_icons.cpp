#include "common/components/app_icons.h"

#include <QCache>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <functional>

// The resource lives in the static library; name it so the linker keeps it.
static void initViewResources() { Q_INIT_RESOURCE(views); }

namespace {
void ensureResources() {
    static const bool done = [] {
        initViewResources();
        return true;
    }();
    Q_UNUSED(done);
}

qreal ratio() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? app->devicePixelRatio() : 1.0;
}

// Drawn icons and scaled pictures by what they were made from: a screen's
// icons were each read from their vector file and drawn again whenever the
// screen was built, the first payment screen's dozens among them. Bounded
// in KiB; the least recently used go first.
// Emptied as the application ends: a picture must not outlive the
// application's window system, which a cache kept until the program's
// statics are torn down would make it do.
void emptyDrawnPictures();

QCache<QString, QPixmap>& drawnPictures() {
    static QCache<QString, QPixmap> cache(8 * 1024);
    static const bool emptiedAtEnd = [] {
        qAddPostRoutine(emptyDrawnPictures);
        return true;
    }();
    (void)emptiedAtEnd;
    return cache;
}

void emptyDrawnPictures() { drawnPictures().clear(); }

int pictureCostKiB(const QPixmap& pm) {
    return std::max(1, int(qint64(pm.width()) * pm.height() * 4 / 1024));
}

QPixmap keptPicture(const QString& key, const std::function<QPixmap()>& make) {
    QCache<QString, QPixmap>& cache = drawnPictures();
    if (const QPixmap* hit = cache.object(key)) return *hit;
    QPixmap made = make();
    if (!made.isNull()) cache.insert(key, new QPixmap(made), pictureCostKiB(made));
    return made;
}

QPixmap tint(QPixmap pm, const QColor& color) {
    if (!color.isValid()) return pm;
    QPainter p(&pm);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), color);
    return pm;
}
} // namespace

namespace AppIcons {
QString assetPath(const QString& assetName) {
    ensureResources();
    QString path = assetName;
    if (path.startsWith(QLatin1String("assets/"))) path = path.mid(7);
    return QStringLiteral(":/") + path;
}

QPixmap icon(const QString& name, int size, const QColor& color) {
    ensureResources();
    if (size <= 0) return {};
    const qreal dpr = ratio();
    const QString key = QStringLiteral("icon|%1|%2|%3|%4")
                            .arg(name)
                            .arg(size)
                            .arg(color.isValid() ? QString::number(color.rgba64(), 16) : QStringLiteral("-"))
                            .arg(dpr);
    return keptPicture(key, [&]() -> QPixmap {
        const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
        if (!QFile::exists(path)) return {};
        QSvgRenderer renderer(path);
        QPixmap pm(QSize(size, size) * dpr);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            renderer.render(&p);
        }
        pm = tint(pm, color);
        pm.setDevicePixelRatio(dpr);
        return pm;
    });
}

bool pointsAlongTheLine(const QString& name) {
    static const QStringList pointing{kArrowBack, QStringLiteral("arrow_forward"), QStringLiteral("chevron_left"),
                                      QStringLiteral("chevron_right"), QStringLiteral("backspace"),
                                      QStringLiteral("logout")};
    return pointing.contains(name);
}

QPixmap icon(const QString& name, int size, const QColor& color, Qt::LayoutDirection direction) {
    QPixmap pm = icon(name, size, color);
    if (pm.isNull() || direction != Qt::RightToLeft || !pointsAlongTheLine(name)) return pm;
    const qreal dpr = pm.devicePixelRatio();
    QPixmap mirrored = QPixmap::fromImage(pm.toImage().mirrored(true, false));
    mirrored.setDevicePixelRatio(dpr);
    return mirrored;
}

QPixmap asset(const QString& assetName, const QSize& size, const QColor& tintColor) {
    if (size.isEmpty()) return {};
    const qreal dpr = ratio();
    const QString key = QStringLiteral("asset|%1|%2x%3|%4|%5")
                            .arg(assetName)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(tintColor.isValid() ? QString::number(tintColor.rgba64(), 16) : QStringLiteral("-"))
                            .arg(dpr);
    return keptPicture(key, [&]() -> QPixmap {
        QPixmap source(assetPath(assetName));
        if (source.isNull()) return {};
        QPixmap pm = source.scaled(size * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pm = tint(pm, tintColor);
        pm.setDevicePixelRatio(dpr);
        return pm;
    });
}
} // namespace AppIcons

IconView::IconView(const QString& name, int size, const QColor& color, QWidget* parent)
    : QLabel(parent), name_(name), size_(size), color_(color) {
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    render();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::render() {
    mirrored_ = layoutDirection() == Qt::RightToLeft && AppIcons::pointsAlongTheLine(name_);
    setPixmap(AppIcons::icon(name_, size_, color_, layoutDirection()));
}

void IconView::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A glyph that points follows the direction it is placed in.
    if (event->type() == QEvent::LayoutDirectionChange && AppIcons::pointsAlongTheLine(name_)) render();
}
