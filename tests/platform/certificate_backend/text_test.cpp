#include "platform/certificate_backend/certificate_text.h"
#include "platform/certificate_backend/pem_blocks.h"
#include "platform/x509/certificate_chain.h"
#include "tests/platform/certificate_backend/backend_fixture.h"
#include "tests/support/certificates.h"

#include <gtest/gtest.h>

#include <array>

namespace {

std::string commonNameOf(const CertificateHandle& certificate) {
    std::array<char, 128> name{};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificate.get()), NID_commonName, name.data(),
                              static_cast<int>(name.size()));
    return name.data();
}

std::string namesOf(const CertificateChain& chain) {
    std::string names;
    for (const CertificateHandle& certificate : chain) {
        names += commonNameOf(certificate) + ";";
    }
    return names;
}

struct ReadText : ChainAndKey {
    std::string fault; // empty when there is none
};

ReadText readText(const std::string& text, CertificateType type = CertificateType::SINGLE) {
    ReadText read;
    read.fault = readCertificateText(text, type, read).value_or("");
    return read;
}

std::string faultOf(const std::string& text, CertificateType type = CertificateType::SINGLE) {
    return readText(text, type).fault;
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

// Root, intermediate and leaf, each issued by the one before.
struct ThreeLevels {
    TestCertificate root = makeAuthority("Root");
    TestCertificate middle;
    TestCertificate leaf;

    ThreeLevels() {
        CertificateOptions options;
        options.subject = {{"CN", "Middle"}};
        options.ca = true;
        middle = makeSigned(root, options);
        options.subject = {{"CN", "Leaf"}};
        options.ca = false;
        leaf = makeSigned(middle, options);
    }
};

} // namespace

TEST(CertificateType, HasTheRedfishNames) {
    EXPECT_EQ(certificateTypeOf("PEM"), CertificateType::SINGLE);
    EXPECT_EQ(certificateTypeOf("PEMchain"), CertificateType::CHAIN);
    EXPECT_EQ(certificateTypeOf("PKCS7"), CertificateType::SIGNED_DATA);
    for (const char* name : {"", "pem", "PEMCHAIN", "PKCS7 ", "PKCS12", "X509"}) {
        EXPECT_EQ(certificateTypeOf(name), std::nullopt) << name;
    }
}

TEST(PemBlocks, AreSeparatedByNothingOrWhiteSpace) {
    const std::string block = "-----BEGIN A-----\nAAEC\n-----END A-----";
    const std::vector<std::string> texts = {block + block, block + "\n" + block + "\n",
                                            "\r\n \t" + block + "\r\n\r\n" + block + " \n"};
    for (const std::string& text : texts) {
        const SplitText pem = split(text);
        ASSERT_EQ(pem.fault, "") << text;
        ASSERT_EQ(pem.blocks.size(), 2U) << text;
        EXPECT_EQ(pem.blocks[1].label, "A");
        EXPECT_EQ(pem.blocks[1].content, (SecretBytes{0, 1, 2}));
        EXPECT_FALSE(pem.blocks[1].encrypted);
    }
}

TEST(PemBlocks, DecodeEveryPadding) {
    const auto content = [](const std::string& body) {
        SplitText pem = split("-----BEGIN A-----\n" + body + "-----END A-----");
        return pem.fault.empty() ? pem.blocks[0].content : SecretBytes{};
    };
    EXPECT_EQ(content("AQ=="), (SecretBytes{1}));
    EXPECT_EQ(content("AQI="), (SecretBytes{1, 2}));
    EXPECT_EQ(content("AQID"), (SecretBytes{1, 2, 3}));
    EXPECT_EQ(content("A\r\nQ I\tD\n"), (SecretBytes{1, 2, 3}));
    EXPECT_EQ(content("+/+/"), (SecretBytes{0xfb, 0xff, 0xbf}));
}

TEST(PemBlocks, RefuseABodyThatIsNotBase64) {
    for (const char* body : {"", "\n", "A", "AAA", "====", "A===", "AA=A",
                             "AAAA=", "AA==AA==", "AA-A", "AA\001A", "Comment: AAAA\n\nAAAA"}) {
        const std::string text = std::string("-----BEGIN A-----\n") + body + "\n-----END A-----";
        EXPECT_EQ(split(text).fault, "a PEM block of the text is not correct base64") << body;
    }
}

