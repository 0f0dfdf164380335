// create, delete and replace against the daemon.

#include "tests/frontend/front_end_program.h"
#include "tests/support/certificates.h"
#include "tests/support/command_monitor.h"
#include "tests/support/fake_backend.h"
#include "tests/support/request.h"

#include <algorithm>

namespace {

using nlohmann::json;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using Certificates = FrontEndTest;

TEST_F(Certificates, ACreationShowsTheNewCertificateInWords) {
    startDaemon();
    const ProgramResult result = runFrontEnd({"create", COLLECTION, fileWith(identity())});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    ASSERT_EQ(members().size(), 1U);
    EXPECT_THAT(result.output, StartsWith("Created " + members()[0] + "  ("));
    EXPECT_THAT(result.output, HasSubstr("\n  subject     CN=a.example\n"
                                         "  issuer      CN=a.example\n"
                                         "  valid       2020-01-01T00:00:00Z to "
                                         "2049-12-31T23:59:59Z\n"
                                         "  key usage   DigitalSignature, ServerAuthentication\n"
                                         "  type        PEM\n"));
}

TEST_F(Certificates, ACreationShowsTheNewCertificateAsJson) {
    startDaemon();
    const std::string text = identity();
    // A slash at the collection's end makes no difference.
    const json result = runFrontEnd({"create", COLLECTION + "/", fileWith(text), "--json"}).json();
    EXPECT_EQ(result["status"], "OK");
    EXPECT_EQ(result["location"], members().at(0));
    EXPECT_EQ(result["resource"]["CertificateString"],
              text.substr(0, text.find("-----BEGIN PRIVATE KEY-----")));
}

TEST_F(Certificates, RequestsLeaveNoRecordAndNoPrivateKeyInRedis) {
    startDaemon();
    const std::string text = identity();
    const std::string uri = install(text);
    EXPECT_EQ(runFrontEnd({"create", COLLECTION, fileWith(text), "--type", "DER"}).status, 1);
    EXPECT_EQ(runFrontEnd({"replace", uri, fileWith(text)}).status, 0);
    EXPECT_EQ(requestKeys(), std::vector<std::string>{});
    const std::string key = text.substr(text.find("-----BEGIN PRIVATE KEY-----"));
    EXPECT_THAT(client.dumpAll(), Not(HasSubstr(key.substr(key.find('\n') + 1, 40))));
    EXPECT_THAT(client.dumpAll(), Not(HasSubstr("PRIVATE KEY")));
}

TEST_F(Certificates, ARequestsRecordsStandBelowTheServicesUri) {
    startDaemon();
    CommandMonitor monitor(server);
    (void)install(identity());
    const Commands commands = monitor.commands();
    const auto record = std::find_if(commands.begin(), commands.end(), [](const Command& command) {
        return command.size() > 2 && command[2] == "&&ReturnChannel";
    });
    ASSERT_NE(record, commands.end());
    const std::string& request = record->at(1);
    EXPECT_THAT(request,
                testing::MatchesRegex("&&/redfish/v1/CertificateService/Requests/[0-9a-f]{16}"));
    // clang-format off
    const Command expected = {"HSET",           request,
                              "&&ReturnChannel", request + "/Return",
                              "&&RequestData",   request + "/RequestData",
                              "&&TargetURI",     COLLECTION,
                              "&&Task",          ""};
    // clang-format on
    EXPECT_EQ(*record, expected);
    EXPECT_THAT(commands, Contains(Command{"PUBLISH", channelName(RequestKind::CREATE),
                                           request + " " + request + "/Status"}));
    EXPECT_THAT(commands, Contains(Command{"PUBLISH", request + "/Return", request + "/Status"}));
}

TEST_F(Certificates, TextsReachTheBackendByteForByte) {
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

TEST_F(Certificates, ARefusalIsShownInWords) {
    startDaemon();
    const std::string file = fileWith(identity());
    EXPECT_EQ(runFrontEnd({"create", COLLECTION, file, "--type", "DER"}),
              (ProgramResult{1, "",
                             "Refused: The value 'DER' of the property CertificateType is none of "
                             "those that are supported.\n"
                             "  status      FAILURE\n"
                             "  message     Base.1.9.PropertyValueNotInList\n"
                             "  The collection takes the types PEM, PEMchain, PKCS7.\n"}));
    EXPECT_EQ(runFrontEnd({"replace", "/nowhere/1", file}),
              (ProgramResult{1, "",
                             "Refused: There is no resource at /nowhere/1.\n"
                             "  status      FAILURE\n"
                             "  message     Base.1.9.ResourceMissingAtURI\n"
                             "  There is no collection at /nowhere. `certificatectl init "
                             "--collection /nowhere` sets it up.\n"}));
}

TEST_F(Certificates, ARefusalForWantOfACollectionTellsWhatSetsItUp) {
    startDaemon();
    const std::string hint = "There is no collection at /a/Certificates. `certificatectl init "
                             "--collection /a/Certificates` sets it up.";
    const std::string file = fileWith(identity());
    const ProgramResult created = runFrontEnd({"create", "/a/Certificates", file, "--json"});
    EXPECT_EQ(created.json()["hint"], hint);
    EXPECT_THAT(runFrontEnd({"generate-csr", "/a/Certificates", "--cn", "a"}).errors,
                HasSubstr("\n  " + hint + "\n"));
}

TEST_F(Certificates, ARefusalIsShownAsJson) {
    startSteerableDaemon();
    setBackendAnswers(R"({"create": {"code": 500, "message": {"MessageId": "Base.1.9.InternalError",
        "MessageArgs": ["a", "b"], "RelatedProperties": ["#/CertificateString"]}}})");
    const ProgramResult result =
        runFrontEnd({"--json", "create", COLLECTION, fileWith(identity())});
    EXPECT_EQ(result.status, 1);
    const json expected = {{"status", "EXCEPTION"},
                           {"messageId", "Base.1.9.InternalError"},
                           {"messageArgs", {"a", "b"}},
                           {"relatedProperties", {"#/CertificateString"}},
                           {"text", "The service failed because of a fault of its own."}};
    EXPECT_EQ(result.json(), expected);
    EXPECT_THAT(result.errors, StartsWith("Failed: The service failed"));
}

