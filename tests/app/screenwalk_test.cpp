#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <typeinfo>

#include "barcodescandeps.h"
#include "core/widgets/pageoverlay.h"
#include "envvarguard.h"
#include "fakefilepicker.h"
#include "features/billing/presentation/billprintactions.h"
#include "features/inventory/presentation/scan/offproductimportdialog.h"
#include "features/settings/presentation/settingsscreen.h"
#include "framefixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Whether a control that reads "&" as the mark of a shortcut key hides one of the text's "&"s:
// only a doubled one shows.
bool losesAnAmpersand(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (i + 1 < text.size() && text[i + 1] == u'&')
            ++i;
        else
            return true;
    }
    return false;
}

// The controls of the shown windows whose text lost an "&": Qt's own buttons, check and radio
// boxes, tabs, group box titles, actions (with the menus of buttons) and labels that name a field,
// those of pages and views not shown at the moment included. Controls that paint their own text
// show it as written and are left out.
QStringList lostAmpersands()
{
    QStringList found;
    auto note = [&found](const QObject *o, const char *kind, const QString &text) {
        if (losesAnAmpersand(text))
            found << u"%1 %2 \"%3\""_s.arg(QString::fromLatin1(kind), o->objectName(), text);
    };
    auto noteActions = [&note](const QWidget *w) {
        for (const QAction *a : w->actions())
            note(a, "action", a->text());
    };
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QList<QWidget *> widgets = top->findChildren<QWidget *>();
        widgets.prepend(top);
        for (QWidget *w : widgets) {
            const std::type_info &type = typeid(*w);
            if (type == typeid(QPushButton) || type == typeid(QToolButton) || type == typeid(QCheckBox) ||
                type == typeid(QRadioButton))
                note(w, "button", static_cast<QAbstractButton *>(w)->text());
            else if (auto *bar = qobject_cast<QTabBar *>(w))
                for (int i = 0; i < bar->count(); ++i)
                    note(bar, "tab", bar->tabText(i));
            else if (auto *box = qobject_cast<QGroupBox *>(w))
                note(box, "group box", box->title());
            else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
                note(label, "label", label->text());
            noteActions(w);
            QMenu *menu = nullptr;
            if (auto *tool = qobject_cast<QToolButton *>(w))
                menu = tool->menu();
            else if (auto *push = qobject_cast<QPushButton *>(w))
                menu = push->menu();
            if (menu)
                noteActions(menu);
        }
    }
    return found;
}

// Lets a page's loads from the database and the preference channel come back and show.
void settle()
{
    QTest::qWait(120);
}

// What the walk found, each control once, with where it was first seen.
class Findings
{
public:
    void look(const QString &where)
    {
        for (const QString &line : lostAmpersands())
            if (!m_seen.contains(line)) {
                m_seen.insert(line);
                m_lines << line + u"  (on "_s + where + u")"_s;
            }
    }
    QString report() const { return m_lines.join(u'\n'); }
    bool isEmpty() const { return m_lines.isEmpty(); }

private:
    QSet<QString> m_seen;
    QStringList m_lines;
};

// One state of a route's page: the page as it opens, or one of its tabs or views.
struct View
{
    QString label;
    QString path;
    std::function<void(QWidget *page)> show;
};

QList<View> viewsOf(const QString &path)
{
    const auto clickOn = [](const QString &name) {
        return [name](QWidget *page) {
            if (auto *b = page->findChild<QAbstractButton *>(name))
                b->click();
        };
    };
    if (path == u"/settings") {
        QList<View> tabs;
        for (int tab = 0; tab < SettingsScreen::tabCount; ++tab)
            tabs << View{path + u" "_s + SettingsScreen::tabTitles().at(tab), path, [tab](QWidget *page) {
                             if (auto *settings = page->findChild<SettingsScreen *>())
                                 settings->selectTab(tab);
                         }};
        return tabs;
    }
    if (path == u"/reports")
        return {{path, path, [](QWidget *) {}},
                {path + u" history"_s, path, clickOn(u"reportsHistoryButton"_s)},
                {path + u" retail"_s, path, clickOn(u"reportsRetailButton"_s)}};
    return {{path, path, [](QWidget *) {}}};
}

// The buttons of a page that a click may open something from: shown, enabled and named. A button
// with a menu is left to the reading of its entries, as its menu holds the event loop.
QStringList clickableButtons(QWidget *page)
{
    QStringList names;
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
        const auto *push = qobject_cast<QPushButton *>(b);
        const auto *tool = qobject_cast<QToolButton *>(b);
        if (b->isVisible() && b->isEnabled() && !b->objectName().isEmpty() && !names.contains(b->objectName()) &&
            !(push && push->menu()) && !(tool && tool->menu()))
            names << b->objectName();
    }
    return names;
}

