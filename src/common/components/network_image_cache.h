#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <qcorotask.h>

class QNetworkAccessManager;
class QNetworkDiskCache;

// Pictures from the network through one disk cache: a picture loaded once is
// served from the cache folder afterwards, also without a network. Only http
// and https addresses are fetched; anything that is not a picture, or is too
// large, comes back as a null image.
class NetworkImageCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    static NetworkImageCache& instance();

    // The cache folder; by default under the application's cache location.
    void setCacheDirectory(const QString& dir);
    QString cacheDirectory() const;

    // Through the cache (memory, then disk, then the network).
    QCoro::Task<QImage> load(QUrl url);
    // Straight from the network, neither read from nor written to the cache;
    // upright: a picture with an orientation tag is turned as the tag says.
    QCoro::Task<QImage> loadDirect(QUrl url, bool upright = false);

    // Forgets the pictures kept in memory (the disk cache stays).
    void clearMemory() { memory_.clear(); }
    int networkFetches() const { return fetches_; }

private:
    explicit NetworkImageCache(QObject* parent);
    QCoro::Task<QImage> fetch(QUrl url, bool useCache, bool upright = false);

    QNetworkAccessManager* manager_;
    QNetworkDiskCache* disk_;
    QHash<QUrl, QImage> memory_;
    int fetches_ = 0;
};
