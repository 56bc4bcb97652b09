// The floor of start-up: a bare Qt window that reads the shop's preferences.json, opens its SQLite
// file and reads its schema, and shows ten buttons and a label; with ZEMBIRA_STARTUP_PROBE set it
// reports its first frame once it is on the display and quits, the way the application's start-up
// probe does.

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <sqlite3.h>

#include <cstdio>

namespace {
class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && qEnvironmentVariableIsSet("ZEMBIRA_STARTUP_PROBE")) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                // A question the display answers only once it has handled what this process sent
                // before it, the frame included: the line tells of a frame that is on the display,
                // as the application's does (it has asked the display more by then).
                QCursor::pos();
                std::fputs("zembira-first-frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

int countTables(sqlite3 *db)
{
    sqlite3_stmt *s = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sqlite_master", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return n;
}

// The shop's name from its preference file, read and parsed whole; a missing file is a new shop.
QString shopName(const QString &dataDir)
{
    QFile file(dataDir + QStringLiteral("/preferences.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Zembira");
    const QJsonObject values =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("values")).toObject();
    const QString name = values.value(QStringLiteral("shop_name")).toObject().value(QStringLiteral("value")).toString();
    return name.isEmpty() ? QStringLiteral("Zembira") : name;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dataDir = qEnvironmentVariable("ZEMBIRA_DATA_DIR");
    const QString name = shopName(dataDir);
    const QString path = dataDir + QStringLiteral("/documents/pos_zembira.sqlite");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        countTables(db) <= 0) {
        std::fputs("cannot read the shop's database\n", stderr);
        return 1;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zembira"));
    window.resize(1200, 700);
    auto *row = new QHBoxLayout(&window);
    auto *buttons = new QVBoxLayout;
    for (const char *page : {"Dashboard", "Billing", "Items", "Reports", "Estimates", "Customers", "Returns",
                             "Purchases", "Settings", "Support"})
        buttons->addWidget(new QPushButton(QString::fromLatin1(page), &window));
    buttons->addStretch(1);
    row->addLayout(buttons);
    row->addWidget(new QLabel(name, &window), 1, Qt::AlignCenter);
    FirstPaint paint;
    window.installEventFilter(&paint);
    window.show();
    const int code = app.exec();
    sqlite3_close(db);
    return code;
}
