#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include "sourcetext.h"

using namespace Qt::Literals::StringLiterals;

// A view that awaits one job for one answer hands it to answerView (core/widgets/viewjob.h), which
// calls the view back only while it lives; a guard written by hand beside a lone co_await is the
// second way. The coroutines that keep a guard of their own are those answerView does not fit:
// several jobs with state between them (or one job in a loop), a dialog or page the view opens and
// awaits, a handler that catches everything, and the kinds a rule cannot see from the code, each
// tagged at the coroutine with "own guard:" and its reason.
//
// Named apart from the other checks' helpers, which share a unity build with these.
namespace AwaitGuardCheck {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The bracket that opens the one that closes at `close`, in code whose literals are blanked.
qsizetype openingOf(const QString &code, qsizetype close)
{
    const QChar c = code[close];
    const QChar o = c == u'}' ? u'{' : c == u')' ? u'(' : u'[';
    int depth = 0;
    for (qsizetype i = close; i >= 0; --i) {
        if (code[i] == c)
            ++depth;
        else if (code[i] == o && --depth == 0)
            return i;
    }
    return 0;
}

qsizetype skipSpacesBack(const QString &code, qsizetype i)
{
    while (i >= 0 && code[i].isSpace())
        --i;
    return i;
}

// A lambda's '[' follows an operator or an opening bracket, never a name, a closing bracket or a
// template's '>'.
bool introducesLambda(const QString &code, qsizetype bracket)
{
    const qsizetype before = skipSpacesBack(code, bracket - 1);
    return before < 0 || !(isWordChar(code[before]) || QStringView(u")]>[").contains(code[before]));
}

// A block: a function's or a lambda's body, a loop's, or another (a branch, a try, a class).
struct Block
{
    enum Kind { function, lambda, loop, other };
    Kind kind = other;
    qsizetype open = 0;
    qsizetype close = 0;
    qsizetype params = -1;   // a body's '(' when it has a parameter list
    qsizetype captures = -1; // a lambda's '['
    QString name;
};

// What the '{' at `open` opens, read from what stands before it: a parameter list (or a lambda's
// captures) behind any specifiers and a trailing return type makes it a body.
Block blockAt(const QString &code, qsizetype open)
{
    Block block;
    block.open = open;
    block.close = SourceText::matching(code, open);
    qsizetype i = skipSpacesBack(code, open - 1);
    // A trailing return type: type characters back to the "->".
    qsizetype k = i;
    while (k > 0 && (isWordChar(code[k]) || QStringView(u":<>,*& \n\t").contains(code[k])))
        --k;
    if (k > 0 && code[k] == u'-' && code[k + 1] == u'>')
        i = skipSpacesBack(code, k - 1);
    static const QStringList specifiers{u"const"_s, u"noexcept"_s, u"override"_s, u"final"_s, u"mutable"_s, u"try"_s};
    for (bool skipped = true; skipped && i >= 0;) {
        skipped = false;
        if (code[i] == u'&') {
            i = skipSpacesBack(code, i - 1);
            skipped = true;
            continue;
        }
        qsizetype start = i;
        while (start > 0 && isWordChar(code[start - 1]))
            --start;
        if (isWordChar(code[i]) && specifiers.contains(code.mid(start, i - start + 1))) {
            i = skipSpacesBack(code, start - 1);
            skipped = true;
        }
    }
    if (i < 0)
        return block;
    if (code[i] == u']') {
        const qsizetype bracket = openingOf(code, i);
        if (introducesLambda(code, bracket)) {
            block.kind = Block::lambda;
            block.captures = bracket;
        }
        return block;
    }
    if (code[i] != u')') {
        static const QRegularExpression loopWord(uR"(\bdo\s*$)"_s);
        if (code.left(i + 1).contains(loopWord))
            block.kind = Block::loop;
        return block;
    }
    const qsizetype paren = openingOf(code, i);
    const qsizetype before = skipSpacesBack(code, paren - 1);
    if (before >= 0 && code[before] == u']') {
        const qsizetype bracket = openingOf(code, before);
        if (introducesLambda(code, bracket)) {
            block.kind = Block::lambda;
            block.captures = bracket;
            block.params = paren;
        }
        return block;
    }
    qsizetype start = before;
    while (start > 0 && (isWordChar(code[start - 1]) || code[start - 1] == u':' || code[start - 1] == u'~'))
        --start;
    const QString word = code.mid(start, before - start + 1);
    static const QStringList loops{u"for"_s, u"while"_s, u"Q_FOREACH"_s, u"foreach"_s};
    static const QStringList notFunctions{u"if"_s,       u"switch"_s,  u"catch"_s,    u"return"_s,  u"sizeof"_s,
                                          u"decltype"_s, u"alignof"_s, u"requires"_s, u"noexcept"_s};
    if (loops.contains(word)) {
        block.kind = Block::loop;
    } else if (!word.isEmpty() && !notFunctions.contains(word) && !word.endsWith(u"constexpr"_s)) {
        block.kind = Block::function;
        block.params = paren;
        block.name = word;
    }
    return block;
}

QList<Block> blocksIn(const QString &code)
{
    QList<Block> blocks;
    for (qsizetype i = 0; i < code.size(); ++i)
        if (code[i] == u'{')
            blocks.append(blockAt(code, i));
    return blocks;
}

bool isBody(const Block &b)
{
    return b.kind == Block::function || b.kind == Block::lambda;
}

// A coroutine as the rule reads it: its body, the co_awaits that stand in it (not in a lambda inside
// it), and where its declaration starts (a tag stands between there and its body).
struct Coroutine
{
    Block body;
    QList<qsizetype> awaits; // each co_await's end
    qsizetype declaration = 0;
    int line = 0;
};

// The code of a body without the bodies inside it (blanked, same offsets).
QString ownCode(const QString &code, const Block &body, const QList<Block> &blocks)
{
    QString own = code.mid(body.open, body.close - body.open + 1);
    for (const Block &inner : blocks) {
        if (!isBody(inner) || inner.open <= body.open || inner.close >= body.close)
            continue;
        for (qsizetype k = inner.open; k <= inner.close; ++k)
            if (own[k - body.open] != u'\n')
                own[k - body.open] = u' ';
    }
    return own;
}

QList<Coroutine> coroutinesIn(const QString &code, const QList<Block> &blocks)
{
    static const QRegularExpression coAwait(uR"(\bco_await\b)"_s);
    QList<Coroutine> found;
    QHash<qsizetype, qsizetype> byOpen; // body's open -> index in found
    for (auto it = coAwait.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const Block *inner = nullptr;
        for (const Block &b : blocks)
            if (isBody(b) && b.open < m.capturedStart() && m.capturedEnd() < b.close &&
                (!inner || b.open > inner->open))
                inner = &b;
        if (!inner)
            continue;
        if (!byOpen.contains(inner->open)) {
            Coroutine c;
            c.body = *inner;
            const qsizetype head = inner->captures >= 0 ? inner->captures
                                   : inner->params >= 0 ? inner->params
                                                        : inner->open;
            qsizetype start = head;
            while (start > 0 && !QStringView(u";{}").contains(code[start - 1]))
                --start;
            c.declaration = start;
            c.line = SourceText::lineOf(code, head);
            byOpen.insert(inner->open, found.size());
            found.append(c);
        }
        found[byOpen.value(inner->open)].awaits.append(m.capturedEnd());
    }
    return found;
}

// Whether the co_await ending at `at` runs in a loop of its coroutine: a loop's block around it, or a
// loop statement without braces that holds it.
bool inLoop(const QString &code, const Coroutine &c, qsizetype at, const QList<Block> &blocks)
{
    for (const Block &b : blocks)
        if (b.kind == Block::loop && c.body.open < b.open && b.open < at && at < b.close)
            return true;
    qsizetype start = at;
    while (start > c.body.open && !QStringView(u";{}").contains(code[start - 1]))
        --start;
    static const QRegularExpression loopStatement(uR"(^\s*(?:for|while)\s*\()"_s);
    return code.mid(start, at - start).contains(loopStatement);
}

// The names of the QPointers a coroutine holds: declared in its body, taken as a parameter, or
// captured (by an initialiser, or by the name of one declared in the file).
QStringList heldPointers(const QString &code, const Coroutine &c, const QString &own)
{
    static const QRegularExpression declared(
        uR"(\bQPointer\b(?:\s*<[^;(){}<>]*(?:<[^;(){}<>]*>[^;(){}<>]*)*>)?\s*(?:const\s*)?&?\s*(\w+)\s*[({=;,)])"_s);
    QStringList held;
    for (auto it = declared.globalMatch(own); it.hasNext();)
        held << it.next().captured(1);
    if (c.body.params >= 0) {
        const QString params = code.mid(c.body.params, SourceText::matching(code, c.body.params) - c.body.params + 1);
        for (auto it = declared.globalMatch(params); it.hasNext();)
            held << it.next().captured(1);
    }
    if (c.body.captures >= 0) {
        QStringList inFile;
        for (auto it = declared.globalMatch(code); it.hasNext();)
            inFile << it.next().captured(1);
        const QString captures =
            code.mid(c.body.captures + 1, SourceText::matching(code, c.body.captures) - c.body.captures - 1);
        static const QRegularExpression capture(uR"((?:^|,)\s*&?\s*(\w+)\s*(=\s*[^,]*)?)"_s);
        for (auto it = capture.globalMatch(captures); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(2).contains(u"QPointer"_s) || (m.captured(2).isEmpty() && inFile.contains(m.captured(1))))
                held << m.captured(1);
        }
    }
    return held;
}

