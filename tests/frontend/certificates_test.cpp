// create, delete and replace against the daemon.

#include "tests/frontend/front_end_program.h"
#include "tests/support/certificates.h"
#include "tests/support/fake_backend.h"
#include "tests/support/wait.h"

namespace {

using nlohmann::json;
using Certificates = FrontEndTest;

std::string identity(const std::vector<std::pair<std::string, std::string>>& subject) {
    CertificateOptions options;
    options.subject = subject;
    options.extensions = {{"keyUsage", "digitalSignature"}, {"extendedKeyUsage", "serverAuth"}};
    const TestCertificate made = makeSelfSigned(options);
    return made.certificate + made.privateKey;
}

TEST_F(Certificates, AreInstalledAndShown) {
    startDaemon();
    const ProgramResult result =
        runFrontEnd({"create", COLLECTION, fileWith(identity({{"CN", "a.example"}}))});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    ASSERT_EQ(members().size(), 1U);
    EXPECT_EQ(result.output.rfind("Created " + members()[0] + "  (", 0), 0U) << result.output;
    EXPECT_NE(result.output.find("\n  subject     CN=a.example\n"
                                 "  issuer      CN=a.example\n"
                                 "  valid       2020-01-01T00:00:00Z to 2049-12-31T23:59:59Z\n"
                                 "  key usage   DigitalSignature, ServerAuthentication\n"
                                 "  type        PEM\n"),
              std::string::npos)
        << result.output;
}

TEST_F(Certificates, AreShownAsJsonToo) {
    startDaemon();
    const std::string text = identity({{"CN", "a.example"}});
    const ProgramResult result = runFrontEnd({"create", COLLECTION, fileWith(text), "--json"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.json()["status"], "OK");
    EXPECT_EQ(result.json()["location"], members().at(0));
    EXPECT_EQ(result.json()["resource"]["CertificateString"],
              text.substr(0, text.find("-----BEGIN PRIVATE KEY-----")));
}

TEST_F(Certificates, LeaveNoRequestAndNoPrivateKeyInRedis) {
    startDaemon();
    const std::string text = identity({{"CN", "a.example"}});
    const std::string key = text.substr(text.find("-----BEGIN PRIVATE KEY-----"));
    EXPECT_EQ(runFrontEnd({"create", COLLECTION, fileWith(text)}).status, 0);
    EXPECT_EQ(runFrontEnd({"create", COLLECTION, fileWith(text), "--type", "DER"}).status, 1);
    EXPECT_EQ(runFrontEnd({"replace", members().at(0), fileWith(text)}).status, 0);
    EXPECT_EQ(requestKeys(), std::vector<std::string>{});
    const std::string secretLine = key.substr(key.find('\n') + 1, 40);
    EXPECT_EQ(client.dumpAll().find(secretLine), std::string::npos);
    EXPECT_EQ(client.dumpAll().find("PRIVATE KEY"), std::string::npos);
}

TEST_F(Certificates, ReachTheBackendByteForByte) {
    startSteerableDaemon();
    const std::string text = "# a \"comment\" with \\n and \\ and a\ttab\r\n" +
                             makeSelfSigned().certificate + "\n\nrest";
    EXPECT_EQ(runFrontEnd({"create", COLLECTION, fileWith(text), "--type", "PEMchain"}).status, 0);
    const std::string uri = members().at(0);
    EXPECT_EQ(runFrontEnd({"replace", uri, fileWith(text)}).status, 0);
    ASSERT_EQ(backendCalls().size(), 2U);
    const json created = json::parse(backendCalls()[0]);
    EXPECT_EQ(created["certificateString"], text);
    EXPECT_EQ(created["certificateType"], "PEMchain");
    EXPECT_EQ(created["collectionUri"], COLLECTION);
    const json replaced = json::parse(backendCalls()[1]);
    EXPECT_EQ(replaced["certificateString"], text);
    EXPECT_EQ(replaced["certificateType"], "PEM");
    EXPECT_EQ(replaced["certificateUri"], uri);
}

TEST_F(Certificates, GoIntoACollectionNamedWithAFinalSlash) {
    startDaemon();
    EXPECT_EQ(runFrontEnd({"create", COLLECTION + "/", fileWith(identity({{"CN", "a"}}))}).status,
              0);
    EXPECT_EQ(members().size(), 1U);
}

TEST_F(Certificates, AreRefusedWithTheMessageInWords) {
    startDaemon();
    const ProgramResult result =
        runFrontEnd({"create", COLLECTION, fileWith(identity({{"CN", "a"}})), "--type", "DER"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "Refused: The value 'DER' of the property CertificateType is none of "
                             "those that are supported.\n"
                             "  status      FAILURE\n"
                             "  message     Base.1.9.PropertyValueNotInList\n");
}

TEST_F(Certificates, AreRefusedWithTheMessageAsJson) {
    startSteerableDaemon();
    setBackendAnswers(R"({"create": {"code": 500, "message": {"MessageId": "Base.1.9.InternalError",
        "MessageArgs": ["a", "b"], "RelatedProperties": ["#/CertificateString"]}}})");
    const ProgramResult result =
        runFrontEnd({"--json", "create", COLLECTION, fileWith(identity({{"CN", "a"}}))});
    EXPECT_EQ(result.status, 1);
    const json expected = {{"status", "EXCEPTION"},
                           {"messageId", "Base.1.9.InternalError"},
                           {"messageArgs", {"a", "b"}},
                           {"relatedProperties", {"#/CertificateString"}},
                           {"text", "The service failed because of a fault of its own."}};
    EXPECT_EQ(result.json(), expected);
    EXPECT_EQ(result.errors.rfind("Failed: The service failed", 0), 0U) << result.errors;
}

