// What a certificate text may hold, and in which words the rest is refused.

#include "platform/certificate_backend/certificate_text.h"
#include "platform/certificate_backend/pem_blocks.h"
#include "tests/platform/certificate_backend/backend_fixture.h"

#include <array>

namespace {

constexpr CertificateType PEM = CertificateType::SINGLE;
constexpr CertificateType CHAIN = CertificateType::CHAIN;
constexpr CertificateType PKCS7_BLOCK = CertificateType::SIGNED_DATA;
constexpr const char* NO_CHAIN = "the certificates of the text do not form one chain";
constexpr const char* NO_BLOCK = "the text holds something that is not a PEM block";
constexpr const char* NO_CERTIFICATE = "a certificate of the text cannot be decoded";
constexpr const char* ENCRYPTED = "the private key of the text is encrypted";
constexpr const char* ENCRYPTED_BLOCK = "-----BEGIN RSA PRIVATE KEY-----\n"
                                        "Proc-Type: 4,ENCRYPTED\n"
                                        "DEK-Info: AES-256-CBC,00\n\nAAEC\n"
                                        "-----END RSA PRIVATE KEY-----\n";

struct ReadText : ChainAndKey {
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

// Root, intermediate and leaf, each issued by the one before.
struct ThreeLevels {
    TestCertificate root = makeAuthority("Root");
    TestCertificate middle = makeSigned(root, {.subject = {{"CN", "Middle"}}, .ca = true});
    TestCertificate leaf = makeSigned(middle, {.subject = {{"CN", "Leaf"}}});
};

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
        EXPECT_EQ(split(block("A", body)).fault, "a PEM block of the text is not correct base64")
            << body;
    }
}

TEST(PemBlocks, HaveNothingBesideThem) {
    const std::string a = block("A");
    for (const std::string& text :
         {"x" + a, a + "x", a + "\nsubject=CN\n" + a, a + "\n-----", block(""), block("a"),
          "-----BEGIN " + std::string(41, 'A') + "-----\n", std::string("AAEC"),
          std::string("-----BEGIN A")}) {
        EXPECT_EQ(split(text).fault, NO_BLOCK) << text;
    }
}

TEST(PemBlocks, EndAsTheyBegin) {
    for (const char* text :
         {"-----BEGIN A-----", "-----BEGIN A-----\nAAEC\n", "-----BEGIN A-----\nAAEC\n-----END A",
          "-----BEGIN A-----\nAAEC\n-----END B-----",
          "-----BEGIN A-----\nAAEC\n-----BEGIN A-----\nAAEC\n-----END A-----"}) {
        EXPECT_EQ(split(text).fault, "a PEM block of the text has no end") << text;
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
    const SplitText pem = split(good);
    const std::string der(pem.blocks.at(0).content.begin(), pem.blocks.at(0).content.end());
    const auto ofType = [](const std::string& label) {
        return "the text holds a \"" + label +
               "\" block, which does not belong into its certificate type";
    };
    struct Row {
        std::string text;
        CertificateType type;
        std::string fault;
    };
    for (const Row& row : std::vector<Row>{
             {"", PEM, "the text is empty"},
             {" \r\n", PEM, "the text holds no certificate"},
             {good + std::string(65536 - good.size(), '\n'), PEM, ""},
             {good + std::string(65537 - good.size(), '\n'), PEM,
              "the text is longer than 65536 bytes"},
             {good + std::string(1, '\0'), PEM, "the text holds a NUL character"},
             {good + "x", PEM, NO_BLOCK},
             {block("CERTIFICATE"), PEM, NO_CERTIFICATE},
             {pemOf("CERTIFICATE", der), PEM, ""},
             {pemOf("CERTIFICATE", der + '\0'), PEM, NO_CERTIFICATE},
             {pemOf("X509 CERTIFICATE", der), PEM, ""},
             {block("PKCS7"), PKCS7_BLOCK, "the PKCS7 block of the text cannot be decoded"},
             // PKCS #7 content of type "data": an object identifier and nothing else.
             {block("PKCS7", "MAsGCSqGSIb3DQEHAQ=="), PKCS7_BLOCK,
              "the PKCS7 block of the text is not signed data"},
             {makePkcs7({good}), PEM, ofType("PKCS7")},
             {good, PKCS7_BLOCK, ofType("CERTIFICATE")},
             {block("X509 CRL") + good, PEM, ofType("X509 CRL")},
             {good + makeSelfSigned().certificate, PEM,
              "the text holds more than one certificate; its type must be PEMchain"},
             {block("PRIVATE KEY") + good, PEM, "the private key of the text cannot be decoded"},
             {made.privateKey + good + made.privateKey, PEM,
              "the text holds more than one private key"},
             {encryptPrivateKey(made.privateKey, "secret") + good, PEM, ENCRYPTED},
             {good + ENCRYPTED_BLOCK, PEM, ENCRYPTED},
         }) {
        EXPECT_EQ(faultOf(row.text, row.type), row.fault) << row.text.substr(0, 200);
    }
}

TEST(CertificateText, HoldsAPrivateKeyBeforeOrAfterTheCertificate) {
    const TestCertificate made = makeSelfSigned();
    for (const std::string& text : {textOf(made), made.certificate + made.privateKey}) {
        const ReadText result = read(text);
        EXPECT_EQ(result.fault, "");
        ASSERT_NE(result.privateKey, nullptr);
        EXPECT_EQ(EVP_PKEY_eq(result.privateKey.get(), X509_get0_pubkey(result.chain[0].get())), 1);
    }
    EXPECT_EQ(read(made.certificate).privateKey, nullptr);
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
        EXPECT_NE(result.privateKey, nullptr);
    }
}

