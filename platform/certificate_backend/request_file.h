#pragma once

// The file of an outstanding signing request: lines that say what it was made for, then its private
// key as a PEM block, which they are explanatory text to.
//
//   Collection: /redfish/v1/Managers/1/NetworkProtocol/HTTPS/Certificates
//   Subject: CN=bmc.example
//   Date: 2026-06-01T00:00:00Z
//   -----BEGIN PRIVATE KEY-----

#include "platform/posix/secret_text.h"

#include <openssl/types.h>

#include <string>
#include <string_view>

// What a request was made for.
struct RequestNote {
    std::string collectionUri;
    std::string subject; // RFC 4514
    std::string date;    // ISO 8601, UTC
};

// The content of the file.
[[nodiscard]] SecretText requestFileText(const RequestNote& note, EVP_PKEY* key);

// What the lines of such a content say; empty where one is missing.
[[nodiscard]] RequestNote readRequestNote(std::string_view content);
