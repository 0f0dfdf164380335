// The certificate that the listener shows: always the newest that was installed and can be used.

#include "tests/support/certificates.h"
#include "tests/support/wait.h"
#include "tests/web/web_process.h"

#include <ostream>

namespace {

using nlohmann::json;
using testing::HasSubstr;

class ListenerCertificateTest : public WebTest {
protected:
    // The certificates in a handshake that begins now.
    [[nodiscard]] std::string shown() const {
        return TlsConnection(web->port()).shownCertificates();
    }

    // Whether handshakes come to show exactly these certificates.
    [[nodiscard]] bool comesToShow(const std::string& certificates) const {
        return waitUntil([&] { return shown() == certificates; });
    }
};

std::string privateKeyPart(const std::string& identity) {
    return identity.substr(identity.find("-----BEGIN PRIVATE KEY-----"));
}

std::string certificatePart(const std::string& identity) {
    return identity.substr(0, identity.find("-----BEGIN PRIVATE KEY-----"));
}

std::string identityWith(KeyKind key) {
    CertificateOptions options;
    options.key = key;
    options.extensions = {{"keyUsage", "digitalSignature"}, {"extendedKeyUsage", "serverAuth"}};
    const TestCertificate made = makeSelfSigned(options);
    return made.certificate + made.privateKey;
}

TEST_F(ListenerCertificateTest, BeforeOneIsInstalledItSignsItself) {
    const std::string first = shown();
    EXPECT_THAT(first, HasSubstr("-----BEGIN CERTIFICATE-----"));
    EXPECT_EQ(shown(), first);
}

TEST_F(ListenerCertificateTest, TheNewestIsShownAcrossKindsOfKeys) {
    for (const KeyKind key : {KeyKind::EC_P256, KeyKind::RSA_2048, KeyKind::EC_P384}) {
        const std::string identity = identityWith(key);
        install(identity);
        EXPECT_TRUE(comesToShow(certificatePart(identity)));
    }
}

TEST_F(ListenerCertificateTest, ItsIssuersAreShownBehindIt) {
    const TestCertificate root = makeAuthority("Root");
    CertificateOptions intermediateOptions;
    intermediateOptions.subject = {{"CN", "Intermediate"}};
    intermediateOptions.ca = true;
    const TestCertificate intermediate = makeSigned(root, intermediateOptions);
    CertificateOptions options;
    options.extensions = {{"extendedKeyUsage", "serverAuth"}};
    const TestCertificate leaf = makeSigned(intermediate, options);
    const json body = {
        {"CertificateString", leaf.certificate + intermediate.certificate + leaf.privateKey},
        {"CertificateType", "PEMchain"}};
    ASSERT_EQ(client->post(COLLECTION, body).status, 201);
    EXPECT_TRUE(comesToShow(leaf.certificate + intermediate.certificate));
}

TEST_F(ListenerCertificateTest, AReplacementIsShownAndOpenConnectionsAndSessionsStay) {
    const std::string uri = install(serverIdentity("old.example"));
    const HttpsAnswer session = client->post("/redfish/v1/SessionService/Sessions",
                                             {{"UserName", WEB_USER}, {"Password", WEB_PASSWORD}});
    ASSERT_EQ(session.status, 201);
    TlsConnection open(web->port());

    const std::string identity = serverIdentity("new.example");
    const HttpsAnswer replaced =
        client->post(REPLACE_CERTIFICATE, {{"CertificateUri", {{"@odata.id", uri}}},
                                           {"CertificateString", identity},
                                           {"CertificateType", "PEM"}});
    ASSERT_EQ(replaced.status / 100, 2) << replaced.body;
    EXPECT_TRUE(comesToShow(certificatePart(identity)));

    ASSERT_TRUE(open.send("GET /redfish HTTP/1.1\r\nHost: a\r\n\r\n"));
    EXPECT_THAT(open.readUntil("\"v1\""), HasSubstr("200 OK"));
    HttpsClient same(web->port(), Login{"", "", session.header("X-Auth-Token")});
    EXPECT_EQ(same.get(COLLECTION).status, 200);
}

TEST_F(ListenerCertificateTest, ARefusedOneChangesNothing) {
    const std::string identity = serverIdentity();
    install(identity);
    ASSERT_TRUE(comesToShow(certificatePart(identity)));
    const std::string strange =
        certificatePart(serverIdentity("b.example")) + privateKeyPart(serverIdentity("c.example"));
    EXPECT_EQ(client->post(COLLECTION, creationOf(strange)).status, 400);
    EXPECT_EQ(shown(), certificatePart(identity));
}

TEST_F(ListenerCertificateTest, AfterADeletionTheOneBeforeAndThenOneThatSignsItselfIsShown) {
    const std::string selfSigned = shown();
    const std::string identity = serverIdentity("a.example");
    const std::string first = install(identity);
    const std::string second = install(serverIdentity("b.example"));
    EXPECT_EQ(client->remove(second).status, 204);
    EXPECT_TRUE(comesToShow(certificatePart(identity)));
    EXPECT_EQ(client->remove(first).status, 204);
    EXPECT_TRUE(comesToShow(selfSigned));
}

} // namespace
