// Tests of URL decomposition: which components are present, their text, and what is refused.
#include "UrlComponents.h"

#include <gtest/gtest.h>

namespace velto::platform {
namespace {

// The components of `text` on one line, an absent one left out and an empty one shown empty; "refused" when
// `text` is no URI reference.
std::string described(std::string_view text) {
  const auto url = UrlComponents::parse(text);
  if (!url) return "refused";
  std::string line = "path=" + url->path;
  const std::pair<const char*, const std::optional<std::string>&> components[] = {
      {"scheme", url->scheme}, {"user", url->user},   {"password", url->password}, {"host", url->host},
      {"port", url->port},     {"query", url->query}, {"fragment", url->fragment}};
  for (const auto& [name, value] : components) {
    if (value) line += std::string(" ") + name + "=" + *value;
  }
  return line;
}

TEST(UrlComponents, EachComponentAsWrittenAbsentUnlikeEmptyAndMalformedRefused) {
  const struct {
    std::string_view text;
    std::string components;
  } cases[] = {
      {"velto://me:secret@usage:8080/a/b%20c?x=1&y=/?#frag/?",
       "path=/a/b%20c scheme=velto user=me password=secret host=usage port=8080 query=x=1&y=/? fragment=frag/?"},
      {"web+velto-2.0://usage", "path= scheme=web+velto-2.0 host=usage"},  // every kind of scheme character
      {"velto://@usage:?#", "path= scheme=velto user= host=usage port= query= fragment="},
      {"a/b", "path=a/b"},
      {"http://[::1]:80/", "path=/ scheme=http host=[::1] port=80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(described(c.text), c.components) << c.text;
  }
  for (const char* text : {"velto://us age", "velto://usage/%zz", "velto://usage%2", "velto://usage:8a",
                           "1velto://usage", "velto://[::1", "velto://usage?a b", "velto://usage#a#b"}) {
    EXPECT_EQ(described(text), "refused") << text;
  }
  EXPECT_EQ(UrlComponents::percentDecoded("/a/b%20c%2F"), "/a/b c/");
  EXPECT_EQ(UrlComponents::percentDecoded("%4"), std::nullopt);
}

}  // namespace
}  // namespace velto::platform
