/*
 * Sums frame, header, rows and scroll bar from style and default sizes, ignoring individually
 * resized rows.
 */
#include "GridRows.h"

#include <QHeaderView>
#include <QStyle>

int HeightForRows(const QTableView *grid, int rows)
{
    return 2 * grid->frameWidth() + grid->horizontalHeader()->sizeHint().height() +
           rows * grid->verticalHeader()->defaultSectionSize() +
           grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}
