#pragma once

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <optional>
#include <vector>

#include "core/platform/channels.h"
#include "envvarguard.h"
#include "fakehttpserver.h"
#include "features/backup/domain/backupui.h"
#include "backupworld.h"
#include "testenv.h"

// Records what a backup or restore shows and answers its confirmation as scripted.
struct RecordingBackupUi : BackupUi
{
    bool shown = true;
    std::optional<bool> confirmAnswer = true;
    QStringList messages;
    QStringList questions;
    bool isShown() const override { return shown; }
    void showMessage(const QString &text, BackupMessageKind) override { messages << text; }
    QCoro::Task<std::optional<bool>> confirmRestore(QString text) override
    {
        questions << text;
        co_return confirmAnswer;
    }
    void showProgress(const QString &, int) override {}
};

// Gives the fake plug-ins an installation's secrets, as the secure-storage plug-in serves them.
inline void provisionSecrets(FakePlugins &plugins, QVariantMap secrets)
{
    plugins.answer(Channels::secureStorage, QStringLiteral("read"), [secrets](const QVariant &args) {
        return secrets.value(args.toMap().value(QStringLiteral("key")).toString());
    });
}

// The maker's backup server: it checks each request's signature the way the real one does
// (recomputed from the key it shares with the account, over the exact bytes of the file part) and
// answers as scripted. Requests failing the check are answered 401 and counted.
class FakeBackupServer
{
public:
    FakeBackupServer(QString company, QByteArray key) : m_company(std::move(company)), m_key(std::move(key))
    {
        server.start();
        m_origin = std::make_unique<EnvVarGuard>("ZEMBIRA_BACKUP_ORIGIN", server.baseUrl().toString().toUtf8());
        for (const char *path : {"/api/backup/info", "/api/backup/latest"})
            server.route("GET", QString::fromLatin1(path), [this](const FakeHttpRequest &r) { return checked(r, {}); });
        server.route("POST", QStringLiteral("/api/backup/upload"), [this](const FakeHttpRequest &r) {
            const std::optional<QByteArray> part = filePart(r);
            if (!part)
                return FakeHttpResponse::json(R"({"error":"no backup_file part"})", 400);
            uploads.push_back(*part);
            return checked(r, *part);
        });
    }

    // The file part's bytes exactly as sent, with its header lines as the server expects them.
    static std::optional<QByteArray> filePart(const FakeHttpRequest &r)
    {
        static const QRegularExpression boundaryRe(QStringLiteral("^multipart/form-data; boundary=(.+)$"));
        const auto m = boundaryRe.match(QString::fromLatin1(r.header("content-type")));
        if (!m.hasMatch())
            return std::nullopt;
        const QByteArray boundary = "--" + m.captured(1).toLatin1();
        const QByteArray head = boundary +
                                "\r\ncontent-type: application/octet-stream\r\ncontent-disposition: form-data; "
                                "name=\"backup_file\"; filename=\"zembira_backup.sqlite\"\r\n\r\n";
        const QByteArray tail = "\r\n" + boundary + "--\r\n";
        if (!r.body.startsWith(head) || !r.body.endsWith(tail))
            return std::nullopt;
        return r.body.mid(head.size(), r.body.size() - head.size() - tail.size());
    }

    QByteArray expectedSignature(const FakeHttpRequest &r, const QByteArray &body) const
    {
        const QByteArray text = r.method.toUpper() + '|' + r.path.toUtf8() + '|' + m_company.toUtf8() + '|' +
                                r.header("x-qelt-timestamp") + '|' + r.header("x-qelt-nonce") + '|' +
                                QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
        return QMessageAuthenticationCode::hash(text, m_key, QCryptographicHash::Sha256).toHex();
    }

    FakeHttpResponse checked(const FakeHttpRequest &r, const QByteArray &body)
    {
        const bool ok =
            r.header("x-qelt-company") == m_company.toUtf8() &&
            r.header("x-qelt-backup-key-hash") == QCryptographicHash::hash(m_key, QCryptographicHash::Sha256).toHex() &&
            r.header("x-qelt-signature") == expectedSignature(r, body);
        if (!ok) {
            ++rejected;
            return FakeHttpResponse::json(R"({"error":"Bad signature"})", 401);
        }
        const auto scripted = answers.find(r.path);
        return scripted != answers.end() ? scripted->second : FakeHttpResponse::json(R"({"ok":true})");
    }

    FakeHttpServer server;
    std::map<QString, FakeHttpResponse> answers;
    std::vector<QByteArray> uploads;
    int rejected = 0;

private:
    QString m_company;
    QByteArray m_key;
    std::unique_ptr<EnvVarGuard> m_origin;
};

// The number of bills in a database given as bytes (-1 when it cannot be read).
inline qint64 billsIn(const QByteArray &databaseBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.sqlite"));
    BackupWorld::writeFile(path, databaseBytes);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM bills", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// A sale saved after a backup was taken.
inline void addSale(BackupWorld &w)
{
    auto job = [](Connection &c) {
        BillsCompanion b;
        b.billDateTime = QDateTime::currentDateTime();
        b.totalAmount = 5.0;
        b.paymentMode = QStringLiteral("Cash");
        c.bills().insert(b);
    };
    await(w.db()->run(std::move(job)));
}

// The failure's text form, or empty when the task succeeded.
template <class T> QString failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
