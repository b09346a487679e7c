/*
 * Checks how catalogue JSON becomes packs and photos, in two steps that depend on each other: Read
 * parses the text against the address it came from and gives either an error or a document with
 * warnings, and Prepare takes that document by move and gives packs, adding warnings to the
 * caller's list. Tables of cases drive the checks of entries, base addresses and file names.
 * Single tests cover derived fields, nesting, size, the number of packs and sorting. Addresses
 * here are plain text handed to the reader; no server is started for them.
 */
#include "catalogue/catalogue_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/url.h"

namespace pf {
namespace {

// What a document reads as, in one line per photo: "pack/icon/image/hidden/order", in the
// order the grid shows them; or "unreadable".
std::vector<std::string> Summary(const std::string& text, const std::string& documentUrl = "file:///c/v4") {
    auto read = CatalogueReader::Read(text, documentUrl);
    // Leaving here keeps read.value() from being touched after a failed read, which holds an error
    // and no document.
    if (!read.ok()) return {"unreadable"};
    std::vector<std::string> warnings;
    std::vector<std::string> out;
    // The document is moved out of the read result, so nothing may use it there afterwards. What
    // Prepare adds to the warnings is dropped here; the parameterised test counts those of Read
    // from a second read of the same text.
    for (const Pack& pack : CatalogueReader::Prepare(std::move(read.value().document), warnings)) {
        out.push_back("pack " + pack.Name + " " + std::to_string(pack.Order));
        for (const Photo& p : pack.Photos)
            out.push_back(p.PackName + "/" + p.IconName + "/" + p.ImageName + "/" + (p.IsHidden ? "h" : "-") +
                          "/" + std::to_string(p.Order));
    }
    return out;
}

struct ReadCase {
    const char* name;
    const char* document;
    std::vector<std::string> expected;
    // Warnings from Read alone, one for each entry that was left out. An unreadable document has
    // no warnings to count, so the number is not looked at in those cases.
    std::size_t warnings = 0;
};

class CatalogueRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CatalogueRead, ReadsWhatTheDocumentCanGive) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(Summary(c.document), c.expected);
    auto read = CatalogueReader::Read(c.document, "file:///c/v4");
    if (read.ok()) {
        EXPECT_EQ(read.value().warnings.size(), c.warnings);
    }
}

