/*
 * Centres the page's test square in an item: a 101-wide item from 0 with side 21 gives left 50 −
 * 10 = 40, right 61.
 */
#include "settings_logic.h"

RECT TestSquare(const RECT &item, int side)
{
    int width = item.right - item.left;
    int height = item.bottom - item.top;
    RECT square;
    square.left = item.left + width / 2 - side / 2;
    square.top = item.top + height / 2 - side / 2;
    square.right = square.left + side;
    square.bottom = square.top + side;
    return square;
}
