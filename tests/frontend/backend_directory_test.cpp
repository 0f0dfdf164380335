// The commands that look into the reference backend's directory: requests, rollback, check; and the
// cause of a failure that it alone knows.

#include "tests/frontend/front_end_program.h"
#include "tests/support/certificates.h"

#include <filesystem>

namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing::StartsWith;

constexpr const char* DIRECTORY = "/var/lib/CertificateService";
constexpr const char* CONFIGURATION = "/usr/local/etc/nginx/CertificateService.conf";
const std::string INSTALLED = std::string(DIRECTORY) + "/installed";

class BackendDirectory : public FrontEndTest {
protected:
    BackendDirectory() {
        for (const char* folder : {"installed", "previous", "requests"}) {
            std::filesystem::remove_all(std::string(DIRECTORY) + "/" + folder);
        }
        std::filesystem::remove_all(CONFIGURATION);
        startDaemon();
    }

    // Forgets the certificate in Redis alone, or in the directory alone.
    void loseRecords(const std::string& uri) {
        client.command("DEL", uri);
        client.command("LREM", "&&" + COLLECTION + "/Members", "0", "&&ObjectRef " + uri);
        client.command("LREM", "&&" + LOCATIONS + "/Links/Certificates", "0", "&&ObjectRef " + uri);
    }
    static void loseFiles() {
        std::filesystem::remove_all(INSTALLED);
    }

    static std::string certificateOf(const std::string& text) {
        return text.substr(0, text.find("-----BEGIN PRIVATE KEY-----"));
    }

    std::string storedText(const std::string& uri) {
        return runFrontEnd({"get", uri}).json()["CertificateString"];
    }
};

TEST_F(BackendDirectory, OutstandingRequestsAreListedAndRemoved) {
    EXPECT_EQ(runFrontEnd({"requests"}).output, "There is no outstanding request.\n");
    ASSERT_EQ(runFrontEnd({"generate-csr", COLLECTION, "--cn", "a.example"}).status, 0);
    ASSERT_EQ(runFrontEnd({"generate-csr", COLLECTION, "--cn", "b.example"}).status, 0);
    const json listed = runFrontEnd({"requests", "--json"}).json();
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed[0]["collection"], COLLECTION);
    EXPECT_EQ(listed[0]["subject"], "CN=a.example");
    const std::string id = listed[0]["id"];
    EXPECT_THAT(runFrontEnd({"requests"}).output, StartsWith(id + "\n  collection  " + COLLECTION +
                                                             "\n  subject     CN=a.example\n  "
                                                             "date        20"));
    EXPECT_EQ(runFrontEnd({"requests", "--remove", id}).output, "Removed " + id + "\n");
    EXPECT_EQ(
        runFrontEnd({"requests", "--remove", id}),
        (ProgramResult{1, "", "certificatectl: There is no outstanding request " + id + ".\n"}));
    EXPECT_EQ(runFrontEnd({"requests", "--json"}).json().size(), 1U);
}

TEST_F(BackendDirectory, AReplacementIsTakenBackAndBroughtAgain) {
    const std::string first = identity();
    const std::string second = identity({{"CN", "b.example"}});
    const std::string uri = install(first);
    EXPECT_EQ(runFrontEnd({"rollback", uri}).status, 1);
    ASSERT_EQ(runFrontEnd({"replace", uri, fileWith(second)}).status, 0);
    for (const std::string& text : {first, second}) {
        const ProgramResult result = runFrontEnd({"rollback", uri});
        EXPECT_THAT(result.output, StartsWith("Replaced " + uri)) << result.errors;
        EXPECT_EQ(storedText(uri), certificateOf(text));
    }
}

TEST_F(BackendDirectory, DirectoryAndRedisThatAgreeAreLeftAlone) {
    install(identity());
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"check"}, {"check", "--repair"}}) {
        EXPECT_EQ(runFrontEnd(arguments), (ProgramResult{0, "Directory and Redis agree.\n", ""}));
    }
}

