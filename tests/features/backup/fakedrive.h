/*
 * Runs an in-memory Google Drive on a FakeHttpServer for the backup tests. The constructor starts
 * the server, points ZEMBIRA_GOOGLE_ORIGIN at it and routes each Drive call through a bearer-token
 * check before a handler reads or changes files. signInAs makes the fake sign-in plug-in hand out
 * the current token, so the app's requests pass that check. Tests may change token, add or edit
 * files, and read queries and contentType to see what the app sent. Ids and modification times
 * come from one counter, so each run produces the same values.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

#include "core/platform/channels.h"
#include "envvarguard.h"
#include "fakehttpserver.h"
#include "testenv.h"

// The subset of Google Drive v3 the backup uses, in memory: listing with the two queries it sends
// (folder by name and type, file by name and parent), ordering by modification time, folder
// creation, multipart create and update, and media download. Every call needs the access token.
class FakeDrive
{
public:
    // One stored item, folder or backup file; folders made through the API get no parent and no
    // content.
    struct File
    {
        QString id;
        QString name;
        QString mimeType;
        QString parent;
        QByteArray content;
        QString modifiedTime; // RFC 3339, empty: Drive gives none
        // When false the listing leaves out size.
        bool hasSize = true;
    };

    FakeDrive()
    {
        server.start();
        m_origin = std::make_unique<EnvVarGuard>("ZEMBIRA_GOOGLE_ORIGIN", server.baseUrl().toString().toUtf8());
        // Compares against token at request time, so after a test changes token or the getTokens
        // answer the next call gets 401 Invalid Credentials without reaching the handler.
        const auto authorised = [this](Handler h) {
            return [this, h](const FakeHttpRequest &r) {
                if (r.header("authorization") != "Bearer " + token)
                    return FakeHttpResponse::json(R"({"error":{"code":401,"message":"Invalid Credentials"}})", 401);
                return h(r);
            };
        };
        server.route("GET", "/drive/v3/files", authorised([this](const FakeHttpRequest &r) { return list(r); }));
        server.route("GET", "/drive/v3/files/*", authorised([this](const FakeHttpRequest &r) {
                         // "/drive/v3/files/f2" splits on '/' into "", "drive", "v3", "files",
                         // "f2", so section 4 is the id; only alt=media downloads are served, any
                         // other GET of one file is 404.
                         const File *f = find(r.path.section('/', 4));
                         if (!f || r.query.queryItemValue("alt") != "media")
                             return FakeHttpResponse::json(R"({"error":{"message":"File not found"}})", 404);
                         return FakeHttpResponse::text(f->content);
                     }));
        server.route("POST", "/drive/v3/files", authorised([this](const FakeHttpRequest &r) {
                         const QJsonObject m = QJsonDocument::fromJson(r.body).object();
                         // Folder creation: name and mimeType come from the JSON body; parent and
                         // content stay empty.
                         return created(add({nextId(), m["name"].toString(), m["mimeType"].toString(), {}, {}, now()}));
                     }));
        server.route("POST", "/upload/drive/v3/files", authorised([this](const FakeHttpRequest &r) {
                         const auto [meta, content] = parts(r);
                         // The stored mimeType is the media part's content type that parts() has
                         // just recorded, and the parent is the first entry of the metadata's
                         // parents.
                         File f{nextId(),    meta["name"].toString(),
                                contentType, meta["parents"].toArray()[0].toString(),
                                content,     now()};
                         return created(add(f));
                     }));
        server.route("PATCH", "/upload/drive/v3/files/*", authorised([this](const FakeHttpRequest &r) {
                         // "/upload/drive/v3/files/f2" has one more segment, so the id is section
                         // 5; id, parent and mimeType are kept while name, content and modified
                         // time are replaced.
                         File *f = find(r.path.section('/', 5));
                         if (!f)
                             return FakeHttpResponse::json(R"({"error":{"message":"File not found"}})", 404);
                         const auto [meta, content] = parts(r);
                         f->name = meta["name"].toString();
                         f->content = content;
                         f->modifiedTime = now();
                         return created(*f);
                     }));
    }

    // Answers the fake sign-in plug-in: signed in silently with the given account (or not).
    void signInAs(FakePlugins &plugins, std::optional<QString> email)
    {
        // No email makes the silent sign-in throw sign_in_required, as for an account that never
        // signed in.
        plugins.answer(Channels::googleSignIn, QStringLiteral("signInSilently"), [email](const QVariant &) -> QVariant {
            if (!email)
                throw PlatformException(QStringLiteral("sign_in_required"), QStringLiteral("Sign in"));
            return QVariantMap{{"id", "g-1"}, {"email", *email}};
        });
        // Reads token on each call, so later changes to it reach the app.
        plugins.answer(Channels::googleSignIn, QStringLiteral("getTokens"), [this](const QVariant &) -> QVariant {
            return QVariantMap{{"accessToken", token}};
        });
    }

    // The returned reference points into files and may be invalidated by the next push_back.
    File &add(File f)
    {
        files.push_back(std::move(f));
        return files.back();
    }
    // First file with that id, or nullptr; the pointer points into files, so it is valid only
    // until files grows.
    File *find(const QString &id)
    {
        auto it = std::find_if(files.begin(), files.end(), [&](const File &f) { return f.id == id; });
        return it == files.end() ? nullptr : &*it;
    }
    // Every file of that name whatever its type or parent, e.g. to count folders after overlapping
    // calls.
    std::vector<const File *> named(const QString &name) const
    {
        std::vector<const File *> out;
        for (const File &f : files)
            if (f.name == name)
                out.push_back(&f);
        return out;
    }

    FakeHttpServer server;
    std::vector<File> files;
    QStringList queries; // every q, orderBy and fields sent to the listing
    QString token = QStringLiteral("access-1");
    // Content type of the media part of the latest create or update, set by parts().
    QString contentType;

private:
    using Handler = std::function<FakeHttpResponse(const FakeHttpRequest &)>;

    // Ids f1, f2, … from the shared counter.
    QString nextId() { return QStringLiteral("f%1").arg(++m_ids); }
    // Seconds are 10 plus the ids handed out: after f2 the time is 17:45:12.000Z, and an update,
    // which takes no id, repeats the latest creation's time.
    QString now() { return QStringLiteral("2025-01-31T17:45:%1.000Z").arg(10 + m_ids, 2, 10, QLatin1Char('0')); }

    static FakeHttpResponse created(const File &f)
    {
        // Create and update both answer with the id only.
        return FakeHttpResponse::json(QJsonDocument(QJsonObject{{"id", f.id}}).toJson());
    }

    // The metadata and media parts of a multipart/related upload.
    std::pair<QJsonObject, QByteArray> parts(const FakeHttpRequest &r)
    {
        // The boundary from the content-type header, prefixed with "--" as it appears in the body.
        static const QRegularExpression boundaryRe(QStringLiteral("boundary=(.+)$"));
        const QByteArray boundary =
            "--" + boundaryRe.match(QString::fromLatin1(r.header("content-type"))).captured(1).toLatin1();
        // The metadata JSON starts after the first blank line, the end of the first part's
        // headers, and stops at the next CRLF plus boundary.
        const qsizetype metaStart = r.body.indexOf("\r\n\r\n") + 4;
        const qsizetype metaEnd = r.body.indexOf(QByteArray("\r\n" + boundary), metaStart);
        const QJsonObject meta = QJsonDocument::fromJson(r.body.mid(metaStart, metaEnd - metaStart)).object();
        // Skips CRLF, boundary and CRLF to reach the media part's header; contentType is the text
        // after its first colon, trimmed.
        const qsizetype mediaHead = metaEnd + 2 + boundary.size() + 2;
        const qsizetype typeEnd = r.body.indexOf("\r\n\r\n", mediaHead);
        contentType = QString::fromLatin1(r.body.mid(mediaHead, typeEnd - mediaHead)).section(':', 1).trimmed();
        const qsizetype mediaStart = typeEnd + 4;
        // The media runs to the closing boundary ending in "--", searched from the end so content
        // bytes cannot cut it short.
        const qsizetype mediaEnd = r.body.lastIndexOf(QByteArray("\r\n" + boundary + "--"));
        return {meta, r.body.mid(mediaStart, mediaEnd - mediaStart)};
    }

    FakeHttpResponse list(const FakeHttpRequest &r)
    {
        const QString q = r.query.queryItemValue("q", QUrl::FullyDecoded);
        const QString orderBy = r.query.queryItemValue("orderBy", QUrl::FullyDecoded);
        // Records every listing, even one then refused, e.g. "name='zembira_backup.sqlite' and
        // 'f1' in parents and trashed=false |  | files(id)" with an empty orderBy.
        queries << q + " | " + orderBy + " | " + r.query.queryItemValue("fields", QUrl::FullyDecoded);
        static const QRegularExpression folderRe(
            QStringLiteral("^name='([^']*)' and mimeType='([^']*)' and trashed=false$"));
        static const QRegularExpression fileRe(
            QStringLiteral("^name='([^']*)' and '([^']*)' in parents and trashed=false$"));
        std::vector<const File *> hits;
        // Only the two query shapes are understood; trashed=false is matched as text, since File
        // has no trashed state.
        if (const auto m = folderRe.match(q); m.hasMatch()) {
            for (const File &f : files)
                if (f.name == m.captured(1) && f.mimeType == m.captured(2))
                    hits.push_back(&f);
        } else if (const auto m2 = fileRe.match(q); m2.hasMatch()) {
            for (const File &f : files)
                if (f.name == m2.captured(1) && f.parent == m2.captured(2))
                    hits.push_back(&f);
        } else {
            return FakeHttpResponse::json(R"({"error":{"message":"Invalid query"}})", 400);
        }
        // Only "modifiedTime desc" sorts; the stable sort keeps insertion order among equal times
        // and puts an empty time, the smallest string, last. Other results come in insertion
        // order.
        if (orderBy == "modifiedTime desc")
            std::stable_sort(hits.begin(), hits.end(),
                             [](const File *a, const File *b) { return a->modifiedTime > b->modifiedTime; });
        QJsonArray out;
        for (const File *f : hits) {
            QJsonObject o{{"id", f->id}, {"name", f->name}};
            // A missing time or size is left out of the entry; size is sent as a decimal string.
            if (!f->modifiedTime.isEmpty())
                o["modifiedTime"] = f->modifiedTime;
            if (f->hasSize)
                o["size"] = QString::number(f->content.size());
            out.append(o);
        }
        return FakeHttpResponse::json(QJsonDocument(QJsonObject{{"files", out}}).toJson());
    }

    // Ids handed out so far; both nextId and now read it.
    int m_ids = 0;
    // Holds the guard made in the constructor, so it lasts as long as the fake.
    std::unique_ptr<EnvVarGuard> m_origin;
};
