#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "core/widgets/saveinflight.h"
#include "testenv.h"
#include "windowsystemclose.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A view with a field, its way out and its save control, closed by Escape as a key (a dialog) or as
// a shortcut (a page).
struct HeldView
{
    explicit HeldView(bool dialog)
    {
        if (dialog) {
            auto *d = new QDialog;
            view.reset(d);
            exit = new QPushButton(u"Cancel"_s, d);
            QObject::connect(exit, &QPushButton::clicked, d, &QDialog::reject);
        } else {
            view = std::make_unique<QWidget>();
            exit = new QPushButton(u"Back"_s, view.get());
            auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), view.get());
            escape->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(escape, &QShortcut::activated, view.get(), [this] { view->hide(); });
            QObject::connect(exit, &QPushButton::clicked, view.get(), [this] { view->hide(); });
        }
        field = new QLineEdit(view.get());
        save = new QPushButton(u"Save"_s, view.get());
        auto *layout = new QVBoxLayout(view.get());
        for (QWidget *w : {static_cast<QWidget *>(field), static_cast<QWidget *>(exit), static_cast<QWidget *>(save)})
            layout->addWidget(w);
        view->show();
        activate();
    }

    // The window a person types into: its page's shortcuts act.
    void activate()
    {
        view->activateWindow();
        processEvents();
        field->setFocus();
    }

    std::unique_ptr<QWidget> view;
    QLineEdit *field = nullptr;
    QPushButton *exit = nullptr;
    QPushButton *save = nullptr;
};
} // namespace

// While the hold lives, Escape (as a key or a shortcut), the view's way out and the window's own
// close leave it open; a dialog it opened still closes; afterwards each acts as before.
TEST(SaveInFlight, NothingClosesTheViewUntilTheSaveAnswers)
{
    enum class Road { escape, exit, windowClose };
    for (const bool dialog : {true, false}) {
        for (const Road road : {Road::escape, Road::exit, Road::windowClose}) {
            if (road == Road::windowClose && !dialog)
                continue; // a page's window is the application's
            SCOPED_TRACE(std::string(dialog ? "dialog" : "page") + ", road " + std::to_string(int(road)));
            HeldView v(dialog);
            const auto close = [&] {
                switch (road) {
                case Road::escape:
                    QTest::keyClick(v.field, Qt::Key_Escape);
                    break;
                case Road::exit:
                    QTest::mouseClick(v.exit, Qt::LeftButton);
                    break;
                case Road::windowClose:
                    closeFromTheWindowSystem(v.view.get());
                    break;
                }
                processEvents();
            };
            {
                const SaveInFlight inFlight(v.view.get(), {v.exit, v.save});
                EXPECT_FALSE(v.exit->isEnabled());
                EXPECT_FALSE(v.save->isEnabled());
                close();
                EXPECT_TRUE(v.view->isVisible());

                QDialog question(v.view.get());
                question.show();
                question.activateWindow();
                processEvents();
                QTest::keyClick(&question, Qt::Key_Escape);
                EXPECT_FALSE(question.isVisible());
                EXPECT_TRUE(v.view->isVisible());
            }
            EXPECT_TRUE(v.exit->isEnabled());
            EXPECT_TRUE(v.save->isEnabled());
            v.activate();
            close();
            EXPECT_FALSE(v.view->isVisible());
        }
    }
}

// A control disabled before stays so; a view deleted during the save leaves the hold nothing to
// touch.
TEST(SaveInFlight, LetsGoOfOnlyWhatItHeldAndWhatIsStillThere)
{
    HeldView v(true);
    v.save->setEnabled(false);
    std::optional<SaveInFlight> inFlight(std::in_place, v.view.get(), QList<QWidget *>{v.exit, v.save});
    inFlight.reset();
    EXPECT_TRUE(v.exit->isEnabled());
    EXPECT_FALSE(v.save->isEnabled());

    inFlight.emplace(v.view.get(), QList<QWidget *>{v.exit, v.save});
    v.view.reset();
    inFlight.reset();
}
