// A certificate made at start-up for the simulator's HTTPS listener: the
// attachment files and print copies are only opened over https, and a fresh
// self-signed certificate for 127.0.0.1 means no key is ever stored.
#pragma once

#include <optional>
#include <string>

namespace carrimo::sim {

struct TlsMaterial {
    std::string certificatePem;  // self-signed, for 127.0.0.1 and localhost
    std::string keyPem;          // PKCS #8, unencrypted, kept in memory only
};

// Nothing when this build has no TLS library.
std::optional<TlsMaterial> makeLoopbackCertificate();

}  // namespace carrimo::sim