TEST_F(Certificates, DisappearFromAllResourcesWhenDeleted) {
    startDaemon();
    for (const char* name : {"first.example", "second.example"}) {
        EXPECT_EQ(runFrontEnd({"create", COLLECTION, fileWith(identity({{"CN", name}}))}).status,
                  0);
    }
    const std::string kept = members().at(0);
    const std::string gone = members().at(1);
    const ProgramResult result = runFrontEnd({"delete", gone});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.rfind("Removed " + gone + "  (", 0), 0U) << result.output;
    EXPECT_EQ(client.dumpAll().find(gone), std::string::npos);
    const json reference = json::array({{{"@odata.id", kept}}});
    const json collection = runFrontEnd({"get", COLLECTION}).json();
    EXPECT_EQ(collection["Members"], reference);
    EXPECT_EQ(collection["Members@odata.count"], 1);
    EXPECT_EQ(runFrontEnd({"get", LOCATIONS}).json()["Links"]["Certificates"], reference);
    EXPECT_EQ(runFrontEnd({"get", gone}).status, 1);
}

TEST_F(Certificates, StayWhenTheDeletionIsRefused) {
    startSteerableDaemon();
    EXPECT_EQ(runFrontEnd({"create", COLLECTION, fileWith(identity({{"CN", "a"}}))}).status, 0);
    setBackendAnswers(R"({"delete": {"code": 400}})");
    const ProgramResult result = runFrontEnd({"delete", members().at(0)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "Refused: The request is wrong in itself; the service does not say "
                             "more.\n"
                             "  status      FAILURE\n"
                             "  message     ExtendedError.1.2.BadRequest\n");
    EXPECT_EQ(members().size(), 1U);
    EXPECT_EQ(runFrontEnd({"get", members().at(0)}).status, 0);
}

// A replaced certificate shows exactly what a created one would.
void expectSameProperties(const json& replaced, const json& created) {
    for (const char* name : {"CertificateString", "CertificateType", "Subject", "Issuer",
                             "ValidNotBefore", "ValidNotAfter", "KeyUsage"}) {
        EXPECT_EQ(replaced[name], created[name]) << name;
    }
}

TEST_F(Certificates, ShowAfterAReplacementWhatACreationWouldShow) {
    startDaemon();
    const std::string old =
        identity({{"CN", "old"}, {"O", "Old"}, {"emailAddress", "a@b.example"}});
    EXPECT_EQ(runFrontEnd({"create", COLLECTION, fileWith(old)}).status, 0);
    const std::string uri = members().at(0);
    const TestCertificate root = makeAuthority("Root");
    CertificateOptions options;
    options.subject = {{"C", "DE"}, {"CN", "new, \"quoted\""}};
    options.extensions = {{"keyUsage", "digitalSignature,keyAgreement"}};
    const TestCertificate leaf = makeSigned(root, options);
    const std::vector<std::string> texts = {
        identity({{"CN", "new"}, {"OU", "Unit"}}),
        leaf.privateKey + root.certificate + leaf.certificate,
    };
    for (const std::string& text : texts) {
        const ProgramResult replaced = runFrontEnd({"replace", uri, fileWith(text), "--json"});
        EXPECT_EQ(replaced.status, 0) << replaced.errors;
        EXPECT_EQ(replaced.json()["changed"], true);
        const ProgramResult created = runFrontEnd({"create", COLLECTION, fileWith(text), "--json"});
        EXPECT_EQ(created.status, 0) << created.errors;
        expectSameProperties(replaced.json()["resource"], created.json()["resource"]);
        expectSameProperties(runFrontEnd({"get", uri}).json(), created.json()["resource"]);
    }
}

TEST_F(Certificates, OfPkcs7ShowTheSameAfterAReplacement) {
    startDaemon();
    EXPECT_EQ(runFrontEnd({"create", COLLECTION, fileWith(identity({{"CN", "old"}}))}).status, 0);
    const std::string uri = members().at(0);
    const TestCertificate root = makeAuthority("Root");
    std::vector<json> resources;
    for (const bool replace : {true, false}) {
        const std::string request = runFrontEnd({"generate-csr", COLLECTION, "--cn", "new"}).output;
        const std::string text = makePkcs7({signRequest(request, root), root.certificate});
        const ProgramResult result =
            replace ? runFrontEnd({"replace", uri, fileWith(text), "--json"})
                    : runFrontEnd({"create", COLLECTION, fileWith(text), "--json"});
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.json()["resource"]["CertificateString"], text);
        resources.push_back(result.json()["resource"]);
        resources.back().erase("CertificateString"); // the keys differ
        resources.back()["CertificateString"] = "";
    }
    expectSameProperties(resources[0], resources[1]);
}

