// What a certificate text may hold, and in which words the rest is refused.

#include "platform/certificate_backend/certificate_text.h"
#include "platform/certificate_backend/pem_blocks.h"
#include "platform/certificate_backend/private_key.h"
#include "tests/platform/certificate_backend/backend_fixture.h"

#include <array>

namespace {

constexpr CertificateType PEM = CertificateType::SINGLE;
constexpr CertificateType CHAIN = CertificateType::CHAIN;
constexpr CertificateType PKCS7_BLOCK = CertificateType::SIGNED_DATA;
constexpr const char* NO_BLOCK =
    "The text holds no PEM block. Send the certificate as a block that "
    "begins with -----BEGIN CERTIFICATE-----.";
constexpr const char* BROKEN_LINE =
    "The text holds a line that begins like a PEM block but is none. "
    "Send each block with its whole first line.";
constexpr const char* STRAY_END = "The text holds the last line of a PEM block that has no first "
                                  "one. Send each block whole.";
constexpr const char* NO_END =
    "A PEM block of the text has no end. Send each block with its last line.";
constexpr const char* NO_CERTIFICATE =
    "Certificate 1 of the text cannot be decoded. Send it as it was issued.";
constexpr const char* TOO_MANY = "The text holds more than 16 certificates. Send the certificate "
                                 "and its chain alone.";
constexpr const char* NO_SIGNED_DATA = "The PKCS7 block of the text is not signed data. Send what "
                                       "openssl crl2pkcs7 makes of the certificates.";
constexpr const char* ENCRYPTED =
    "The private key of the text is encrypted. Send it decrypted, as openssl pkey writes it.";
constexpr const char* ENCRYPTED_BLOCK = "-----BEGIN RSA PRIVATE KEY-----\n"
                                        "Proc-Type: 4,ENCRYPTED\n"
                                        "DEK-Info: AES-256-CBC,00\n\nAAEC\n"
                                        "-----END RSA PRIVATE KEY-----\n";

struct ReadText : CertificateBlocks {
    std::string fault; // empty when there is none
};

ReadText read(const std::string& text, CertificateType type = PEM) {
    ReadText result;
    result.fault = readCertificateText(text, type, result).value_or("");
    return result;
}

std::string faultOf(const std::string& text, CertificateType type = PEM) {
    return read(text, type).fault;
}

struct SplitText {
    std::vector<PemBlock> blocks;
    std::string fault; // empty when there is none
};

SplitText split(const std::string& text) {
    SplitText result;
    result.fault = splitPemBlocks(text, result.blocks).value_or("");
    return result;
}

std::string block(const std::string& label, const std::string& body = "AAEC") {
    return "-----BEGIN " + label + "-----\n" + body + "\n-----END " + label + "-----";
}

std::string derOf(const std::string& pem) {
    const SplitText blocks = split(pem);
    return {blocks.blocks.at(0).content.begin(), blocks.blocks.at(0).content.end()};
}

} // namespace

TEST(CertificateType, HasARedfishName) {
    EXPECT_EQ(certificateTypeOf("PEM"), PEM);
    EXPECT_EQ(certificateTypeOf("PEMchain"), CHAIN);
    EXPECT_EQ(certificateTypeOf("PKCS7"), PKCS7_BLOCK);
    for (const char* name : {"", "pem", "PEMCHAIN", "PKCS7 ", "PKCS12", "X509"}) {
        EXPECT_EQ(certificateTypeOf(name), std::nullopt) << name;
    }
}

TEST(PemBlocks, AreSeparatedByNothingOrWhiteSpace) {
    const std::string a = block("A");
    for (const std::string& text :
         {a + a, a + "\n" + a + "\n", "\r\n \t" + a + "\r\n\r\n" + a + " \n"}) {
        const SplitText pem = split(text);
        ASSERT_EQ(pem.fault, "") << text;
        ASSERT_EQ(pem.blocks.size(), 2U) << text;
        EXPECT_EQ(pem.blocks[1].label, "A");
        EXPECT_EQ(pem.blocks[1].content, (SecretBytes{0, 1, 2}));
        EXPECT_FALSE(pem.blocks[1].encrypted);
    }
}

