// The README's option table and the game's --help list the same options, with the same argument
// names and the same defaults. A table row is "| `--name ARG`[, `-n`] | meaning (default `X`) |".
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/settings.h"

namespace pf {
namespace {

// What both parsers make of one option, so that the help and the README can be compared field by
// field.
struct Option {
    std::string argument;      // empty for a flag
    std::string defaultValue;  // empty when none is shown
    // Tells a default that is shown but empty from no default at all.
    bool hasDefault = false;
};

// "  --size WxH=1280x720      text": names before the first space (comma-separated), the argument
// up to ':' (CLI11's type) or '=', the default after the first '='.
std::map<std::string, Option> HelpOptions(const std::string& help) {
    std::map<std::string, Option> out;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // Option lines are indented by exactly two spaces before the dash. Headings and the deeper
        // indented lines of description fail this test.
        if (line.rfind("  -", 0) != 0) continue;
        // Two spaces in a row end the usage part, while the single spaces in "N:INT in [0 - 4]=1"
        // stay in it. The search starts after the indent, which would match otherwise.
        const auto usageEnd = line.find("  ", 2);
        // The second argument is a length, so the indent is taken off; without a description npos
        // takes the rest of the line.
        const std::string usage = line.substr(2, usageEnd == std::string::npos ? usageEnd : usageEnd - 2);
        const auto space = usage.find(' ');
        const std::string names = usage.substr(0, space);
        Option option;
        if (space != std::string::npos) {
            const std::string rest = usage.substr(space + 1);
            option.argument = rest.substr(0, rest.find_first_of(":="));
            // The first = ends the argument; later ones stay part of the default.
            if (const auto eq = rest.find('='); eq != std::string::npos) {
                option.defaultValue = rest.substr(eq + 1);
                option.hasDefault = true;
            }
        }
        std::istringstream each(names);
        // "-h,--help" becomes two entries with the same content, so either name can be looked up.
        for (std::string name; std::getline(each, name, ',');) out[name] = option;
    }
    return out;
}

struct Table {
    std::map<std::string, Option> options;
    // Names met again after their first row, once for each repeat.
    std::vector<std::string> repeated;
};

// The table under the "| option | meaning |" heading.
Table ReadmeOptions(const std::string& readme) {
    Table out;
    std::istringstream lines(readme);
    std::string line;
    // Without the heading this reads to the end of the text; the reads below then fail as well and
    // the table comes back empty.
    while (std::getline(lines, line) && line != "| option | meaning |") {
    }
    std::getline(lines, line);  // the |---| line
    constexpr std::string_view defaultOpen = "(default `";
    // The table ends at the first line that does not start with "| ", so options named in later
    // text are not read.
    while (std::getline(lines, line) && line.rfind("| ", 0) == 0) {
        const auto cellEnd = line.find(" | ", 2);
        const std::string names = line.substr(2, cellEnd - 2);
        const std::string meaning = cellEnd == std::string::npos ? "" : line.substr(cellEnd + 3);
        Option option;
        if (const auto at = meaning.find(defaultOpen); at != std::string::npos) {
            const auto from = at + defaultOpen.size();
            // For "(default `1280x720`)" this takes the text between the backquotes, 1280x720.
            option.defaultValue = meaning.substr(from, meaning.find("`)", from) - from);
            option.hasDefault = true;
        }
        // Each `-name ARG` in backquotes of the first cell.
        for (auto open = names.find('`'); open != std::string::npos; open = names.find('`', open)) {
            const auto close = names.find('`', open + 1);
            if (close == std::string::npos) break;
            const std::string word = names.substr(open + 1, close - open - 1);
            // Moves past the closing backquote, which the next search would otherwise take for an
            // opening one.
            open = close + 1;
            if (word.empty() || word[0] != '-') continue;
            const auto space = word.find(' ');
            // Names in one row share the default, but each takes its argument from its own
            // backquotes.
            Option named = option;
            named.argument = space == std::string::npos ? "" : word.substr(space + 1);
            const std::string name = word.substr(0, space);
            // emplace keeps an existing entry, so the first row for a name stays and a later one
            // is only noted as repeated.
            if (!out.options.emplace(name, named).second) out.repeated.push_back(name);
        }
    }
    return out;
}

class ReadmeOptionTable : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(PIECEFUL_SOURCE_DIR) + "/README.md");
        // A fatal failure in SetUp keeps the test body from running on an empty table.
        ASSERT_TRUE(in) << "no README.md in " << PIECEFUL_SOURCE_DIR;
        const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        table = ReadmeOptions(readme);
        help = HelpOptions(CommandLine::Help(Settings::Defaults(PIECEFUL_RESOURCE_DIR)));
        // If the help's layout changed and nothing were parsed, the loop over its options would
        // pass without checking anything; this lower limit prevents that.
        ASSERT_GT(help.size(), 10u) << "the help text was not read";
        ASSERT_FALSE(table.options.empty()) << "no \"| option | meaning |\" table in the README";
    }
    Table table;
    std::map<std::string, Option> help;
};

