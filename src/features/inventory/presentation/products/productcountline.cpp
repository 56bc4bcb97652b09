/*
 * Shows the line under the products title: a product count, a plain description when there are
 * none, or a caution when the table was cut at the catalogue's item limit. refresh stores how many
 * rows the table holds and starts or stops watching the count. showCount reads the watched count,
 * falls back to the loaded number until the count has data, and runs again on each change.
 */
#include "features/inventory/presentation/products/productcountline.h"

#include "core/look/messagecolors.h"

using namespace Qt::Literals::StringLiterals;

ProductCountLine::ProductCountLine(Live<ItemCountWatcher> itemCount, QWidget *parent)
    : QLabel(parent), m_itemCount(std::move(itemCount))
{
    setObjectName(u"itemsSubtitle"_s);
}

ProductCountLine::~ProductCountLine() = default;

void ProductCountLine::refresh(bool shown, qint64 loaded)
{
    m_loaded = loaded;
    setVisible(shown);
    if (!shown) {
        // Out of view: the count is computed afresh when the line comes back.
        if (m_count) {
            // Stop watching first, then cut the connection, so no later change can reach
            // showCount, which dereferences m_count.
            m_itemCount.unwatch(&m_countOwner);
            disconnect(m_count.get(), nullptr, this, nullptr);
            m_count.reset();
        }
        return;
    }
    if (!m_count) {
        m_count = m_itemCount.watch(&m_countOwner);
        connect(m_count.get(), &Notifier::changed, this, &ProductCountLine::showCount);
    }
    showCount();
}

void ProductCountLine::showCount()
{
    const auto &count = m_count->value();
    const qint64 total = count.hasData() ? *count.value : m_loaded;
    // Both tests are needed. With a limit of L, a table of L rows out of a total of L shows the
    // normal line, while L rows out of a larger total show the warning.
    if (m_loaded >= CatalogueLists::itemLimit && total > CatalogueLists::itemLimit) {
        setText(u"⚠ Showing "_s + QString::number(CatalogueLists::itemLimit) + u" of "_s + QString::number(total) +
                u" products — use search to find others"_s);
        setStyleSheet(u"color: %1;"_s.arg(MessageColors::caution.name()));
    } else if (total < 1) {
        setText(u"Manage your stock, categories, and pricing"_s);
        setStyleSheet(QString());
    } else {
        setText(u"Manage your stock, categories, and pricing ("_s + QString::number(total) + u" products)"_s);
        setStyleSheet(QString());
    }
}
