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
    SettingsFile() { fs::create_directories(dir); }
    ~SettingsFile() override { fs::remove_all(dir); }

    fs::path Write(const std::string& text) {
        const fs::path file = dir / "settings.toml";
        std::ofstream(file) << text;
        return file;
    }
    // Parses an argument list (the program name comes first).
    CommandLine Parse(std::vector<std::string> words) {
        words.insert(words.begin(), "pieceful");
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        CommandLine out;
        auto problem = CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), out, defaults);
        EXPECT_FALSE(problem) << *problem;
        return out;
    }

    const fs::path dir = fs::temp_directory_path() / ("pieceful_settings_" + std::to_string(::getpid()));
    const Settings defaults = Settings::Defaults("/res");
};

TEST_F(SettingsFile, DefaultsPointAtTheBundledDocuments) {
    EXPECT_EQ(defaults.CatalogueDocumentUrl(), "file:///res/catalogue/puzzle/icons/v4");
    EXPECT_EQ(defaults.remoteConfigUrl, "file:///res/remote_config.json");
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
    EXPECT_EQ(s.CatalogueDocumentUrl(), "http://127.0.0.1:9/v4");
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

class SettingsBadFile : public SettingsFile, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SettingsBadFile, StopsWithTheFileTheLineAndTheKey) {
    const fs::path file = Write(GetParam().text);
    Settings s = defaults;
    auto read = s.ReadFile(file, true);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find(GetParam().expected), std::string::npos) << read.error();
    EXPECT_EQ(read.error().rfind(file.string(), 0), 0u) << read.error();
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
        BadFileCase{"BadEmail", "support_email = \"nobody\"\n",
                    ":1: support_email: needs an e-mail address"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(SettingsFile, AnUnknownKeyIsAWarningAndTheRestIsRead) {
    const fs::path file = Write("colour = \"blue\"\nsupport_email = \"help@example.org\"\n");
    Settings s = defaults;
    auto read = s.ReadFile(file, true);
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(read.value().size(), 1u);
    EXPECT_NE(read.value()[0].find(":1: unknown setting \"colour\""), std::string::npos) << read.value()[0];
    EXPECT_EQ(s.supportEmail, "help@example.org");
}

TEST_F(SettingsFile, AMissingDefaultFileIsFineButAMissingGivenFileIsNot) {
    Settings s = defaults;
    EXPECT_TRUE(s.ReadFile(dir / "none.toml", false).ok());
    EXPECT_FALSE(s.ReadFile(dir / "none.toml", true).ok());
}

TEST(SettingsDefaultFile, FollowsXdgConfigHomeElseHome) {
    EXPECT_EQ(Settings::DefaultFile("/x/conf", "/home/p"), fs::path("/x/conf/pieceful/settings.toml"));
    EXPECT_EQ(Settings::DefaultFile(nullptr, "/home/p"), fs::path("/home/p/.config/pieceful/settings.toml"));
    EXPECT_EQ(Settings::DefaultFile("relative", "/home/p"),
              fs::path("/home/p/.config/pieceful/settings.toml"));
    EXPECT_EQ(Settings::DefaultFile(nullptr, nullptr), fs::path());
}

TEST(CommandLineHelp, ListsEveryOptionAndNeverTheAdvertisingKey) {
    Settings defaults = Settings::Defaults("/res");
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
    const int raw = std::system(command.c_str());
    std::ifstream in(errFile);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST_F(SettingsFile, AMalformedFileStopsTheStartWithStatusTwo) {
    const fs::path file = Write("catalogue_server = \"gopher://old\"\n");
    std::string err;
    EXPECT_EQ(RunBinary("--headless --frames 1 --data-dir '" + (dir / "data").string() + "' --settings '" +
                            file.string() + "'",
                        err),
              2);
    EXPECT_NE(err.find(file.string() + ":1: catalogue_server:"), std::string::npos) << err;
    EXPECT_EQ(RunBinary("--version", err), 0);
}

}  // namespace
}  // namespace pf
