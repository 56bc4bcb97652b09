/*
 * Checks that a settings page deleted while its single asynchronous read is pending is not called
 * back, and that a failed read is still logged. Each Case builds a page whose read is
 * answerWhenOpened, a coroutine that waits for the gate object's objectNameChanged. The test shows
 * the page, deletes it, then renames the gate, so the read answers or throws only after the page
 * is gone. LogCapture counts the case's failure line: once when the read fails and zero times when
 * it answers.
 */
#include <gtest/gtest.h>

#include <QObject>

#include <qcoro/qcorosignal.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/screendeps.h"
#include "core/state/applanguage.h"
#include "features/settings/domain/billarchiveretentiondays.h"
#include "features/settings/presentation/billarchiveblock.h"
#include "features/settings/presentation/teammanagementscreen.h"
#include "logcapture.h"
#include "pagewindow.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Answers (or fails) once the gate's name is set, so the page can go before it does.
template <typename T> QCoro::Task<T> answerWhenOpened(QObject *gate, bool fails, T answer)
{
    // Suspends until the gate emits objectNameChanged; setting the name once resumes it.
    co_await qCoro(gate, &QObject::objectNameChanged);
    // The exception reaches whatever awaits the task. The test expects it to produce exactly one
    // failure line even though the page is gone.
    if (fails)
        throw std::runtime_error("disk full");
    co_return answer;
}

} // namespace

// A page closed while its one read runs is never called back; a failed read is still logged.
TEST(ClosedWhileReading, APageGoneBeforeItsReadAnswersIsLeftAloneAndAFailureStillLogged)
{
    struct Case
    {
        const char *name;
        QString failureLine;
        std::function<QWidget *(ProviderContainer &, QObject *gate, bool fails)> make;
    };
    const Case cases[] = {
        {"team page's company id", u"Team: could not read the company id"_s,
         [](ProviderContainer &c, QObject *gate, bool fails) -> QWidget * {
             TeamManagementDeps deps = teamManagementDeps(c);
             // Each call makes a new gated task, so any read the page starts waits on the same
             // gate.
             deps.companyId = [gate, fails] { return answerWhenOpened<std::optional<QString>>(gate, fails, u"C-1"_s); };
             return new TeamManagementScreen(std::move(deps));
         }},
        {"bill archive's counts", u"Could not count bills"_s,
         [](ProviderContainer &c, QObject *gate, bool fails) -> QWidget * {
             BillArchiveHook backup;
             backup.countBills = [gate, fails] {
                 return answerWhenOpened(gate, fails, BillArchiveCounts{.active = 3, .archived = 1});
             };
             BillArchiveDeps deps{.retentionDays = c.read(billArchiveRetentionDaysProvider),
                                  .language = c.read(appLanguageProvider),
                                  .backup = std::move(backup),
                                  .dropDashboardStats = {}};
             return new BillArchiveBlock(std::move(deps), false);
         }},
    };
    for (const Case &c : cases) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fails ? " failing" : " answering"));
            PageWindow w;
            QObject gate;
            LogCapture log;
            // put adds the page to the window and runs pending events, leaving the page's read
            // waiting on the gate.
            QWidget *page = w.put(c.make(*w.container, &gate, fails));
            // The page is deleted before the gate opens, so the answer arrives for a page that no
            // longer exists.
            delete page;
            gate.setObjectName(u"open"_s);
            // Lets the resumed coroutine run to its end, including any logging, before the count
            // is read.
            processEvents();
            EXPECT_EQ(log.count(c.failureLine), fails ? 1 : 0);
        }
    }
}