// Whether `name` is tested for life in `text`: negated, or as an operand of && or ||, a condition of
// its own, or the test of a conditional.
bool testedIn(const QString &text, const QString &name)
{
    const QString n = QRegularExpression::escape(name);
    const QRegularExpression test(
        uR"(!\s*%1\b(?!\s*(?:->|\.|\())|\b%1\s*(?:&&|\|\||\?))"
        uR"(|(?:&&|\|\|)\s*%1\b(?!\s*(?:->|\.|\(|\[))|\b(?:if|while)\s*\(\s*%1\s*\))"_s.arg(n));
    return text.contains(test);
}

// Whether an awaited expression waits for a dialog or page the view opens (a signal of it, or a call
// named for one), or goes through answerView.
bool awaitsDialogOrAnswerView(const QString &expression)
{
    static const QRegularExpression through(uR"(\b(?:qCoro|answerView)\s*\()"_s);
    if (expression.contains(through))
        return true;
    static const QRegularExpression call(uR"(^(?:(\w+)\s*::\s*)?(?:\w+\s*(?:\.|->|::)\s*)*(\w+)\s*\()"_s);
    const auto m = call.match(expression);
    if (!m.hasMatch())
        return false;
    static const QRegularExpression named(uR"((?:Dialog|Sheet|Overlay|Form|Screen)(?:[A-Z]\w*)?$)"_s);
    static const QRegularExpression asks(uR"(^(?:ask|confirm|pick|push)(?:[A-Z]\w*)?$)"_s);
    const QString type = m.captured(1);
    const QString callee = m.captured(2);
    return callee.contains(named) || callee.contains(asks) || (!type.isEmpty() && type.contains(named));
}

