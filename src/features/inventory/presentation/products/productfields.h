#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "core/database/records.h"

enum class ProductField;
struct ProductForm;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The product dialog's inputs in their four sections (basic details, pricing and stock, tax,
// discount), each checked input with a red line under it for its message, which mending it hides.
class ProductFields
{
public:
    // Where a message about a field is shown.
    struct Message
    {
        ProductField field;
        QWidget *input;
        QLabel *line;
    };

    // The sections are added to `left`, their inputs made in `content`.
    ProductFields(QWidget *content, QVBoxLayout *left);

    // The edited product's values, or a new product's defaults.
    void fill(const std::optional<Item> &item);
    // Puts the typed values in the form; the category and the picture are the dialog's.
    void fillForm(ProductForm &form) const;

    // A red line for a refusal, hidden until there is one.
    static QLabel *messageLine(const QString &objectName, QWidget *parent);

    QLineEdit *name;
    QLineEdit *code;
    QComboBox *category;
    QFrame *stockRow;
    QCheckBox *unlimited;
    QLineEdit *price;
    QLineEdit *stock;
    QFrame *taxSection;
    QLineEdit *tax;
    QLineEdit *hsn;
    QToolButton *hsnLookup;
    QCheckBox *includesTax;
    QLineEdit *discountPercent;
    QLineEdit *discountAmount;
    std::vector<Message> messages;

private:
    void addMessageLine(QWidget *box, ProductField field, QWidget *input, const QString &objectName);
};
