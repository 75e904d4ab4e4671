#pragma once
// The modules of vocendo-server, registered on its request router at every start.

class TRequestRouter;
class TServerContext;

void RegisterServerModules(TRequestRouter& Router, TServerContext& Context);
