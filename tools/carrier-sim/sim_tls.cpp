/*
 * Builds a key pair and a certificate signed with that same key, and hands both back as PEM text.
 * One chain of GnuTLS calls fills, signs and exports the certificate; its outcome decides whether
 * the two buffers are moved into strings or just freed. A failed step gives an empty result, as
 * does a build without CARRIER_SIM_TLS.
 */
#include "tools/carrier-sim/sim_tls.h"

#ifdef CARRIER_SIM_TLS
#include <gnutls/gnutls.h>
#include <gnutls/crypto.h>
#include <gnutls/x509.h>

#include <ctime>
#endif

namespace carrimo::sim {

#ifdef CARRIER_SIM_TLS
namespace {
// Copies the buffer GnuTLS allocated, then frees it. The datum keeps its old pointer, so call this
// once per datum.
std::string take(gnutls_datum_t& d) {
    std::string out(reinterpret_cast<const char*>(d.data), d.size);
    gnutls_free(d.data);
    return out;
}
}  // namespace

std::optional<TlsMaterial> makeLoopbackCertificate() {
    gnutls_x509_privkey_t key = nullptr;
    gnutls_x509_crt_t crt = nullptr;
    std::optional<TlsMaterial> result;
    if (gnutls_x509_privkey_init(&key) < 0) return result;
    if (gnutls_x509_crt_init(&crt) < 0) {
        gnutls_x509_privkey_deinit(key);
        return result;
    }
    unsigned char serial[16];
    const unsigned char loopback[4] = {127, 0, 0, 1};
    const std::time_t now = std::time(nullptr);
    // Zeroed so that the failure branch can tell which export had allocated a buffer.
    gnutls_datum_t cert{}, keyText{};
    // Order matters: && stops at the first failure, and signing comes after every field is set
    // because the signature covers them. Masking the first serial byte keeps the number positive
    // in DER, e.g. 0x9C becomes 0x1C.
    const bool ok =
        gnutls_x509_privkey_generate(key, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0) >= 0 &&
        gnutls_rnd(GNUTLS_RND_NONCE, serial, sizeof serial) >= 0 &&
        (serial[0] &= 0x7F, gnutls_x509_crt_set_serial(crt, serial, sizeof serial) >= 0) &&
        gnutls_x509_crt_set_version(crt, 3) >= 0 &&
        gnutls_x509_crt_set_activation_time(crt, now - 3600) >= 0 &&
        gnutls_x509_crt_set_expiration_time(crt, now + 30L * 24 * 3600) >= 0 &&
        gnutls_x509_crt_set_dn_by_oid(crt, GNUTLS_OID_X520_COMMON_NAME, 0, "127.0.0.1", 9) >= 0 &&
        gnutls_x509_crt_set_subject_alt_name(crt, GNUTLS_SAN_IPADDRESS, loopback, sizeof loopback,
                                             GNUTLS_FSAN_SET) >= 0 &&
        gnutls_x509_crt_set_subject_alt_name(crt, GNUTLS_SAN_DNSNAME, "localhost", 9, GNUTLS_FSAN_APPEND) >= 0 &&
        gnutls_x509_crt_set_basic_constraints(crt, 0, -1) >= 0 &&
        gnutls_x509_crt_set_key_usage(crt, GNUTLS_KEY_DIGITAL_SIGNATURE) >= 0 &&
        gnutls_x509_crt_set_key_purpose_oid(crt, GNUTLS_KP_TLS_WWW_SERVER, 0) >= 0 &&
        gnutls_x509_crt_set_key(crt, key) >= 0 && gnutls_x509_crt_sign2(crt, crt, key, GNUTLS_DIG_SHA256, 0) >= 0 &&
        gnutls_x509_crt_export2(crt, GNUTLS_X509_FMT_PEM, &cert) >= 0 &&
        gnutls_x509_privkey_export2_pkcs8(key, GNUTLS_X509_FMT_PEM, nullptr, GNUTLS_PKCS_PLAIN, &keyText) >= 0;
    if (ok) result = TlsMaterial{take(cert), take(keyText)};
    else {
        // Set when the certificate was exported but the key export failed.
        if (cert.data) gnutls_free(cert.data);
        if (keyText.data) gnutls_free(keyText.data);
    }
    gnutls_x509_crt_deinit(crt);
    gnutls_x509_privkey_deinit(key);
    return result;
}
#else
std::optional<TlsMaterial> makeLoopbackCertificate() { return std::nullopt; }
#endif

}  // namespace carrimo::sim
