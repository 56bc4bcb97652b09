#pragma once

#include <QListView>

#include <functional>

// A list whose rows are shown as cards (widgets with their own buttons), each built only when its
// row first scrolls into view, so a long list opens as fast as a short one.
class LazyCardView : public QListView
{
    Q_OBJECT
public:
    using CardFactory = std::function<QWidget *(int row)>;
    using CardHeight = std::function<int(int row)>;

    explicit LazyCardView(QWidget *parent = nullptr);
    void setCards(CardHeight height, CardFactory factory);
    // For a list inside an outer scroll view: the view takes the height of all its rows and
    // scrolls with the page, building the cards of the rows the views around it leave in sight
    // (call buildVisibleCards when the outer view scrolls).
    void setGrowsWithContent(bool grows);
    // Builds the cards of the rows in view that have none yet.
    void buildVisibleCards();
    // The card of a row, when it was built.
    QWidget *card(int row) const;

    void setModel(QAbstractItemModel *model) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void scheduleBuild();
    void fitHeight();
    // The part of the viewport that no view around it cuts off.
    QRect shownPart() const;
    CardHeight m_height;
    bool m_grows = false;
    CardFactory m_factory;
    bool m_scheduled = false;
};
