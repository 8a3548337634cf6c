#pragma once
#include <QImage>

namespace globalFunctions {

// A new 32-bit picture of exactly width x height with the whole source stretched over it (the aspect ratio is
// not kept, nothing is cropped). The source's transparency is stretched the same way; the colours of pixels that
// are transparent in the source are kept in the result, as a mask would keep them. The source is not changed.
// A null source gives a null picture. A source larger than twice the target is first reduced by block averages,
// so the work stays small for any picture size; the result is the smooth stretch all the same. Any thread.
QImage ScalePicture(const QImage& picture, int width, int height);

} // namespace globalFunctions