TEST_F(Certificates, ADeletedCertificateDisappearsFromAllResources) {
    startDaemon();
    const std::string gone = install(identity({{"CN", "first.example"}}));
    const std::string kept = install(identity({{"CN", "second.example"}}));
    const ProgramResult result = runFrontEnd({"delete", gone});
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.output, StartsWith("Removed " + gone + "  ("));
    EXPECT_THAT(client.dumpAll(), Not(HasSubstr(gone)));
    const json reference = json::array({{{"@odata.id", kept}}});
    const json collection = runFrontEnd({"get", COLLECTION}).json();
    EXPECT_EQ(collection["Members"], reference);
    EXPECT_EQ(collection["Members@odata.count"], 1);
    EXPECT_EQ(runFrontEnd({"get", LOCATIONS}).json()["Links"]["Certificates"], reference);
    const json second = runFrontEnd({"delete", kept, "--json"}).json();
    EXPECT_EQ(second["status"], "OK_EMPTY");
    EXPECT_EQ(second["removed"], kept);
}

TEST_F(Certificates, ACertificateStaysWhenItsDeletionIsRefused) {
    startSteerableDaemon();
    const std::string uri = install(identity());
    setBackendAnswers(R"({"delete": {"code": 400}})");
    EXPECT_EQ(runFrontEnd({"delete", uri}),
              (ProgramResult{1, "",
                             "Refused: The request is wrong in itself; the service does not say "
                             "more.\n"
                             "  status      FAILURE\n"
                             "  message     ExtendedError.1.2.BadRequest\n"}));
    EXPECT_EQ(members().size(), 1U);
    EXPECT_EQ(runFrontEnd({"get", uri}).status, 0);
}

// A replaced certificate shows exactly what a created one would.
void expectSameProperties(const json& replaced, const json& created) {
    for (const char* name : {"CertificateString", "CertificateType", "Subject", "Issuer",
                             "ValidNotBefore", "ValidNotAfter", "KeyUsage"}) {
        EXPECT_EQ(replaced[name], created[name]) << name;
    }
}

TEST_F(Certificates, AReplacementShowsWhatACreationWouldShow) {
    startDaemon();
    const std::string uri =
        install(identity({{"CN", "old"}, {"O", "Old"}, {"emailAddress", "a@b.example"}}));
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
        const json created = runFrontEnd({"create", COLLECTION, fileWith(text), "--json"}).json();
        expectSameProperties(replaced.json()["resource"], created["resource"]);
        expectSameProperties(runFrontEnd({"get", uri}).json(), created["resource"]);
    }
}

TEST_F(Certificates, AReplacementByPkcs7ShowsWhatACreationWouldShow) {
    startDaemon();
    const std::string uri = install(identity({{"CN", "old"}}));
    const TestCertificate root = makeAuthority("Root");
    std::vector<json> resources;
    for (const std::string command : {"replace", "create"}) {
        const std::string request = runFrontEnd({"generate-csr", COLLECTION, "--cn", "new"}).output;
        const std::string text = makePkcs7({signRequest(request, root), root.certificate});
        const std::string& target = command == "replace" ? uri : COLLECTION;
        const ProgramResult result = runFrontEnd({command, target, fileWith(text), "--json"});
        EXPECT_EQ(result.status, 0) << result.errors;
        resources.push_back(result.json()["resource"]);
        EXPECT_EQ(resources.back()["CertificateString"], text);
        resources.back()["CertificateString"] = ""; // the keys differ
    }
    expectSameProperties(resources[0], resources[1]);
}

TEST_F(Certificates, ACertificateReplacedByItselfIsUnchanged) {
    startDaemon();
    const std::string text = identity();
    const std::string uri = install(text);
    const json before = runFrontEnd({"get", uri}).json();
    const ProgramResult words = runFrontEnd({"replace", uri, fileWith(text)});
    EXPECT_EQ(words.status, 0);
    EXPECT_THAT(words.output, StartsWith("Unchanged " + uri + "  ("));
    EXPECT_THAT(words.output, HasSubstr("\n  message     Base.1.9.NoOperation\n"
                                        "              Nothing was changed: the request asks for "
                                        "what is there already.\n"));
    const json document = runFrontEnd({"replace", uri, fileWith(text), "--json"}).json();
    EXPECT_EQ(document["changed"], false);
    EXPECT_EQ(document["messageId"], "Base.1.9.NoOperation");
    EXPECT_EQ(document["location"], uri);
    EXPECT_EQ(runFrontEnd({"get", uri}).json(), before);
}

} // namespace