TEST(PemBlocks, RefuseWhatStandsOutside) {
    const std::string block = "-----BEGIN A-----\nAAEC\n-----END A-----";
    const std::vector<std::string> texts = {
        "x" + block,
        block + "x",
        block + "\nsubject=CN\n" + block,
        "AAEC",
        block + "\n-----",
        "-----BEGIN -----\nAAEC\n-----END -----",
        "-----BEGIN a-----\nAAEC\n-----END a-----",
        "-----BEGIN " + std::string(41, 'A') + "-----\n",
        "-----BEGIN A",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(split(text).fault, "the text holds something that is not a PEM block") << text;
    }
}

TEST(PemBlocks, RefuseABlockWithoutItsEnd) {
    for (const char* text :
         {"-----BEGIN A-----", "-----BEGIN A-----\nAAEC\n", "-----BEGIN A-----\nAAEC\n-----END A",
          "-----BEGIN A-----\nAAEC\n-----END B-----",
          "-----BEGIN A-----\nAAEC\n-----BEGIN A-----\nAAEC\n-----END A-----"}) {
        EXPECT_EQ(split(text).fault, "a PEM block of the text has no end") << text;
    }
}

TEST(PemBlocks, KnowAnEncryptedBlockByItsHeader) {
    const SplitText pem = split("-----BEGIN RSA PRIVATE KEY-----\n"
                                "Proc-Type: 4,ENCRYPTED\n"
                                "DEK-Info: AES-256-CBC,00\n\nAAEC\n"
                                "-----END RSA PRIVATE KEY-----\n");
    EXPECT_EQ(pem.fault, "");
    ASSERT_EQ(pem.blocks.size(), 1U);
    EXPECT_TRUE(pem.blocks[0].encrypted);
    EXPECT_TRUE(pem.blocks[0].content.empty());
}

TEST(CertificateText, RefusesAnEmptyText) {
    EXPECT_EQ(faultOf(""), "the text is empty");
    EXPECT_EQ(faultOf(" \r\n"), "the text holds no certificate");
}

TEST(CertificateText, RefusesATextAbove64KiB) {
    const std::string certificate = makeSelfSigned().certificate;
    EXPECT_EQ(faultOf(certificate + std::string(65536 - certificate.size(), '\n')), "");
    EXPECT_EQ(faultOf(certificate + std::string(65537 - certificate.size(), '\n')),
              "the text is longer than 65536 bytes");
}

TEST(CertificateText, RefusesANulCharacter) {
    const std::string certificate = makeSelfSigned().certificate;
    EXPECT_EQ(faultOf(certificate + std::string(1, '\0')), "the text holds a NUL character");
}

TEST(CertificateText, RefusesTrailingRubbish) {
    const std::string certificate = makeSelfSigned().certificate;
    EXPECT_EQ(faultOf(certificate + "x"), "the text holds something that is not a PEM block");
}

TEST(CertificateText, RefusesWhatDoesNotDecode) {
    EXPECT_EQ(faultOf("-----BEGIN CERTIFICATE-----\nAAEC\n-----END CERTIFICATE-----\n"),
              "a certificate of the text cannot be decoded");
    EXPECT_EQ(
        faultOf("-----BEGIN PKCS7-----\nAAEC\n-----END PKCS7-----\n", CertificateType::SIGNED_DATA),
        "the PKCS7 block of the text cannot be decoded");
    EXPECT_EQ(faultOf("-----BEGIN PRIVATE KEY-----\nAAEC\n-----END PRIVATE KEY-----\n"),
              "the private key of the text cannot be decoded");
}

TEST(CertificateText, RefusesBytesAfterTheCertificateInsideItsBlock) {
    const SplitText pem = split(makeSelfSigned().certificate);
    const std::string der(pem.blocks.at(0).content.begin(), pem.blocks.at(0).content.end());
    EXPECT_EQ(faultOf(pemOf("CERTIFICATE", der)), "");
    EXPECT_EQ(faultOf(pemOf("CERTIFICATE", der + '\0')),
              "a certificate of the text cannot be decoded");
}

