/*
 * Tests where the settings come from and what is refused on the way: built-in defaults, overridden
 * by a TOML file, overridden in turn by the command line. The fixture gives each test a folder of
 * its own, writes the file there and parses argument lists, and the tests then read the file
 * directly or let the parsed command line resolve everything. Faults in a file must name the file,
 * the line and, where there is one, the key. The last tests cover the help text and start the real
 * program to see its exit status.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
protected:
    // The folder's name is a member with its own initialiser, so it is ready before this body
    // runs.
    SettingsFile() { fs::create_directories(dir); }
    ~SettingsFile() override { fs::remove_all(dir); }

    // Replaces what an earlier call wrote, since the name is fixed. The unnamed stream is
    // destroyed at the end of its statement, so the text is on disk before the path is returned.
    fs::path Write(const std::string& text) {
        const fs::path file = dir / "settings.toml";
        std::ofstream(file) << text;
        return file;
    }
    // Parses an argument list (the program name comes first).
    CommandLine Parse(std::vector<std::string> words) {
        // Must come before the pointers are collected: inserting moves the strings, and pointers
        // taken earlier would no longer be valid.
        words.insert(words.begin(), "pieceful");
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        CommandLine out;
        auto problem = CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), out, defaults);
        // The message is evaluated only when the check fails, so the problem is dereferenced only
        // when there is one.
        EXPECT_FALSE(problem) << *problem;
        return out;
    }

    const fs::path dir = fs::temp_directory_path() / ("pieceful_settings_" + std::to_string(::getpid()));
    const Settings defaults = Settings::Defaults("/res");
};

TEST_F(SettingsFile, DefaultsPointAtTheBundledDocuments) {
    EXPECT_EQ(defaults.CatalogueDocumentUrl(), "file:///res/catalogue/puzzle/icons/v4");
    EXPECT_EQ(defaults.remoteConfigUrl, "file:///res/remote_config.json");
    // Check returns a problem if the value is not acceptable, so false means that the default key
    // passes.
    EXPECT_FALSE(Settings::Check("ads_app_key", defaults.adsAppKey));
}

TEST_F(SettingsFile, TheFileOverridesTheDefaultsAndTheCommandLineTheFile) {
    const fs::path file = Write(
        "catalogue_server = \"https://cat.example/\"\nprivacy_policy_url = \"https://p.example/privacy\"\n");
    CommandLine args = Parse({"--settings", file.string(), "--catalogue-url", "http://127.0.0.1:9/v4"});
    auto resolved = args.ResolveSettings(defaults);
    ASSERT_TRUE(resolved.ok()) << resolved.error();
    const Settings& s = resolved.value().settings;
    EXPECT_EQ(s.catalogueServer, "https://cat.example/");
    EXPECT_EQ(s.privacyPolicyUrl, "https://p.example/privacy");
    // The option replaces the whole address of the document, while catalogueServer above keeps the
    // value from the file. Without the option, as below, the address is the server followed by
    // puzzle/icons/v4.
    EXPECT_EQ(s.CatalogueDocumentUrl(), "http://127.0.0.1:9/v4");
    // A key named in neither place keeps its default.
    EXPECT_EQ(s.remoteConfigUrl, defaults.remoteConfigUrl);

    CommandLine fileOnly = Parse({"--settings", file.string()});
    EXPECT_EQ(fileOnly.ResolveSettings(defaults).value().settings.CatalogueDocumentUrl(),
              "https://cat.example/puzzle/icons/v4");
}

struct BadFileCase {
    const char* name;
    const char* text;
    const char* expected;  // part of the message
};

// The fixture is an ordinary one, so the parameter comes in through the separate interface class.
class SettingsBadFile : public SettingsFile, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SettingsBadFile, StopsWithTheFileTheLineAndTheKey) {
    const fs::path file = Write(GetParam().text);
    Settings s = defaults;
    auto read = s.ReadFile(file, true);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find(GetParam().expected), std::string::npos) << read.error();
    // The message has to begin with the file's path; the line number and the key follow it.
    EXPECT_EQ(read.error().rfind(file.string(), 0), 0u) << read.error();
    // Some cases put a good catalogue_server before the bad line. It must not be kept either, so
    // values may be taken over only after the whole file has been accepted.
    EXPECT_EQ(s.catalogueServer, defaults.catalogueServer) << "nothing changes on error";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBadFile,
    ::testing::Values(
        BadFileCase{"Malformed", "catalogue_server = \"http://a\"\nsupport_email = \n", ":2: "},
        BadFileCase{"NotText", "\n\ncatalogue_server = 3\n", ":3: catalogue_server: needs a text value"},
        BadFileCase{"BadAddress", "catalogue_server = \"http://ok\"\nremote_config_url = \"ftp://x\"\n",
                    ":2: remote_config_url: needs an http, https or file address"},
        BadFileCase{"BadAdsKey", "ads_app_key = \"ABCDEF\"\n", ":1: ads_app_key: needs 48 lowercase"},
        BadFileCase{"BadEmail", "support_email = \"nobody\"\n", ":1: support_email: needs an e-mail address"},
        // toml++ 3.3 reaches an unreachable branch on these (found by fuzzing the reader).
        BadFileCase{"MishandledInABareKey", "ucolr\xC3\x8D)", ":1: the character U+00CD is not accepted"},
        BadFileCase{"MishandledAfterAValue", "catalogue_server = \"http://a\"\nsupport_email = 1 \xC3\xA9\n",
                    ":2: the character U+00E9 is not accepted"},
        BadFileCase{"MishandledInsideABareValue",
                    "# c\ncolour =0'b \"http\xC6\x90"
                    "e\"\n",
                    ":2: the character U+0190"},
        BadFileCase{"MishandledAfterALineEndingBackslash", "support_email = \"\"\"x \\\n  \xC3\xA9\"\"\"\n",
                    ":2: the character U+00E9"},
        // Refused wherever it stands: the library's reading of where text begins is not ours to copy.
        BadFileCase{"MishandledInQuotes", "support_email = \"h\xC3\xA9lp@example.org\"\n",
                    ":1: the character U+00E9"},
        BadFileCase{"MishandledInAComment", "# r\xC3\xA9glages\n", ":1: the character U+00E9"},
        BadFileCase{"TableNameNotAKey", "[%x]\n", ":1: "},
        BadFileCase{"NoCache", "picture_cache_mb = 0\n", ":1: picture_cache_mb: needs a whole number"},
        BadFileCase{"NegativeCache", "picture_cache_mb = -5\n", ":1: picture_cache_mb: needs a whole number"},
        BadFileCase{"FractionalCache", "picture_cache_mb = 2.5\n", ":1: picture_cache_mb: needs a number"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(SettingsFile, ThePictureCacheCapComesFromTheFileOrTheCommandLine) {
    // The setting counts units of 1024 times 1024 bytes, so 40 in the file becomes 41943040 bytes.
    EXPECT_EQ(defaults.PictureCacheBytes(), 300u * 1024 * 1024);
    const fs::path file = Write("picture_cache_mb = 40\n");
    auto fromFile = Parse({"--settings", file.string()}).ResolveSettings(defaults);
    ASSERT_TRUE(fromFile.ok()) << fromFile.error();
    EXPECT_EQ(fromFile.value().settings.PictureCacheBytes(), 40u * 1024 * 1024);
    auto fromLine = Parse({"--settings", file.string(), "--picture-cache-mb", "7"}).ResolveSettings(defaults);
    ASSERT_TRUE(fromLine.ok()) << fromLine.error();
    EXPECT_EQ(fromLine.value().settings.PictureCacheBytes(), 7u * 1024 * 1024);
}

TEST_F(SettingsFile, AnUnknownKeyIsAWarningAndTheRestIsRead) {
    const fs::path file = Write("colour = \"blue\"\nsupport_email = \"help@example.org\"\n");
    Settings s = defaults;
    auto read = s.ReadFile(file, true);
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(read.value().size(), 1u);
    EXPECT_NE(read.value()[0].find(":1: unknown setting \"colour\""), std::string::npos) << read.value()[0];
    EXPECT_EQ(s.supportEmail, "help@example.org");
}

// Encodes one character in two or three bytes. That covers the table below, which runs from U+00A0
// to U+FEFE; ASCII and characters above U+FFFF would need other forms. For example U+049A gives D2
// 9A, and U+4E2D gives E4 B8 AD.
std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    // The last byte holds the low six bits in both forms.
    out += static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

struct CharacterCase {
    char32_t character;
    bool refused;
};

// The pairs fix where refusal starts and stops: U+00A1 and U+0499 are refused while U+00A0 and
// U+049A next to them are read, and likewise around U+2C5E, U+3001 and U+FB26. U+3000 is a single
// readable character between two refused ones, and U+4E2D stands for the inside of a readable
// range.
TEST_F(SettingsFile, TheCharactersTomlMishandlesAreRefusedAndTheirNeighboursRead) {
    // Both sides of each boundary, in a comment and in quoted text alike.
    for (const CharacterCase& c :
         {CharacterCase{0xA0, false}, CharacterCase{0xA1, true}, CharacterCase{0x499, true},
          CharacterCase{0x49A, false}, CharacterCase{0x2C5D, false}, CharacterCase{0x2C5E, true},
          CharacterCase{0x2FFF, true}, CharacterCase{0x3000, false}, CharacterCase{0x3001, true},
          CharacterCase{0x3057, true}, CharacterCase{0x3058, false}, CharacterCase{0xFB25, false},
          CharacterCase{0xFB26, true}, CharacterCase{0xFEFE, true}, CharacterCase{0x4E2D, false}}) {
        for (const std::string& text :
             {"# " + Utf8(c.character) + "\n", "support_email = \"h" + Utf8(c.character) + "@e.org\"\n"}) {
            // A fresh copy for each text, so nothing read earlier can affect the result.
            Settings s = defaults;
            // The second argument only names the source in messages; no such file exists.
            auto read = s.ReadText(text, "s.toml");
            EXPECT_EQ(!read.ok(), c.refused)
                << std::hex << static_cast<unsigned>(c.character) << ": " << read.error();
            if (c.refused) {
                EXPECT_NE(read.error().find("s.toml:1: the character U+"), std::string::npos) << read.error();
            }
        }
    }
}

// Uses a comment and three kinds of quoted text: double, single and triple quotes. U+049A, U+2C5D
// and U+3058 lie right beside refused characters, and the comment also has one of four bytes,
// which the helper above cannot make.
TEST_F(SettingsFile, OtherCharactersBeyondAsciiAreReadInQuotesAndComments) {
    const fs::path file = Write(
        "# \xE4\xB8\xAD \xE2\x82\xAC \xF0\x9F\xA7\xA9 \xC2\xA0 \xE3\x80\x80\n"
        "support_email = \"h\xE4\xB8\xADlp@example.org\" # \xD2\x9A\n"
        "store_page_url = 'https://example.org/\xE2\xB1\x9D/'\nprivacy_policy_url = "
        "\"\"\"https://p.example/\xE3\x81\x98\"\"\"\n");
    Settings s = defaults;
    auto read = s.ReadFile(file, true);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(s.supportEmail, "h\xE4\xB8\xADlp@example.org");
    EXPECT_EQ(s.storePageUrl, "https://example.org/\xE2\xB1\x9D/");
    EXPECT_EQ(s.privacyPolicyUrl, "https://p.example/\xE3\x81\x98");
}

// The second argument of ReadFile says whether the file must exist: false suits the default place,
// true a path the player named.
TEST_F(SettingsFile, AMissingDefaultFileIsFineButAMissingGivenFileIsNot) {
    Settings s = defaults;
    EXPECT_TRUE(s.ReadFile(dir / "none.toml", false).ok());
    EXPECT_FALSE(s.ReadFile(dir / "none.toml", true).ok());
}

TEST(SettingsDefaultFile, FollowsXdgConfigHomeElseHome) {
    EXPECT_EQ(Settings::DefaultFile("/x/conf", "/home/p"), fs::path("/x/conf/pieceful/settings.toml"));
    EXPECT_EQ(Settings::DefaultFile(nullptr, "/home/p"), fs::path("/home/p/.config/pieceful/settings.toml"));
    // A relative XDG_CONFIG_HOME is ignored, as if it were not set.
    EXPECT_EQ(Settings::DefaultFile("relative", "/home/p"),
              fs::path("/home/p/.config/pieceful/settings.toml"));
    // With neither variable there is no place to look, which the empty path expresses.
    EXPECT_EQ(Settings::DefaultFile(nullptr, nullptr), fs::path());
}

TEST(CommandLineHelp, ListsEveryOptionAndNeverTheAdvertisingKey) {
    Settings defaults = Settings::Defaults("/res");
    // A recognisable key of 48 lowercase letters, so that finding it in the help could only mean
    // that the key was printed.
    defaults.adsAppKey = std::string(47, 'a') + "b";
    const std::string help = CommandLine::Help(defaults);
    for (const char* option : {"--image", "--difficulty", "--rotation", "--headless", "--data-dir",
                               "--screenshot", "--frames", "--demo", "--script", "--settings",
                               "--catalogue-url", "--remote-config-url", "--version", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(help.find("=https://pieceful.example.org/privacy"), std::string::npos) << "defaults are shown";
    // The resources' path is the build tree's or one install's: the help names the bundled files.
    EXPECT_EQ(help.find("/res"), std::string::npos) << help;
    EXPECT_NE(help.find("URL=(the bundled catalogue)"), std::string::npos) << help;
    EXPECT_NE(help.find("URL=(the bundled remote_config.json)"), std::string::npos) << help;
    EXPECT_EQ(help.find(defaults.adsAppKey), std::string::npos);
}

// The binary as a player starts it, for the exit status and the message.
int RunBinary(const std::string& arguments, std::string& err) {
    const fs::path errFile =
        fs::temp_directory_path() / ("pieceful_settings_err_" + std::to_string(::getpid()));
    const std::string command = "'" + std::string(PIECEFUL_TEST_BIN_DIR) + "/pieceful' " + arguments +
                                " > /dev/null 2> '" + errFile.string() + "'";
    // The result of system is a wait status and not the exit code, so the macros below have to
    // take it apart.
    const int raw = std::system(command.c_str());
    std::ifstream in(errFile);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST_F(SettingsFile, AMalformedFileStopsTheStartWithStatusTwo) {
    const fs::path file = Write("catalogue_server = \"gopher://old\"\n");
    std::string err;
    // The gopher address is not http, https or file, so the start must stop with 2. The data
    // folder lies inside the fixture's folder and is removed with it.
    EXPECT_EQ(RunBinary("--headless --frames 1 --data-dir '" + (dir / "data").string() + "' --settings '" +
                            file.string() + "'",
                        err),
              2);
    EXPECT_NE(err.find(file.string() + ":1: catalogue_server:"), std::string::npos) << err;
    EXPECT_EQ(RunBinary("--version", err), 0);
}

}  // namespace
}  // namespace pf