// An absent order or hidden flag takes its default, 0 and shown, but a value of the wrong type
// costs the whole entry. In WrongTypesSkipTheEntry pack A goes for "high", and B loses the photo
// with order 1.5 and the one whose icon is the number 3: three warnings. Photos are sorted while
// packs keep their document order: orders 0, 5, -1, 0, 5 of photos 1 to 5 read as 2, 5, 1, 4, 3.
// The value 4294967296 is 2 to the power 32, one more than 32 bits can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueRead,
    ::testing::Values(
        ReadCase{"Defaults",
                 R"({"u":"http://h","p":[{"n":"A","p":[{"ic":"a_s","im":"a"}]}]})",
                 {"pack A 0", "A/a_s/a/-/0"}},
        ReadCase{"KeysMatchedWithoutCase",
                 R"({"U":"http://h","P":[{"N":"A","O":3,"P":[{"IC":"a_s","Im":"a","H":true,"o":2}]}]})",
                 {"pack A 3", "A/a_s/a/h/2"}},
        ReadCase{"UnknownKeysIgnored",
                 R"({"u":"http://h","x":1,"p":[{"n":"A","zz":[],"p":[{"ic":"a_s","im":"a","q":"?"}]}]})",
                 {"pack A 0", "A/a_s/a/-/0"}},
        ReadCase{"PhotosByDescendingOrderStable",
                 R"({"u":"http://h","p":[{"n":"A","p":[{"ic":"1","im":"i1"},{"ic":"2","im":"i2","o":5},
                    {"ic":"3","im":"i3","o":-1},{"ic":"4","im":"i4"},{"ic":"5","im":"i5","o":5}]}]})",
                 {"pack A 0", "A/2/i2/-/5", "A/5/i5/-/5", "A/1/i1/-/0", "A/4/i4/-/0", "A/3/i3/-/-1"}},
        ReadCase{"NoBaseAddressIsUnreadable", R"({"p":[{"n":"A","p":[]}]})", {"unreadable"}},
        ReadCase{"EmptyBaseAddressIsUnreadable", R"({"u":"","p":[]})", {"unreadable"}},
        ReadCase{"BrokenJsonIsUnreadable", R"({"u":"http://h","p":[)", {"unreadable"}},
        ReadCase{"RootNotAnObjectIsUnreadable", R"([1,2])", {"unreadable"}},
        ReadCase{"NoPacksReadsEmpty", R"({"u":"http://h"})", {}},
        ReadCase{
            "PackWithoutNameSkipped", R"({"u":"http://h","p":[{"p":[]},{"n":"B","p":[]}]})", {"pack B 0"}, 1},
        ReadCase{"PackWithoutPhotoListSkipped",
                 R"({"u":"http://h","p":[{"n":"A"},{"n":"B","p":[]}]})",
                 {"pack B 0"},
                 1},
        ReadCase{"PhotoWithoutIconOrImageSkipped",
                 R"({"u":"http://h","p":[{"n":"A","p":[{"im":"a"},{"ic":"b_s"},{"ic":"c_s","im":"c"}]}]})",
                 {"pack A 0", "A/c_s/c/-/0"},
                 2},
        ReadCase{
            "UnsafePackNamesSkipped",
            R"({"u":"http://h","p":[{"n":"..","p":[]},{"n":"a/b","p":[]},{"n":"/etc","p":[]},{"n":"","p":[]},
                    {"n":"ok","p":[]}]})",
            {"pack ok 0"},
            4},
        ReadCase{"UnsafeFileNamesSkipped",
                 R"({"u":"http://h","p":[{"n":"A","p":[{"ic":"../x","im":"a"},{"ic":"b","im":"/etc/passwd"},
                    {"ic":"c\u0000d","im":"c"},{"ic":"e","im":"e.jpg"}]}]})",
                 {"pack A 0", "A/e/e.jpg/-/0"},
                 3},
        ReadCase{
            "WrongTypesSkipTheEntry",
            R"({"u":"http://h","p":[{"n":"A","o":"high","p":[]},{"n":"B","p":[{"ic":"x","im":"y","o":1.5},
                    {"ic":3,"im":"z"},{"ic":"w","im":"v"}]}]})",
            {"pack B 0", "B/w/v/-/0"},
            3},
        ReadCase{"APackOfAnEarlierNameSkipped",
                 R"({"u":"http://h","p":[{"n":"A","o":1,"p":[{"ic":"a1","im":"a1"}]},{"n":"B","p":[]},
                    {"n":"A","o":9,"p":[{"ic":"a2","im":"a2"}]}]})",
                 {"pack A 1", "A/a1/a1/-/0", "pack B 0"},
                 1},
        ReadCase{"OrderBeyondThirtyTwoBitsSkipped",
                 R"({"u":"http://h","p":[{"n":"A","o":4294967296,"p":[]},{"n":"B","p":[]}]})",
                 {"pack B 0"},
                 1}),
    [](const auto& c) { return std::string(c.param.name); });

// A photo's address is the base, a folder made of the pack's name and order, and the file name:
// Cats with order 7 gives Cats_7. The IconUrl and PackName keys planted in the photo must lose to
// the values worked out from the pack.
TEST(CatalogueReader, DerivedFieldsReplaceWhatTheDocumentCarries) {
    auto read = CatalogueReader::Read(
        R"({"u":"http://pictures.example/v4/","p":[{"n":"Cats","o":7,"p":[
            {"ic":"c1s.jpg","im":"c1.jpg","IconUrl":"http://evil/x","PackName":"Dogs"}]}]})",
        "http://pictures.example/puzzle/icons/v4?day=3");
    ASSERT_TRUE(read.ok()) << read.error();
    std::vector<std::string> warnings;
    auto packs = CatalogueReader::Prepare(std::move(read.value().document), warnings);
    ASSERT_EQ(packs.size(), 1u);
    // at() throws when the photo was dropped, so a reading that loses it fails the test instead of
    // reading past the end of the list.
    const Photo& photo = packs[0].Photos.at(0);
    EXPECT_EQ(photo.IconUrl, "http://pictures.example/v4/Cats_7/c1s.jpg");
    EXPECT_EQ(photo.ImageUrl, "http://pictures.example/v4/Cats_7/c1.jpg");
    EXPECT_EQ(photo.PackName, "Cats");
    EXPECT_EQ(photo.PhotoFullName(), "Cats_c1s.jpg");
}

