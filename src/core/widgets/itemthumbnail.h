#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

// A product picture: the stored file when the path names a non-empty file that decodes, else a
// food icon on the accent's light tint. A square of `size`, or the parent's area with `fill`,
// clipped to `borderRadius`. The file is looked at on every paint and decoded off the UI thread.
class ItemThumbnail : public QWidget
{
    Q_OBJECT
public:
    ItemThumbnail(std::optional<QString> imagePath, double size, double borderRadius, bool fill = false,
                  QWidget *parent = nullptr);

    void setImagePath(std::optional<QString> imagePath);
    const std::optional<QString> &imagePath() const { return m_path; }

    QSize sizeHint() const override;

    // Draws a thumbnail into `rect`: the picture once it is decoded, else the placeholder.
    static void paint(QPainter &p, const QRectF &rect, const std::optional<QString> &imagePath, double borderRadius,
                      bool dark, bool fill = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_path;
    double m_size;
    double m_radius;
    bool m_fill;
};
