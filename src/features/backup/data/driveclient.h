#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/platform/http.h"

struct DriveFile
{
    QString id;
    QString name;
    std::optional<QDateTime> modifiedTime; // UTC, as Drive reports it
    std::optional<qint64> size;
};

// The few calls of the Google Drive v3 REST interface the backup uses, sent with the signed-in
// account's authorisation headers. A failing call raises BackupException with Drive's message.
class DriveClient
{
public:
    DriveClient(HttpClient &network, QUrl origin, QMap<QByteArray, QByteArray> authHeaders);

    QCoro::Task<QList<DriveFile>> list(QString query, QString fields, QString orderBy = {});
    // A file without content (e.g. a folder) in the Drive root; answers its id.
    QCoro::Task<QString> createMetadataOnly(QString name, QString mimeType);
    // A new file with content; answers its id.
    QCoro::Task<QString> create(QString name, QString parentId, QByteArray content, QString mimeType);
    // Replaces the content of an existing file, sending its name as metadata.
    QCoro::Task<> update(QString id, QString name, QByteArray content, QString mimeType);
    // Streams the file's content into `targetPath`.
    QCoro::Task<> download(QString id, QString targetPath);

private:
    HttpRequest request(const QString &path, const QList<std::pair<QString, QString>> &query = {}) const;
    // The answer of any status; raises when none came.
    QCoro::Task<HttpAnswer> send(HttpRequest request, QByteArray verb, QByteArray body);
    QCoro::Task<QByteArray> call(HttpRequest request, QByteArray verb, QByteArray body);
    static QByteArray multipart(const QByteArray &boundary, const QByteArray &metadata, const QByteArray &content,
                                const QString &mimeType);

    HttpClient *m_network;
    QUrl m_origin;
    QMap<QByteArray, QByteArray> m_headers;
};