struct BaseCase {
    const char* name;
    const char* documentUrl;
    const char* base;
    const char* resolved;  // nullptr: unreadable
};

class CatalogueBase : public ::testing::TestWithParam<BaseCase> {};

// The same base can be allowed or refused depending on where the document came from: a file may
// point to files or to the web, while a document from the web may not point to files.
TEST_P(CatalogueBase, KeepsTheDocumentToTheAllowedPlaces) {
    const BaseCase& c = GetParam();
    // The base is pasted between quotes without escaping, so a case's base must hold no quote or
    // backslash, or the JSON itself would break and the case would test something else.
    auto read = CatalogueReader::Read(std::string(R"({"u":")") + c.base + R"(","p":[]})", c.documentUrl);
    if (!c.resolved) {
        // The message is evaluated only when the expectation fails, which is when the read
        // succeeded, so there is a value to print.
        EXPECT_FALSE(read.ok()) << read.value().document.BaseUrl;
        return;
    }
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().document.BaseUrl, c.resolved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueBase,
    ::testing::Values(
        BaseCase{"WebDocumentWebBase", "https://a/puzzle/icons/v4", "http://b/pics", "http://b/pics"},
        BaseCase{"WebDocumentFileBaseRefused", "http://a/puzzle/icons/v4", "file:///etc", nullptr},
        BaseCase{"WebDocumentOtherSchemeRefused", "http://a/puzzle/icons/v4", "ftp://b/x", nullptr},
        BaseCase{"FileDocumentFileBase", "file:///r/catalogue/puzzle/icons/v4", "file:///r/catalogue",
                 "file:///r/catalogue"},
        BaseCase{"FileDocumentWebBase", "file:///r/puzzle/icons/v4", "https://b/x", "https://b/x"},
        BaseCase{"RelativeBaseOverFile", "file:///r/catalogue/puzzle/icons/v4?day=9", "../..",
                 "file:///r/catalogue/"},
        BaseCase{"RelativeBaseOverHttp", "http://127.0.0.1:8080/puzzle/icons/v4?day=9", "../..",
                 "http://127.0.0.1:8080/"},
        BaseCase{"RootedRelativeBase", "http://a:1/puzzle/icons/v4", "/pics", "http://a:1/pics"}),
    [](const auto& c) { return std::string(c.param.name); });

struct FolderCase {
    const char* name;
    const char* icon;
    bool kept;
};

class CatalogueLocalFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(CatalogueLocalFolder, KeepsALocalCataloguesPhotosInsideItsFolder) {
    const FolderCase& c = GetParam();
    // The icon name goes into the JSON as it stands. A percent sign means nothing to JSON, so the
    // reader receives the escapes undecoded.
    auto read =
        CatalogueReader::Read(std::string(R"({"u":"file:///r/catalogue/","p":[{"n":"A","p":[{"ic":")") +
                                  c.icon + R"(","im":"a.jpg"}]}]})",
                              "file:///r/catalogue/puzzle/icons/v4");
    ASSERT_TRUE(read.ok()) << read.error();
    std::vector<std::string> warnings;
    auto packs = CatalogueReader::Prepare(std::move(read.value().document), warnings);
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].Photos.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(warnings.size(), c.kept ? 0u : 1u);
    // Names are encoded when joined, so an escape in a name is a literal character of a file
    // inside the folder, never a step out of it.
    for (const auto& photo : packs[0].Photos) {
        // Builds the address from its parts again and decodes it once, as whoever opens the file
        // would. The name %2e%2e has its percent signs encoded to %252e%252e, and one decoding
        // gives back the literal %2e%2e, not two dots.
        const std::string path = Url::DecodedPath(Photo::JoinUrl("file:///r/catalogue/",
                                                                 Url::EncodeSegment(packs[0].ServerFolder()),
                                                                 Url::EncodeSegment(photo.IconName)));
        // rfind with position 0 can match only at the start, so this asks whether the path begins
        // with the pack's folder.
        EXPECT_EQ(path.rfind("/r/catalogue/" + packs[0].ServerFolder() + "/", 0), 0u) << path;
        EXPECT_EQ(path.find("/../"), std::string::npos) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, CatalogueLocalFolder,
    ::testing::Values(FolderCase{"Plain", "a_s.jpg", true},
                      FolderCase{"EscapedSlashInside", "x%2fa_s.jpg", true},
                      FolderCase{"EscapedDotsUp", "%2e%2e%2f%2e%2e%2fsecret", true},
                      FolderCase{"EscapedDotsUpperCase", "%2E%2E%2F%2E%2E%2F%2E%2E%2Fetc%2Fpasswd", true},
                      FolderCase{"EscapedDotsOnly", "%2e%2e", true},
                      FolderCase{"MixedEscapes", "x%2f.%2e%2f.%2E%2f.%2e%2fsecret", true},
                      FolderCase{"DoubleEscapedStaysAName", "%252e%252e%252fsecret", true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(CatalogueReader, RefusesADeeplyNestedDocumentAtOnce) {
    // 1.2 MB: an unknown key holding 200,000 nested objects, well under the size limit. Read
    // whole, it overflowed the stack as the keys after it moved it.
    std::string deep = R"({"x":)";
    for (int i = 0; i < 200'000; ++i) deep += R"({"a":)";
    deep += "1";
    deep += std::string(200'000, '}');
    deep += R"(,"u":"http://h","p":[]})";
    // Makes sure the refusal below comes from the nesting; a text over the size limit would fail
    // for another reason.
    ASSERT_LT(deep.size(), CatalogueReader::MaxDocumentBytes);
    auto read = CatalogueReader::Read(deep, "http://h/v4");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "Catalogue: the document nests objects and arrays deeper than 64 levels");
}

// The padding alone is as long as the limit, so the keys and quotes around it push the text over.
// Nothing else is wrong with the document.
TEST(CatalogueReader, RefusesADocumentOverTheSizeLimit) {
    std::string big =
        R"({"u":"http://h","p":[],"pad":")" + std::string(CatalogueReader::MaxDocumentBytes, 'x') + "\"}";
    EXPECT_FALSE(CatalogueReader::Read(big, "http://h/v4").ok());
}

// 80,000 packs took 6.1 GB to reach Home, one strip button each.
TEST(CatalogueReader, PacksPastTheLimitAreDroppedWithAWarning) {
    // Runs once exactly at the limit, where no pack may be lost and no warning given, and once one
    // past it, where the last pack goes with a single warning.
    for (const std::size_t count : {CatalogueReader::MaxPacks, CatalogueReader::MaxPacks + 1}) {
        std::string text = R"({"u":"http://h","p":[)";
        for (std::size_t i = 0; i < count; ++i)
            text += (i ? "," : "") + std::string(R"({"n":"P)") + std::to_string(i) + R"(","p":[]})";
        text += "]}";
        auto read = CatalogueReader::Read(text, "http://h/v4");
        ASSERT_TRUE(read.ok()) << read.error();
        std::vector<std::string> warnings;
        auto packs = CatalogueReader::Prepare(std::move(read.value().document), warnings);
        ASSERT_EQ(packs.size(), CatalogueReader::MaxPacks);
        // No pack names an order, so what is kept is decided by position: the first MaxPacks stay,
        // and the last of those is numbered MaxPacks - 1 because counting starts at 0.
        EXPECT_EQ(packs.back().Name, "P" + std::to_string(CatalogueReader::MaxPacks - 1)) << "document order";
        EXPECT_EQ(warnings.size(), count > CatalogueReader::MaxPacks ? 1u : 0u);
    }
}

// Prepare leaves packs in document order; sorting is this separate step, which gives pointers and
// not copies. B and E share order 2 and keep their sequence, then A and C with 0, then D with -1.
TEST(CatalogueReader, PacksSortByDescendingOrderKeepingDocumentOrderOnTies) {
    std::vector<Pack> packs{{"A", 0, {}}, {"B", 2, {}}, {"C", 0, {}}, {"D", -1, {}}, {"E", 2, {}}};
    std::string order;
    for (const Pack* p : CatalogueReader::SortedByOrder(packs)) order += p->Name;
    EXPECT_EQ(order, "BEACD");
}

}  // namespace
}  // namespace pf
