// The floor of start-up: a bare Qt window that opens the shop's SQLite file and reads its schema,
// then reports its first painted frame the way the application's start-up probe does.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>

#include <cstdio>

namespace {
class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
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
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString path = qEnvironmentVariable("ZEMBIRA_DATA_DIR") + QStringLiteral("/documents/pos_zembira.sqlite");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        countTables(db) <= 0) {
        std::fputs("cannot read the shop's database\n", stderr);
        return 1;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zembira"));
    window.resize(1200, 700);
    FirstPaint paint;
    window.installEventFilter(&paint);
    window.show();
    const int code = app.exec();
    sqlite3_close(db);
    return code;
}