QList<QWidget *> shownWindows()
{
    QList<QWidget *> shown;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible())
            shown << t;
    return shown;
}
} // namespace

TEST(ScreenWalk, NoScreenOrDialogOneClickAwayHidesAnAmpersand)
{
    // Every server the screens may call is a closed port on this machine: nothing leaves it.
    const QByteArray nowhere = "http://127.0.0.1:9";
    EnvVarGuard images("ZEMBIRA_ITEM_IMAGE_URL", nowhere);
    EnvVarGuard lookup("ZEMBIRA_PRODUCT_LOOKUP_URL", nowhere);
    EnvVarGuard update("ZEMBIRA_UPDATE_ORIGIN", nowhere);
    EnvVarGuard backup("ZEMBIRA_BACKUP_ORIGIN", nowhere);
    EnvVarGuard google("ZEMBIRA_GOOGLE_ORIGIN", nowhere);
    FrameWindow w(1200, 700);
    FakeFilePicker picker(w.env.plugins());
    const QList<QWidget *> baseWindows = shownWindows();
    Findings found;

    // Opens the view afresh: another page first when something of a click is still about.
    auto open = [&](const View &view) {
        const bool clean = w.router->location() == view.path && shownWindows() == baseWindows &&
                           w.window->findChildren<PageOverlay *>().isEmpty();
        if (!clean) {
            w.router->go(view.path == u"/dashboard" ? u"/items"_s : u"/dashboard"_s);
            settle();
            w.router->go(view.path);
        }
        EXPECT_TRUE(pollUntil([&] { return w.router->location() == view.path && w.router->currentPage(); }))
            << view.label.toStdString();
        view.show(w.router->currentPage());
        settle();
        return w.router->currentPage();
    };
    // Closes the windows and pages a click opened.
    auto closeOpened = [&] {
        for (QWidget *t : shownWindows())
            if (!baseWindows.contains(t)) {
                if (auto *dialog = qobject_cast<QDialog *>(t))
                    dialog->reject();
                else
                    t->close();
            }
        for (PageOverlay *overlay : w.window->findChildren<PageOverlay *>())
            overlay->close();
        settle();
    };

    for (const RouteDefinition &route : appRoutes()) {
        for (const View &view : viewsOf(route.path)) {
            QWidget *page = open(view);
            ASSERT_NE(page, nullptr);
            found.look(view.label);
            for (QTabWidget *tabs : page->findChildren<QTabWidget *>())
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    settle();
                    found.look(view.label + u" tab "_s + tabs->tabText(i));
                }
            for (const QString &name : clickableButtons(page)) {
                auto *button = open(view)->findChild<QAbstractButton *>(name);
                if (!button || !button->isVisible() || !button->isEnabled())
                    continue;
                button->click();
                settle();
                found.look(view.label + u", after "_s + name);
                closeOpened();
            }
        }
    }

    // The question before a restore, once a backup file is picked.
    picker.queuePath(w.env.dataDir() + u"/zembira_backup.zip"_s);
    w.router->go(u"/settings?category=backup"_s);
    QAbstractButton *restore = nullptr;
    ASSERT_TRUE(pollUntil([&] {
        restore = w.window->findChild<QAbstractButton *>(u"restoreBackupButton"_s);
        return restore && restore->isVisible();
    }));
    restore->click();
    QDialog *question = nullptr;
    ASSERT_TRUE(pollUntil([&] {
        for (QWidget *t : shownWindows())
            if (t->objectName() == u"confirmRestoreDialog")
                question = qobject_cast<QDialog *>(t);
        return question != nullptr;
    }));
    found.look(u"the restore question"_s);
    question->reject();
    settle();

    // Dialogs further in: a product found online before it is saved, and the bill's details before
    // a reprint.
    OffProduct product;
    product.barcode = u"8901234567890"_s;
    product.name = u"Tea"_s;
    OffProductImportDialog import(offImportDialogDeps(w.env.container()), 0, product, w.window.get());
    import.show();
    BillInformationDialog details(QString(), QString(), w.window.get());
    details.show();
    settle();
    found.look(u"the import and bill details dialogs"_s);

    EXPECT_TRUE(found.isEmpty()) << found.report().toStdString();
}
