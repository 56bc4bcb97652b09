#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include "sourcetext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A file as a rule sees it: its path below src/, its text, and its text with comments and the
// insides of literals blanked (same offsets).
struct Source
{
    QString path;
    QString text;
    QString code;
};

Source sourceOf(const QString &path, const QString &text)
{
    return {path, text, SourceText::codeOnly(text)};
}

// Where `pattern` matches the code, each as the text it matched.
QStringList matches(const QString &code, const QRegularExpression &pattern)
{
    QStringList found;
    for (auto it = pattern.globalMatch(code); it.hasNext();)
        found << it.next().captured().simplified();
    return found;
}

// The files that may read the provider container anywhere: the assembly (app/), the fillers beside
// the providers and the container itself.
bool mayReadProviders(const Source &s)
{
    static const QRegularExpression filler(uR"((wiring|deps|settingssections)\.cpp$)"_s);
    return s.path.startsWith(u"app/"_s) || s.path.startsWith(u"core/providers/"_s) || filler.match(s.path).hasMatch();
}

// Where a file defines its providers, from `Provider<T> nameProvider(` (or a family) to the bracket
// that closes it, or to the end of the body of a function that answers one.
QList<std::pair<qsizetype, qsizetype>> providerDefinitions(const QString &code)
{
    static const QRegularExpression definition(uR"(\bProvider(?:Family)?\s*<[^;{}]*>\s*&?\s*\w+Provider\s*\()"_s);
    QList<std::pair<qsizetype, qsizetype>> spans;
    for (auto it = definition.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        qsizetype end = SourceText::matching(code, m.capturedEnd() - 1);
        qsizetype next = end + 1;
        while (next < code.size() && code[next].isSpace())
            ++next;
        if (next < code.size() && code[next] == u'{')
            end = SourceText::matching(code, next);
        spans.append({m.capturedStart(), end});
    }
    return spans;
}

// The names a file gives the container: declared as one, and those `auto` holds it under (a reference
// or pointer to a name that is the container or named for it), however many times over.
QStringList containerNames(const QString &code)
{
    static const QRegularExpression declared(uR"(\bProviderContainer\s*(?:const\s*)?[&*]*\s*(\w+))"_s);
    QStringList containers;
    for (auto it = declared.globalMatch(code); it.hasNext();)
        containers << it.next().captured(1);
    static const QRegularExpression alias(
        uR"(\b(?:const\s+)?auto\s*(?:const\s*)?[&*]*\s*(\w+)\s*=\s*[&*]?\s*((?:\w+\s*(?:\(\s*\))?\s*(?:\.|->)\s*)*\w+)\s*(?:\(\s*\))?\s*;)"_s);
    for (bool grown = true; grown;) {
        grown = false;
        for (auto it = alias.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            static const QRegularExpression lastName(uR"((\w+)$)"_s);
            const QString held = lastName.match(m.captured(2)).captured(1);
            const bool ofTheContainer = containers.contains(held) || held.endsWith(u"container"_s, Qt::CaseInsensitive);
            if (ofTheContainer && !containers.contains(m.captured(1))) {
                containers << m.captured(1);
                grown = true;
            }
        }
    }
    return containers;
}

