// Signing requests: every request made is judged by `openssl req -verify -text`.

#include "tests/platform/certificate_backend/backend_fixture.h"
#include "tests/support/certificates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

namespace {

using Texts = std::unordered_map<std::string, std::string>;
using Arrays = std::unordered_map<std::string, std::vector<std::string>>;

constexpr const char* ACTION = "CertificateService.GenerateCSR";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

class GenerateCsr : public CertificateBackend {
protected:
    [[nodiscard]] CSRResult ask(const Texts& texts, const Arrays& arrays = {},
                                std::int32_t bits = 0) const {
        return generateCsr(surroundings, {IDENTITIES, bits, arrays, texts});
    }

    // The request's text as OpenSSL shows it, after its signature was verified.
    [[nodiscard]] std::string shown(const CSRResult& result) const {
        EXPECT_EQ(result.code, 200) << testing::PrintToString(result.message.MessageArgs);
        expectMessage(result.message, "", {}, {});
        const std::string file = temporary.file("request.pem");
        writeFile(file, result.csr);
        std::string text = runCommand(
            "openssl req -verify -text -noout -nameopt RFC2253,-esc_msb,utf8 -in " + file);
        EXPECT_TRUE(contains(text, "Certificate request self-signature verify OK")) << text;
        return text;
    }

    [[nodiscard]] std::string subjectOf(const CSRResult& result) const {
        const std::string text = shown(result);
        const std::size_t begin = text.find("Subject: ") + 9;
        return text.substr(begin, text.find('\n', begin) - begin);
    }

    void expectRefused(const CSRResult& result, const std::string& id,
                       const std::vector<std::string>& arguments,
                       const std::string& parameter) const {
        EXPECT_EQ(result.code, 400);
        EXPECT_EQ(result.csr, "");
        expectMessage(result.message, id, arguments, {"#/" + parameter});
        EXPECT_FALSE(std::filesystem::exists(surroundings.directory + "/requests"));
    }

    void expectFormatError(const CSRResult& result, const std::string& value,
                           const std::string& parameter) const {
        expectRefused(result, "Base.1.9.ActionParameterValueFormatError",
                      {value, parameter, ACTION}, parameter);
    }

    void expectNotInList(const CSRResult& result, const std::string& value,
                         const std::string& parameter) const {
        expectRefused(result, "Base.1.9.ActionParameterValueNotInList", {value, parameter, ACTION},
                      parameter);
    }

