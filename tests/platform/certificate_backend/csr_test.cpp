// Signing requests: every request made is judged by `openssl req -verify -text`.

#include "tests/platform/certificate_backend/backend_fixture.h"

#include <filesystem>
#include <set>
#include <thread>

namespace {

using Texts = std::unordered_map<std::string, std::string>;
using Arrays = std::unordered_map<std::string, std::vector<std::string>>;

constexpr const char* ACTION = "CertificateService.GenerateCSR";
constexpr const char* FORMAT_ERROR = "Base.1.9.ActionParameterValueFormatError";
constexpr const char* NOT_IN_LIST = "Base.1.9.ActionParameterValueNotInList";
constexpr const char* TYPE_ERROR = "Base.1.9.ActionParameterValueTypeError";
constexpr const char* UNKNOWN_KEY = "the certificate's private key is not known: it is neither in "
                                    "the text nor that of a signing request made here";
const std::string NO_TEXT = "(not a text)";

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

void expectContains(const std::string& text, const std::string& part) {
    EXPECT_NE(text.find(part), std::string::npos) << "no " << part << " in\n" << text;
}

void expectLacks(const std::string& text, const std::string& part) {
    EXPECT_EQ(text.find(part), std::string::npos) << part << " in\n" << text;
}

} // namespace

