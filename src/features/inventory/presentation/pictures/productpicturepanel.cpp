/*
 * Runs the picture section of the product dialog: the shown picture, a strip of suggestions, a
 * best-match button, a file picker and Remove. refreshSuggestions shows the offline catalogue's
 * matches until the image service first answers and drops answers to older requests. Taking a
 * suggestion or the best match stores its file under pictureKey and records it in a StoredFiles
 * shared with running saves through a shared_ptr. holdPicturesFor wraps a save so that, when it
 * stores the product, the shown file is kept. The destructor and each finished save call sweep,
 * which deletes unkept files once the panel is gone and no save runs.
 */
#include "features/inventory/presentation/pictures/productpicturepanel.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/logging/applog.h"
#include "core/platform/filepicker.h"
#include "core/widgets/itemthumbnail.h"
#include "core/widgets/viewjob.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/domain/itemimagecatalog.h"
#include "features/inventory/domain/itemimages.h"
#include "features/inventory/presentation/dialogparts.h"
#include "features/inventory/presentation/pictures/itemimagesuggestionstrip.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Stores a suggestion's picture under `key`: fetched from its address, copied from the bundled
// samples, or taken from the catalogue by its id. Nothing for a suggestion with none of them.
QCoro::Task<std::optional<QString>> installSuggestion(std::shared_ptr<ItemImageStorage> storage, ItemImageSuggestion s,
                                                      QString key)
{
    // Precedence is remote address first, then bundled asset, then catalogue id; a suggestion with
    // several of them uses only the first.
    if (s.isRemote()) {
        auto fetching = storage->installFromUrl(*s.imageUrl, key);
        co_return co_await std::move(fetching);
    }
    if (s.assetPath) {
        auto copying = storage->installFromAsset(*s.assetPath, key);
        co_return co_await std::move(copying);
    }
    if (!s.id.isEmpty()) {
        auto taking = installImageForCatalogId(*storage, s.id, key);
        co_return co_await std::move(taking);
    }
    co_return std::nullopt;
}
} // namespace

// Held by the panel and by each running save through a shared_ptr, so it lives on after the panel
// while a save still runs.
struct ProductPicturePanel::StoredFiles
{
    // Every file showStored recorded, in the order taken; a file picked from disk is never added.
    QStringList files;
    // Named by a stored product.
    QStringList kept;
    int savesRunning = 0;
    bool panelGone = false;

    // No product names them: a picture replaced, removed, taken in a dialog closed unsaved or saved
    // by a write that failed. Only once the panel went and no save that may name one still runs.
    void sweep()
    {
        // Returns early while the panel lives or any save runs, so whichever of the destructor or
        // the last save ends later does the deleting.
        if (!panelGone || savesRunning > 0)
            return;
        for (const QString &path : std::as_const(files))
            if (!kept.contains(path))
                QFile::remove(path);
        // Cleared after deleting, so a second sweep removes nothing.
        files.clear();
    }
};

