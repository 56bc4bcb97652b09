#pragma once

#include <QPromise>

#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <memory>

#include "core/providers/providercontainer.h"

struct ShopProfile;
class ShopProfileNotifier;

// Saves shop profile changes one after another, each applied to the latest published profile, so a
// second change made before the first save has finished is kept as well. A failed save shows the
// red "Could not save: " message. There is one per container (shopProfileSaverProvider): every
// screen that edits the profile queues behind the others, and a save outlives the screen that asked.
class ShopProfileSaver : public std::enable_shared_from_this<ShopProfileSaver>
{
public:
    using Change = std::function<ShopProfile(const ShopProfile &)>;

    explicit ShopProfileSaver(std::shared_ptr<ShopProfileNotifier> profile) : m_profile(std::move(profile)) {}
    // Ends once this change is stored and published (true) or refused (false, the message shown).
    QCoro::Task<bool> save(Change change);

private:
    struct Pending
    {
        Change change;
        std::shared_ptr<QPromise<bool>> done;
    };
    QCoro::Task<> drain();

    std::shared_ptr<ShopProfileNotifier> m_profile;
    std::deque<Pending> m_pending;
    bool m_running = false;
};

extern const Provider<ShopProfileSaver> shopProfileSaverProvider;