// The expression a task awaited as `std::move(name)` was made from, in the coroutine's own code.
QString madeFrom(const QString &own, qsizetype before, const QString &operand)
{
    static const QRegularExpression moved(uR"(^std\s*::\s*move\s*\(\s*(\w+)\s*\)$)"_s);
    const auto m = moved.match(operand);
    if (!m.hasMatch())
        return operand;
    const QRegularExpression initialised(uR"(\b%1\s*(?:=|\(|\{)\s*)"_s.arg(m.captured(1)));
    QRegularExpressionMatch last;
    for (auto it = initialised.globalMatch(own.left(before)); it.hasNext();)
        last = it.next();
    return last.hasMatch() ? SourceText::expressionAt(own, last.capturedEnd()).simplified() : operand;
}

bool inScope(const QString &path)
{
    return path.startsWith(u"app/"_s) || path.startsWith(u"core/widgets/"_s) || path.contains(u"/presentation/"_s);
}

// Where a tag with its reason stands at a coroutine: in the comments from the end of the statement
// before it to its body's '{'.
bool taggedAt(const QString &text, const Coroutine &c)
{
    static const QRegularExpression tag(uR"(//[ \t]*own guard:[ \t]*\w)"_s);
    return text.mid(c.declaration, c.body.open - c.declaration).contains(tag);
}

