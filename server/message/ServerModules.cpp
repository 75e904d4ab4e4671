#include "ServerModules.h"

#include "RequestRouter.h"
#include "ServerContext.h"

// One line per module: VOCENDO_SERVER_MODULE(Name) registers the requests, tables and
// seed of server/<name>/ through its Register<Name>Requests(Router, Context). The order
// is the order of registration and of seeding: a module comes after the modules whose
// tables its seed rows refer to.
#define VOCENDO_SERVER_MODULE(Name)                                                 \
    do                                                                              \
    {                                                                               \
        void Register##Name##Requests(TRequestRouter&, TServerContext&);            \
        Register##Name##Requests(Router, Context);                                  \
    } while (false)

void RegisterServerModules(TRequestRouter& Router, TServerContext& Context)
{
    VOCENDO_SERVER_MODULE(Account);
    VOCENDO_SERVER_MODULE(Study);
}