TEST_F(Certificates, AreUnchangedWhenReplacedByThemselves) {
    startDaemon();
    const std::string text = identity({{"CN", "a"}});
    EXPECT_EQ(runFrontEnd({"create", COLLECTION, fileWith(text)}).status, 0);
    const std::string uri = members().at(0);
    const json before = runFrontEnd({"get", uri}).json();
    const ProgramResult words = runFrontEnd({"replace", uri, fileWith(text)});
    EXPECT_EQ(words.status, 0);
    EXPECT_EQ(words.output.rfind("Unchanged " + uri + "  (", 0), 0U) << words.output;
    EXPECT_NE(words.output.find("\n  message     Base.1.9.NoOperation\n"
                                "              Nothing was changed: the request asks for what is "
                                "there already.\n"),
              std::string::npos)
        << words.output;
    const json document = runFrontEnd({"replace", uri, fileWith(text), "--json"}).json();
    EXPECT_EQ(document["changed"], false);
    EXPECT_EQ(document["messageId"], "Base.1.9.NoOperation");
    EXPECT_EQ(document["location"], uri);
    EXPECT_EQ(runFrontEnd({"get", uri}).json(), before);
}

TEST_F(Certificates, ThatAreNotThereCannotBeReplaced) {
    startDaemon();
    const ProgramResult result =
        runFrontEnd({"replace", "/nowhere/1", fileWith(identity({{"CN", "a"}}))});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "Refused: There is no resource at /nowhere/1.\n"
                             "  status      FAILURE\n"
                             "  message     Base.1.9.ResourceMissingAtURI\n");
}

} // namespace
