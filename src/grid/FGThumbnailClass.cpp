/*
 * Keeps the rectangle of a cell and tests pointer positions against it, so Hit() answers for the
 * rectangle last set.
 */
#include "grid/FGThumbnailClass.h"

void FGThumbnailClass::Bounds(int left, int top, int width, int height)
{
    MyBounds.Left = left;
    MyBounds.Top = top;
    MyBounds.Width = width;
    MyBounds.Height = height;
}

bool FGThumbnailClass::Hit(int x, int y)
{
    overbutton = MyBounds.IsButton(x, y);
    overbutton2 = MyBounds.IsButton2(x, y);
    return MyBounds.IsPointInside(x, y);
}
