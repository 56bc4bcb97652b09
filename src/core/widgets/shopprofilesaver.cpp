#include "core/widgets/shopprofilesaver.h"

#include <QFuture>

#include <qcoro/qcorofuture.h>

#include "core/logging/applog.h"
#include "core/look/messagecolors.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"

using namespace Qt::Literals::StringLiterals;

const Provider<ShopProfileSaver> shopProfileSaverProvider(u"shopProfileSaverProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<ShopProfileSaver>(c.read(shopProfileProvider));
});

QCoro::Task<bool> ShopProfileSaver::save(Change change)
{
    auto done = std::make_shared<QPromise<bool>>();
    done->start();
    QFuture<bool> outcome = done->future();
    m_pending.push_back(Pending{std::move(change), std::move(done)});
    if (!m_running)
        drain();
    // Only the future is used after this wait: the saver may be gone by then.
    const bool saved = co_await outcome;
    co_return saved;
}

QCoro::Task<> ShopProfileSaver::drain()
{
    m_running = true;
    // Both are taken before the first wait: the screen may be closed while a save runs.
    const auto self = shared_from_this();
    auto holder = m_profile;
    while (!m_pending.empty()) {
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        bool saved = false;
        try {
            co_await holder->whenLoaded();
            co_await holder->saveProfile(next.change(holder->state()));
            saved = true;
        } catch (const std::exception &e) {
            AppLog::w(LogTag::settings, u"Could not save the shop profile"_s, AppLog::describe(e));
            showAppSnackBar(u"Could not save: "_s + QString::fromUtf8(e.what()), MessageColors::errorText,
                            std::chrono::seconds(4));
            // The profile was not published: views redraw from it so no control shows an unsaved value.
            emit holder->changed();
        }
        next.done->addResult(saved);
        next.done->finish();
    }
    m_running = false;
}
