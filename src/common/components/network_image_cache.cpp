/*
 * Fetches pictures over http and https and decodes them, through one network manager and one disk
 * cache. load answers from memory_ first and otherwise runs fetch with the disk cache on;
 * loadDirect runs the same fetch with the cache off and leaves memory_ alone. A refused address, a
 * failed transfer and undecodable data all end as a null image, so callers have one thing to test.
 */
#include "common/components/network_image_cache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <qcoronetworkreply.h>

namespace {
// The post routine is a plain function and can capture nothing, so it reaches the cache through
// this static. The QPointer turns null once the cache is deleted, which makes a later delete do
// nothing.
QPointer<NetworkImageCache>& imageCacheSlot() {
    static QPointer<NetworkImageCache> cache;
    return cache;
}
} // namespace

NetworkImageCache& NetworkImageCache::instance() {
    // Owned by the application, and deleted as the application begins to
    // end: the network thread of its manager must stop while the
    // application is still whole, not run on while the process ends.
    QPointer<NetworkImageCache>& cache = imageCacheSlot();
    if (!cache) {
        cache = new NetworkImageCache(QCoreApplication::instance());
        qAddPostRoutine([] { delete imageCacheSlot().data(); });
    }
    return *cache;
}

NetworkImageCache::NetworkImageCache(QObject* parent) : QObject(parent) {
    manager_ = new QNetworkAccessManager(this);
    disk_ = new QNetworkDiskCache(this);
    disk_->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images"));
    disk_->setMaximumCacheSize(200LL * 1024 * 1024);
    manager_->setCache(disk_);
}

void NetworkImageCache::setCacheDirectory(const QString& dir) {
    disk_->setCacheDirectory(dir);
    // Pictures from the former folder must not go on being served from memory.
    memory_.clear();
}

QString NetworkImageCache::cacheDirectory() const { return disk_->cacheDirectory(); }

QCoro::Task<QImage> NetworkImageCache::load(QUrl url) {
    if (auto it = memory_.constFind(url); it != memory_.constEnd()) co_return it.value();
    QImage image = co_await fetch(url, true);
    // Only a decoded picture is kept, so a failed address is tried again at the next load.
    if (!image.isNull()) memory_.insert(url, image);
    co_return image;
}

QCoro::Task<QImage> NetworkImageCache::loadDirect(QUrl url, bool upright) {
    co_return co_await fetch(url, false, upright);
}

QCoro::Task<QImage> NetworkImageCache::fetch(QUrl url, bool useCache, bool upright) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) co_return QImage();
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    if (useCache) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    } else {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    QNetworkReply* reply = manager_->get(request);
    // Refuse what is larger than a picture should be, before it is all read.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // abort ends the reply with an error, so the check after the wait returns a null image.
        // Exactly 16 MiB, 16777216 bytes, still passes; one byte more does not.
        if (received > kMaxBytes) reply->abort();
    });
    auto finished = qCoro(reply).waitForFinished();
    co_await finished;
    // Deletion waits for the event loop and nothing below suspends, so reply stays valid to the
    // end.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) co_return QImage();
    if (!reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool()) ++fetches_;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without a status code reads as 0 and is let through.
    if (status != 0 && (status < 200 || status >= 300)) co_return QImage();
    QByteArray data = reply->readAll();
    if (data.size() > kMaxBytes) co_return QImage();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(256); // megabytes of decoded pixels at most
    if (upright) reader.setAutoTransform(true);
    co_return reader.read();
}