TEST_F(ReadmeOptionTable, ListsEveryOptionOfTheHelpWithItsArgumentAndDefault) {
    for (const auto& [name, option] : help) {
        SCOPED_TRACE(name);
        const auto row = table.options.find(name);
        // Has to be fatal, because row is dereferenced right after it.
        ASSERT_NE(row, table.options.end()) << name << " is missing from the README's option table";
        EXPECT_EQ(row->second.argument, option.argument);
        EXPECT_EQ(row->second.hasDefault, option.hasDefault);
        EXPECT_EQ(row->second.defaultValue, option.defaultValue);
    }
}

// The opposite direction of the test above: together they require both sides to have the same set
// of names.
TEST_F(ReadmeOptionTable, ListsNoOptionTheGameLacksAndNoneTwice) {
    for (const auto& [name, option] : table.options)
        EXPECT_TRUE(help.count(name)) << name << " is in the README's table but not in --help";
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(table.repeated.empty()) << table.repeated.front() << " is in the table twice";
}

// Runs both parsers on short fixed texts, so a mistake in the parsing shows up apart from a real
// difference in the README.
TEST(ReadmeOptionTableReader, ReadsNamesArgumentsAndDefaultsOnBothSides) {
    const auto help = HelpOptions(
        "Usage: pieceful [OPTIONS]\n\nOptions:\n"
        "  -h,--help                   Print this help message and exit\n"
        "  --difficulty N:INT in [0 - 4]=1\n"
        "                              with --image: 0 to 4\n"
        "  --data-dir DIR=$XDG_DATA_HOME/pieceful or ~/.local/share/pieceful\n"
        "  --store-page-url URL=https://example.org/store/\n");
    // Four option lines give five names, since -h and --help count separately; the usage line, the
    // heading and the description line give none.
    ASSERT_EQ(help.size(), 5u);
    EXPECT_FALSE(help.at("-h").hasDefault);
    EXPECT_EQ(help.at("--help").argument, "");
    EXPECT_EQ(help.at("--difficulty").argument, "N");
    EXPECT_EQ(help.at("--difficulty").defaultValue, "1");
    EXPECT_EQ(help.at("--data-dir").defaultValue, "$XDG_DATA_HOME/pieceful or ~/.local/share/pieceful");
    EXPECT_EQ(help.at("--store-page-url").defaultValue, "https://example.org/store/");

    const auto table = ReadmeOptions(
        "| option | meaning |\n|---|---|\n"
        "| `--size WxH` | the size (default `1280x720`) |\n"
        "| `-h`, `--help` | list every option |\n"
        "| `--size WxH` | again |\n"
        "\nafter the table: `--ignored X` (default `9`)\n");
    // The names are --size, -h and --help; --ignored comes after the blank line that ends the
    // table.
    EXPECT_EQ(table.options.size(), 3u);
    EXPECT_EQ(table.options.at("--size").argument, "WxH");
    // The second --size row has no default, so this value shows that the first row was kept.
    EXPECT_EQ(table.options.at("--size").defaultValue, "1280x720");
    EXPECT_FALSE(table.options.at("-h").hasDefault);
    EXPECT_EQ(table.repeated, std::vector<std::string>{"--size"});
}

}  // namespace
}  // namespace pf
