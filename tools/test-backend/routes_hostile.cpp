#include "test_backend.h"

// Replies and socket messages that a till must survive: far too large, far
// too slow, nested far too deep. Each reply is the backend's envelope.
//   hostile/large?bytes=N&framing=length|chunked|close  a body of about N bytes
//   hostile/trickle?bytes=N&ms=M                        N bytes, one every M ms
//   hostile/deep?levels=N                               "data" nested N levels deep
//   hostile/socket?kind=deep|oversize&levels=N&bytes=N  pushes such a message to every socket

namespace {
using Json = TestBackend::Json;
using Reply = TestBackend::Reply;

qint64 number(const TestBackend::Request& request, const char* name, qint64 fallback) {
    bool ok = false;
    const qint64 n = request.query.queryItemValue(QString::fromLatin1(name)).toLongLong(&ok);
    return ok && n >= 0 ? n : fallback;
}

// The envelope with a text in "data" that makes the body about bytes long.
QByteArray envelopeOf(qint64 bytes) {
    const QByteArray head = R"({"responseCode":1,"data":")";
    const QByteArray tail = R"(","message":"Success"})";
    const qint64 fill = std::max<qint64>(0, bytes - head.size() - tail.size());
    return head + QByteArray(fill, 'x') + tail;
}

QByteArray deepEnvelope(int levels) {
    return R"({"responseCode":1,"data":)" + deeplyNestedJson(levels) + R"(,"message":"Success"})";
}
} // namespace

void registerHostileRoutes(TestBackend& backend) {
    backend.route("*", QStringLiteral("hostile/large"), [](const TestBackend::Request& request) {
        Reply r;
        r.body = envelopeOf(number(request, "bytes", 1024 * 1024));
        const QString framing = request.query.queryItemValue(QStringLiteral("framing"));
        if (framing == QLatin1String("chunked")) r.framing = Reply::Framing::Chunked;
        if (framing == QLatin1String("close")) r.framing = Reply::Framing::Close;
        return r;
    });
    backend.route("*", QStringLiteral("hostile/trickle"), [](const TestBackend::Request& request) {
        Reply r;
        r.body = envelopeOf(number(request, "bytes", 100));
        r.trickleMs = int(number(request, "ms", 100));
        return r;
    });
    backend.route("*", QStringLiteral("hostile/deep"), [](const TestBackend::Request& request) {
        Reply r;
        r.body = deepEnvelope(int(number(request, "levels", 100000)));
        return r;
    });
    backend.route("*", QStringLiteral("hostile/socket"), [&backend](const TestBackend::Request& request) {
        const bool oversize = request.query.queryItemValue(QStringLiteral("kind")) == QLatin1String("oversize");
        const QByteArray text = oversize ? envelopeOf(number(request, "bytes", 2 * 1024 * 1024))
                                         : R"({"msgFor":"ORDER-INIT","order":)" +
                                               deeplyNestedJson(int(number(request, "levels", 100000))) + "}";
        Json data = Json::object();
        data["reached"] = backend.push(QString::fromUtf8(text));
        return Reply::ok(data);
    });
}