struct Finding
{
    Coroutine coroutine;
    QString message;
};

// The coroutines of a file (path below src/) that hold a guard by hand around one job, with or
// without a tag.
QList<Finding> handGuardedJobsIn(const QString &path, const QString &text)
{
    if (!inScope(path))
        return {};
    const QString code = SourceText::codeOnly(text);
    const QList<Block> blocks = blocksIn(code);
    QList<Finding> found;
    static const QRegularExpression catchAll(uR"(\bcatch\s*\(\s*\.\.\.\s*\))"_s);
    for (const Coroutine &c : coroutinesIn(code, blocks)) {
        if (c.awaits.size() != 1 || inLoop(code, c, c.awaits.first(), blocks))
            continue;
        const QString own = ownCode(code, c.body, blocks);
        if (own.contains(catchAll))
            continue;
        const qsizetype after = c.awaits.first() - c.body.open;
        const QString operand = SourceText::expressionAt(own, after).simplified();
        if (awaitsDialogOrAnswerView(madeFrom(own, after, operand)))
            continue;
        const QString rest = own.mid(after);
        for (const QString &guard : heldPointers(code, c, own)) {
            if (testedIn(rest, guard)) {
                found.append({c, u"%1:%2 %3 guards \"%4\" by hand around one job (co_await %5): hand the job to "
                                 "answerView, or tag the coroutine \"// own guard: <why>\""_s.arg(path)
                                     .arg(c.line)
                                     .arg(c.body.kind == Block::lambda ? u"a lambda"_s : c.body.name, guard, operand)});
                break;
            }
        }
    }
    return found;
}

// What the rule finds in a file: untagged hand guards, and tags that stand at no coroutine the rule
// would find without them.
QStringList offendersIn(const QString &path, const QString &text)
{
    QStringList offenders;
    const QList<Finding> findings = handGuardedJobsIn(path, text);
    for (const Finding &f : findings)
        if (!taggedAt(text, f.coroutine))
            offenders << f.message;
    static const QRegularExpression tag(uR"(//[ \t]*own guard:)"_s);
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const qsizetype at = it.next().capturedStart();
        const bool atFinding = std::any_of(findings.cbegin(), findings.cend(), [&](const Finding &f) {
            return f.coroutine.declaration <= at && at < f.coroutine.body.open;
        });
        if (!atFinding)
            offenders << u"%1:%2 an \"own guard:\" tag at no coroutine that guards one job by hand"_s.arg(path).arg(
                SourceText::lineOf(text, at));
    }
    return offenders;
}

} // namespace AwaitGuardCheck