TEST(CertificateText, RefusesSignedDataOfAnotherKind) {
    // PKCS #7 content of type "data": an object identifier and nothing else.
    EXPECT_EQ(faultOf("-----BEGIN PKCS7-----\nMAsGCSqGSIb3DQEHAQ==\n-----END PKCS7-----\n",
                      CertificateType::SIGNED_DATA),
              "the PKCS7 block of the text is not signed data");
}

TEST(CertificateText, RefusesABlockOfAnotherType) {
    const std::string certificate = makeSelfSigned().certificate;
    EXPECT_EQ(faultOf(makePkcs7({certificate})),
              "the text holds a \"PKCS7\" block, which does not belong into its certificate type");
    EXPECT_EQ(faultOf(certificate, CertificateType::SIGNED_DATA),
              "the text holds a \"CERTIFICATE\" block, which does not belong into its certificate "
              "type");
    EXPECT_EQ(
        faultOf("-----BEGIN X509 CRL-----\nAAEC\n-----END X509 CRL-----\n" + certificate),
        "the text holds a \"X509 CRL\" block, which does not belong into its certificate type");
}

TEST(CertificateText, OfTypePemHoldsOneCertificate) {
    const std::string certificate = makeSelfSigned().certificate;
    EXPECT_EQ(faultOf(certificate + makeSelfSigned().certificate),
              "the text holds more than one certificate; its type must be PEMchain");
}

TEST(CertificateText, ReadsThePrivateKeyBeforeOrAfterTheCertificate) {
    const TestCertificate made = makeSelfSigned();
    for (const std::string& text :
         {made.privateKey + made.certificate, made.certificate + made.privateKey}) {
        const ReadText read = readText(text, CertificateType::SINGLE);
        EXPECT_EQ(read.fault, "");
        ASSERT_NE(read.privateKey, nullptr);
        EXPECT_EQ(EVP_PKEY_eq(read.privateKey.get(), X509_get0_pubkey(read.chain[0].get())), 1);
    }
    EXPECT_EQ(readText(made.certificate, CertificateType::SINGLE).privateKey, nullptr);
}

TEST(CertificateText, ReadsTheTraditionalFormsOfPrivateKeys) {
    TempDirectory files;
    const std::string key = files.file("key.pem");
    const std::string certificate = files.file("certificate.pem");
    runCommand("openssl ecparam -genkey -name prime256v1 -out " + key);
    runCommand("openssl req -x509 -key " + key + " -subj /CN=ec -out " + certificate);
    ASSERT_TRUE(readFile(key).starts_with("-----BEGIN EC PARAMETERS-----"));
    ReadText read = readText(readFile(key) + readFile(certificate), CertificateType::SINGLE);
    EXPECT_EQ(read.fault, "");
    EXPECT_NE(read.privateKey, nullptr);

    runCommand("openssl genrsa -traditional -out " + key + " 2048");
    runCommand("openssl req -x509 -key " + key + " -subj /CN=rsa -out " + certificate);
    ASSERT_TRUE(readFile(key).starts_with("-----BEGIN RSA PRIVATE KEY-----"));
    read = readText(readFile(key) + readFile(certificate), CertificateType::SINGLE);
    EXPECT_EQ(read.fault, "");
    EXPECT_NE(read.privateKey, nullptr);
}

TEST(CertificateText, RefusesASecondPrivateKey) {
    const TestCertificate made = makeSelfSigned();
    EXPECT_EQ(faultOf(made.privateKey + made.certificate + made.privateKey),
              "the text holds more than one private key");
}

TEST(CertificateText, RefusesAnEncryptedPrivateKey) {
    const TestCertificate made = makeSelfSigned();
    EXPECT_EQ(faultOf(encryptPrivateKey(made.privateKey, "secret") + made.certificate),
              "the private key of the text is encrypted");
    EXPECT_EQ(faultOf(made.certificate +
                      "-----BEGIN RSA PRIVATE KEY-----\n"
                      "Proc-Type: 4,ENCRYPTED\nDEK-Info: AES-256-CBC,00\n\nAAEC\n"
                      "-----END RSA PRIVATE KEY-----\n"),
              "the private key of the text is encrypted");
}

