/*
 * Talks to the Drive v3 REST interface over HttpClient: it lists files, creates folders, uploads
 * and updates files as multipart bodies, and streams downloads to disk. Every request is built
 * from the origin and the stored headers. Every call goes through send, which raises only when no
 * answer came. call and checkedObject also raise on a non-2xx status, with Drive's message when
 * the body carries one.
 */
#include "features/backup/data/driveclient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrlQuery>

#include "features/backup/data/backupexception.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// For example, status 404 with error.message "File not found" gives "Drive answered HTTP 404: File
// not found"; a body without a message gives only the status part.
QString driveError(const HttpAnswer &answer)
{
    const QJsonObject error = QJsonDocument::fromJson(answer.body).object().value(u"error"_s).toObject();
    const QString message = error.value(u"message"_s).toString();
    return u"Drive answered HTTP "_s + QString::number(answer.status) +
           (message.isEmpty() ? QString() : u": "_s + message);
}

// The status is checked before parsing; then an empty body, or one that is not a JSON object,
// raises too.
QJsonObject checkedObject(const HttpAnswer &answer)
{
    if (!answer.succeeded())
        throw BackupException(driveError(answer));
    const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
    if (!doc.isObject())
        throw BackupException(u"Drive gave an answer that is not JSON."_s);
    return doc.object();
}

} // namespace

DriveClient::DriveClient(HttpClient &network, QUrl origin, QMap<QByteArray, QByteArray> authHeaders)
    : m_network(&network), m_origin(std::move(origin)), m_headers(std::move(authHeaders))
{
}

HttpRequest DriveClient::request(const QString &path, const QList<std::pair<QString, QString>> &query) const
{
    // The path is joined to the origin's text as it stands.
    QUrl url(m_origin.toString() + path);
    if (!query.isEmpty()) {
        // Every character that could change the meaning of the query is escaped, "+" included.
        QStringList parts;
        for (const auto &[name, value] : query)
            parts << name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
        url.setQuery(parts.join(u'&'), QUrl::StrictMode);
    }
    HttpRequest r(url);
    // Each stored header is set on every request built here.
    for (auto i = m_headers.begin(); i != m_headers.end(); ++i)
        r.setRawHeader(i.key(), i.value());
    return r;
}

QCoro::Task<HttpAnswer> DriveClient::send(HttpRequest request, QByteArray verb, QByteArray body)
{
    // Drive calls have no time-out of their own.
    HttpAnswer answer = co_await httpSend(*m_network, std::move(request), std::move(verb), std::move(body),
                                          HttpDeadline::none, std::chrono::milliseconds(0));
    // Only a missing answer raises here; any HTTP status, error ones included, is returned for the
    // caller to judge.
    requireAnswer(answer);
    co_return answer;
}

QCoro::Task<QByteArray> DriveClient::call(HttpRequest request, QByteArray verb, QByteArray body)
{
    const HttpAnswer answer = co_await send(std::move(request), std::move(verb), std::move(body));
    // call is send plus the status check, for callers that need only the body.
    if (!answer.succeeded())
        throw BackupException(driveError(answer));
    co_return answer.body;
}

QCoro::Task<QList<DriveFile>> DriveClient::list(QString query, QString fields, QString orderBy)
{
    QList<std::pair<QString, QString>> items{{u"q"_s, query}, {u"fields"_s, fields}};
    if (!orderBy.isEmpty())
        items.append({u"orderBy"_s, orderBy});
    const HttpAnswer answer = co_await send(request(u"/drive/v3/files"_s, items), "GET", QByteArray());
    QList<DriveFile> files;
    // A missing or non-array files value yields an empty list.
    for (const QJsonValue v : checkedObject(answer).value(u"files"_s).toArray()) {
        const QJsonObject o = v.toObject();
        DriveFile f;
        f.id = o.value(u"id"_s).toString();
        f.name = o.value(u"name"_s).toString();
        const QDateTime modified = QDateTime::fromString(o.value(u"modifiedTime"_s).toString(), Qt::ISODateWithMs);
        if (modified.isValid())
            f.modifiedTime = modified.toUTC();
        // Drive writes sizes (int64) as text.
        bool ok = false;
        const qint64 size = o.value(u"size"_s).toVariant().toString().toLongLong(&ok);
        // A size that does not parse as an integer leaves the field at its default, as an invalid
        // modifiedTime does.
        if (ok)
            f.size = size;
        files << f;
    }
    co_return files;
}

