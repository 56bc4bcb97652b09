#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/database/cartitem.h"
#include "features/quotations/domain/estimatedraft.h"
#include "features/quotations/presentation/customestimatelinedialog.h"

class CurrencyNotifier;
class ShopProfileNotifier;
class ThemeModeNotifier;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The estimate's lines: a card a line with its quantity's − and +, a custom line from its dialog,
// and the totals under them. The estimate builder places it and saves what it holds.
class EstimateLineEditor : public QObject
{
    Q_OBJECT
public:
    // Adds the lines' heading with its Custom button, the line cards and the totals to `column`, as
    // widgets of the builder's `page`. `customCategory` is the category a custom line takes.
    EstimateLineEditor(std::shared_ptr<CurrencyNotifier> currency, std::shared_ptr<ThemeModeNotifier> themeMode,
                       std::shared_ptr<ShopProfileNotifier> shopProfile, std::function<qint64()> customCategory,
                       QWidget *page, QVBoxLayout *column);

    const QList<CartItem> &lines() const { return m_lines; }
    double discount() const { return m_discount; }
    // "Custom" beside the lines' heading.
    QPushButton *customButton() const { return m_customLine; }

    // The register's open bill as the estimate starts: its lines, priced as the shop's prices hold
    // their tax, and its discount.
    void startFrom(const EstimateSeed &seed);
    void addItem(const Item &item);
    void changeQuantity(qsizetype line, qint64 delta);
    void addCustomLine(const CustomEstimateLine &line);
    // The custom line's dialog over the page, then its line.
    QCoro::Task<> addCustom();
    void renderLines();

signals:
    // The lines and the totals were drawn again.
    void rendered();

private:
    QString money(double amount) const;

    std::shared_ptr<CurrencyNotifier> m_currency;
    std::shared_ptr<ThemeModeNotifier> m_themeMode;
    std::shared_ptr<ShopProfileNotifier> m_shopProfile;
    std::function<qint64()> m_customCategory;
    QPointer<QWidget> m_page;
    QList<CartItem> m_lines;
    double m_discount = 0.0;
    qint64 m_nextCustomId = -1;

    QPushButton *m_customLine;
    QVBoxLayout *m_lineCards;
    QLabel *m_noLines;
    QLabel *m_subtotal;
    QLabel *m_discountRow;
    QLabel *m_tax;
    QLabel *m_total;
};