TEST(AwaitGuards, TheCheckSeesAHandGuardAroundOneJobAndLetsTheOtherKindsBe)
{
    const struct
    {
        const char *shape;
        QString path;
        QString code;
        bool found;
    } cases[] = {
        {"a view's load behind a guard of itself", u"features/billing/presentation/register/scannerview.cpp"_s,
         uR"c(QCoro::Task<> ScannerView::loadItems()
{
    QPointer<ScannerView> self(this);
    const auto catalogue = m_catalogue.search();
    CatalogueSearch::Readiness ready = co_await catalogue->readyOrFailure();
    if (!self)
        co_return;
    render(ready);
})c"_s,
         true},
        {"a guard of the view it was handed, a named task", u"features/settings/presentation/logsdialog.cpp"_s,
         uR"c(QCoro::Task<> LogsDialog::showOver(std::shared_ptr<PathProvider> paths, QWidget *page)
{
    QPointer<QWidget> shownBy(page);
    auto reading = paths->applicationDocumentsDirectory();
    const QString documents = co_await std::move(reading);
    if (!shownBy || !shownBy->isVisible())
        co_return;
    open(documents, shownBy);
})c"_s,
         true},
        {"a guard taken as a parameter, failures caught", u"features/printing/presentation/printingsections.cpp"_s,
         uR"c(QCoro::Task<> printTestReceipt(std::shared_ptr<ConnectedPrinter> printer, QPointer<QWidget> shownBy)
{
    bool sent = false;
    try {
        sent = co_await printer->printTestPage();
    } catch (const std::exception &e) {
        co_return;
    }
    if (shownBy)
        showAppSnackBar(u"Test receipt sent to printer"_s, MessageColors::success);
})c"_s,
         true},
        {"a lambda that captures a guard it makes", u"app/shell/shelllayout.cpp"_s, uR"c(void ShellLayout::refresh()
{
    [self = QPointer(this), repo = m_repo]() -> QCoro::Task<> {
        const int count = co_await repo->count();
        if (self)
            self->setCount(count);
    }();
})c"_s,
         true},
        {"a lambda that captures a guard made beside it", u"core/widgets/thumbnailstrip.cpp"_s, uR"c(void Strip::load()
{
    QPointer<Strip> self(this);
    connect(m_button, &QPushButton::clicked, this, [self, repo = m_repo] {
        [](QPointer<Strip> s, auto r) -> QCoro::Task<> { co_await r->save(); if (s) s->done(); }(self, repo);
        [self, repo]() -> QCoro::Task<> { co_await repo->save(); if (self) self->done(); }();
    });
})c"_s,
         true},
        {"a tag with no reason", u"features/returns/presentation/returnsscreen.cpp"_s, uR"c(// own guard:
QCoro::Task<> ReturnsScreen::reload()
{
    QPointer self(this);
    const QList<Bill> bills = co_await m_repo->bills();
    if (!self)
        co_return;
    show(bills);
})c"_s,
         true},
        {"a tag at a coroutine that needs none", u"features/returns/presentation/returnsscreen.cpp"_s,
         uR"c(// own guard: the list and its count are read one after the other
QCoro::Task<> ReturnsScreen::reload()
{
    auto answered = answerView(this, m_repo->bills(), [this](QList<Bill> bills) { show(bills); });
    co_await std::move(answered);
})c"_s,
         true},
        {"a job through answerView", u"features/billing/presentation/register/billingscreen.cpp"_s,
         uR"c(QCoro::Task<> BillingScreen::loadSavedMode()
{
    auto loading = m_prefs->ensureLoaded();
    auto answered = answerView(this, std::move(loading), [this] { apply(); }, [] {});
    co_await std::move(answered);
})c"_s,
         false},
        {"several jobs with state between them", u"features/customers/presentation/customerlistscreen.cpp"_s,
         uR"c(QCoro::Task<> CustomerListScreen::refresh()
{
    QPointer self(this);
    const qint64 count = co_await repo->countCustomers(query);
    if (!self)
        co_return;
    QList<Customer> page = co_await repo->listCustomersPage(pageSize, query, 0);
    if (!self)
        co_return;
    show(count, page);
})c"_s,
         false},
        {"one job a turn of a loop", u"features/billing/presentation/register/serialinput.cpp"_s,
         uR"c(QCoro::Task<> SerialInput::drain()
{
    QPointer<SerialInput> self(this);
    while (self && !m_waiting.empty())
        co_await m_handle(take());
    if (self)
        m_working = false;
})c"_s,
         false},
        {"a dialog the view opens", u"features/quotations/presentation/validuntildialog.cpp"_s,
         uR"c(QCoro::Task<std::optional<QDate>> pickValidUntilDate(QWidget *parent, QDate current)
{
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    co_return result == QDialog::Accepted ? std::optional(current) : std::nullopt;
})c"_s,
         false},
        {"dialogs and pages the view opens, by name", u"features/billing/presentation/cart/cartview.cpp"_s,
         uR"c(QCoro::Task<> CartView::showQuantityDialog()
{
    QPointer<CartView> self(this);
    const std::optional<QString> entry = co_await askRegisterEntry(dialog, current);
    if (self) apply(entry);
}
QCoro::Task<> CustomerListScreen::addCustomer()
{
    QPointer self(this);
    const bool saved = co_await CustomerFormScreen::open(this, m_deps.customers);
    if (self && saved) reload();
}
QCoro::Task<> QuotationsListScreen::create()
{
    QPointer self(this);
    auto pushing = router->pushForResult(u"/quotations/create"_s);
    co_await std::move(pushing);
    if (self) reload();
})c"_s,
         false},
        {"a handler that catches everything", u"features/settings/presentation/appupdateinfocard.cpp"_s,
         uR"c(QCoro::Task<> AppUpdateInfoCard::loadVersion()
{
    QPointer<AppUpdateInfoCard> self(this);
    try {
        const PackageInfoData info = co_await m_package->fromPlatform();
        if (self)
            m_version->setText(info.version);
    } catch (...) {
    }
})c"_s,
         false},
        {"a kind the rule cannot see, tagged with its reason",
         u"features/printing/presentation/bluetoothprinterconnectpanel.cpp"_s, uR"c(// Connects to the chosen printer.
// own guard: the connecting dialog is closed on any end of the connect, whether or not the panel lives
QCoro::Task<> BluetoothPrinterConnectPanel::connectToDevice(BleScanResult result)
{
    QPointer<BluetoothPrinterConnectPanel> self(this);
    co_await m_manager->connectToDevice(result.device);
    if (!self)
        co_return;
    announce();
})c"_s,
         false},
        {"a guard handed on, never tested", u"features/billing/presentation/register/manualitemdialog.cpp"_s,
         uR"c(QCoro::Task<BarcodeResolveResult> resolveCode(Live<BarcodeResolver> barcodes, QString code, QPointer<QObject> context)
{
    BarcodeResolveResult result = co_await barcodes()->resolve(std::move(code), std::move(context));
    co_return result;
})c"_s,
         false},
        {"a guard tested in a callback only, and before the job",
         u"features/billing/presentation/checkout/checkoutscreen.cpp"_s,
         uR"c(QCoro::Task<> CheckoutScreen::completeTransaction()
{
    QPointer<CheckoutScreen> self = this;
    if (!self)
        co_return;
    auto stored = [self] { return self && self->m_printReceipt; };
    auto answered = answerView(this, completeSale(stored), [this](SaleOutcome) { render(); });
    co_await std::move(answered);
})c"_s,
         false},
        {"outside the screens", u"features/billing/domain/completesale.cpp"_s,
         uR"c(QCoro::Task<> store(QPointer<QObject> owner)
{
    co_await m_repo->store();
    if (owner)
        owner->deleteLater();
})c"_s,
         false},
        {"co_await and guards in comments and texts", u"features/reports/presentation/reportsscreen.cpp"_s,
         uR"c(QCoro::Task<> ReportsScreen::reload()
{
    // QPointer self(this); co_await m_repo->count(); if (!self) co_return;
    co_await m_loader->reload();
    m_title->setText(u"QPointer<X> self; co_await x; if (!self)"_s);
})c"_s,
         false},
    };
    for (const auto &c : cases) {
        const QStringList found = AwaitGuardCheck::offendersIn(c.path, c.code);
        EXPECT_EQ(!found.isEmpty(), c.found) << c.shape << " -> " << found.join(u"; "_s).toStdString();
    }
}

TEST(AwaitGuards, NoScreenGuardsOneJobByHand)
{
    const QString srcRoot = SourceText::root() + u"/src/"_s;
    QStringList found;
    for (const QString &file : SourceText::files(u"src"_s))
        found << AwaitGuardCheck::offendersIn(file.mid(srcRoot.size()), SourceText::read(file));
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