QCoro::Task<QString> DriveClient::createMetadataOnly(QString name, QString mimeType)
{
    HttpRequest r = request(u"/drive/v3/files"_s, {{u"fields"_s, u"id"_s}});
    r.setRawHeader("Content-Type", "application/json; charset=UTF-8");
    const QByteArray metadata =
        QJsonDocument(QJsonObject{{u"name"_s, name}, {u"mimeType"_s, mimeType}}).toJson(QJsonDocument::Compact);
    const HttpAnswer answer = co_await send(std::move(r), "POST", metadata);
    // An empty id raises here, whereas create returns whatever id came back.
    const QString id = checkedObject(answer).value(u"id"_s).toString();
    if (id.isEmpty())
        throw BackupException(u"Drive did not give the new folder an id."_s);
    co_return id;
}

// Lays out a multipart/related body: the JSON metadata part, then the content part under its MIME
// type, then the closing boundary. The 256 extra bytes reserved cover the boundary lines and the
// part headers.
QByteArray DriveClient::multipart(const QByteArray &boundary, const QByteArray &metadata, const QByteArray &content,
                                  const QString &mimeType)
{
    QByteArray body;
    body.reserve(content.size() + metadata.size() + 256);
    body += "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" + metadata + "\r\n";
    body += "--" + boundary + "\r\nContent-Type: " + mimeType.toLatin1() + "\r\n\r\n";
    body += content;
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

QCoro::Task<QString> DriveClient::create(QString name, QString parentId, QByteArray content, QString mimeType)
{
    // The boundary is a random 64-bit number in base 36, so the chance of it also appearing inside
    // the content stays small.
    const QByteArray boundary = "zembira-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    HttpRequest r =
        request(u"/upload/drive/v3/files"_s, {{u"uploadType"_s, u"multipart"_s}, {u"fields"_s, u"id"_s}});
    r.setRawHeader("Content-Type", "multipart/related; boundary=" + boundary);
    const QByteArray metadata = QJsonDocument(QJsonObject{{u"name"_s, name}, {u"parents"_s, QJsonArray{parentId}}})
                                    .toJson(QJsonDocument::Compact);
    const HttpAnswer answer = co_await send(std::move(r), "POST", multipart(boundary, metadata, content, mimeType));
    co_return checkedObject(answer).value(u"id"_s).toString();
}

QCoro::Task<> DriveClient::update(QString id, QString name, QByteArray content, QString mimeType)
{
    const QByteArray boundary = "zembira-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    // The id is percent-encoded as one path segment; the PATCH sends a new name and new content
    // together.
    HttpRequest r = request(u"/upload/drive/v3/files/"_s + QString::fromLatin1(QUrl::toPercentEncoding(id)),
                                {{u"uploadType"_s, u"multipart"_s}, {u"fields"_s, u"id"_s}});
    r.setRawHeader("Content-Type", "multipart/related; boundary=" + boundary);
    const QByteArray metadata = QJsonDocument(QJsonObject{{u"name"_s, name}}).toJson(QJsonDocument::Compact);
    // This goes through call, so a non-2xx status raises; the answer's body is not used.
    co_await call(std::move(r), "PATCH", multipart(boundary, metadata, content, mimeType));
}

QCoro::Task<> DriveClient::download(QString id, QString targetPath)
{
    QFile out(targetPath);
    // The file is truncated before the request is sent, so a failing download leaves behind
    // whatever was written so far.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw BackupException(u"Could not write "_s + targetPath + u": "_s + out.errorString());
    bool writeFailed = false;
    // Streamed to the file as it arrives.
    const HttpBodySink toFile = [&out, &writeFailed](const QByteArray &piece) {
        // A short write is only recorded inside the sink; it is raised after the exchange ends.
        if (out.write(piece) != piece.size())
            writeFailed = true;
    };
    const HttpRequest r =
        request(u"/drive/v3/files/"_s + QString::fromLatin1(QUrl::toPercentEncoding(id)), {{u"alt"_s, u"media"_s}});
    const HttpAnswer answer =
        co_await httpSend(*m_network, r, "GET", QByteArray(), HttpDeadline::none, std::chrono::milliseconds(0), toFile);
    // Cancellation is checked first, so it raises its own sentence rather than the network's.
    if (answer.cancelled)
        throw BackupException(u"The download was cancelled."_s);
    requireAnswer(answer);
    // The status is checked here because the body went to the file, so Drive's error message
    // cannot be read from it.
    if (answer.status < 200 || answer.status > 299)
        throw BackupException(u"Drive answered HTTP "_s + QString::number(answer.status));
    // A failed flush is reported like a failed write, with the file's error text.
    if (writeFailed || !out.flush())
        throw BackupException(u"Could not write "_s + targetPath + u": "_s + out.errorString());
}
