/*
 * Converts between twips and pixels one axis at a time, with the ratio 1440 / dpi worked out
 * afresh in each call. The rectangle overloads hand position and size to the scalar ones, x and
 * width with the horizontal ratio, y and height with the vertical. At 96 dpi a pixel is 15 twips.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

double TwipsPerPixel(Qt::Orientation axis, const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const double dpi = axis == Qt::Horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return TwipsPerInch / dpi;
}

double PixelsToTwips(double pixels, Qt::Orientation axis, const QScreen *screen)
{
    return pixels * TwipsPerPixel(axis, screen);
}

int TwipsToPixels(double twips, Qt::Orientation axis, const QScreen *screen)
{
    // lround takes halves away from zero: at 96 dpi, 22.5 twips are 1.5 pixels and become 2, and
    // -22.5 become -2.
    return int(std::lround(twips / TwipsPerPixel(axis, screen)));
}

QRectF PixelsToTwips(const QRect &pixels, const QScreen *screen)
{
    return {PixelsToTwips(pixels.x(), Qt::Horizontal, screen),
            PixelsToTwips(pixels.y(), Qt::Vertical, screen),
            PixelsToTwips(pixels.width(), Qt::Horizontal, screen),
            PixelsToTwips(pixels.height(), Qt::Vertical, screen)};
}

QRect TwipsToPixels(const QRectF &twips, const QScreen *screen)
{
    return {TwipsToPixels(twips.x(), Qt::Horizontal, screen), TwipsToPixels(twips.y(), Qt::Vertical, screen),
            TwipsToPixels(twips.width(), Qt::Horizontal, screen),
            TwipsToPixels(twips.height(), Qt::Vertical, screen)};
}