TEST(PemBlocks, AreDecodedWithEveryPadding) {
    for (const auto& [body, content] : std::vector<std::pair<std::string, SecretBytes>>{
             {"AQ==", {1}},
             {"AQI=", {1, 2}},
             {"AQID", {1, 2, 3}},
             {"A\r\nQ I\tD", {1, 2, 3}},
             {"+/+/", {0xfb, 0xff, 0xbf}},
         }) {
        const SplitText pem = split(block("A", body));
        ASSERT_EQ(pem.fault, "") << body;
        EXPECT_EQ(pem.blocks[0].content, content) << body;
    }
}

TEST(PemBlocks, HoldNothingButBase64) {
    for (const char* body : {"", "\n", "A", "AAA", "====", "A===", "AA=A",
                             "AAAA=", "AA==AA==", "AA-A", "AA\001A", "Comment: AAAA\n\nAAAA"}) {
        EXPECT_EQ(split(block("A", body)).fault,
                  "A PEM block of the text is not correct base64. Send it as it was made.")
            << body;
    }
}

TEST(PemBlocks, MayHaveExplanatoryTextBesideThem) {
    const std::string a = block("A");
    for (const std::string& text :
         {"x" + a + "x" + a, "Bag Attributes\n  name: x\nsubject=CN = x\n" + a + "issuer=y\n" + a,
          "\xef\xbb\xbf" + a + "\r\n# " + a + "----- x -----\n"}) {
        const SplitText pem = split(text);
        EXPECT_EQ(pem.fault, "") << text;
        EXPECT_EQ(pem.blocks.size(), 2U) << text;
    }
    EXPECT_TRUE(split("AAEC").blocks.empty());
}

TEST(PemBlocks, BeginWithAWholeLine) {
    const std::string a = block("A");
    for (const std::string& text :
         {a + "-----BEGIN", "-----BEGIN-----\n" + a, block(""), block("a"),
          "-----BEGIN " + std::string(41, 'A') + "-----\n", std::string("-----BEGIN A")}) {
        EXPECT_EQ(split(text).fault, BROKEN_LINE) << text;
    }
}

TEST(PemBlocks, EndAsTheyBegin) {
    for (const char* text :
         {"-----BEGIN A-----", "-----BEGIN A-----\nAAEC\n", "-----BEGIN A-----\nAAEC\n-----END A",
          "-----BEGIN A-----\nAAEC\n-----END B-----",
          "-----BEGIN A-----\nAAEC\n-----BEGIN A-----\nAAEC\n-----END A-----"}) {
        EXPECT_EQ(split(text).fault, NO_END) << text;
    }
    for (const std::string& text : {"-----END A-----\n" + block("A"), block("A") + "\n-----END"}) {
        EXPECT_EQ(split(text).fault, STRAY_END) << text;
    }
}

TEST(PemBlocks, SayByAHeaderThatTheyAreEncrypted) {
    const SplitText pem = split(ENCRYPTED_BLOCK);
    EXPECT_EQ(pem.fault, "");
    ASSERT_EQ(pem.blocks.size(), 1U);
    EXPECT_TRUE(pem.blocks[0].encrypted);
    EXPECT_TRUE(pem.blocks[0].content.empty());
}

