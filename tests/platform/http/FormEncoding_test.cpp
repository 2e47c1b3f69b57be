/*
 * Checks the form encoder against a table of field lists and the exact text each must give, with
 * one test per row and no client or server involved.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <mivo/platform/http/HttpClient.h>

namespace {

using Mivo::platform::http::encodeForm;
using Mivo::platform::http::Form;

struct FormCase {
    const char* what;
    Form form;
    std::string encoded;
};

class FormEncoding : public ::testing::TestWithParam<FormCase> {};

// Compares the whole string, so field order, separators and the case of hex digits all count.
TEST_P(FormEncoding, EncodesAsBrowsersDo) { EXPECT_EQ(encodeForm(GetParam().form), GetParam().encoded); }

// A literal & in a name must become %26, or it would split the field in two. The NUL row passes
// the length 5, since a string made from the bare literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormEncoding,
    ::testing::Values(
        FormCase{"no fields", {}, ""},
        FormCase{"order kept, not sorted", {{"os", "Android"}, {"did", "42"}, {"channel", "x"}}, "os=Android&did=42&channel=x"},
        FormCase{"the device form",
                 {{"did", "0123abcd"}, {"package_name", "com.example.thirstytree"}, {"channel", "google_play"}, {"os", "Android"}},
                 "did=0123abcd&package_name=com.example.thirstytree&channel=google_play&os=Android"},
        FormCase{"blank as plus", {{"q", "two words "}}, "q=two+words+"},
        FormCase{"reserved characters escaped", {{"a&b", "c=d+e%f/g?h#i"}}, "a%26b=c%3Dd%2Be%25f%2Fg%3Fh%23i"},
        FormCase{"unreserved letters and marks kept", {{"AZaz09", "-._*"}}, "AZaz09=-._*"},
        FormCase{"tilde and quote escaped", {{"k", "~'\"!"}}, "k=%7E%27%22%21"},
        FormCase{"UTF-8 Chinese, upper-case hex", {{"name", "水树"}}, "name=%E6%B0%B4%E6%A0%91"},
        FormCase{"empty values and an empty name", {{"did", ""}, {"", "x"}, {"os", ""}}, "did=&=x&os="},
        FormCase{"control bytes and NUL", {{"k", std::string("a\nb\0c", 5)}}, "k=a%0Ab%00c"}),
    [](const ::testing::TestParamInfo<FormCase>& param) {
        // Test names may hold only letters, digits and underscores, so "blank as plus" becomes
        // blank_as_plus. Descriptions that differ only in punctuation would collide.
        std::string name;
        for (const char* c = param.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
