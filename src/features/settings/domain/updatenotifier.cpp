#include "features/settings/domain/updatenotifier.h"

using namespace Qt::Literals::StringLiterals;

const Provider<UpdateNotifier> updateProvider(u"updateProvider"_s,
                                              [](ProviderContainer &) { return std::make_shared<UpdateNotifier>(); });

QCoro::Task<> UpdateNotifier::checkForUpdate()
{
    co_return;
}