// A read of the container (read, watch, invalidate) outside the provider definitions: one that names
// a provider, or any through a variable that holds the container (declared as one in the file, held
// by `auto` under another name, or named for it).
QStringList providerReads(const Source &s)
{
    if (mayReadProviders(s))
        return {};
    const QStringList containers = containerNames(s.code);
    static const QRegularExpression read(
        uR"((\w*)\s*(?:\(\s*\))?\s*(?:\.|->)\s*(?:read|watch|invalidate)\s*\(\s*(\w*))"_s);
    const auto definitions = providerDefinitions(s.code);
    QStringList found;
    for (auto it = read.globalMatch(s.code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString receiver = m.captured(1);
        const QString argument = m.captured(2);
        const bool namesAProvider = argument.size() > 8 && argument.endsWith(u"Provider"_s);
        const bool throughTheContainer =
            containers.contains(receiver) || receiver.endsWith(u"container"_s, Qt::CaseInsensitive);
        const bool inDefinition = std::any_of(definitions.cbegin(), definitions.cend(), [&](const auto &span) {
            return span.first <= m.capturedStart() && m.capturedEnd() <= span.second;
        });
        if ((namesAProvider || throughTheContainer) && !inDefinition)
            found << m.captured().simplified();
    }
    return found;
}

// Dynamic properties read as data are allowed only where they tag widgets of another area: the
// router's mark on a page, the scroll behaviour's mark on a view it set up, and the scanner's marks
// on inputs that keep what it types, take its codes or keep them out.
bool isAllowedPropertyRead(const QString &path, const QString &argument)
{
    const struct
    {
        QString path;
        QString argument;
    } allowed[] = {
        {u"core/router/approuter.cpp"_s, u"kRouterProperty"_s},
        {u"core/widgets/appscrollbehavior.cpp"_s, u"kApplied"_s},
        {u"core/widgets/scanner/scannerlistener.cpp"_s, u"keepsScanEnds"_s},
        {u"core/widgets/scanner/scannerlistener.cpp"_s, u"keepsScans"_s},
        {u"core/widgets/scanner/scannerlistener.cpp"_s, u"letsScansIn"_s},
        {u"core/widgets/scanner/scannerlistener.cpp"_s, u"keepsScansOut"_s},
    };
    for (const auto &a : allowed)
        if (a.path == path && a.argument == argument)
            return true;
    return false;
}

// Every read of a dynamic property: through a pointer or an object, or on the object itself with or
// without `this->`, its argument taken whole however many brackets it holds.
QStringList propertyReads(const Source &s)
{
    static const QRegularExpression read(uR"(\bproperty\s*\()"_s);
    QStringList found;
    for (auto it = read.globalMatch(s.code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype open = m.capturedEnd() - 1;
        // The argument as written (a name in a literal is blanked in the code).
        const QString argument = s.text.mid(open + 1, SourceText::matching(s.code, open) - open - 1).simplified();
        if (!isAllowedPropertyRead(s.path, argument))
            found << u"property("_s + argument + u')';
    }
    return found;
}

// One way of doing a thing, and the second spelling it bans: what a rule finds in a file, a
// planted example it must catch and a neighbour it must let be.
struct Sample
{
    QString path;
    QString text;
};

struct Rule
{
    QString name;
    std::function<QStringList(const Source &)> find;
    QList<Sample> caught;
    QList<Sample> letBe;
};

QList<Rule> rules()
{
    return {
        {u"a getter of its own making in place of Live<T>"_s,
         [](const Source &s) {
             static const QRegularExpression getter(
                 uR"(std\s*::\s*function\s*<\s*std\s*::\s*shared_ptr\s*<[^()]*>\s*\(\s*\)\s*>)"_s);
             // Live<T> and the container are made of such functions.
             return s.path.startsWith(u"core/providers/"_s) ? QStringList() : matches(s.code, getter);
         },
         {{u"features/billing/presentation/register/registerdeps.h"_s,
           u"struct RegisterOpenBill { std::function<std::shared_ptr<BillRepository>()> bills; };"_s}},
         {{u"features/billing/presentation/register/registerdeps.h"_s,
           u"struct RegisterOpenBill { Live<BillRepository> bills; };"_s},
          {u"core/providers/live.h"_s, u"std::function<std::shared_ptr<T>()> m_read;"_s}}},
        {u"a provider read outside the fillers and the provider definitions"_s,
         providerReads,
         {{u"features/billing/presentation/cartview.cpp"_s,
           u"void CartView::refresh() { const auto bill = m_container.read(billingControllerProvider); }"_s},
          {u"features/reports/presentation/reportsscreen.cpp"_s,
           u"void ReportsScreen::reload() { m_container->invalidate(reportsRepositoryProvider); }"_s},
          {u"features/billing/presentation/cartview.cpp"_s,
           u"void CartView::refresh(ProviderContainer &c, const Provider<BillingController> &p)\n"
           "{ m_bill = c.read(p); }"_s},
          {u"features/backup/domain/databaserestore.cpp"_s,
           u"BackupArchiveDeps backupArchiveDeps(ProviderContainer &c)\n"
           "{ return {.paths = c.read(pathProviderProvider)}; }\n"
           "const Provider<DatabaseRestore> databaseRestoreProvider(u\"r\"_s, [](ProviderContainer &c) {\n"
           "    return std::make_shared<DatabaseRestore>(backupArchiveDeps(c)); });"_s},
          {u"core/platform/authservice.cpp"_s,
           u"QCoro::Task<std::optional<QString>> AuthService::getCompanyId(ProviderContainer &container)\n"
           "{ return getCompanyId(container.read(preferencesProvider)); }"_s},
          {u"core/analytics/appanalytics.cpp"_s,
           u"QCoro::Task<> AppAnalytics::init(ProviderContainer &container)\n"
           "{ auto core = container.read(firebaseCoreProvider); co_await core->hasApps(); }"_s},
          {u"features/billing/presentation/cartview.cpp"_s,
           u"void CartView::refresh()\n{\n    auto &shop = m_deps.container;\n    const auto &key = billKey();\n"
           "    m_bill = shop.read(key);\n}"_s},
          {u"features/billing/presentation/cartview.cpp"_s,
           u"void CartView::refresh()\n{\n    auto &shop = appContainer();\n    auto *again = &shop;\n"
           "    again->invalidate(key);\n}"_s}},
         {{u"features/billing/presentation/billingviewwiring.cpp"_s,
           u"CheckoutScreenDeps checkoutScreenDeps(ProviderContainer &c) { return {c.read(themeModeProvider)}; }"_s},
          {u"features/billing/domain/billingcontroller.cpp"_s,
           u"const Provider<BillingController> billingControllerProvider(u\"b\"_s, [](ProviderContainer &c) {\n"
           "    return make(c.read(heldBillsProvider)); });"_s},
          {u"features/inventory/data/catalogueproviders.cpp"_s,
           u"const Provider<ItemListWatcher> &itemsByCategoryProvider(std::optional<qint64> id)\n{\n"
           "    static const auto made =\n"
           "        std::make_unique<Provider<ItemListWatcher>>(u\"i\"_s, [id](ProviderContainer &c) {\n"
           "        const auto &database = appDatabaseProvider;\n"
           "        return watcher(c.read(database), id); });\n"
           "    return *made;\n}"_s},
          {u"core/providers/live.h"_s, u"m_read([&container, &provider] { return container.read(provider); })"_s},
          {u"features/backup/data/databasesnapshot.cpp"_s, u"const QByteArray header = file.read(16);"_s},
          {u"features/billing/presentation/cartview.cpp"_s,
           u"void CartView::refresh() { const auto bill = m_bill.controller(); }"_s},
          {u"features/billing/presentation/cartview.cpp"_s,
           u"void CartView::refresh()\n{\n    auto &lines = m_deps.lines;\n    m_total = lines.read(key);\n}"_s}}},
        {u"a handle beside Live<T>"_s,
         [](const Source &s) {
             static const QRegularExpression handle(
                 uR"(\b[A-Z]\w*Handle\s*<|template\s*<[^<>]*>\s*(class|struct)\s+\w*Handle\b)"_s);
             return matches(s.code, handle);
         },
         {{u"features/customers/presentation/customerscreensdeps.h"_s,
           u"struct CustomerLookups { ProviderHandle<CustomerLookup> profile; };"_s},
          {u"core/widgets/providerwatch.h"_s, u"template <class N> class WatchHandle\n{\n};"_s}},
         {{u"features/customers/presentation/customerscreensdeps.h"_s,
           u"struct CustomerLookups { Live<CustomerLookup> profile; };"_s},
          {u"core/database/connection.cpp"_s, u"std::coroutine_handle<> waiting;"_s}}},
        {u"a dynamic property read as data outside the allowed tags"_s,
         propertyReads,
         {{u"features/billing/presentation/registerscans.cpp"_s,
           u"return m_banner->property(\"message\").toString();"_s},
          {u"features/reports/presentation/analyticscards.cpp"_s,
           u"const int columns = grid->property(compactProperty).toBool() ? 2 : 4;"_s},
          {u"features/printing/presentation/printerstatusbar.cpp"_s,
           u"const bool keeps = control->property(keepsScans).toBool();"_s},
          {u"features/reports/presentation/reportsheader.cpp"_s, u"return property(\"current\").toBool();"_s},
          {u"features/reports/presentation/reportsheader.cpp"_s,
           u"const QString shown = button->property(QByteArrayLiteral(\"label\")).toString();"_s}},
         {{u"core/router/approuter.cpp"_s, u"const QVariant v = w->property(kRouterProperty);"_s},
          {u"core/widgets/scanner/scannerlistener.cpp"_s,
           u"return control->property(keepsScanEnds).toBool();"_s},
          {u"features/reports/presentation/reportsheader.cpp"_s, u"b->setProperty(\"current\", current);"_s},
          {u"features/reports/presentation/reportsheader.cpp"_s, u"Q_PROPERTY(bool current READ isCurrent)"_s}}},
        {u"a module library opened without LateModule"_s,
         [](const Source &s) {
             static const QRegularExpression opening(uR"(\bdlopen\s*\(|\bQLibrary\b|\bQPluginLoader\b)"_s);
             // The one way itself, and the stand-ins of the C libraries App opens on first use.
             if (s.path == u"core/platform/latemodule.cpp"_s || s.path == u"app/deferredlibraries.cpp"_s)
                 return QStringList();
             return matches(s.code, opening);
         },
         {{u"host/plugins/printing/printingplugin.cpp"_s,
           u"void *module = dlopen(\"libzembira_host_pdf.so\", RTLD_NOW | RTLD_LOCAL);"_s},
          {u"features/reports/presentation/reportcharts.cpp"_s, u"QLibrary charts(u\"zembira_charts\"_s);"_s}},
         {{u"core/platform/latemodule.cpp"_s, u"void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);"_s},
          {u"host/fontconfigwarmup.cpp"_s, u"const auto init = dlsym(RTLD_DEFAULT, \"FcInit\");"_s},
          {u"host/plugins/printing/printingplugin.cpp"_s,
           u"const auto *pdf = LateModule::entries<PdfModuleEntries>(folders, name, \"zembiraPdfModule\", &e);"_s}}},
    };
}

} // namespace

TEST(OneWay, EachRuleCatchesItsPlantedSecondSpellingAndLetsTheOneWayBe)
{
    for (const Rule &rule : rules()) {
        for (const Sample &sample : rule.caught)
            EXPECT_FALSE(rule.find(sourceOf(sample.path, sample.text)).isEmpty())
                << rule.name.toStdString() << " missed, in " << sample.path.toStdString() << ": "
                << sample.text.toStdString();
        for (const Sample &sample : rule.letBe)
            EXPECT_TRUE(rule.find(sourceOf(sample.path, sample.text)).isEmpty())
                << rule.name.toStdString() << " caught, in " << sample.path.toStdString() << ": "
                << sample.text.toStdString();
    }
}

TEST(OneWay, NoSourceUsesASecondSpelling)
{
    const QString srcRoot = SourceText::root() + u"/src/"_s;
    const QList<Rule> all = rules();
    QStringList found;
    for (const QString &file : SourceText::files(u"src"_s)) {
        const Source source = sourceOf(file.mid(srcRoot.size()), SourceText::read(file));
        for (const Rule &rule : all)
            for (const QString &hit : rule.find(source))
                found << source.path + u": "_s + rule.name + u": "_s + hit;
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
