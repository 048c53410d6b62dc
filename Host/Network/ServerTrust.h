#pragma once
// The platform's own evaluation of a server's certificate chain, as the live connection makes it
// inside the TLS handshake: mbedTLS checks the chain against the roots bundle and the host name.
#include <cstdint>
#include <string>
#include <vector>

#include "Host/Network/UrlConnection.h"

namespace host::network
{
// The PEM bundle of trusted roots (default "/etc/ssl/certs/ca-certificates.crt"), read at every
// evaluation.
void SetTrustRootsPath(const std::string& path);
std::string TrustRootsPath();

// `chain` holds DER certificates, the leaf first. Trusted: Unspecified. Not trusted, expired,
// revoked or issued for another name: RecoverableTrustFailure (a delegate may still accept it).
// Anything else (no leaf, a certificate that does not parse, no roots, weak keys): OtherError.
TrustResult EvaluateServerTrust(const std::vector<std::vector<uint8_t>>& chain, const std::string& hostName);
}