class GenerateCsr : public CertificateBackend {
protected:
    // With a common name, unless the texts hold one.
    [[nodiscard]] CSRResult ask(Texts texts, const Arrays& arrays = {},
                                std::int32_t bits = 0) const {
        texts.emplace("CommonName", "bmc");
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
        expectContains(text, "Certificate request self-signature verify OK");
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

    // The text parameter's value is refused, and the message shows it so.
    void expectValueRefused(const std::string& parameter, const std::string& value,
                            const std::string& id, const std::string& shownValue) const {
        SCOPED_TRACE(parameter + " " + testing::PrintToString(value.substr(0, 100)));
        expectRefused(ask({{parameter, value}}), id, {shownValue, parameter, ACTION}, parameter);
    }
};

TEST_F(GenerateCsr, MakesAP256KeyWhenNothingIsAskedFor) {
    const std::string text = shown(ask({{"KeyPairAlgorithm", ""}}));
    expectContains(text, "Subject: CN=bmc\n");
    expectContains(text, "NIST CURVE: P-256\n");
    expectContains(text, "Signature Algorithm: ecdsa-with-SHA256\n");
    expectContains(text, "(none)"); // no attributes
}

TEST_F(GenerateCsr, MakesEveryCurve) {
    for (const char* algorithm : {"", "TPM_ALG_ECDSA", "TPM_ALG_ECDH"}) {
        for (const auto& [id, curve, digest] :
             {std::tuple("", "P-256", "256"), std::tuple("TPM_ECC_NIST_P256", "P-256", "256"),
              std::tuple("TPM_ECC_NIST_P384", "P-384", "384"),
              std::tuple("TPM_ECC_NIST_P521", "P-521", "512")}) {
            const std::string text =
                shown(ask({{"KeyPairAlgorithm", algorithm}, {"KeyCurveId", id}}));
            expectContains(text, std::string("NIST CURVE: ") + curve + "\n");
            expectContains(text, std::string("ecdsa-with-SHA") + digest + "\n");
        }
    }
    EXPECT_EQ(ask({{"KeyCurveId", "TPM_ECC_NIST_P384"}}, {}, 384).code, 200);
}

TEST_F(GenerateCsr, MakesEveryRsaLengthAnd2048BitsWithoutOne) {
    for (const auto& [algorithm, bits, made] :
         {std::tuple("TPM_ALG_RSA", 0, "2048"), std::tuple("", 2048, "2048"),
          std::tuple("TPM_ALG_RSA", 2048, "2048"), std::tuple("TPM_ALG_RSA", 3072, "3072"),
          std::tuple("TPM_ALG_RSA", 4096, "4096")}) {
        const std::string text = shown(ask({{"KeyPairAlgorithm", algorithm}}, {}, bits));
        expectContains(text, std::string("Public-Key: (") + made + " bit)");
        expectContains(text, "Signature Algorithm: sha256WithRSAEncryption\n");
    }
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

TEST_F(GenerateCsr, IgnoresEmptyParametersAnnotationsAndInternalFields) {
    EXPECT_EQ(subjectOf(ask({{"Country", ""},
                             {"Organization", ""},
                             {"Email", ""},
                             {"UnstructuredName", ""},
                             {"KeyCurveId", ""},
                             {"KeyPairAlgorithm", ""},
                             {"@Redfish.OperationApplyTime", "Immediate"},
                             {"KeyUsage@odata.count", "0"},
                             {"&&Async", "true"}})),
              "CN=bmc");
}

TEST_F(GenerateCsr, RequestsEveryFormOfAlternativeName) {
    const std::string text =
        shown(ask({}, {{"AlternativeNames",
                        {"bmc.example", "*.example.com", "bmc", "192.0.2.7", "2001:db8::7",
                         "[2001:db8::8]", "admin@example.com", "https://bmc.example/redfish",
                         "urn:uuid:0f1e", "DNS:bmc.example", "dns:1a", "IP:192.0.2.7", "ip:::1",
                         "Email:admin@example.com", "URI:ldap://x/y"}}}));
    expectContains(text, "DNS:bmc.example, DNS:*.example.com, DNS:bmc, IP Address:192.0.2.7, "
                         "IP Address:2001:DB8:0:0:0:0:0:7, IP Address:2001:DB8:0:0:0:0:0:8, "
                         "email:admin@example.com, URI:https://bmc.example/redfish, "
                         "URI:urn:uuid:0f1e, DNS:bmc.example, DNS:1a, IP Address:192.0.2.7, "
                         "IP Address:0:0:0:0:0:0:0:1, email:admin@example.com, URI:ldap://x/y\n");
    expectContains(text, "Requested Extensions:\n");
    expectContains(text, "Subject: CN=bmc\n");
}

TEST_F(GenerateCsr, RefusesWhatIsNoAlternativeName) {
    const std::vector<std::string> asTheyAre = {"",
                                                "a b",
                                                "-a",
                                                "a-",
                                                "a..b",
                                                "a.",
                                                ".a",
                                                "a*.b",
                                                "*",
                                                "*.",
                                                "@b",
                                                "a@",
                                                "a@b@c",
                                                "a b@c",
                                                "192.0.2.256",
                                                "1.2.3",
                                                "host:443",
                                                "://x",
                                                "DNS:",
                                                "IP:bmc",
                                                "URI:bmc",
                                                "email:bmc",
                                                "DNS:192.0.2.7",
                                                "http://a b",
                                                std::string(64, 'a'),
                                                "m\xc3\xbcnchen.example"};
    std::vector<std::pair<std::string, std::string>> rows = {
        {std::string(1 << 20, 'a'), std::string(64, 'a') + "..."},
        {"a\r\nb", NO_TEXT},
        {std::string("1.2.3.4\0x", 9), NO_TEXT}};
    for (const std::string& value : asTheyAre) {
        rows.emplace_back(value, value);
    }
    for (const auto& [value, shownValue] : rows) {
        expectRefused(ask({}, {{"AlternativeNames", {"good", value}}}), FORMAT_ERROR,
                      {shownValue, "AlternativeNames", ACTION}, "AlternativeNames");
    }
}

TEST_F(GenerateCsr, BoundsTheNumberOfAlternativeNames) {
    std::vector<std::string> names(101, "bmc.example");
    expectRefused(ask({}, {{"AlternativeNames", names}}), FORMAT_ERROR,
                  {"more than 100 names", "AlternativeNames", ACTION}, "AlternativeNames");
    names.pop_back();
    EXPECT_EQ(ask({}, {{"AlternativeNames", names}}).code, 200);
}

TEST_F(GenerateCsr, RequestsEveryKeyUsage) {
    const std::string text = shown(
        ask({}, {{"KeyUsage",
                  {"DecipherOnly", "EncipherOnly", "CRLSigning", "KeyCertSign", "KeyAgreement",
                   "DataEncipherment", "KeyEncipherment", "NonRepudiation", "DigitalSignature",
                   "ServerAuthentication", "ClientAuthentication", "CodeSigning", "EmailProtection",
                   "Timestamping", "OCSPSigning", "ServerAuthentication", "KeyAgreement"}}}));
    expectContains(text, "X509v3 Key Usage: critical\n"
                         "                    Digital Signature, Non Repudiation, Key "
                         "Encipherment, Data Encipherment, Key Agreement, Certificate Sign, CRL "
                         "Sign, Encipher Only, Decipher Only\n");
    expectContains(text, "X509v3 Extended Key Usage: \n"
                         "                    TLS Web Server Authentication, TLS Web Client "
                         "Authentication, Code Signing, E-mail Protection, Time Stamping, OCSP "
                         "Signing\n");
}

TEST_F(GenerateCsr, RequestsOnlyTheExtensionThatIsAskedFor) {
    const std::string bits = shown(ask({}, {{"KeyUsage", {"KeyAgreement"}}}));
    expectContains(bits, "X509v3 Key Usage: critical\n");
    expectLacks(bits, "Extended Key Usage");
    const std::string purposes =
        shown(ask({}, {{"KeyUsage", {"ServerAuthentication"}}, {"AlternativeNames", {}}}));
    expectContains(purposes, "X509v3 Extended Key Usage: \n");
    expectLacks(purposes, "X509v3 Key Usage");
    expectLacks(purposes, "Alternative Name");
}

TEST_F(GenerateCsr, RefusesAnUnknownKeyUsage) {
    for (const char* usage : {"", "digitalSignature", "ServerAuth"}) {
        expectRefused(ask({}, {{"KeyUsage", {"KeyAgreement", usage}}}), NOT_IN_LIST,
                      {usage, "KeyUsage", ACTION}, "KeyUsage");
    }
}

TEST_F(GenerateCsr, PutsPasswordAndUnstructuredNameIntoAttributes) {
    const std::string text =
        shown(ask({{"ChallengePassword", "p\xc3\xa4ssword %s"}, {"UnstructuredName", "rack 7"}}));
    expectContains(text, "challengePassword        :p\xc3\xa4ssword %s\n");
    expectContains(text, "unstructuredName         :rack 7\n");
    expectContains(text, "Subject: CN=bmc\n");
}

TEST_F(GenerateCsr, RefusesAWrongPasswordWithoutShowingIt) {
    for (const std::string& password :
         {std::string(), std::string(256, 'x'), std::string("a\nb"), std::string("\xff\xfe")}) {
        expectValueRefused("ChallengePassword", password, FORMAT_ERROR, "******");
    }
    EXPECT_EQ(ask({{"ChallengePassword", std::string(255, 'x')}}).code, 200);
}

TEST_F(GenerateCsr, NeedsACommonName) {
    expectRefused(generateCsr(surroundings, {IDENTITIES, 0, {}, {{"Country", "DE"}}}),
                  "Base.1.9.ActionParameterMissing", {ACTION, "CommonName"}, "CommonName");
}

TEST_F(GenerateCsr, RefusesTextsThatAreTooLongAndAcceptsTheLongest) {
    Texts longest = {{"Email", std::string(64, 'x') + "@" + std::string(63, 'y')}};
    for (const auto& [parameter, length] :
         std::vector<std::pair<std::string, std::size_t>>{{"Organization", 64},
                                                          {"OrganizationalUnit", 64},
                                                          {"City", 128},
                                                          {"State", 128},
                                                          {"GivenName", 64},
                                                          {"Surname", 64},
                                                          {"Initials", 64},
                                                          {"ContactPerson", 64},
                                                          {"UnstructuredName", 255},
                                                          {"CommonName", 64}}) {
        expectValueRefused(parameter, std::string(length + 1, 'x'), FORMAT_ERROR,
                           std::string(64, 'x') + "...");
        longest[parameter] = std::string(length, 'x');
    }
    const std::string umlauts = repeated("\xc3\xbc", 64); // the length counts characters
    longest["CommonName"] = umlauts;
    expectContains(subjectOf(ask(longest)), "CN=" + umlauts + ",");
}

TEST_F(GenerateCsr, RefusesTextsOfTheWrongFormat) {
    const std::vector<std::array<std::string, 3>> rows = {
        {"CommonName", "", ""},
        {"Organization", "a\nb", NO_TEXT},
        {"City", "M\xfcnchen", NO_TEXT},
        {"State", std::string("a\0b", 3), NO_TEXT},
        {"Country", "D", "D"},
        {"Country", "DEU", "DEU"},
        {"Country", "D1", "D1"},
        {"Country", "\xc3\xbc", "\xc3\xbc"},
        {"Country", "Germany", "Germany"},
        {"Email", "ada", "ada"},
        {"Email", "@example.com", "@example.com"},
        {"Email", "ada@", "ada@"},
        {"Email", "ada lovelace@example.com", "ada lovelace@example.com"},
        {"Email", "\xc3\xa4@example.com", "\xc3\xa4@example.com"},
    };
    for (const auto& [parameter, value, shownValue] : rows) {
        expectValueRefused(parameter, value, FORMAT_ERROR, shownValue);
    }
}

TEST_F(GenerateCsr, RefusesAnUnknownAlgorithmCurveOrLength) {
    for (const char* algorithm : {"tpm_alg_rsa", "TPM_ALG_SM2", "RSA"}) {
        expectValueRefused("KeyPairAlgorithm", algorithm, NOT_IN_LIST, algorithm);
    }
    for (const char* curve : {"P-256", "TPM_ECC_NIST_P224", "tpm_ecc_nist_p256"}) {
        expectValueRefused("KeyCurveId", curve, NOT_IN_LIST, curve);
    }
    for (const int bits : {1, 1024, 2047, 8192, 16384, -2048}) {
        for (const char* algorithm : {"TPM_ALG_RSA", ""}) {
            expectRefused(ask({{"KeyPairAlgorithm", algorithm}}, {}, bits), NOT_IN_LIST,
                          {std::to_string(bits), "KeyBitLength", ACTION}, "KeyBitLength");
        }
    }
}

TEST_F(GenerateCsr, RefusesContradictions) {
    expectRefused(ask({{"KeyPairAlgorithm", "TPM_ALG_RSA"}, {"KeyCurveId", "TPM_ECC_NIST_P256"}}),
                  FORMAT_ERROR, {"TPM_ECC_NIST_P256", "KeyCurveId", ACTION}, "KeyCurveId");
    expectRefused(ask({{"KeyPairAlgorithm", "TPM_ALG_ECDSA"}}, {}, 2048), FORMAT_ERROR,
                  {"2048", "KeyBitLength", ACTION}, "KeyBitLength");
    expectRefused(ask({{"KeyCurveId", "TPM_ECC_NIST_P384"}}, {}, 256), FORMAT_ERROR,
                  {"256", "KeyBitLength", ACTION}, "KeyBitLength");
}

TEST_F(GenerateCsr, RefusesAParameterThatTheActionDoesNotHave) {
    for (const CSRResult& result : {ask({{"Usage", "x"}}), ask({}, {{"Usage", {"x"}}})}) {
        expectRefused(result, "Base.1.9.ActionParameterUnknown", {ACTION, "Usage"}, "Usage");
    }
}

TEST_F(GenerateCsr, RefusesAParameterOfTheWrongType) {
    expectValueRefused("KeyUsage", "KeyAgreement", TYPE_ERROR, "KeyAgreement");
    expectValueRefused("KeyBitLength", "2048", TYPE_ERROR, "2048");
    expectRefused(ask({}, {{"City", {"a", "b"}}}), TYPE_ERROR, {"[]", "City", ACTION}, "City");
    expectRefused(ask({}, {{"ChallengePassword", {"secret"}}}), TYPE_ERROR,
                  {"******", "ChallengePassword", ACTION}, "ChallengePassword");
}

TEST_F(GenerateCsr, KeepsThePrivateKeyUnderTheDigestOfThePublicKeyForTheOwnerOnly) {
    writeFile(temporary.file("r.pem"), ask({}).csr);
    const std::string digest = runCommand(
        "openssl req -in " + temporary.file("r.pem") +
        " -pubkey -noout | openssl pkey -pubin -outform DER | sha256sum | cut -c1-64 | tr -d "
        "'\\n'");
    const std::string name = "00000000000000000001-" + digest + ".pem";
    ASSERT_EQ(filesIn("requests"), std::vector<std::string>{name});
    const std::string path = surroundings.directory + "/requests/" + name;
    EXPECT_TRUE(readFile(path).starts_with("-----BEGIN PRIVATE KEY-----\n"));
    EXPECT_EQ(fileMode(path), 0600U);
}

TEST_F(GenerateCsr, ServesSeveralOutstandingRequestsWhicheverIsSignedFirst) {
    const TestCertificate authority = makeAuthority();
    trustOnly(authority.certificate);
    const CSRResult first = ask({});
    const CSRResult second = ask({});
    EXPECT_EQ(filesIn("requests").size(), 2U);
    for (const auto& [request, id, left] :
         {std::tuple(second, "1", 1U), std::tuple(first, "2", 0U)}) {
        const CreateCertResult result =
            create(signRequest(request.csr, authority), "PEM", IDENTITIES, id);
        ASSERT_EQ(result.code, 200);
        EXPECT_EQ(filesIn("requests").size(), left);
        const std::string file = readFile(result.privateKeyValue);
        EXPECT_TRUE(file.starts_with("-----BEGIN PRIVATE KEY-----\n"));
        EXPECT_EQ(X509_check_private_key(parseCertificate(file).get(), parsePrivateKey(file).get()),
                  1);
    }
}

TEST_F(GenerateCsr, KeepsTheKeyWhenTheCertificateIsRefused) {
    const CSRResult made = ask({});
    const TestCertificate authority = makeAuthority();
    EXPECT_EQ(create(signRequest(made.csr, authority, {.notAfter = "20250101000000Z"})).code, 400);
    EXPECT_EQ(filesIn("requests").size(), 1U);
    EXPECT_EQ(create(signRequest(made.csr, authority)).code, 200);
}

TEST_F(GenerateCsr, KeepsTheNewestSixtyFourKeys) {
    const TestCertificate authority = makeAuthority();
    const CSRResult oldest = ask({});
    const CSRResult next = ask({});
    for (int i = 2; i < 65; ++i) {
        ASSERT_EQ(ask({}).code, 200);
    }
    EXPECT_EQ(filesIn("requests").size(), 64U);
    expectTextRefused(create(signRequest(oldest.csr, authority)), UNKNOWN_KEY);
    EXPECT_EQ(create(signRequest(next.csr, authority)).code, 200);
    ASSERT_EQ(ask({}).code, 200);
    EXPECT_EQ(filesIn("requests").back().substr(0, 21), "00000000000000000066-");
}

TEST_F(GenerateCsr, IgnoresForeignFilesAmongTheKeys) {
    ASSERT_EQ(ask({}).code, 200);
    writeFile(surroundings.directory + "/requests/README", "x");
    writeFile(surroundings.directory + "/requests/99999999999999999999999", "x");
    const CSRResult made = ask({});
    EXPECT_EQ(made.code, 200);
    EXPECT_EQ(create(signRequest(made.csr, makeAuthority())).code, 200);
}

TEST_F(GenerateCsr, ReportsADamagedKeyFileAsAFaultOfTheMachine) {
    const CSRResult made = ask({});
    const std::string certificate = signRequest(made.csr, makeAuthority());
    const std::string file = surroundings.directory + "/requests/" + filesIn("requests").at(0);
    const std::string key = readFile(file);
    for (const std::string& content :
         {std::string("damaged"), makePrivateKey(KeyKind::EC_P256), key + key}) {
        writeFile(file, content);
        EXPECT_THROW(static_cast<void>(create(certificate)), std::runtime_error);
    }
}

TEST_F(GenerateCsr, MakesAFreshKeyEachTimeOnSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int> good(4, 0);
    for (std::size_t i = 0; i < good.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < 10; ++n) {
                good[i] += ask({}).code == 200 ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(good, (std::vector<int>{10, 10, 10, 10}));
    std::set<std::string> digests;
    for (const std::string& file : filesIn("requests")) {
        digests.insert(file.substr(21));
    }
    EXPECT_EQ(digests.size(), 40U);
}
