#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One picture that can be offered for a product: a catalogue entry (with its asset) or an answer
// of the item-image service (with an address).
struct ItemImageSuggestion
{
    QString id;
    QString label;
    std::optional<QString> assetPath;
    std::optional<QString> imageUrl;
    QStringList keywords;

    bool isRemote() const { return imageUrl && imageUrl->toLower().startsWith(QStringLiteral("http")); }
    // What the suggestion strip marks a tile by: its address, else its asset, else its id.
    QString selectionKey() const { return imageUrl ? *imageUrl : assetPath ? *assetPath : id; }
    friend bool operator==(const ItemImageSuggestion &, const ItemImageSuggestion &) = default;
};
