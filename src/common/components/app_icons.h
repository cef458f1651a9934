#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>

// The glyphs the common views draw, each a picture of the application's own
// under ":/icons/<name>.svg".
namespace AppIcons {
inline const QString kSearch = QStringLiteral("search");
inline const QString kCheckCircle = QStringLiteral("check_circle");
inline const QString kWarningRounded = QStringLiteral("warning_rounded");
inline const QString kCloseRounded = QStringLiteral("close_rounded");
inline const QString kNoInternet = QStringLiteral("wifi_no_internet");
inline const QString kTimerOutlined = QStringLiteral("timer_outlined");
inline const QString kArrowDropDown = QStringLiteral("arrow_drop_down");
inline const QString kArrowBack = QStringLiteral("arrow_back");

// Picture assets named by their path in the application.
inline const QString kNotificationAsset = QStringLiteral("assets/icons/notification.png");
inline const QString kCloseAsset = QStringLiteral("assets/icons/close.png");
inline const QString kTablePictureAsset = QStringLiteral("assets/icons/table_picture.svg");
inline const QString kLogoBlueAsset = QStringLiteral("assets/images/3.0x/qorvel logo-blue.png");

// The resource path of an asset name ("assets/icons/close.png" -> ":/icons/close.png").
QString assetPath(const QString& assetName);
// A glyph at size by size, in color; an empty picture when there is no such glyph.
QPixmap icon(const QString& name, int size, const QColor& color);
// Glyphs that point along the line (back arrows, chevrons): they are drawn
// for left to right and mirrored in a right-to-left layout.
bool pointsAlongTheLine(const QString& name);
// The glyph as a layout of that direction shows it.
QPixmap icon(const QString& name, int size, const QColor& color, Qt::LayoutDirection direction);
// An asset picture scaled to size (keeping its aspect inside it), tinted with
// color when one is given.
QPixmap asset(const QString& assetName, const QSize& size, const QColor& tint = QColor());
} // namespace AppIcons

// A glyph of a fixed size and colour; one that points along the line follows
// the widget's layout direction.
class IconView : public QLabel {
    Q_OBJECT
public:
    IconView(const QString& name, int size, const QColor& color, QWidget* parent = nullptr);
    QString iconName() const { return name_; }
    int iconSize() const { return size_; }
    QColor iconColor() const { return color_; }
    // True while the glyph is drawn mirrored.
    bool isMirrored() const { return mirrored_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    bool mirrored_ = false;
    QString name_;
    int size_;
    QColor color_;
};
