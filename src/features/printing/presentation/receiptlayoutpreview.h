#pragma once

#include <QWidget>

#include <memory>

class CurrencyFormatterNotifier;
class PaperWidthNotifier;
class PrintModeNotifier;
class QLabel;
class QVBoxLayout;
class ShopProfileNotifier;
class ThemeModeNotifier;

// The values the receipt preview is drawn from.
struct ReceiptPreviewDeps
{
    std::shared_ptr<ShopProfileNotifier> profile;
    std::shared_ptr<PaperWidthNotifier> paperWidth;
    std::shared_ptr<PrintModeNotifier> printMode;
    std::shared_ptr<CurrencyFormatterNotifier> money;
    std::shared_ptr<ThemeModeNotifier> theme;
};

// A small mock receipt with fixed sample lines, laid out with the shop's current receipt options,
// paper width and print mode, so that each settings switch shows its effect at once. It prints
// nothing and stores nothing; it is rebuilt whenever one of the values it watches changes.
class ReceiptLayoutPreview : public QWidget
{
    Q_OBJECT
public:
    explicit ReceiptLayoutPreview(ReceiptPreviewDeps deps, QWidget *parent = nullptr);

    // Logical width of the paper for a paper width in millimetres: 200 up to 58 mm, 280 up to
    // 103 mm, 320 from 104 mm.
    static int paperWidthPx(int paperMm);

private:
    void rebuild();

    ReceiptPreviewDeps m_deps;
    QWidget *m_paper = nullptr;
    QVBoxLayout *m_lines = nullptr;
    QLabel *m_paperChip = nullptr;
    QLabel *m_modeChip = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_subtitle = nullptr;
};
