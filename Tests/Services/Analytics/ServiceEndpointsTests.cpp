/*
 * Checks that a base URL replaces the scheme, host and port of a service URL but not its path and
 * query, and that a URL stays as it is when no override is set.
 */
#include <gtest/gtest.h>

#include <string>

#include "Services/Analytics/ServiceEndpoints.h"

namespace
{
using namespace OrvanEngine::Analytics;

TEST(ServiceEndpointsTest, TheBaseUrlReplacesSchemeHostAndPort)
{
    struct Case
    {
        const char* url;
        const char* base;
        const char* expected;
    };
    // A path in the base is dropped, so "/ignored" is missing from the second result. If either
    // side lacks a scheme, the URL comes back unchanged.
    const Case cases[] = {
        {"https://config.example/api/v1/config?x=1", "http://127.0.0.1:8123", "http://127.0.0.1:8123/api/v1/config?x=1"},
        {"https://events.example", "http://127.0.0.1:9/ignored", "http://127.0.0.1:9"},
        {"", "http://127.0.0.1:9", ""},
        {"not a url", "http://127.0.0.1:9", "not a url"},
        {"https://a.example/p", "127.0.0.1:9", "https://a.example/p"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(ReplaceUrlOrigin(core::string(c.url), core::string(c.base)).c_str()), c.expected) << c.url;
}

TEST(ServiceEndpointsTest, WithoutTheSettingUrlsStayAsSerialized)
{
    EXPECT_EQ(std::string(ApplyServiceEndpoint(kServiceEndpointConfig, core::string("https://c.example/x")).c_str()), "https://c.example/x");
}
}
