#pragma once

#include <QFrame>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "features/inventory/domain/catalogueservice.h"
#include "features/inventory/domain/itemimagesuggestion.h"
#include "features/inventory/presentation/inventorydeps.h"

class ItemImageSuggestionStrip;
class ItemThumbnail;
class QLabel;
class QPushButton;

// The product dialog's picture section: the chosen picture, suggestions matched from the product's
// name and category (the offline catalogue's at once, the image service's when it answers; only
// the newest request is shown), the best match, a file picked from disk, and Remove. A suggestion
// or the best match taken is stored at once; once the panel went and no save runs, every picture it
// stored is removed but the one a saved product names.
class ProductPicturePanel : public QFrame
{
    Q_OBJECT
public:
    // Where the panel reads the product it pictures, at the moment it needs it.
    struct Product
    {
        std::function<QString()> name;
        std::function<std::optional<QString>()> categoryName;
        std::function<QString()> code;
    };

    ProductPicturePanel(ItemPictureDeps deps, std::optional<QString> imagePath, Product product, QWidget *parent);
    ~ProductPicturePanel() override;

    const std::optional<QString> &imagePath() const { return m_imagePath; }
    // Whether the picture shown is one the panel stored (a suggestion or the best match taken).
    bool storedThePicture() const;
    // Runs the save of the product with the picture shown now. Until it answers, no picture the panel
    // stored is removed, also when the panel goes meanwhile; a save that stored the product keeps
    // that picture's file for good.
    QCoro::Task<ProductSaveResult> holdPicturesFor(QCoro::Task<ProductSaveResult> saving);
    const std::optional<QString> &suggestionKey() const { return m_suggestionKey; }
    // The picture key a suggestion or best match is stored under: the trimmed code, or "ITEM-" and
    // the time in milliseconds.
    QString pictureKey() const;
    // The panel's controls in reading order.
    QList<QWidget *> tabChain() const;

    // Matches suggestions to the product's current name and category.
    QCoro::Task<> refreshSuggestions();

signals:
    void messageShown(const QString &text);

private:
    QCoro::Task<> takeSuggestion(ItemImageSuggestion suggestion);
    QCoro::Task<> useBestMatch();
    // Shows a picture the panel stored for a suggestion or the best match; one stored after the
    // panel went is removed.
    void showStored(const std::optional<QString> &stored, const QString &suggestionKey);
    static void forget(const std::optional<QString> &stored);
    struct StoredFiles;
    static QCoro::Task<ProductSaveResult> settleAfter(std::shared_ptr<StoredFiles> files, std::optional<QString> shown,
                                                      QCoro::Task<ProductSaveResult> saving);
    QCoro::Task<> choosePicture();
    void updatePicture();

    ItemPictureDeps m_deps;
    Product m_product;
    std::optional<QString> m_imagePath;
    std::optional<QString> m_suggestionKey;
    // The files the suggestions and best matches taken were stored in, shared with the saves that run.
    std::shared_ptr<StoredFiles> m_files;
    QList<ItemImageSuggestion> m_shownSuggestions;
    int m_suggestionRequest = 0;
    bool m_suggestionArrived = false;

    QPushButton *m_pictureBox;
    ItemThumbnail *m_picture;
    QLabel *m_pictureHint;
    QPushButton *m_bestMatch;
    QLabel *m_stripHeading;
    QLabel *m_stripHint;
    ItemImageSuggestionStrip *m_strip;
    QPushButton *m_choose;
    QPushButton *m_remove;
};
