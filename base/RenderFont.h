#pragma once
// Font sizes by render mode. The screens were laid out for the DirectX renderer; with
// the plain ("GDI") renderer their text sizes are smaller, each screen naming both:
//
//   SetDesignFont(HomeworkButton1, RenderFontSize(16, 14));
//
// The mode is the program entry's choice (GlobalUseDirect2D in CommonConst.h).

#include "FundoraGlobal.h"

// DirectX while the DirectX renderer is in use, otherwise Gdi.
FUNDORA_EXPORT int RenderFontSize(int DirectX, int Gdi);
