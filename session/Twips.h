#pragma once

#include <QRect>
#include <QRectF>
#include <QString>
#include <Qt>

class QScreen;

// Window sizes and positions are given in twips, 1440 to the logical inch of the screen. This is the
// one place where they turn into pixels and back. Without a screen, the primary screen's logical DPI
// counts; the two axes may differ.
inline constexpr double TwipsPerInch = 1440.0;

double TwipsPerPixel(Qt::Orientation axis, const QScreen *screen = nullptr);
double PixelsToTwips(double pixels, Qt::Orientation axis, const QScreen *screen = nullptr);
// Rounded to the nearest whole pixel.
int TwipsToPixels(double twips, Qt::Orientation axis, const QScreen *screen = nullptr);

QRectF PixelsToTwips(const QRect &pixels, const QScreen *screen = nullptr);
QRect TwipsToPixels(const QRectF &twips, const QScreen *screen = nullptr);

// Names a control and puts it at its place in twips, for a window whose controls keep their design
// places.
template <typename Control> Control *PlaceInTwips(Control *control, const QString &name, const QRectF &twips)
{
    control->setObjectName(name);
    control->setGeometry(TwipsToPixels(twips));
    return control;
}
