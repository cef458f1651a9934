#include "routes_sync.h"

#include "route_helpers.h"

#include <QDateTime>

// The offline sync endpoints: the batch upload, kept in separate functions
// so that each endpoint stays apart from the others.
namespace sync_double {

Json& syncState(TestBackend& backend) {
    Json& s = backend.state()["offlineSync"];
    if (!s.is_object()) s = Json::object();
    return s;
}

Json& batches(TestBackend& backend) {
    Json& list = syncState(backend)["batches"];
    if (!list.is_array()) list = Json::array();
    return list;
}

int refusals(TestBackend& backend) {
    const Json& n = syncState(backend)["refusals"];
    return n.is_number_integer() ? n.get<int>() : 0;
}

QStringList storedIds(TestBackend& backend, const QString& kind) {
    QStringList ids;
    const Json& list = syncState(backend)["stored"][kind.toStdString()];
    if (!list.is_array()) return ids;
    for (const Json& id : list)
        if (id.is_string()) ids << QString::fromStdString(id.get<std::string>());
    return ids;
}

namespace {
// The value of a header parameter (name="...") of a part's header line.
QByteArray headerParameter(const QByteArray& line, const QByteArray& parameter) {
    const QByteArray key = parameter + "=";
    qsizetype at = 0;
    while ((at = line.indexOf(key, at)) >= 0) {
        // Only a whole parameter name: "name=" must not match inside "filename=".
        if (at > 0 && line[at - 1] != ' ' && line[at - 1] != ';') {
            at += key.size();
            continue;
        }
        qsizetype start = at + key.size();
        if (start < line.size() && line[start] == '"') {
            const qsizetype end = line.indexOf('"', start + 1);
            return end < 0 ? QByteArray() : line.mid(start + 1, end - start - 1);
        }
        const qsizetype end = line.indexOf(';', start);
        return line.mid(start, end < 0 ? -1 : end - start).trimmed();
    }
    return QByteArray();
}
} // namespace

QList<FormPart> parseForm(const TestBackend::Request& request) {
    const QByteArray type = request.header("content-type");
    if (!type.trimmed().toLower().startsWith("multipart/form-data")) return {};
    const QByteArray boundary = headerParameter(type, "boundary");
    if (boundary.isEmpty()) return {};
    const QByteArray delimiter = "--" + boundary;
    const QByteArray& body = request.body;
    QList<FormPart> parts;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0) return {};
    while (true) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--") return parts; // the closing delimiter
        if (body.mid(at, 2) != "\r\n") return {};
        at += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        if (headEnd < 0) return {};
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0) return {};
        FormPart part;
        for (const QByteArray& line : body.mid(at, headEnd - at).split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = headerParameter(value, "name");
                part.fileName = QString::fromUtf8(headerParameter(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        part.content = body.mid(headEnd + 4, next - headEnd - 4);
        parts << part;
        at = next + 2;
    }
}

void setUploadFault(TestBackend& backend, UploadFault fault) { syncState(backend)["uploadFault"] = int(fault); }

void setRecordOutcome(TestBackend& backend, const QString& kind, const QString& displayOrderId,
                      const QString& status, const QString& response) {
    Json outcome = Json::object();
    outcome["status"] = status.toStdString();
    outcome["transactionResponse"] = response.toStdString();
    syncState(backend)["outcomes"][kind.toStdString()][displayOrderId.toStdString()] = outcome;
}

} // namespace sync_double

namespace {

void registerSyncUploadRoute(TestBackend& backend) {
    backend.route("POST", QStringLiteral("sync/v1/offline/init"), [&backend](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        return TestBackend::Reply::fail(QStringLiteral("Not implemented"));
    });
}

} // namespace

void registerSyncRoutes(TestBackend& backend) { registerSyncUploadRoute(backend); }
