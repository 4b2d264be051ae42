// Tests of URL decomposition: which components are present, their text, and what is refused.
#include "UrlComponents.h"

#include <gtest/gtest.h>

namespace velto::platform {
namespace {

TEST(UrlComponents, EveryComponentOfAFullURL) {
  const auto url = UrlComponents::parse("velto://me:secret@usage:8080/a/b%20c?x=1&y=/?#frag/?");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->scheme, "velto");
  EXPECT_EQ(url->user, "me");
  EXPECT_EQ(url->password, "secret");
  EXPECT_EQ(url->host, "usage");
  EXPECT_EQ(url->port, "8080");
  EXPECT_EQ(url->path, "/a/b%20c");
  EXPECT_EQ(url->query, "x=1&y=/?");
  EXPECT_EQ(url->fragment, "frag/?");
  EXPECT_EQ(UrlComponents::percentDecoded(url->path), "/a/b c");
}

TEST(UrlComponents, AbsentDiffersFromEmpty) {
  const auto bare = UrlComponents::parse("velto://usage");
  ASSERT_TRUE(bare.has_value());
  EXPECT_FALSE(bare->user || bare->password || bare->port || bare->query || bare->fragment);
  EXPECT_EQ(bare->path, "");

  const auto empty = UrlComponents::parse("velto://@usage:?#");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->user, "");
  EXPECT_EQ(empty->port, "");
  EXPECT_EQ(empty->query, "");
  EXPECT_EQ(empty->fragment, "");

  const auto relative = UrlComponents::parse("a/b");
  ASSERT_TRUE(relative.has_value());
  EXPECT_FALSE(relative->scheme || relative->host);
  EXPECT_EQ(relative->path, "a/b");

  EXPECT_EQ(UrlComponents::parse("http://[::1]:80/")->host, "[::1]");
}

TEST(UrlComponents, MalformedReferencesAreRefused) {
  for (const char* text : {"velto://us age", "velto://usage/%zz", "velto://usage%2", "velto://usage:8a",
                           "1velto://usage", "velto://usage/\xc3\xa9", "velto://[::1", "velto://a\"b",
                           "velto://usage?a b", "velto://usage#a#b"}) {
    EXPECT_FALSE(UrlComponents::parse(text).has_value()) << text;
  }
  EXPECT_EQ(UrlComponents::percentDecoded("%4"), std::nullopt);
}

}  // namespace
}  // namespace velto::platform