ProductPicturePanel::ProductPicturePanel(ItemPictureDeps deps, std::optional<QString> imagePath, Product product,
                                         QWidget *parent)
    : QFrame(parent), m_deps(std::move(deps)), m_product(std::move(product)), m_imagePath(std::move(imagePath)),
      m_files(std::make_shared<StoredFiles>())
{
    QVBoxLayout *body = DialogParts::fillSection(this, u"Product image"_s);
    m_pictureBox = new QPushButton(this);
    m_pictureBox->setObjectName(u"productImageBox"_s);
    m_pictureBox->setAccessibleName(u"Tap to upload image"_s);
    m_pictureBox->setMinimumHeight(230);
    m_pictureBox->setFlat(true);
    // A box to drop a picture in, not a filled button: the hint in the text colour on the field
    // colour reads in both looks, where the filled buttons' accent would sit under it.
    m_pictureBox->setStyleSheet(
        u"QPushButton#productImageBox { background: palette(base); border: 1px solid palette(mid);"
        u" border-radius: 12px; padding: 0; }"
        u" QPushButton#productImageBox:hover { background: palette(alternate-base); }"
        u" QLabel { color: palette(text); background: transparent; }"_s);
    auto *boxLayout = new QVBoxLayout(m_pictureBox);
    // Transparent to the mouse, like the hint below, so a click anywhere in the box reaches the
    // button and opens the picker.
    m_picture = new ItemThumbnail(std::nullopt, 200, 12, true, m_pictureBox);
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pictureHint = new QLabel(u"☁\nTap to upload image"_s, m_pictureBox);
    m_pictureHint->setAlignment(Qt::AlignCenter);
    m_pictureHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    boxLayout->addWidget(m_picture);
    boxLayout->addWidget(m_pictureHint);
    body->addWidget(m_pictureBox);
    m_bestMatch = new QPushButton(u"✨ Use best match"_s, this);
    m_bestMatch->setObjectName(u"useBestMatchButton"_s);
    m_bestMatch->setAccessibleName(u"Use best match"_s);
    body->addWidget(m_bestMatch, 0, Qt::AlignRight);
    auto *stripHeading = m_stripHeading = new QLabel(u"Suggested images"_s, this);
    auto *stripHint = m_stripHint =
        new QLabel(u"Tap a thumbnail — matched from product name (online + offline catalog)."_s, this);
    stripHint->setWordWrap(true);
    body->addWidget(stripHeading);
    body->addWidget(stripHint);
    m_strip = new ItemImageSuggestionStrip(this);
    body->addWidget(m_strip);
    // A tile picked in the strip is stored and shown through takeSuggestion.
    connect(m_strip, &ItemImageSuggestionStrip::selected, this,
            [this](const ItemImageSuggestion &s) { takeSuggestion(s); });
    auto *uploadHint = new QLabel(u"Or upload your own — stored locally under 100KB."_s, this);
    uploadHint->setAlignment(Qt::AlignCenter);
    uploadHint->setWordWrap(true);
    body->addWidget(uploadHint);
    m_choose = new QPushButton(u"Choose"_s, this);
    m_choose->setObjectName(u"chooseImageButton"_s);
    m_remove = new QPushButton(u"Remove"_s, this);
    m_remove->setObjectName(u"removeImageButton"_s);
    auto *pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(m_choose);
    pictureButtons->addWidget(m_remove);
    body->addLayout(pictureButtons);

    connect(m_pictureBox, &QPushButton::clicked, this, [this] { choosePicture(); });
    connect(m_choose, &QPushButton::clicked, this, [this] { choosePicture(); });
    // Remove only clears what is shown. A file the panel stored stays listed in m_files and is
    // swept later unless a save keeps it.
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_imagePath.reset();
        m_suggestionKey.reset();
        updatePicture();
    });
    connect(m_bestMatch, &QPushButton::clicked, this, [this] { useBestMatch(); });
    // Sets the initial visibility of the picture, the hint, Remove and the strip.
    updatePicture();
}

ProductPicturePanel::~ProductPicturePanel()
{
    // Marks the panel gone before sweeping; if a save still runs, its Running guard sweeps when it
    // ends.
    m_files->panelGone = true;
    m_files->sweep();
}

bool ProductPicturePanel::storedThePicture() const
{
    // True only for files added through showStored, so a picture picked from disk or the product's
    // earlier picture gives false.
    return m_imagePath && m_files->files.contains(*m_imagePath);
}

QCoro::Task<ProductSaveResult> ProductPicturePanel::holdPicturesFor(QCoro::Task<ProductSaveResult> saving)
{
    // Passes the shared files and a copy of the path shown now, so the coroutine needs nothing
    // from the panel.
    return settleAfter(m_files, m_imagePath, std::move(saving));
}

// The picture shown when the save began, not the one shown when it answers: the dialog stays open
// while it runs, and another picture may be taken meanwhile.
QCoro::Task<ProductSaveResult> ProductPicturePanel::settleAfter(std::shared_ptr<StoredFiles> files,
                                                                std::optional<QString> shown,
                                                                QCoro::Task<ProductSaveResult> saving)
{
    // Counts this save as running for as long as the coroutine frame exists, and on its end, by
    // return or by exception, uncounts it and tries a sweep.
    struct Running
    {
        std::shared_ptr<StoredFiles> files;
        explicit Running(std::shared_ptr<StoredFiles> f) : files(std::move(f)) { ++files->savesRunning; }
        ~Running()
        {
            --files->savesRunning;
            files->sweep();
        }
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;
    };
    // Static and working only on the shared files, so it keeps running after the panel is
    // destroyed.
    const Running running(files);
    ProductSaveResult result = co_await std::move(saving);
    // Only a save that produced an item id keeps the file. The append comes before Running's
    // destructor, so that final sweep already spares it.
    if (result.itemId && shown)
        files->kept.append(*shown);
    co_return result;
}

QList<QWidget *> ProductPicturePanel::tabChain() const
{
    return {m_pictureBox, m_bestMatch, m_strip, m_choose, m_remove};
}

void ProductPicturePanel::updatePicture()
{
    // A picture shows only if its file exists and is non-empty; Remove depends only on a path
    // being set, even to a missing file.
    const bool has = m_imagePath && QFileInfo(*m_imagePath).exists() && QFileInfo(*m_imagePath).size() > 0;
    m_picture->setImagePath(m_imagePath);
    m_picture->setVisible(has);
    m_pictureHint->setVisible(!has);
    m_remove->setEnabled(m_imagePath.has_value());
    // Rebuilt on every update so the strip's frame follows m_suggestionKey.
    m_strip->setSuggestions(m_shownSuggestions, m_suggestionKey);
    // The heading, its line and the best-match button go with the strip.
    const bool any = !m_shownSuggestions.isEmpty();
    m_stripHeading->setVisible(any);
    m_stripHint->setVisible(any);
    m_bestMatch->setVisible(any);
}