TEST(CertificateText, IsRefusedInExactWords) {
    const TestCertificate made = makeSelfSigned();
    const std::string& good = made.certificate;
    const std::string der = derOf(good);
    const auto ofType = [](const std::string& label, const std::string& expected) {
        return "The text holds a \"" + label +
               "\" block, which does not belong into its certificate type. Send " + expected +
               ", and the private key where one is needed.";
    };
    const std::string forChains = "CERTIFICATE blocks";
    struct Row {
        std::string text;
        CertificateType type;
        std::string fault;
    };
    for (const Row& row : std::vector<Row>{
             {"", PEM, "The text is empty. Send a certificate as PEM text."},
             {" \r\n", PEM, NO_BLOCK},
             {good + std::string(65536 - good.size(), '\n'), PEM, ""},
             {good + std::string(65537 - good.size(), '\n'), PEM,
              "The text is longer than 65536 bytes. Send the certificate and its chain alone."},
             {good + std::string(1, '\0'), PEM, "The text holds a NUL character. Send PEM text."},
             {"subject=x\n" + good + "x", PEM, ""},
             {"\xef\xbb\xbf" + good, PEM, ""},
             {block("CERTIFICATE"), PEM, NO_CERTIFICATE},
             {pemOf("CERTIFICATE", der), PEM, ""},
             {pemOf("CERTIFICATE", der + '\0'), PEM, NO_CERTIFICATE},
             {pemOf("X509 CERTIFICATE", der), PEM, ""},
             {made.privateKey, PEM,
              "The text holds no certificate. Send the certificate that is to be installed."},
             {block("PKCS7"), PKCS7_BLOCK, NO_SIGNED_DATA},
             // PKCS #7 content of type "data": an object identifier and nothing else.
             {block("PKCS7", "MAsGCSqGSIb3DQEHAQ=="), PKCS7_BLOCK, NO_SIGNED_DATA},
             {pemOf("PKCS7", derOf(makePkcs7({good})) + '\0'), PKCS7_BLOCK, NO_SIGNED_DATA},
             {makePkcs7({}), PKCS7_BLOCK,
              "The text holds no certificate. Send the certificate that is to be installed."},
             {"AAE", PKCS7_BLOCK,
              "The text is neither a PEM block nor base64. Send a PKCS7 block."},
             {"AAEC", PKCS7_BLOCK, NO_SIGNED_DATA},
             {"AAEC", CHAIN, NO_BLOCK},
             {makePkcs7({good}), PEM, ofType("PKCS7", forChains)},
             {good, PKCS7_BLOCK, ofType("CERTIFICATE", "a PKCS7 block")},
             {block("X509 CRL") + good, PEM, ofType("X509 CRL", forChains)},
             {block("TRUSTED CERTIFICATE"), PEM, ofType("TRUSTED CERTIFICATE", forChains)},
             {good + makeSelfSigned().certificate, PEM,
              "The text holds more than one certificate, and its type is PEM. Send one "
              "certificate, or give the type PEMchain."},
             {made.privateKey + good + made.privateKey, PEM,
              "The text holds more than one private key. Send the certificate's own alone."},
             {encryptPrivateKey(made.privateKey, "secret") + good, PEM, ENCRYPTED},
             {good + ENCRYPTED_BLOCK, PEM, ENCRYPTED},
             {block("EC PARAMETERS", "BggqhkjOPQMBBw==") + good, PEM, ""},
             {block("EC PARAMETERS") + good, PEM,
              "The EC PARAMETERS block of the text names no curve. Leave it out."},
             {block("EC PARAMETERS", "BggqhkjOPQMBBwA=") + good, PEM,
              "The EC PARAMETERS block of the text names no curve. Leave it out."},
         }) {
        EXPECT_EQ(faultOf(row.text, row.type), row.fault) << row.text.substr(0, 200);
    }
}

TEST(CertificateText, MayBeSignedDataInBareBase64) {
    const std::string good = makeSelfSigned().certificate;
    std::string bare;
    for (const std::string& line : splitLines(makePkcs7({good}))) {
        bare += line.starts_with("-----") ? "" : line + "\r\n";
    }
    for (const std::string& text : {bare, "\xef\xbb\xbf" + bare}) {
        const ReadText result = read(text, PKCS7_BLOCK);
        EXPECT_EQ(result.fault, "");
        EXPECT_EQ(certificateText(result.certificates, CHAIN), good);
    }
}