TEST(CertificateText, IsPutInOrderAndWrittenInTheTypeItHas) {
    const ThreeLevels made;
    const std::string& root = made.root.certificate;
    const std::string& middle = made.middle.certificate;
    const std::string& leaf = made.leaf.certificate;
    const std::string ordered = leaf + middle + root;
    for (const auto& [text, type] :
         {std::pair(ordered, CHAIN), std::pair(root + middle + leaf, CHAIN),
          std::pair(middle + leaf + made.leaf.privateKey + root, CHAIN),
          std::pair(makePkcs7({root, leaf, middle}), PKCS7_BLOCK)}) {
        const ReadText result = read(text, type);
        EXPECT_EQ(result.fault, "");
        EXPECT_EQ(certificateText(result.chain, CHAIN), ordered);
        const std::string bundle = certificateText(result.chain, PKCS7_BLOCK);
        EXPECT_TRUE(bundle.starts_with("-----BEGIN PKCS7-----\n")) << bundle;
        EXPECT_EQ(certificateText(read(bundle, PKCS7_BLOCK).chain, CHAIN), ordered);
    }
}

TEST(CertificateText, IsRefusedWhenItsCertificatesAreNoChain) {
    const ThreeLevels made;
    const ThreeLevels impostor; // the same names, other keys
    const std::string stranger = makeAuthority("Stranger").certificate;
    const std::string& leaf = made.leaf.certificate;
    EXPECT_EQ(faultOf(leaf + made.root.certificate, CHAIN), NO_CHAIN);
    EXPECT_EQ(faultOf(leaf + made.middle.certificate + stranger, CHAIN), NO_CHAIN);
    EXPECT_EQ(faultOf(leaf + impostor.middle.certificate, CHAIN), NO_CHAIN);
    EXPECT_EQ(faultOf(makePkcs7({leaf, stranger}), PKCS7_BLOCK), NO_CHAIN);
    EXPECT_EQ(faultOf(leaf + made.middle.certificate + leaf, CHAIN),
              "the text holds a certificate twice");
}

TEST(CertificateText, ProvesTheOrderOfItsChainBySignatures) {
    // Names the middle as its issuer, has no key identifier that would tell, and another key signed
    // it.
    const ThreeLevels made;
    const CertificateHandle forged = parseCertificate(made.leaf.certificate);
    const int index = X509_get_ext_by_NID(forged.get(), NID_authority_key_identifier, -1);
    const ExtensionHandle identifier(X509_delete_ext(forged.get(), index));
    ASSERT_NE(identifier, nullptr);
    const auto signedWith = [&](const std::string& key) {
        EXPECT_GT(X509_sign(forged.get(), parsePrivateKey(key).get(), EVP_sha256()), 0);
        CertificateChain chain;
        X509_up_ref(forged.get());
        chain.emplace_back(forged.get());
        return certificateText(chain, PEM);
    };
    EXPECT_EQ(faultOf(signedWith(made.middle.privateKey) + made.middle.certificate, CHAIN), "");
    EXPECT_EQ(
        faultOf(signedWith(makePrivateKey(KeyKind::EC_P256)) + made.middle.certificate, CHAIN),
        NO_CHAIN);
}

TEST(CertificateText, HoldsAtMostSixteenCertificates) {
    TestCertificate issuer = makeAuthority("0");
    std::string text = issuer.certificate;
    for (int i = 1; i < 17; ++i) {
        EXPECT_EQ(faultOf(text, CHAIN), "") << i;
        issuer = makeSigned(issuer, {.subject = {{"CN", std::to_string(i)}}, .ca = true});
        text += issuer.certificate;
    }
    EXPECT_EQ(faultOf(text, CHAIN), "the text holds more than 16 certificates");
}

TEST(PrivateKeyText, HoldsOneKeyAndNothingElse) {
    const TestCertificate made = makeSelfSigned();
    EXPECT_NE(readPrivateKey(made.privateKey), nullptr);
    for (const std::string& text :
         {std::string(), made.certificate, textOf(made), made.privateKey + made.privateKey,
          made.privateKey + "x", encryptPrivateKey(made.privateKey, "secret"),
          std::string(ENCRYPTED_BLOCK), block("PRIVATE KEY")}) {
        EXPECT_EQ(readPrivateKey(text), nullptr) << text;
    }
}
