// The upload site of a LocalFtpServer, logged in as its test account.
#pragma once

#include "localservers.h"
#include "net/uploadqueue.h"

namespace vm::test {

inline UploadSite LocalFtpSite(const LocalFtpServer &server)
{
    UploadSite site;
    site.enabled = true;
    site.site = server.site();
    site.user = QString::fromLatin1(LocalFtpServer::kUser);
    site.password = QString::fromLatin1(LocalFtpServer::kPassword);
    return site;
}

} // namespace vm::test
