#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <optional>

#include "core/platform/binarymessenger.h"
#include "core/providers/providercontainer.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/printerservice.h"
#include "fakeplugins.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the tools' answers until it opens. A signal of its own: waiting on QTimer::timeout binds
// its private-signal tag through a null pointer, which the sanitized build stops on.
class Gate : public QObject
{
    Q_OBJECT
signals:
    void opened();
};

// CUPS tools that know the queue "Counter" and answer only once the gate opens, as tools still
// running when the app shuts down.
class GatedCupsTools : public CupsCommandRunner
{
public:
    explicit GatedCupsTools(Gate *gate) : m_gate(gate) {}
    QCoro::Task<CupsCommandResult> run(QString, QStringList, int) override
    {
        co_await qCoro(m_gate, &Gate::opened);
        co_return CupsCommandResult{true, false, 0, u"printer Counter is idle."_s, {}};
    }

private:
    Gate *m_gate;
};

QCoro::Task<> connectInto(std::shared_ptr<PrinterService> service, std::optional<bool> *connected)
{
    *connected = co_await service->connectUsbPrinter(u"Counter"_s);
}

} // namespace

TEST(PrinterServiceLifetime, AConnectAnsweredAfterItsContainerIsGoneStopsThere)
{
    for (const bool containerGone : {false, true}) {
        SCOPED_TRACE(containerGone ? "container gone" : "container kept");
        QTemporaryDir dir;
        BinaryMessenger messenger;
        FakePlugins plugins(&messenger, dir.path());
        Gate gate;
        auto container = std::make_unique<ProviderContainer>(&messenger);
        container->overrideWith(platformPrinterServiceProvider,
                                std::make_shared<PlatformPrinterService>(std::make_shared<GatedCupsTools>(&gate)));
        // Held as the caller that started the connect holds it.
        auto service = container->read(printerServiceProvider);
        std::optional<bool> connected;
        auto connecting = connectInto(service, &connected);
        processEvents();
        ASSERT_FALSE(connected.has_value());

        if (containerGone)
            container.reset();
        QTimer::singleShot(0, &gate, &Gate::opened);
        ASSERT_TRUE(pollUntil([&] { return connected.has_value(); }));
        EXPECT_EQ(*connected, !containerGone);
        EXPECT_EQ(service->connectedQueue().has_value(), !containerGone);
        EXPECT_EQ(plugins.preferences.contains(u"usb_printer_name"_s), !containerGone);
    }
}

#include "printerservicelifetime_test.moc"
