#pragma once
// The engine's transports for requests: local file URLs through TransportVFS, every other URL
// through TransportiPhone.
#include "Services/WebRequest/OrvanWebRequestTransport.h"

class WebTransportFactory : public WebRequestTransportFactory
{
public:
    OrvanWebRequestTransport* CreateFileTransport(OrvanWebRequest& request) override;
    OrvanWebRequestTransport* CreatePlatformTransport(OrvanWebRequest& request) override;
    void DestroyTransport(OrvanWebRequestTransport* transport) override;
};

// Installs the one factory for requests, unless another (a test's) is installed already.
void InstallWebTransports();
