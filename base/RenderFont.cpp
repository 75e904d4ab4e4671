/*
 * Picks one of two sizes by the render flag at each call.
 */
#include "RenderFont.h"

#include "CommonConst.h"

int RenderFontSize(int DirectX, int Gdi)
{
    return GlobalUseDirect2D.load() ? DirectX : Gdi;
}
