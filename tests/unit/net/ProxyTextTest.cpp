/*
 * Checks that a proxy setting is split into host with port and optional credentials.
 */
#include <gtest/gtest.h>

#include "audio/net/ProxyText.h"

namespace audio::net {
namespace {

TEST(ProxyText, SplitsCredentialsFromTheHost) {
    struct Case {
        const char* text;
        const char* hostPort;
        const char* user;  // null: no credentials
        const char* password;
    } cases[] = {
        {"user:pass@proxy:3128", "proxy:3128", "user", "pass"},
        {"proxy:3128", "proxy:3128", nullptr, nullptr},
        {"proxy", "proxy", nullptr, nullptr},
        {"user@proxy:80", "proxy:80", "user", ""},
        {"us:p@ss:w@rd@10.0.0.1:8080", "10.0.0.1:8080", "us", "p@ss:w@rd"},
        {":@h:1", "h:1", "", ""},
    };
    for (const auto& c : cases) {
        ProxyText p = parseProxyText(c.text);
        EXPECT_EQ(p.hostPort, c.hostPort) << c.text;
        EXPECT_EQ(p.user.has_value(), c.user != nullptr) << c.text;
        if (c.user) {
            EXPECT_EQ(*p.user, c.user) << c.text;
            EXPECT_EQ(*p.password, c.password) << c.text;
        }
    }
}

}  // namespace
}  // namespace audio::net
