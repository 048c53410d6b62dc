/*
 * Builds a small certificate set in memory with mbedTLS and keeps it as PEM strings. The
 * constructor does all the work: it seeds one random generator, makes the keys, signs each
 * certificate through one helper and then frees every mbedTLS object, so only the strings stay
 * usable. Callers share a single instance, built on first use.
 */
#pragma once
// Test certificates made when the test runs, never stored: a CA, a leaf for "localhost" signed by
// it (with its key), an unrelated CA, a 1024-bit RSA leaf and a SHA-512 leaf.
//
//   const orvan::test::GeneratedPki& pki = orvan::test::Pki();
//   pki.caPem, pki.leafPem, pki.leafKeyPem
#include <string>

#include <gtest/gtest.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/pk.h>
#include <mbedtls/rsa.h>
#include <mbedtls/x509_crt.h>

namespace orvan::test
{
// A CA and a leaf for "localhost", made with mbedTLS when the test runs (ECDSA P-256, SHA-256).
struct GeneratedPki
{
    std::string caPem, leafPem, leafKeyPem, otherCaPem, smallRsaLeafPem, sha512LeafPem;

    GeneratedPki()
    {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        // Key generation and signing both draw on this generator, so it is seeded before either.
        mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0);
        mbedtls_pk_context caKey, leafKey, otherKey;
        NewKey(caKey);
        NewKey(leafKey);
        NewKey(otherKey);
        // Self-signed: the same key and name serve as subject and issuer. The leaves must repeat
        // this name exactly as their issuer, or no chain to the CA can be built.
        caPem = Certificate(caKey, caKey, "CN=Orvan Test CA", "CN=Orvan Test CA", true, 1);
        leafPem = Certificate(leafKey, caKey, "CN=localhost", "CN=Orvan Test CA", false, 2);
        otherCaPem = Certificate(otherKey, otherKey, "CN=Other CA", "CN=Other CA", true, 3);
        mbedtls_pk_context smallRsa;
        mbedtls_pk_init(&smallRsa);
        mbedtls_pk_setup(&smallRsa, mbedtls_pk_info_from_type(MBEDTLS_PK_RSA));
        mbedtls_rsa_gen_key(mbedtls_pk_rsa(smallRsa), mbedtls_ctr_drbg_random, &drbg, 1024, 65537);
        smallRsaLeafPem = Certificate(smallRsa, caKey, "CN=localhost", "CN=Orvan Test CA", false, 4);
        // Reuses the first leaf's key, so leafKeyPem fits this certificate too.
        sha512LeafPem = Certificate(leafKey, caKey, "CN=localhost", "CN=Orvan Test CA", false, 5, MBEDTLS_MD_SHA512);
        mbedtls_pk_free(&smallRsa);
        unsigned char buffer[4096];
        mbedtls_pk_write_key_pem(&leafKey, buffer, sizeof(buffer));
        // The PEM writer ends its text with a null byte, which lets the buffer be read as a C
        // string.
        leafKeyPem = reinterpret_cast<char*>(buffer);
        mbedtls_pk_free(&caKey);
        mbedtls_pk_free(&leafKey);
        mbedtls_pk_free(&otherKey);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }

    void NewKey(mbedtls_pk_context& key)
    {
        mbedtls_pk_init(&key);
        // Setup allocates the EC context that mbedtls_pk_ec returns, so it comes before key
        // generation.
        mbedtls_pk_setup(&key, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY));
        mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(key), mbedtls_ctr_drbg_random, &drbg);
    }

    std::string Certificate(mbedtls_pk_context& subjectKey, mbedtls_pk_context& issuerKey, const char* subject, const char* issuer, bool ca, int serialValue,
        mbedtls_md_type_t digest = MBEDTLS_MD_SHA256)
    {
        mbedtls_x509write_cert writer;
        mbedtls_x509write_crt_init(&writer);
        mbedtls_mpi serial;
        mbedtls_mpi_init(&serial);
        mbedtls_mpi_lset(&serial, serialValue);
        mbedtls_x509write_crt_set_serial(&writer, &serial);
        // The writer keeps pointers to both keys, which must live until the PEM is written.
        mbedtls_x509write_crt_set_subject_key(&writer, &subjectKey);
        mbedtls_x509write_crt_set_issuer_key(&writer, &issuerKey);
        mbedtls_x509write_crt_set_subject_name(&writer, subject);
        mbedtls_x509write_crt_set_issuer_name(&writer, issuer);
        mbedtls_x509write_crt_set_md_alg(&writer, digest);
        mbedtls_x509write_crt_set_validity(&writer, "20200101000000", "20991231235959");
        // A path length of -1 means no limit on the chain below a CA.
        mbedtls_x509write_crt_set_basic_constraints(&writer, ca ? 1 : 0, -1);
        unsigned char buffer[4096];
        const int ret = mbedtls_x509write_crt_pem(&writer, buffer, sizeof(buffer), mbedtls_ctr_drbg_random, &drbg);
        EXPECT_EQ(ret, 0);
        mbedtls_mpi_free(&serial);
        mbedtls_x509write_crt_free(&writer);
        return reinterpret_cast<char*>(buffer);
    }

    // Freed at the end of the constructor, so NewKey and Certificate can be used only while it
    // runs.
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
};

inline const GeneratedPki& Pki()
{
    // A function-local static is built once, even with several threads calling, so the keys are
    // generated once per process.
    static const GeneratedPki pki;
    return pki;
}
}