QString ProductPicturePanel::pictureKey() const
{
    // Example: code "  AB12 " gives "AB12". An empty code gives "ITEM-" and the current
    // milliseconds, so two calls may give different keys.
    const QString code = m_product.code().trimmed();
    if (!code.isEmpty())
        return code;
    return u"ITEM-"_s + QString::number(QDateTime::currentMSecsSinceEpoch());
}

QCoro::Task<> ProductPicturePanel::refreshSuggestions()
{
    // Each call takes a new number; an answer whose number is no longer the latest is dropped.
    const int request = ++m_suggestionRequest;
    const QString name = m_product.name();
    const std::optional<QString> category = m_product.categoryName();
    // The offline matches show only until the first service answer. After that, the last service
    // list stays on screen while a new request runs.
    if (!m_suggestionArrived) {
        m_shownSuggestions = ItemImageCatalog::suggestionsFor(name, category);
        updatePicture();
    }
    auto api = m_deps.imageApi();
    auto loading = loadItemImageSuggestions(*api, category, name);
    auto answered = answerView(this, std::move(loading), [this, request](QList<ItemImageSuggestion> result) {
        // Only the latest request is shown.
        if (request != m_suggestionRequest)
            return;
        m_suggestionArrived = true;
        m_shownSuggestions = std::move(result);
        updatePicture();
    });
    co_await std::move(answered);
}

// own guard: a picture stored after the panel went is removed, as nothing holds it
QCoro::Task<> ProductPicturePanel::takeSuggestion(ItemImageSuggestion s)
{
    QPointer<ProductPicturePanel> self(this);
    // Read before the install awaits, so the key uses the code as it was when the tile was taken.
    const QString key = pictureKey();
    auto installing = installSuggestion(m_deps.imageStorage(), s, key);
    // The panel may be destroyed during the install; the QPointer above turns null if so.
    const std::optional<QString> path = co_await std::move(installing);
    if (!self) {
        forget(path);
        co_return;
    }
    // The key given is the suggestion's address, else its asset path, else its id.
    self->showStored(path, s.imageUrl ? *s.imageUrl : s.assetPath ? *s.assetPath : s.id);
}

QCoro::Task<> ProductPicturePanel::useBestMatch()
{
    QPointer<ProductPicturePanel> self(this);
    auto api = m_deps.imageApi();
    auto storage = m_deps.imageStorage();
    const QString name = m_product.name().trimmed();
    const std::optional<QString> category = m_product.categoryName();
    // Every await is followed by a self check, since the panel may be gone when it resumes.
    const std::optional<QString> id = co_await resolveBestCatalogImageId(*api, name, category);
    if (!self)
        co_return;
    if (!id) {
        // No match leaves the picture as it was and reports through the dialog's message line.
        emit self->messageShown(u"No matching image for this name."_s);
        co_return;
    }
    const QString key = self->pictureKey();
    const std::optional<QString> path = co_await installImageForCatalogId(*storage, *id, key);
    if (!self) {
        forget(path);
        co_return;
    }
    self->showStored(path, *id);
}

void ProductPicturePanel::showStored(const std::optional<QString> &stored, const QString &suggestionKey)
{
    // No path means nothing was stored, so the current picture and key stay.
    if (!stored)
        return;
    // Recorded before it is shown, so a sweep can delete it if no save ends up naming it.
    m_files->files.append(*stored);
    m_imagePath = stored;
    m_suggestionKey = suggestionKey;
    updatePicture();
}

void ProductPicturePanel::forget(const std::optional<QString> &stored)
{
    // Stored after the panel went: nothing holds it.
    if (stored)
        QFile::remove(*stored);
}

QCoro::Task<> ProductPicturePanel::choosePicture()
{
    auto picker = m_deps.filePicker();
    const QStringList filters{u"Images (*.jpg *.jpeg *.png *.webp *.gif *.bmp)"_s};
    auto picking = picker->pickFile(u"Choose product image"_s, filters);
    auto answered = answerView(
        this, std::move(picking),
        [this](std::optional<QString> path) {
            // A cancelled picker gives no path and changes nothing.
            if (!path)
                return;
            // A picked file is shown as it is and not added to m_files, so sweep never deletes it.
            m_imagePath = std::move(path);
            m_suggestionKey.reset();
            updatePicture();
        },
        // The picture stays as it was.
        [] {},
        [](const std::exception &e) {
            // Errors are only logged; the picture stays as it was.
            AppLog::w(LogTag::inventory, u"Error picking image"_s, QString::fromUtf8(e.what()));
        });
    co_await std::move(answered);
}