TEST(CertificateText, PutsAChainInOrder) {
    const ThreeLevels made;
    const std::string& root = made.root.certificate;
    const std::string& middle = made.middle.certificate;
    const std::string& leaf = made.leaf.certificate;
    const std::vector<std::string> texts = {leaf + middle + root, root + middle + leaf,
                                            middle + leaf + root, middle + root + leaf};
    for (const std::string& text : texts) {
        const ReadText read = readText(text, CertificateType::CHAIN);
        EXPECT_EQ(read.fault, "");
        EXPECT_EQ(namesOf(read.chain), "Leaf;Middle;Root;");
    }
    const ReadText read = readText(makePkcs7({root, leaf, middle}), CertificateType::SIGNED_DATA);
    EXPECT_EQ(read.fault, "");
    EXPECT_EQ(namesOf(read.chain), "Leaf;Middle;Root;");
}

TEST(CertificateText, RefusesCertificatesThatAreNoChain) {
    const ThreeLevels made;
    constexpr const char* NO_CHAIN = "the certificates of the text do not form one chain";
    const std::string stranger = makeAuthority("Stranger").certificate;
    EXPECT_EQ(faultOf(made.leaf.certificate + made.root.certificate, CertificateType::CHAIN),
              NO_CHAIN);
    EXPECT_EQ(
        faultOf(made.leaf.certificate + made.middle.certificate + stranger, CertificateType::CHAIN),
        NO_CHAIN);
    const ThreeLevels impostor; // the same names, other keys
    EXPECT_EQ(faultOf(made.leaf.certificate + impostor.middle.certificate, CertificateType::CHAIN),
              NO_CHAIN);
    EXPECT_EQ(faultOf(makePkcs7({made.leaf.certificate, stranger}), CertificateType::SIGNED_DATA),
              NO_CHAIN);
}

TEST(CertificateText, ProvesTheOrderOfAChainByItsSignatures) {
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
        return certificateText(chain, CertificateType::SINGLE);
    };
    EXPECT_EQ(faultOf(signedWith(made.middle.privateKey) + made.middle.certificate,
                      CertificateType::CHAIN),
              "");
    EXPECT_EQ(faultOf(signedWith(makePrivateKey(KeyKind::EC_P256)) + made.middle.certificate,
                      CertificateType::CHAIN),
              "the certificates of the text do not form one chain");
}

TEST(CertificateText, RefusesTheSameCertificateTwice) {
    const ThreeLevels made;
    EXPECT_EQ(faultOf(made.leaf.certificate + made.middle.certificate + made.leaf.certificate,
                      CertificateType::CHAIN),
              "the text holds a certificate twice");
}

TEST(CertificateText, RefusesMoreThanSixteenCertificates) {
    CertificateOptions options;
    options.ca = true;
    TestCertificate issuer = makeAuthority("0");
    std::string text = issuer.certificate;
    for (int i = 1; i < 16; ++i) {
        options.subject = {{"CN", std::to_string(i)}};
        issuer = makeSigned(issuer, options);
        text += issuer.certificate;
    }
    EXPECT_EQ(faultOf(text, CertificateType::CHAIN), "");
    options.subject = {{"CN", "16"}};
    EXPECT_EQ(faultOf(text + makeSigned(issuer, options).certificate, CertificateType::CHAIN),
              "the text holds more than 16 certificates");
}

TEST(CertificateText, IsWrittenInTheTypeItHas) {
    const ThreeLevels made;
    const std::string ordered =
        made.leaf.certificate + made.middle.certificate + made.root.certificate;
    const ReadText read = readText(made.root.certificate + made.leaf.certificate +
                                       made.leaf.privateKey + made.middle.certificate,
                                   CertificateType::CHAIN);
    EXPECT_EQ(certificateText(read.chain, CertificateType::CHAIN), ordered);
    const std::string bundle = certificateText(read.chain, CertificateType::SIGNED_DATA);
    EXPECT_TRUE(bundle.starts_with("-----BEGIN PKCS7-----\n")) << bundle;
    const ReadText again = readText(bundle, CertificateType::SIGNED_DATA);
    EXPECT_EQ(certificateText(again.chain, CertificateType::CHAIN), ordered);
}