    // With a common name, the parameter and nothing else.
    [[nodiscard]] CSRResult askWith(const std::string& parameter, const std::string& value) const {
        Texts texts = {{"CommonName", "bmc"}};
        texts[parameter] = value;
        return ask(texts);
    }
};

TEST_F(GenerateCsr, MakesAP256KeyWhenNothingIsAskedFor) {
    const std::string text = shown(ask({{"CommonName", "bmc.example"}, {"KeyPairAlgorithm", ""}}));
    EXPECT_TRUE(contains(text, "Subject: CN=bmc.example\n")) << text;
    EXPECT_TRUE(contains(text, "NIST CURVE: P-256\n")) << text;
    EXPECT_TRUE(contains(text, "Signature Algorithm: ecdsa-with-SHA256\n")) << text;
    EXPECT_TRUE(contains(text, "(none)")) << text; // no attributes
}

TEST_F(GenerateCsr, MakesEveryCurve) {
    for (const char* algorithm : {"", "TPM_ALG_ECDSA", "TPM_ALG_ECDH"}) {
        for (const auto& [id, curve, digest] : {std::tuple("TPM_ECC_NIST_P256", "P-256", "256"),
                                                std::tuple("TPM_ECC_NIST_P384", "P-384", "384"),
                                                std::tuple("TPM_ECC_NIST_P521", "P-521", "512")}) {
            const std::string text = shown(
                ask({{"CommonName", "bmc"}, {"KeyPairAlgorithm", algorithm}, {"KeyCurveId", id}}));
            EXPECT_TRUE(contains(text, std::string("NIST CURVE: ") + curve + "\n")) << text;
            EXPECT_TRUE(contains(text, std::string("ecdsa-with-SHA") + digest + "\n")) << text;
        }
    }
}

TEST_F(GenerateCsr, TakesAnEllipticAlgorithmWithoutACurveForP256) {
    for (const char* algorithm : {"TPM_ALG_ECDSA", "TPM_ALG_ECDH"}) {
        EXPECT_TRUE(contains(shown(askWith("KeyPairAlgorithm", algorithm)), "NIST CURVE: P-256\n"));
    }
}

TEST_F(GenerateCsr, MakesEveryRsaLength) {
    for (const int bits : {2048, 3072, 4096}) {
        const std::string text =
            shown(ask({{"CommonName", "bmc"}, {"KeyPairAlgorithm", "TPM_ALG_RSA"}}, {}, bits));
        EXPECT_TRUE(contains(text, "Public-Key: (" + std::to_string(bits) + " bit)")) << text;
        EXPECT_TRUE(contains(text, "Signature Algorithm: sha256WithRSAEncryption\n")) << text;
    }
}

TEST_F(GenerateCsr, TakesALengthAloneForRsaAndRsaAloneFor2048Bits) {
    EXPECT_TRUE(contains(shown(ask({{"CommonName", "bmc"}, {"KeyPairAlgorithm", ""}}, {}, 2048)),
                         "Public-Key: (2048 bit)"));
    EXPECT_TRUE(
        contains(shown(askWith("KeyPairAlgorithm", "TPM_ALG_RSA")), "Public-Key: (2048 bit)"));
}

TEST_F(GenerateCsr, PutsEverySubjectParameterIntoTheName) {
    EXPECT_EQ(subjectOf(ask({{"CommonName", "bmc.example"},
                             {"Country", "de"},
                             {"State", "Bayern"},
                             {"City", "M\xc3\xbcnchen"},
                             {"Organization", "Example Ltd."},
                             {"OrganizationalUnit", "Boards"},
                             {"GivenName", "Ada"},
                             {"Surname", "Lovelace"},
                             {"Initials", "AL"},
                             {"ContactPerson", "Ada Lovelace"},
                             {"Email", "ada@example.com"}})),
              "emailAddress=ada@example.com,name=Ada Lovelace,initials=AL,SN=Lovelace,GN=Ada,"
              "CN=bmc.example,OU=Boards,O=Example Ltd.,L=M\xc3\xbcnchen,ST=Bayern,C=DE");
}

TEST_F(GenerateCsr, LeavesEmptyParametersOut) {
    EXPECT_EQ(subjectOf(ask({{"CommonName", "bmc"},
                             {"Country", ""},
                             {"Organization", ""},
                             {"Email", ""},
                             {"UnstructuredName", ""},
                             {"KeyCurveId", ""},
                             {"KeyPairAlgorithm", ""}})),
              "CN=bmc");
}

TEST_F(GenerateCsr, RequestsEveryFormOfAlternativeName) {
    const std::string text = shown(
        ask({{"CommonName", "bmc"}},
            {{"AlternativeNames",
              {"bmc.example", "*.example.com", "bmc", "192.0.2.7", "2001:db8::7", "[2001:db8::8]",
               "admin@example.com", "https://bmc.example/redfish", "urn:uuid:0f1e"}}}));
    EXPECT_TRUE(contains(text, "DNS:bmc.example, DNS:*.example.com, DNS:bmc, IP Address:192.0.2.7, "
                               "IP Address:2001:DB8:0:0:0:0:0:7, IP Address:2001:DB8:0:0:0:0:0:8, "
                               "email:admin@example.com, URI:https://bmc.example/redfish, "
                               "URI:urn:uuid:0f1e\n"))
        << text;
    EXPECT_TRUE(contains(text, "Requested Extensions:\n")) << text;
    EXPECT_TRUE(contains(text, "Subject: CN=bmc\n")) << text;
}

TEST_F(GenerateCsr, TakesAPrefixForTheFormOfAnAlternativeName) {
    EXPECT_TRUE(contains(
        shown(ask({{"CommonName", "bmc"}}, {{"AlternativeNames",
                                             {"DNS:bmc.example", "dns:1a", "IP:192.0.2.7", "ip:::1",
                                              "Email:admin@example.com", "URI:ldap://x/y"}}})),
        "DNS:bmc.example, DNS:1a, IP Address:192.0.2.7, "
        "IP Address:0:0:0:0:0:0:0:1, email:admin@example.com, URI:ldap://x/y\n"));
}

TEST_F(GenerateCsr, RefusesWhatIsNoAlternativeName) {
    for (const std::string& value : {std::string(),
                                     std::string("a b"),
                                     std::string("-a"),
                                     std::string("a-"),
                                     std::string("a..b"),
                                     std::string("a."),
                                     std::string(".a"),
                                     std::string("a*.b"),
                                     std::string("*"),
                                     std::string("*."),
                                     std::string("192.0.2.256"),
                                     std::string("1.2.3"),
                                     std::string("host:443"),
                                     std::string("http://a b"),
                                     std::string("://x"),
                                     std::string("@b"),
                                     std::string("a@"),
                                     std::string("a@b@c"),
                                     std::string("a b@c"),
                                     std::string("DNS:"),
                                     std::string("DNS:192.0.2.7"),
                                     std::string("IP:bmc"),
                                     std::string("URI:bmc"),
                                     std::string("email:bmc"),
                                     std::string(64, 'a'),
                                     std::string("m\xc3\xbcnchen.example")}) {
        expectFormatError(ask({{"CommonName", "bmc"}}, {{"AlternativeNames", {"good", value}}}),
                          value, "AlternativeNames");
    }
}

TEST_F(GenerateCsr, ShowsAHostileAlternativeNameCutOrNotAtAll) {
    expectFormatError(
        ask({{"CommonName", "bmc"}}, {{"AlternativeNames", {std::string(1 << 20, 'a')}}}),
        std::string(64, 'a') + "...", "AlternativeNames");
    expectFormatError(ask({{"CommonName", "bmc"}}, {{"AlternativeNames", {"a\r\nb"}}}),
                      "(not a text)", "AlternativeNames");
    expectFormatError(
        ask({{"CommonName", "bmc"}}, {{"AlternativeNames", {std::string("1.2.3.4\0x", 9)}}}),
        "(not a text)", "AlternativeNames");
}

TEST_F(GenerateCsr, BoundsTheNumberOfAlternativeNames) {
    std::vector<std::string> names(100, "bmc.example");
    EXPECT_EQ(ask({{"CommonName", "bmc"}}, {{"AlternativeNames", names}}).code, 200);
    names.emplace_back("one.more");
    const CSRResult result = ask({{"CommonName", "bmc"}}, {{"AlternativeNames", names}});
    EXPECT_EQ(result.code, 400);
    expectMessage(result.message, "Base.1.9.ActionParameterValueFormatError",
                  {"more than 100 names", "AlternativeNames", ACTION}, {"#/AlternativeNames"});
}

TEST_F(GenerateCsr, RequestsEveryKeyUsage) {
    const std::string text = shown(
        ask({{"CommonName", "bmc"}},
            {{"KeyUsage",
              {"DecipherOnly", "EncipherOnly", "CRLSigning", "KeyCertSign", "KeyAgreement",
               "DataEncipherment", "KeyEncipherment", "NonRepudiation", "DigitalSignature",
               "ServerAuthentication", "ClientAuthentication", "CodeSigning", "EmailProtection",
               "Timestamping", "OCSPSigning", "ServerAuthentication", "KeyAgreement"}}}));
    EXPECT_TRUE(contains(text,
                         "X509v3 Key Usage: critical\n"
                         "                    Digital Signature, Non Repudiation, Key "
                         "Encipherment, Data Encipherment, Key Agreement, Certificate Sign, CRL "
                         "Sign, Encipher Only, Decipher Only\n"))
        << text;
    EXPECT_TRUE(contains(text,
                         "X509v3 Extended Key Usage: \n"
                         "                    TLS Web Server Authentication, TLS Web Client "
                         "Authentication, Code Signing, E-mail Protection, Time Stamping, OCSP "
                         "Signing\n"))
        << text;
}

TEST_F(GenerateCsr, RequestsOnlyTheExtensionThatIsAskedFor) {
    const std::string bits = shown(ask({{"CommonName", "bmc"}}, {{"KeyUsage", {"KeyAgreement"}}}));
    EXPECT_TRUE(contains(bits, "X509v3 Key Usage: critical\n"));
    EXPECT_FALSE(contains(bits, "Extended Key Usage"));
    const std::string purposes =
        shown(ask({{"CommonName", "bmc"}},
                  {{"KeyUsage", {"ServerAuthentication"}}, {"AlternativeNames", {}}}));
    EXPECT_TRUE(contains(purposes, "X509v3 Extended Key Usage: \n"));
    EXPECT_FALSE(contains(purposes, "X509v3 Key Usage"));
    EXPECT_FALSE(contains(purposes, "Alternative Name"));
}

TEST_F(GenerateCsr, RefusesAnUnknownKeyUsage) {
    for (const char* usage : {"", "digitalSignature", "ServerAuth"}) {
        expectNotInList(ask({{"CommonName", "bmc"}}, {{"KeyUsage", {"KeyAgreement", usage}}}),
                        usage, "KeyUsage");
    }
}

TEST_F(GenerateCsr, PutsPasswordAndUnstructuredNameIntoAttributes) {
    const std::string text = shown(ask({{"CommonName", "bmc"},
                                        {"ChallengePassword", "p\xc3\xa4ssword %s"},
                                        {"UnstructuredName", "rack 7"}}));
    EXPECT_TRUE(contains(text, "challengePassword        :p\xc3\xa4ssword %s\n")) << text;
    EXPECT_TRUE(contains(text, "unstructuredName         :rack 7\n")) << text;
    EXPECT_TRUE(contains(text, "Subject: CN=bmc\n")) << text;
}

TEST_F(GenerateCsr, RefusesAWrongPasswordWithoutShowingIt) {
    for (const std::string& password :
         {std::string(), std::string(256, 'x'), std::string("a\nb"), std::string("\xff\xfe")}) {
        expectFormatError(askWith("ChallengePassword", password), "******", "ChallengePassword");
    }
    EXPECT_EQ(askWith("ChallengePassword", std::string(255, 'x')).code, 200);
}

TEST_F(GenerateCsr, NeedsACommonName) {
    expectRefused(ask({{"Country", "DE"}}), "Base.1.9.ActionParameterMissing",
                  {ACTION, "CommonName"}, "CommonName");
    expectFormatError(ask({{"CommonName", ""}}), "", "CommonName");
}

TEST_F(GenerateCsr, RefusesTextsThatAreTooLong) {
    for (const auto& [parameter, longest] :
         std::vector<std::pair<std::string, std::size_t>>{{"CommonName", 64},
                                                          {"Organization", 64},
                                                          {"OrganizationalUnit", 64},
                                                          {"City", 128},
                                                          {"State", 128},
                                                          {"GivenName", 64},
                                                          {"Surname", 64},
                                                          {"Initials", 64},
                                                          {"ContactPerson", 64},
                                                          {"UnstructuredName", 255}}) {
        const std::string tooLong(longest + 1, 'x');
        expectFormatError(askWith(parameter, tooLong), std::string(64, 'x') + "...", parameter);
    }
}

TEST_F(GenerateCsr, AcceptsTextsOfTheGreatestLength) {
    std::string umlauts;
    for (int i = 0; i < 64; ++i) {
        umlauts += "\xc3\xbc";
    }
    const CSRResult result = ask({{"CommonName", umlauts},
                                  {"Organization", std::string(64, 'x')},
                                  {"OrganizationalUnit", std::string(64, 'x')},
                                  {"City", std::string(128, 'x')},
                                  {"State", std::string(128, 'x')},
                                  {"GivenName", std::string(64, 'x')},
                                  {"Surname", std::string(64, 'x')},
                                  {"Initials", std::string(64, 'x')},
                                  {"ContactPerson", std::string(64, 'x')},
                                  {"Email", std::string(64, 'x') + "@" + std::string(63, 'y')},
                                  {"UnstructuredName", std::string(255, 'x')}});
    EXPECT_TRUE(contains(subjectOf(result), "CN=" + umlauts + ","));
}

TEST_F(GenerateCsr, RefusesTextsThatAreNoText) {
    expectFormatError(askWith("Organization", "a\nb"), "(not a text)", "Organization");
    expectFormatError(askWith("City", "M\xfcnchen"), "(not a text)", "City");
    expectFormatError(askWith("State", std::string("a\0b", 3)), "(not a text)", "State");
}

TEST_F(GenerateCsr, RefusesACountryThatIsNotTwoLetters) {
    for (const char* country : {"D", "DEU", "D1", "\xc3\xbc", "Germany"}) {
        expectFormatError(askWith("Country", country), country, "Country");
    }
}

TEST_F(GenerateCsr, RefusesAWrongEmailAddress) {
    for (const char* email :
         {"ada", "@example.com", "ada@", "ada lovelace@example.com", "\xc3\xa4@example.com"}) {
        expectFormatError(askWith("Email", email), email, "Email");
    }
}

TEST_F(GenerateCsr, RefusesAnUnknownAlgorithmOrCurve) {
    for (const char* algorithm : {"tpm_alg_rsa", "TPM_ALG_SM2", "RSA"}) {
        expectNotInList(askWith("KeyPairAlgorithm", algorithm), algorithm, "KeyPairAlgorithm");
    }
    for (const char* curve : {"P-256", "TPM_ECC_NIST_P224", "tpm_ecc_nist_p256"}) {
        expectNotInList(askWith("KeyCurveId", curve), curve, "KeyCurveId");
    }
}

TEST_F(GenerateCsr, RefusesAnUnknownRsaLength) {
    for (const int bits : {1, 1024, 2047, 8192, 16384, -2048}) {
        expectNotInList(ask({{"CommonName", "bmc"}, {"KeyPairAlgorithm", "TPM_ALG_RSA"}}, {}, bits),
                        std::to_string(bits), "KeyBitLength");
        expectNotInList(ask({{"CommonName", "bmc"}}, {}, bits), std::to_string(bits),
                        "KeyBitLength");
    }
}

TEST_F(GenerateCsr, RefusesContradictions) {
    expectFormatError(ask({{"CommonName", "bmc"},
                           {"KeyPairAlgorithm", "TPM_ALG_RSA"},
                           {"KeyCurveId", "TPM_ECC_NIST_P256"}}),
                      "TPM_ECC_NIST_P256", "KeyCurveId");
    expectFormatError(ask({{"CommonName", "bmc"}, {"KeyPairAlgorithm", "TPM_ALG_ECDSA"}}, {}, 2048),
                      "2048", "KeyBitLength");
    expectFormatError(ask({{"CommonName", "bmc"}, {"KeyCurveId", "TPM_ECC_NIST_P384"}}, {}, 256),
                      "256", "KeyBitLength");
}

TEST_F(GenerateCsr, AcceptsTheLengthThatACurveHasAnyway) {
    EXPECT_EQ(ask({{"CommonName", "bmc"}, {"KeyCurveId", "TPM_ECC_NIST_P384"}}, {}, 384).code, 200);
}

TEST_F(GenerateCsr, RefusesAParameterThatTheActionDoesNotHave) {
    expectRefused(askWith("AlternateNames", "x"), "Base.1.9.ActionParameterUnknown",
                  {ACTION, "AlternateNames"}, "AlternateNames");
    expectRefused(ask({{"CommonName", "bmc"}}, {{"Usage", {"x"}}}),
                  "Base.1.9.ActionParameterUnknown", {ACTION, "Usage"}, "Usage");
}

TEST_F(GenerateCsr, PassesAnnotationsAndInternalFieldsOver) {
    EXPECT_EQ(subjectOf(ask({{"CommonName", "bmc"},
                             {"@Redfish.OperationApplyTime", "Immediate"},
                             {"KeyUsage@odata.count", "0"},
                             {"&&Async", "true"}})),
              "CN=bmc");
}

TEST_F(GenerateCsr, RefusesAParameterOfTheWrongType) {
    expectRefused(askWith("KeyUsage", "KeyAgreement"), "Base.1.9.ActionParameterValueTypeError",
                  {"KeyAgreement", "KeyUsage", ACTION}, "KeyUsage");
    expectRefused(askWith("KeyBitLength", "2048"), "Base.1.9.ActionParameterValueTypeError",
                  {"2048", "KeyBitLength", ACTION}, "KeyBitLength");
    expectRefused(ask({}, {{"CommonName", {"a", "b"}}}), "Base.1.9.ActionParameterValueTypeError",
                  {"[]", "CommonName", ACTION}, "CommonName");
    expectRefused(ask({{"CommonName", "bmc"}}, {{"ChallengePassword", {"secret"}}}),
                  "Base.1.9.ActionParameterValueTypeError", {"******", "ChallengePassword", ACTION},
                  "ChallengePassword");
}

TEST_F(GenerateCsr, KeepsThePrivateKeyForTheOwnerOnly) {
    ASSERT_EQ(ask({{"CommonName", "bmc"}}).code, 200);
    const std::vector<std::string> files = filesIn("requests");
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0].substr(0, 21), "00000000000000000001-");
    const std::string path = surroundings.directory + "/requests/" + files[0];
    EXPECT_TRUE(readFile(path).starts_with("-----BEGIN PRIVATE KEY-----\n"));
    struct stat status = {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777U, 0600U);
}

