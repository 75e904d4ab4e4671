#pragma once
// A module's own window over its screen: a panel that lies over the whole module area
// while it is open (the teacher's comment window, its book chooser). Like every modal
// window it tells the host "show module" when it opens and "close module" when it is
// gone; the host then lays its cover (a darkened picture of the whole window) over the
// menus and the module's screen and keeps the module's windows above it, live.
//
// For that a module window does not lie in the module's screen but on the host's outer
// layout (the layout the host hands every module, SetFatherLayout), over the area the
// screen takes, marked as a module window: the host raises the marked windows over its
// cover. A screen shown without an outer layout (a test's own) keeps its windows on
// itself.
//
//   auto* Panel = new TReviewFrame(ModuleWindowLayer(this, FServices.FatherLayout));
//   PlaceModuleWindow(Panel, this);
//
// The window is not the screen's child: the screen deletes its windows in its destructor;
// a window still there when the screen is gone is deleted with it. Main thread only.

#include "FundoraGlobal.h"

class QWidget;

// Where the windows of the screen Frame lie: the outer layout when it holds the screen,
// otherwise the screen itself. Make the window with this parent, so that it is laid out
// at the layer's scale from the start.
FUNDORA_EXPORT QWidget* ModuleWindowLayer(QWidget* Frame, QWidget* FatherLayout);
// Marks Window (made on ModuleWindowLayer) as a window of Frame and lays it over the
// area Frame takes, scaled with the layer.
FUNDORA_EXPORT void PlaceModuleWindow(QWidget* Window, QWidget* Frame);
FUNDORA_EXPORT bool IsModuleWindow(const QWidget* Widget);
// The host, after laying its cover on Layout: every shown module window among Layout's
// children goes over it.
FUNDORA_EXPORT void RaiseModuleWindows(QWidget* Layout);
