// Signing requests: every request made is judged by `openssl req -verify -text`.

#include "platform/certificate_backend/key_pair.h"
#include "platform/certificate_backend/request_keys.h"
#include "platform/certificate_backend/sha256.h"
#include "tests/platform/certificate_backend/backend_fixture.h"
#include "tests/platform/on_threads.h"

#include <filesystem>
#include <set>

namespace {

using Texts = std::unordered_map<std::string, std::string>;
using Arrays = std::unordered_map<std::string, std::vector<std::string>>;

constexpr const char* ACTION = "CertificateService.GenerateCSR";
constexpr const char* FORMAT_ERROR = "Base.1.9.ActionParameterValueFormatError";
constexpr const char* NOT_IN_LIST = "Base.1.9.ActionParameterValueNotInList";
constexpr const char* TYPE_ERROR = "Base.1.9.ActionParameterValueTypeError";
const std::string NO_TEXT = "(not a text)";

void expectParts(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        EXPECT_NE(text.find(part), std::string::npos) << "no " << part << " in\n" << text;
    }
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

    [[nodiscard]] CSRResult askFor(const std::string& collection, Texts texts) const {
        texts.emplace("CommonName", "bmc");
        return generateCsr(surroundings, {collection, 0, {}, texts});
    }

    // The request's text as OpenSSL shows it, after its signature was verified.
    [[nodiscard]] std::string shown(const CSRResult& result) const {
        EXPECT_EQ(result.code, 200) << testing::PrintToString(result.message.MessageArgs);
        expectMessage(result.message, "", {}, {});
        const std::string file = temporary.file("request.pem");
        writeFile(file, result.csr);
        std::string text = runCommand(
            "openssl req -verify -text -noout -nameopt RFC2253,-esc_msb,utf8 -in " + file);
        expectParts(text, {"Certificate request self-signature verify OK"});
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
};

TEST_F(GenerateCsr, MakesAP256KeyWhenNothingIsAskedFor) {
    expectParts(shown(ask({{"KeyPairAlgorithm", ""}})),
                {"Subject: CN=bmc\n", "NIST CURVE: P-256\n",
                 "Signature Algorithm: ecdsa-with-SHA256\n", "DNS:bmc\n"});
}

TEST_F(GenerateCsr, MakesEveryCurve) {
    struct Row {
        const char* id;
        std::string curve;
        std::string digest;
    };
    for (const Row& row : std::vector<Row>{{"", "P-256", "256"},
                                           {"TPM_ECC_NIST_P256", "P-256", "256"},
                                           {"TPM_ECC_NIST_P384", "P-384", "384"},
                                           {"TPM_ECC_NIST_P521", "P-521", "512"}}) {
        for (const char* algorithm : {"", "TPM_ALG_ECDSA", "TPM_ALG_ECDH"}) {
            expectParts(shown(ask({{"KeyPairAlgorithm", algorithm}, {"KeyCurveId", row.id}})),
                        {"NIST CURVE: " + row.curve + "\n", "ecdsa-with-SHA" + row.digest + "\n"});
        }
    }
    EXPECT_EQ(ask({{"KeyCurveId", "TPM_ECC_NIST_P384"}}, {}, 384).code, 200);
}

TEST_F(GenerateCsr, MakesEveryRsaLengthAnd2048BitsWithoutOne) {
    for (const auto& [algorithm, bits] :
         {std::pair("TPM_ALG_RSA", 0), std::pair("", 2048), std::pair("TPM_ALG_RSA", 2048),
          std::pair("TPM_ALG_RSA", 3072), std::pair("TPM_ALG_RSA", 4096)}) {
        expectParts(shown(ask({{"KeyPairAlgorithm", algorithm}}, {}, bits)),
                    {"Public-Key: (" + std::to_string(bits == 0 ? 2048 : bits) + " bit)",
                     "Signature Algorithm: sha256WithRSAEncryption\n"});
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
    const std::string text = shown(ask(
        {}, {{"AlternativeNames",
              {"bmc.example", "*.example.com", "bmc", "192.0.2.7", "2001:db8::7", "[2001:db8::8]",
               "admin@example.com", "https://bmc.example/redfish", "urn:uuid:0f1e", "mailto:a@b",
               "URI:tel:+1", "http://a/%2F", "DNS:bmc.example", "dns:1a", "IP:192.0.2.7", "ip:::1",
               "Email:admin@example.com", "URI:ldap://x/y"}}}));
    expectParts(text, {"DNS:bmc.example, DNS:*.example.com, DNS:bmc, IP Address:192.0.2.7, "
                       "IP Address:2001:DB8:0:0:0:0:0:7, IP Address:2001:DB8:0:0:0:0:0:8, "
                       "email:admin@example.com, URI:https://bmc.example/redfish, "
                       "URI:urn:uuid:0f1e, URI:mailto:a@b, URI:tel:+1, URI:http://a/%2F, "
                       "DNS:bmc.example, DNS:1a, IP Address:192.0.2.7, "
                       "IP Address:0:0:0:0:0:0:0:1, email:admin@example.com, URI:ldap://x/y\n",
                       "Requested Extensions:\n", "Subject: CN=bmc\n"});
}

TEST_F(GenerateCsr, TakesTheCommonNameOfAHostForItsAlternativeNameWhenNoneIsGiven) {
    for (const auto& [commonName, name] : std::vector<std::pair<std::string, std::string>>{
             {"bmc.example", "DNS:bmc.example\n"},
             {"bmc", "DNS:bmc\n"},
             {"192.0.2.7", "IP Address:192.0.2.7\n"},
             {"2001:db8::7", "IP Address:2001:DB8:0:0:0:0:0:7\n"},
             {"*.example", ""},
             {"Rack 7", ""},
             {"1.2.3", ""},
             {"someone@example.com", ""},
         }) {
        for (const Arrays& arrays : {Arrays(), Arrays{{"AlternativeNames", {}}}}) {
            const std::string text = shown(ask({{"CommonName", commonName}}, arrays));
            EXPECT_EQ(text.find("Alternative Name") != std::string::npos, !name.empty())
                << commonName;
            expectParts(text, {name});
        }
        const std::string given =
            shown(ask({{"CommonName", commonName}}, {{"AlternativeNames", {"other.example"}}}));
        expectParts(given, {"DNS:other.example\n"});
    }
}

TEST_F(GenerateCsr, RefusesWhatIsNoAlternativeName) {
    const std::string accepted =
        "Give a DNS name, an address, an e-mail address or a URI, where it "
        "helps with DNS:, IP:, email: or URI: before it.";
    const auto otherForm = [&](const std::string& form) {
        return "Names of the form " + form + " are not made here. " + accepted;
    };
    const auto zone = [](const std::string& value) {
        return "'" + value +
               "' has a zone, which means nothing to others. Give the address without it.";
    };
    std::vector<std::pair<std::string, std::string>> rows = {
        {"fe80::1%eth0", zone("fe80::1%eth0")},
        {"IP:fe80::1%25", zone("IP:fe80::1%25")},
        {"[fe80::1%eth0]", zone("[fe80::1%eth0]")},
        {"RID:1.2.3", otherForm("RID:")},
        {"rid:1.2.3", otherForm("RID:")},
        {"dirName:CN=a", otherForm("dirName:")},
        {"otherName:1.2.3;UTF8:a", otherForm("otherName:")}};
    const auto none = [&](const std::string& shownValue) {
        return "'" + shownValue + "' is no alternative name. " + accepted;
    };
    for (const auto& [value, shownValue] : std::vector<std::pair<std::string, std::string>>{
             {std::string(1 << 20, 'a'), std::string(64, 'a') + "..."},
             {std::string(64, 'a'), std::string(64, 'a')},
             {"a\r\nb", NO_TEXT},
             {std::string("1.2.3.4\0x", 9), NO_TEXT},
             {"a.example\xe2\x80\xae", NO_TEXT}}) {
        rows.emplace_back(value, none(shownValue));
    }
    for (const char* value : {"",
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
                              "host:a",
                              "tel:+1",
                              "://x",
                              "https://",
                              "http://a/%",
                              "http://a/%2",
                              "http://a/%2g",
                              "URI:http://a/%zz",
                              "http://a/<b>",
                              "DNS:",
                              "IP:bmc",
                              "URI:bmc",
                              "email:bmc",
                              "DNS:192.0.2.7",
                              "http://a b",
                              "m\xc3\xbcnchen.example"}) {
        rows.emplace_back(value, none(value));
    }
    for (const auto& [value, fault] : rows) {
        expectRefused(ask({}, {{"AlternativeNames", {"good", value}}}), FORMAT_ERROR,
                      {fault, "AlternativeNames", ACTION}, "AlternativeNames");
    }
}

TEST_F(GenerateCsr, BoundsTheNumberOfAlternativeNames) {
    std::vector<std::string> names(101, "bmc.example");
    expectRefused(ask({}, {{"AlternativeNames", names}}), FORMAT_ERROR,
                  {"There are more than 100 names. Give fewer.", "AlternativeNames", ACTION},
                  "AlternativeNames");
    names.pop_back();
    EXPECT_EQ(ask({}, {{"AlternativeNames", names}}).code, 200);
}

TEST_F(GenerateCsr, RequestsEveryKeyUsage) {
    expectParts(
        shown(ask({{"KeyPairAlgorithm", "TPM_ALG_RSA"}},
                  {{"KeyUsage",
                    {"DecipherOnly", "EncipherOnly", "KeyAgreement", "DataEncipherment",
                     "KeyEncipherment", "NonRepudiation", "DigitalSignature",
                     "ServerAuthentication", "ClientAuthentication", "CodeSigning",
                     "EmailProtection", "OCSPSigning", "ServerAuthentication", "KeyAgreement"}}})),
        {"X509v3 Key Usage: critical\n"
         "                    Digital Signature, Non Repudiation, Key Encipherment, Data "
         "Encipherment, Key Agreement, Encipher Only, Decipher Only\n",
         "X509v3 Extended Key Usage: \n"
         "                    TLS Web Server Authentication, TLS Web Client Authentication, Code "
         "Signing, E-mail Protection, OCSP Signing\n"});
    expectParts(shown(ask({}, {{"KeyUsage", {"Timestamping", "DigitalSignature"}}})),
                {"X509v3 Extended Key Usage: \n                    Time Stamping\n"});
}

TEST_F(GenerateCsr, RefusesKeyUsagesThatDoNotGoTogether) {
    const std::string authority =
        " is for certification authorities, for which no request is made here. Leave it out.";
    const std::string agreement =
        " means something beside KeyAgreement alone. Give that too, or leave it out.";
    const std::string needsRsa =
        "KeyEncipherment needs an RSA key, and this request is for one on a "
        "curve. Give KeyPairAlgorithm TPM_ALG_RSA, or KeyAgreement in its "
        "place.";
    struct Row {
        const char* algorithm;
        std::vector<std::string> usages;
        std::string fault;
    };
    for (const Row& row : std::vector<Row>{
             {"", {"KeyCertSign"}, "KeyCertSign" + authority},
             {"TPM_ALG_RSA", {"DigitalSignature", "CRLSigning"}, "CRLSigning" + authority},
             {"", {"EncipherOnly"}, "EncipherOnly" + agreement},
             {"TPM_ALG_RSA", {"DecipherOnly", "DigitalSignature"}, "DecipherOnly" + agreement},
             {"", {"KeyEncipherment"}, needsRsa},
             {"TPM_ALG_ECDSA", {"DigitalSignature", "KeyEncipherment"}, needsRsa},
             {"TPM_ALG_ECDH", {"KeyEncipherment"}, needsRsa},
             {"",
              {"Timestamping", "ServerAuthentication"},
              "Timestamping stands alone among the extended usages. Make a request of its own for "
              "it."},
         }) {
        expectRefused(ask({{"KeyPairAlgorithm", row.algorithm}}, {{"KeyUsage", row.usages}}),
                      FORMAT_ERROR, {row.fault, "KeyUsage", ACTION}, "KeyUsage");
    }
}

TEST_F(GenerateCsr, RequestsOnlyTheExtensionThatIsAskedFor) {
    const std::string bits = shown(ask({}, {{"KeyUsage", {"KeyAgreement"}}}));
    expectParts(bits, {"X509v3 Key Usage: critical\n"});
    EXPECT_EQ(bits.find("Extended Key Usage"), std::string::npos) << bits;
    const std::string purposes =
        shown(ask({{"CommonName", "Rack 7"}},
                  {{"KeyUsage", {"ServerAuthentication"}}, {"AlternativeNames", {}}}));
    expectParts(purposes, {"X509v3 Extended Key Usage: \n"});
    EXPECT_EQ(purposes.find("X509v3 Key Usage"), std::string::npos) << purposes;
    EXPECT_EQ(purposes.find("Alternative Name"), std::string::npos) << purposes;
}

TEST_F(GenerateCsr, RefusesAnUnknownKeyUsage) {
    for (const char* usage : {"", "digitalSignature", "ServerAuth"}) {
        expectRefused(ask({}, {{"KeyUsage", {"KeyAgreement", usage}}}), NOT_IN_LIST,
                      {std::string(usage) +
                           " (accepted: DigitalSignature, NonRepudiation, KeyEncipherment, "
                           "DataEncipherment, KeyAgreement, EncipherOnly, DecipherOnly, "
                           "ServerAuthentication, ClientAuthentication, CodeSigning, "
                           "EmailProtection, Timestamping, OCSPSigning)",
                       "KeyUsage", ACTION},
                      "KeyUsage");
    }
}

TEST_F(GenerateCsr, PutsPasswordAndUnstructuredNameIntoAttributes) {
    expectParts(
        shown(ask({{"ChallengePassword", "p\xc3\xa4ssword %s"}, {"UnstructuredName", "rack 7"}})),
        {"challengePassword        :p\xc3\xa4ssword %s\n", "unstructuredName         :rack 7\n",
         "Subject: CN=bmc\n"});
    EXPECT_EQ(ask({{"ChallengePassword", std::string(255, 'x')}}).code, 200);
}

TEST_F(GenerateCsr, NeedsACommonName) {
    expectRefused(generateCsr(surroundings, {IDENTITIES, 0, {}, {{"Country", "DE"}}}),
                  "Base.1.9.ActionParameterMissing", {ACTION, "CommonName"}, "CommonName");
}

TEST_F(GenerateCsr, RefusesTextsThatAreTooLongAndAcceptsTheLongest) {
    Texts longest = {{"Email", std::string(64, 'x') + "@" + std::string(63, 'y')}};
    using Bound = std::pair<std::string, std::size_t>;
    for (const auto& [name, length] :
         {Bound("CommonName", 64), Bound("Organization", 64), Bound("OrganizationalUnit", 64),
          Bound("City", 128), Bound("State", 128), Bound("GivenName", 64), Bound("Surname", 64),
          Bound("Initials", 64), Bound("ContactPerson", 64), Bound("UnstructuredName", 255)}) {
        expectRefused(ask({{name, std::string(length + 1, 'x')}}), FORMAT_ERROR,
                      {"'" + std::string(64, 'x') + "...' is not accepted. Give at most " +
                           std::to_string(length) + " printable characters.",
                       name, ACTION},
                      name);
        longest[name] = std::string(length, 'x');
    }
    std::string umlauts; // the length counts characters
    for (int i = 0; i < 64; ++i) {
        umlauts += "\xc3\xbc";
    }
    longest["CommonName"] = umlauts;
    expectParts(subjectOf(ask(longest)), {"CN=" + umlauts + ","});
}

TEST_F(GenerateCsr, RefusesAWrongTextAndShowsNoPassword) {
    struct Row {
        const char* id;
        std::string parameter;
        std::string value;
        std::string shownValue;
    };
    const auto quoted = [](const std::string& value) {
        return "'" + value + "' is not accepted. ";
    };
    const auto length = [](int longest) {
        return "Give at most " + std::to_string(longest) + " printable characters.";
    };
    const std::string country = "Give the two letters of the country (ISO 3166).";
    const std::string email =
        "Give one address of at most 128 characters, such as someone@example.com.";
    const std::string password = "****** cannot be used. Give a password of 1 to 255 printable "
                                 "characters, encrypted with this service's key.";
    const std::string algorithms = " (accepted: TPM_ALG_RSA, TPM_ALG_ECDSA, TPM_ALG_ECDH)";
    const std::string curves =
        " (accepted: TPM_ECC_NIST_P256, TPM_ECC_NIST_P384, TPM_ECC_NIST_P521)";
    for (const Row& row : std::vector<Row>{
             {FORMAT_ERROR, "CommonName", "",
              "The common name is empty. Give the name of the host or device."},
             {FORMAT_ERROR, "CommonName", "a\xe2\x80\xae", quoted(NO_TEXT) + length(64)},
             {FORMAT_ERROR, "Organization", "a\nb", quoted(NO_TEXT) + length(64)},
             {FORMAT_ERROR, "Organization", "a\xe2\x80\xa8", quoted(NO_TEXT) + length(64)},
             {FORMAT_ERROR, "City", "M\xfcnchen", quoted(NO_TEXT) + length(128)},
             {FORMAT_ERROR, "State", std::string("a\0b", 3), quoted(NO_TEXT) + length(128)},
             {FORMAT_ERROR, "UnstructuredName", "a\xef\xb7\x90", quoted(NO_TEXT) + length(255)},
             {FORMAT_ERROR, "Country", "D", quoted("D") + country},
             {FORMAT_ERROR, "Country", "DEU", quoted("DEU") + country},
             {FORMAT_ERROR, "Country", "D1", quoted("D1") + country},
             {FORMAT_ERROR, "Country", "\xc3\xbc", quoted("\xc3\xbc") + country},
             {FORMAT_ERROR, "Country", "Germany", quoted("Germany") + country},
             {FORMAT_ERROR, "Email", "ada", quoted("ada") + email},
             {FORMAT_ERROR, "Email", "@example.com", quoted("@example.com") + email},
             {FORMAT_ERROR, "Email", "ada@", quoted("ada@") + email},
             {FORMAT_ERROR, "Email", "ada lovelace@example.com",
              quoted("ada lovelace@example.com") + email},
             {FORMAT_ERROR, "Email", "\xc3\xa4@example.com",
              quoted("\xc3\xa4@example.com") + email},
             {FORMAT_ERROR, "ChallengePassword", "", password},
             {FORMAT_ERROR, "ChallengePassword", std::string(256, 'x'), password},
             {FORMAT_ERROR, "ChallengePassword", "a\nb", password},
             {FORMAT_ERROR, "ChallengePassword", "\xff\xfe", password},
             {NOT_IN_LIST, "KeyPairAlgorithm", "tpm_alg_rsa", "tpm_alg_rsa" + algorithms},
             {NOT_IN_LIST, "KeyPairAlgorithm", "TPM_ALG_SM2", "TPM_ALG_SM2" + algorithms},
             {NOT_IN_LIST, "KeyPairAlgorithm", "RSA", "RSA" + algorithms},
             {NOT_IN_LIST, "KeyCurveId", "P-256", "P-256" + curves},
             {NOT_IN_LIST, "KeyCurveId", "TPM_ECC_NIST_P224", "TPM_ECC_NIST_P224" + curves},
             {NOT_IN_LIST, "KeyCurveId", "tpm_ecc_nist_p256", "tpm_ecc_nist_p256" + curves},
             {TYPE_ERROR, "KeyUsage", "KeyAgreement", "KeyAgreement"},
             {TYPE_ERROR, "KeyBitLength", "2048", "2048"},
         }) {
        SCOPED_TRACE(row.parameter + " " + testing::PrintToString(row.value));
        expectRefused(ask({{row.parameter, row.value}}), row.id,
                      {row.shownValue, row.parameter, ACTION}, row.parameter);
    }
}

TEST_F(GenerateCsr, RefusesAnUnknownLength) {
    for (const int bits : {1, 1024, 2047, 8192, 16384, -2048}) {
        for (const char* algorithm : {"TPM_ALG_RSA", ""}) {
            expectRefused(
                ask({{"KeyPairAlgorithm", algorithm}}, {}, bits), NOT_IN_LIST,
                {std::to_string(bits) + " (accepted: 2048, 3072, 4096)", "KeyBitLength", ACTION},
                "KeyBitLength");
        }
    }
}

TEST_F(GenerateCsr, RefusesContradictions) {
    expectRefused(
        ask({{"KeyPairAlgorithm", "TPM_ALG_RSA"}, {"KeyCurveId", "TPM_ECC_NIST_P256"}}),
        FORMAT_ERROR,
        {"'TPM_ECC_NIST_P256' is not accepted. An RSA key has no curve: leave it out, or give "
         "KeyPairAlgorithm TPM_ALG_ECDSA.",
         "KeyCurveId", ACTION},
        "KeyCurveId");
    expectRefused(ask({{"KeyPairAlgorithm", "TPM_ALG_ECDSA"}}, {}, 2048), FORMAT_ERROR,
                  {"'2048' is not accepted. The curve has 256 bits: leave it out, or give "
                   "KeyPairAlgorithm TPM_ALG_RSA.",
                   "KeyBitLength", ACTION},
                  "KeyBitLength");
    expectRefused(ask({{"KeyCurveId", "TPM_ECC_NIST_P384"}}, {}, 256), FORMAT_ERROR,
                  {"'256' is not accepted. The curve has 384 bits: leave it out, or give "
                   "KeyPairAlgorithm TPM_ALG_RSA.",
                   "KeyBitLength", ACTION},
                  "KeyBitLength");
}

TEST_F(GenerateCsr, RefusesAParameterThatTheActionDoesNotHave) {
    for (const CSRResult& result : {ask({{"Usage", "x"}}), ask({}, {{"Usage", {"x"}}})}) {
        expectRefused(result, "Base.1.9.ActionParameterUnknown", {ACTION, "Usage"}, "Usage");
    }
}

TEST_F(GenerateCsr, RefusesAListForATextAndShowsNothingOfIt) {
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
    const std::string name =
        "00000000000000000001-" + digest + "-" + sha256Hex(IDENTITIES) + ".pem";
    ASSERT_EQ(filesIn("requests"), std::vector<std::string>{name});
    const std::string path = surroundings.directory + "/requests/" + name;
    EXPECT_TRUE(readFile(path).starts_with(std::string("Collection: ") + IDENTITIES +
                                           "\nSubject: CN=bmc\nDate: 2026-06-01T00:00:00Z\n"
                                           "-----BEGIN PRIVATE KEY-----\n"));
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

TEST_F(GenerateCsr, KeepsTheNewestSixteenKeysOfACollection) {
    const TestCertificate authority = makeAuthority();
    const CSRResult oldest = ask({});
    const CSRResult next = ask({});
    ASSERT_EQ(askFor("/other", {}).code, 200);
    for (int i = 2; i < 17; ++i) {
        ASSERT_EQ(ask({}).code, 200);
    }
    EXPECT_EQ(filesIn("requests").size(), 17U);
    EXPECT_NE(refusalOf(signRequest(oldest.csr, authority)), "");
    EXPECT_EQ(create(signRequest(next.csr, authority)).code, 200);
    ASSERT_EQ(ask({}).code, 200);
    EXPECT_EQ(filesIn("requests").back().substr(0, 21), "00000000000000000019-");
}

TEST_F(GenerateCsr, Keeps256KeysInAllAndTakesFromTheFullestCollection) {
    const KeyHandle key = makeEcKey("P-256");
    const LockedDirectory directory(surroundings.directory);
    const auto keep = [&](const std::string& collection, int number) {
        keepRequestKey(directory, {collection, "", ""}, key.get(),
                       sha256Hex(std::to_string(number)));
    };
    for (int i = 0; i < 241; ++i) {
        keep("/" + std::to_string(i), i);
    }
    for (int i = 241; i < 257; ++i) {
        keep("/full", i);
    }
    const std::vector<OutstandingRequest> kept = listRequests(directory);
    EXPECT_EQ(kept.size(), 256U);
    EXPECT_EQ(kept.front().note.collectionUri, "/0");
    EXPECT_EQ(kept.at(240).note.collectionUri, "/240");
    EXPECT_EQ(kept.at(241).id, sha256Hex("242").substr(0, 16)); // the fullest's oldest is gone
}

TEST_F(GenerateCsr, ServesTheCollectionThatItWasMadeForAlone) {
    const TestCertificate authority = makeAuthority();
    const CSRResult made = askFor("/redfish/v1/Chassis/1/Certificates", {});
    const std::string certificate = signRequest(made.csr, authority);
    EXPECT_EQ(
        refusalOf(certificate),
        said(0, "bmc",
             "is that of a signing request for the collection "
             "/redfish/v1/Chassis/1/Certificates. Install it there, or have a signing request "
             "made for this collection."));
    EXPECT_EQ(refusalOf(certificate, "PEM", "/redfish/v1/Chassis/1/Certificates/"), "");
}

TEST_F(GenerateCsr, IsListedAndRemovedByItsNumber) {
    const CSRResult made = askFor("/a%\n--b", {{"CommonName", "-----BEGIN 100%"}});
    ASSERT_EQ(ask({}).code, 200);
    const LockedDirectory directory(surroundings.directory);
    const std::vector<OutstandingRequest> kept = listRequests(directory);
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[0].note.collectionUri, "/a%\n--b");
    EXPECT_EQ(kept[0].note.subject, "CN=-----BEGIN 100%");
    EXPECT_EQ(kept[0].note.date, "2026-06-01T00:00:00Z");
    EXPECT_EQ(kept[1].note.collectionUri, IDENTITIES);
    EXPECT_EQ(kept[0].id.size(), 16U);
    EXPECT_TRUE(removeRequest(directory, kept[0].id));
    EXPECT_FALSE(removeRequest(directory, kept[0].id));
    EXPECT_EQ(listRequests(directory).size(), 1U);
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
    std::vector<int> good(4, 0);
    onThreads(good.size(), [&](std::size_t i) {
        for (int n = 0; n < 4; ++n) {
            good[i] += ask({}).code == 200 ? 1 : 0;
        }
    });
    EXPECT_EQ(good, (std::vector<int>{4, 4, 4, 4}));
    std::set<std::string> digests;
    for (const std::string& file : filesIn("requests")) {
        digests.insert(file.substr(21));
    }
    EXPECT_EQ(digests.size(), 16U);
}