TEST_F(BackendDirectory, WhatIsOnlyInstalledIsFoundAndStoredAgain) {
    const std::string text = identity();
    const std::string uri = install(text);
    const json before = runFrontEnd({"get", uri}).json();
    const std::string key = client.hash(uri)["&&CertPrivateKey"];
    loseRecords(uri);
    EXPECT_EQ(runFrontEnd({"check"}), (ProgramResult{1, "Only installed  " + uri + "\n", ""}));
    EXPECT_EQ(members(), std::vector<std::string>{});
    EXPECT_EQ(runFrontEnd({"check", "--repair", "--json"}).json(),
              (json{{"onlyInstalled", {uri}}, {"onlyInRedis", json::array()}}));
    EXPECT_EQ(runFrontEnd({"check"}).status, 0);
    EXPECT_EQ(members(), std::vector<std::string>{uri});
    json after = runFrontEnd({"get", uri}).json();
    for (const char* tag : {"@odata.etag"}) {
        after[tag] = before[tag];
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(client.hash(uri)["&&CertPrivateKey"], key);
    EXPECT_EQ(runFrontEnd({"get", COLLECTION}).json()["Members@odata.count"], 1);
    EXPECT_EQ(runFrontEnd({"delete", uri}).status, 0);
}

TEST_F(BackendDirectory, WhatIsOnlyInRedisIsFoundAndRemoved) {
    const std::string uri = install(identity());
    loseFiles();
    EXPECT_EQ(runFrontEnd({"check"}), (ProgramResult{1, "Only in Redis   " + uri + "\n", ""}));
    EXPECT_EQ(members(), std::vector<std::string>{uri});
    EXPECT_EQ(runFrontEnd({"check", "--repair"}).status, 0);
    EXPECT_EQ(members(), std::vector<std::string>{});
    EXPECT_EQ(client.command("EXISTS", uri).integer, 0);
}

TEST_F(BackendDirectory, APairWithoutACollectionIsToldAndLeft) {
    install(identity());
    writeFile(INSTALLED + "/+gone+1.pem", makeAuthority().certificate);
    const ProgramResult result = runFrontEnd({"check", "--repair"});
    EXPECT_EQ(result, (ProgramResult{1, "Only installed  /gone/1\n",
                                     "Not mended: /gone/1 has no collection in Redis.\n"}));
    EXPECT_TRUE(fileExists(INSTALLED + "/+gone+1.pem"));
}

TEST_F(BackendDirectory, NeverMadeByALookAtIt) {
    writeFile(CONFIGURATION, "CERTIFICATE_DIRECTORY=/tmp/nowhere\n");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"requests"}, {"check"}, {"rollback", COLLECTION + "/1"}}) {
        const ProgramResult result = runFrontEnd(arguments);
        EXPECT_EQ(result.status, 5);
        EXPECT_THAT(result.errors, StartsWith("certificatectl: There is no directory /tmp/nowhere: "
                                              "nothing is installed here.\n"));
    }
    EXPECT_FALSE(fileExists("/tmp/nowhere"));
}

TEST_F(BackendDirectory, RootsThatCannotBeUsedAreNamedAsTheCause) {
    const std::string text = identity();
    writeFile(CONFIGURATION, "ROOT_CA_FILE=/etc/missing.pem\n");
    const std::string cause =
        "the root CA file /etc/missing.pem cannot be used: No such file or directory";
    const ProgramResult refused = runFrontEnd({"create", COLLECTION, fileWith(text)});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.errors, HasSubstr("\n  cause       " + cause + "\n"));
    EXPECT_EQ(runFrontEnd({"create", COLLECTION, fileWith(text), "--json"}).json()["cause"], cause);
    EXPECT_THAT(daemon->standardError(), HasSubstr(cause));
    EXPECT_EQ(members(), std::vector<std::string>{});
}

} // namespace