TEST_F(GenerateCsr, NamesTheKeyFileByTheDigestOfThePublicKey) {
    const CSRResult result = ask({{"CommonName", "bmc"}});
    writeFile(temporary.file("r.pem"), result.csr);
    const std::string digest = runCommand(
        "openssl req -in " + temporary.file("r.pem") +
        " -pubkey -noout | openssl pkey -pubin -outform DER | sha256sum | cut -c1-64 | tr -d "
        "'\\n'");
    EXPECT_EQ(filesIn("requests"),
              std::vector<std::string>{"00000000000000000001-" + digest + ".pem"});
}

TEST_F(GenerateCsr, MakesAFreshKeyEachTime) {
    std::set<std::string> digests;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ask({{"CommonName", "bmc"}}).code, 200);
    }
    for (const std::string& file : filesIn("requests")) {
        digests.insert(file.substr(21));
    }
    EXPECT_EQ(digests.size(), 3U);
}

TEST_F(GenerateCsr, ServesSeveralOutstandingRequestsWhicheverIsSignedFirst) {
    const TestCertificate authority = makeAuthority();
    rootCaFile = temporary.file("root.pem");
    writeFile(rootCaFile, authority.certificate);
    const CSRResult first = ask({{"CommonName", "first"}});
    const CSRResult second = ask({{"CommonName", "second"}});
    EXPECT_EQ(filesIn("requests").size(), 2U);

    const CreateCertResult one = create(signRequest(first.csr, authority), "PEM", IDENTITIES, "1");
    EXPECT_EQ(one.code, 200);
    EXPECT_EQ(filesIn("requests").size(), 1U);
    const CreateCertResult two = create(signRequest(second.csr, authority), "PEM", IDENTITIES, "2");
    EXPECT_EQ(two.code, 200);
    EXPECT_TRUE(filesIn("requests").empty());
    for (const CreateCertResult& result : {one, two}) {
        const std::string file = readFile(result.privateKeyValue);
        EXPECT_TRUE(file.starts_with("-----BEGIN PRIVATE KEY-----\n"));
        EXPECT_EQ(X509_check_private_key(parseCertificate(file).get(), parsePrivateKey(file).get()),
                  1);
    }
}