TEST(CertificateText, HoldsAPrivateKeyBeforeOrAfterTheCertificate) {
    const TestCertificate made = makeSelfSigned();
    for (const std::string& text : {textOf(made), made.certificate + made.privateKey}) {
        const ReadText result = read(text);
        EXPECT_EQ(result.fault, "");
        ASSERT_TRUE(result.privateKey.has_value());
        EXPECT_EQ(EVP_PKEY_eq(decodePrivateKey(*result.privateKey).get(),
                              X509_get0_pubkey(result.certificates[0].get())),
                  1);
    }
    EXPECT_FALSE(read(made.certificate).privateKey.has_value());
}

TEST(CertificateText, HoldsPrivateKeysInTheirTraditionalForms) {
    TempDirectory files;
    const std::string key = files.file("key.pem");
    const std::string certificate = files.file("certificate.pem");
    for (const auto& [command, label] :
         {std::pair("openssl ecparam -genkey -name prime256v1 -out ", "EC PARAMETERS"),
          std::pair("openssl genrsa -traditional -out ", "RSA PRIVATE KEY")}) {
        runCommand(command + key);
        runCommand("openssl req -x509 -key " + key + " -subj /CN=x -out " + certificate);
        ASSERT_TRUE(readFile(key).starts_with(std::string("-----BEGIN ") + label));
        const ReadText result = read(readFile(key) + readFile(certificate));
        EXPECT_EQ(result.fault, "");
        ASSERT_TRUE(result.privateKey.has_value());
        EXPECT_NE(decodePrivateKey(*result.privateKey), nullptr);
        PemBlock longer = *result.privateKey;
        longer.content.push_back(0);
        EXPECT_EQ(decodePrivateKey(longer), nullptr);
    }
}

TEST(CertificateText, IsWrittenInTheTypeItHas) {
    const TestCertificate root = makeAuthority("Root");
    const std::string leaf = makeSigned(root).certificate;
    const std::string both = leaf + root.certificate;
    const ReadText result = read(both, CHAIN);
    EXPECT_EQ(result.fault, "");
    EXPECT_EQ(certificateText(result.certificates, CHAIN), both);
    const std::string bundle = certificateText(result.certificates, PKCS7_BLOCK);
    EXPECT_TRUE(bundle.starts_with("-----BEGIN PKCS7-----\n")) << bundle;
    EXPECT_EQ(certificateText(read(bundle, PKCS7_BLOCK).certificates, CHAIN), both);
}

TEST(CertificateText, HoldsAtMostSixteenCertificates) {
    const std::string one = makeSelfSigned().certificate;
    std::string text;
    std::vector<std::string> list;
    for (int i = 0; i < 16; ++i) {
        text += one;
        list.push_back(one);
    }
    EXPECT_EQ(faultOf(text, CHAIN), "");
    EXPECT_EQ(faultOf(makePkcs7(list), PKCS7_BLOCK), "");
    list.push_back(one);
    EXPECT_EQ(faultOf(text + one, CHAIN), TOO_MANY);
    EXPECT_EQ(faultOf(makePkcs7(list), PKCS7_BLOCK), TOO_MANY);
    EXPECT_EQ(faultOf(makePkcs7(list) + makePkcs7({one}), PKCS7_BLOCK), TOO_MANY);
}

TEST(PrivateKeyText, HoldsOneKeyAndNothingElse) {
    const TestCertificate made = makeSelfSigned();
    for (const std::string& text : {made.privateKey, "Subject: x\n" + made.privateKey}) {
        EXPECT_NE(readPrivateKey(text), nullptr) << text;
    }
    for (const std::string& text :
         {std::string(), made.certificate, textOf(made), made.privateKey + made.privateKey,
          encryptPrivateKey(made.privateKey, "secret"), std::string(ENCRYPTED_BLOCK),
          block("PRIVATE KEY")}) {
        EXPECT_EQ(readPrivateKey(text), nullptr) << text;
    }
}
