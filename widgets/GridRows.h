#pragma once

#include <QSize>
#include <QTableView>
#include <algorithm>
#include <utility>

// The height that shows `rows` rows of the grid below its column headers, with room for a
// horizontal scroll bar.
int HeightForRows(const QTableView *grid, int rows);

// A grid (QTableView or a class of it) whose size hint asks room for `rows` rows: its window opens
// large enough to show them, and the user can still make it smaller.
template <class Grid> class GridShowingRows : public Grid {
public:
    template <class... Args>
    explicit GridShowingRows(int rows, Args &&...args) : Grid(std::forward<Args>(args)...), m_rows(rows)
    {
    }

    QSize sizeHint() const override
    {
        QSize hint = Grid::sizeHint();
        hint.setHeight(std::max(hint.height(), HeightForRows(this, m_rows)));
        return hint;
    }

private:
    int m_rows;
};