TEST_F(GenerateCsr, KeepsTheKeyWhenTheCertificateIsRefused) {
    const CSRResult made = ask({{"CommonName", "bmc"}});
    CertificateOptions expired;
    expired.notAfter = "20250101000000Z";
    const TestCertificate authority = makeAuthority();
    EXPECT_EQ(create(signRequest(made.csr, authority, expired)).code, 400);
    EXPECT_EQ(filesIn("requests").size(), 1U);
    EXPECT_EQ(create(signRequest(made.csr, authority)).code, 200);
}

TEST_F(GenerateCsr, KeepsTheNewestSixtyFourKeys) {
    const TestCertificate authority = makeAuthority();
    const CSRResult oldest = ask({{"CommonName", "oldest"}});
    const CSRResult next = ask({{"CommonName", "next"}});
    for (int i = 2; i < 65; ++i) {
        ASSERT_EQ(ask({{"CommonName", std::to_string(i)}}).code, 200);
    }
    EXPECT_EQ(filesIn("requests").size(), 64U);
    expectTextRefused(create(signRequest(oldest.csr, authority)),
                      "the certificate's private key is not known: it is neither in the text nor "
                      "that of a signing request made here");
    EXPECT_EQ(create(signRequest(next.csr, authority)).code, 200);
    ASSERT_EQ(ask({{"CommonName", "newest"}}).code, 200);
    EXPECT_EQ(filesIn("requests").back().substr(0, 21), "00000000000000000066-");
}

TEST_F(GenerateCsr, PassesForeignFilesOver) {
    ASSERT_EQ(ask({{"CommonName", "bmc"}}).code, 200);
    writeFile(surroundings.directory + "/requests/README", "x");
    writeFile(surroundings.directory + "/requests/99999999999999999999999", "x");
    const CSRResult made = ask({{"CommonName", "bmc"}});
    EXPECT_EQ(made.code, 200);
    EXPECT_EQ(create(signRequest(made.csr, makeAuthority())).code, 200);
}

TEST_F(GenerateCsr, ReportsADamagedKeyFileAsAFaultOfTheMachine) {
    const CSRResult made = ask({{"CommonName", "bmc"}});
    writeFile(surroundings.directory + "/requests/" + filesIn("requests").at(0), "damaged");
    EXPECT_THROW(static_cast<void>(create(signRequest(made.csr, makeAuthority()))),
                 std::runtime_error);
}

TEST_F(GenerateCsr, WorksOnSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int> good(4, 0);
    for (std::size_t i = 0; i < good.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < 10; ++n) {
                good[i] += ask({{"CommonName", "bmc"}}).code == 200 ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(good, (std::vector<int>{10, 10, 10, 10}));
    EXPECT_EQ(filesIn("requests").size(), 40U);
}
