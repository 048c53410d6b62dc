/*
 * Creates and destroys the transports that carry requests and installs the factory that does so.
 */
#include "Services/WebTransport/WebTransports.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Services/WebRequest/TransportVFS.h"
#include "Services/WebTransport/TransportiPhone.h"

OrvanWebRequestTransport* WebTransportFactory::CreateFileTransport(OrvanWebRequest&)
{
    return ORVAN_NEW(TransportVFS, kMemWebRequest);
}

OrvanWebRequestTransport* WebTransportFactory::CreatePlatformTransport(OrvanWebRequest&)
{
    return ORVAN_NEW(TransportiPhone, kMemWebRequest);
}

void WebTransportFactory::DestroyTransport(OrvanWebRequestTransport* transport)
{
    // Names the same memory label as both creating methods; the three must change together.
    ORVAN_DELETE(transport, kMemWebRequest);
}

void InstallWebTransports()
{
    // Static because only its address is handed over, so it must outlive the installation.
    static WebTransportFactory factory;
    if (GetWebRequestTransportFactory() == nullptr)
        SetWebRequestTransportFactory(&factory);
}
