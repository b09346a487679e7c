/*
 * Drives the engine through text scripts and compares the answers, the error text and the exit
 * status with exact expectations. Most tests prepare state through a DriverFixture, run a script
 * with its Run method and look at the returned DriverRun; a few build the driver or its streams by
 * hand, where the order of events or of flushing matters. The last part tests DriverLine by
 * itself, the class that splits one script line into a command and its arguments. Preferences and
 * analytics events are reached through static calls, so a test that uses the events clears them
 * before and after.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <streambuf>
#include <vector>

#include "driver/driver_line.h"
#include "driver/script_driver.h"
#include "driver_test_support.h"
#include "platform/audio_clip.h"
#include "services/analytics_sink.h"

namespace pf::test {
namespace {

// The process id in the name keeps test processes that run at the same time from touching each
// other's files.
std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("pieceful_driver_" + std::to_string(::getpid()) + "_" + name);
}

// ---- lines that cannot be carried out ----

struct ErrorCase {
    const char* name;
    const char* script;
    // Counted from 1 over every line of the script, blank lines and comments included.
    int line;             // the line reported
    const char* because;  // part of the reason
};

class ScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

// A bad line must end the run with status 2 and exactly one line of error text, in the form "error
// LINE: REASON".
TEST_P(ScriptErrors, ReportLineAndReasonAndStop) {
    DriverFixture f;
    const ErrorCase& c = GetParam();
    // A dump after the bad line shows whether the run went on.
    DriverRun run = f.Run(std::string(c.script) + "\ndump pref after\n");
    EXPECT_EQ(run.status, 2);
    const std::string prefix = "error " + std::to_string(c.line) + ": ";
    // Searching backwards from position 0 can match only at the very start, so this means "begins
    // with". It is an ASSERT because the call to back() below needs a text that is not empty.
    ASSERT_EQ(run.err.rfind(prefix, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.because), std::string::npos) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out.find("pref after"), std::string::npos) << "ran past the error:\n" << run.out;
}

// In after_comments the bad command is the fifth line: a comment, an empty line, a line of blanks
// and "wait 0" come before it, and the first three must still be counted. The cases without a
// puzzle rely on the fixture starting with none open. For open-image the difficulty and flag cases
// name a.jpg without creating it, so those arguments have to be refused before the picture is
// read.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrors,
    ::testing::Values(ErrorCase{"unknown", "fly away", 1, "unknown command 'fly'"},
                      ErrorCase{"after_comments", "# setup\n\n   \nwait 0\nteleport 3", 5,
                                "unknown command 'teleport'"},
                      ErrorCase{"case_matters", "WAIT 1", 1, "unknown command 'WAIT'"},
                      ErrorCase{"seed_negative", "seed -1", 1, "not a whole number"},
                      ErrorCase{"seed_junk", "seed 12abc", 1, "not a whole number"},
                      ErrorCase{"seed_missing", "seed", 1, "usage: seed N"},
                      ErrorCase{"wait_negative", "wait -0.5", 1, "outside 0"},
                      ErrorCase{"wait_nan", "wait nan", 1, "not a number"},
                      ErrorCase{"wait_two", "wait 1 2", 1, "usage: wait SECONDS"},
                      ErrorCase{"dump_nothing", "dump", 1, "usage: dump"},
                      ErrorCase{"dump_unknown", "dump tiles", 1, "nothing called 'tiles'"},
                      ErrorCase{"dump_pref_no_key", "dump pref", 1, "usage: dump pref KEY"},
                      ErrorCase{"dump_status_extra", "dump status now", 1, "usage"},
                      ErrorCase{"quit_extra", "quit now", 1, "usage: quit"},
                      ErrorCase{"screenshot_no_path", "screenshot", 1, "usage: screenshot PATH"},
                      ErrorCase{"board_without_puzzle", "dump board", 1, "no puzzle is open"},
                      ErrorCase{"tray_without_puzzle", "dump tray", 1, "no puzzle is open"},
                      ErrorCase{"drop_without_puzzle", "drop 1 0 0", 1, "no puzzle is open"},
                      ErrorCase{"solve_without_puzzle", "solve", 1, "no puzzle is open"},
                      ErrorCase{"open_difficulty_high", "open-image a.jpg 5", 1, "outside 0 to 4"},
                      ErrorCase{"open_difficulty_word", "open-image a.jpg easy", 1, "not a whole number"},
                      ErrorCase{"open_bad_flag", "open-image a.jpg 1 spin", 1, "only be 'rotation'"},
                      ErrorCase{"open_too_few", "open-image a.jpg", 1, "usage: open-image"}),
    [](const auto& c) { return std::string(c.param.name); });

// Nothing after quit may be carried out: the second dump would add a line to the output, and the
// unknown command would turn the status into 2.
TEST(ScriptDriver, EndsWithZeroAndStopsAtQuit) {
    DriverFixture f;
    f.store->SetInt("k", 1);
    DriverRun run = f.Run("dump pref k\nquit\ndump pref k\nnonsense\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "pref k 1\n");
    EXPECT_EQ(run.err, "");
}

TEST(ScriptDriver, ALastLineWithoutNewlineStillRuns) {
    DriverFixture f;
    DriverRun run = f.Run("dump pref x");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "pref x (missing)\n");
}

// The dump finds out the stored kind by itself, since the script gives only the key.
TEST(ScriptDriver, DumpsPreferencesOfEveryKind) {
    DriverFixture f;
    f.store->SetString("current_photo", "beach 2.jpg");
    f.store->SetString("empty", "");
    f.store->SetInt("current_diff", 3);
    f.store->SetInt("negative", -7);
    f.store->SetFloat("last_time", 0.1f);
    f.store->SetFloat("whole", 2.0f);
    DriverRun run = f.Run(
        "dump pref current_photo\ndump pref empty\ndump pref current_diff\ndump pref negative\n"
        "dump pref last_time\ndump pref whole\ndump pref nothing_here\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // An empty text still prints the key and the blank after it, which sets it apart from a key
    // that is not stored. A text with a blank inside is printed without quotes.
    EXPECT_EQ(run.out,
              "pref current_photo beach 2.jpg\n"
              "pref empty \n"
              "pref current_diff 3\n"
              "pref negative -7\n"
              "pref last_time 0.1\n"
              "pref whole 2\n"
              "pref nothing_here (missing)\n");
}

TEST(ScriptDriver, StatusAndProgressOfTheCurrentPuzzle) {
    DriverFixture f;
    // With no puzzle chosen, the status has a default word while the progress is just empty.
    DriverRun fresh = f.Run("dump status\ndump progress\n");
    EXPECT_EQ(fresh.out, "status not.started\nprogress \n");
    // Pack, photo and difficulty are set first because they choose the current puzzle, to which
    // the status and progress set below belong.
    Prefs::SetCurrentPackName("Local");
    Prefs::SetCurrentPhotoName("cat.jpg");
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle35);
    Prefs::SetCurrentStatus("in.progress");
    Prefs::SetCurrentProgress(R"({"pieces":[],"tiles":[{"i":3}]})");
    DriverRun run = f.Run("dump status\ndump progress\n");
    EXPECT_EQ(run.out, "status in.progress\nprogress {\"pieces\":[],\"tiles\":[{\"i\":3}]}\n");
}

// The volume reported is the one in force when the effect was played: piece_out keeps 0.1 although
// the volume is raised to 1 before the dump. The second dump in the same script adds nothing, as
// the first has already reported both sounds.
TEST(ScriptDriver, SoundsAreReportedOnceEach) {
    DriverFixture f;
    auto join = AudioClip::FromPcm("piece_connect", std::vector<std::int16_t>(100), 22050, 1);
    auto out = AudioClip::FromPcm("piece_out", std::vector<std::int16_t>(100), 22050, 1);
    Audio& audio = f.engine.GetAudio();
    audio.SetEffectsVolume(0.1f);
    audio.PlayEffect(out);
    audio.PlayMusic(join);  // music is not an effect
    audio.SetEffectsVolume(1);
    audio.PlayEffect(join);
    DriverRun first = f.Run("dump sounds\ndump sounds\n");
    EXPECT_EQ(first.out, "sound piece_out 0.1\nsound piece_connect 1\n");
    audio.PlayEffect(out);
    DriverRun second = f.Run("dump sounds\n");
    // A new driver over the same engine starts counting afresh.
    EXPECT_EQ(second.out, "sound piece_out 0.1\nsound piece_connect 1\nsound piece_out 1\n");
}

TEST(ScriptDriver, LogShowsProblemsSinceTheLastDump) {
    DriverFixture f;
    // An ordinary line is not a problem, so only the warning and the error may appear in the dump.
    f.engine.GetLog().Line("just news");
    f.engine.GetLog().Warning("Picture missing");
    f.engine.GetLog().Error("Store broken\nsecond line");
    DriverRun run = f.Run("dump log\ndump log\n");
    // The logger writes a newline in a text as a backslash and n, so the answer stays one line.
    EXPECT_EQ(run.out, "log warning Picture missing\nlog error Store broken\\nsecond line\n");
}

TEST(ScriptDriver, EventsSinceTheLastDump) {
    DriverFixture f;
    AnalyticsSink::Clear();
    AnalyticsSink::Send({"queued_before_the_script", {}});
    // The driver has to exist before the events it should report: the one sent above, before its
    // construction, is missing from the answer. This is why the test builds the driver itself and
    // sends the events between construction and Run.
    ScriptDriver driver(f.engine);
    AnalyticsSink::Send({"tile_dragged", {}});
    AnalyticsSink::Send(
        {"puzzle_time_spent", {{"time_spent", std::int64_t{12}}, {"difficulty", std::string("Puzzle35")}}});
    std::istringstream in("dump events\ndump events\n");
    std::ostringstream out, err;
    ASSERT_EQ(driver.Run(in, out, err), 0);
    // Values follow the event's name as key=value in the order they were given, and the second
    // dump prints nothing more.
    EXPECT_EQ(out.str(), "event tile_dragged\nevent puzzle_time_spent time_spent=12 difficulty=Puzzle35\n");
    AnalyticsSink::Clear();
}

TEST(ScriptDriver, WaitRunsWholeFramesOfGameTime) {
    DriverFixture f;
    struct Case {
        const char* seconds;
        long long frames;
    };
    for (Case c : {Case{"0", 0}, Case{"0.5", 30}, Case{"1", 60}, Case{"0.01", 1}, Case{"2.25", 135}}) {
        // The cases share one engine whose counters keep growing, so each case compares
        // differences.
        long long before = f.engine.GetTime().FrameCount();
        double time = f.engine.GetTime().GameTime();
        DriverRun run = f.Run(std::string("wait ") + c.seconds + "\n");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(f.engine.GetTime().FrameCount() - before, c.frames) << c.seconds;
        EXPECT_NEAR(f.engine.GetTime().GameTime() - time, static_cast<double>(c.frames) / 60.0, 1e-6)
            << c.seconds;
    }
}

TEST(ScriptDriver, SeedMakesTheGeneratorsRepeat) {
    // Each call builds its own fixture, so equal draws can come only from the seed and not from a
    // generator left over from an earlier call.
    auto draws = [](const std::string& script) {
        DriverFixture f;
        EXPECT_EQ(f.Run(script).status, 0);
        std::vector<std::uint64_t> v;
        for (int i = 0; i < 3; ++i) v.push_back(f.engine.NewRandom().Next());
        return v;
    };
    EXPECT_EQ(draws("seed 7\n"), draws("seed 7\n"));
    EXPECT_NE(draws("seed 7\n"), draws("seed 8\n"));
    EXPECT_NE(draws("wait 0\n"), draws("wait 0\n"));  // from the clock without a seed
    // This is 2 to the power of 64 less 1, the largest unsigned 64-bit value, so the seed must not
    // be read as a signed number.
    EXPECT_EQ(draws("seed 18446744073709551615\n"), draws("seed 18446744073709551615\n"));
}

TEST(ScriptDriver, ScreenshotWritesAPng) {
    DriverFixture f(true);
    const auto path = TempPath("shot.png");
    std::filesystem::remove(path);
    DriverRun run = f.Run("screenshot " + path.string() + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream file(path, std::ios::binary);
    // Filled with zeros so that a missing or very short file fails the comparison below instead of
    // leaving the bytes undefined. A PNG has the letters PNG in its second to fourth bytes, hence
    // the offset of 1.
    char magic[8] = {};
    file.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(path);

    // A folder that does not exist makes the write fail, which must be reported like any other bad
    // line.
    DriverRun bad = f.Run("screenshot /nonexistent-folder/x/shot.png\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("error 1: cannot write the screenshot"), std::string::npos) << bad.err;
}

TEST(ScriptDriver, PicturesThatCannotBeOpenedAreClearErrors) {
    DriverFixture f;
    const auto junk = TempPath("junk.jpg");
    {
        // The inner block closes the stream, so the bytes are on disk before the driver opens the
        // file. They begin as a JPEG does, so a look at the first bytes alone would take this for
        // a picture; only decoding shows that it is none.
        std::ofstream out(junk, std::ios::binary);
        out << "\xFF\xD8\xFF this is not really a JPEG";
    }
    const auto missing = TempPath("missing.jpg");
    // Makes sure that nothing of this name is left from before, so that the case really meets a
    // missing file.
    std::filesystem::remove(missing);
    struct Case {
        std::filesystem::path path;
        const char* because;
    };
    for (const Case& c : {Case{junk, "is not a picture the game can open"}, Case{missing, "cannot read"}}) {
        DriverRun run = f.Run("open-image " + c.path.string() + " 0\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.because), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.path.filename().string()), std::string::npos) << run.err;
    }
    std::filesystem::remove(junk);
}

// An output stream that only shows what was flushed.
class FlushedOnly : public std::stringbuf {
public:
    // The whole output as it stood at the last flush; text written since then is not in it.
    std::string flushed;

protected:
    // Flushing the ostream ends up here. str() gives all the text written so far, not just the new
    // part, so each copy contains the earlier ones. Returning 0 reports success.
    int sync() override {
        flushed = str();
        return 0;
    }
};

TEST(ScriptDriver, AnswersAreFlushedBeforeTheNextLineIsRead) {
    DriverFixture f;
    f.store->SetInt("a", 1);
    f.store->SetInt("b", 2);
    FlushedOnly sink;
    std::ostream out(&sink);
    std::vector<std::string> seenFlushed;
    // Hands the script over one line at a time and notes what had been flushed by then, as a
    // program driving the game through a pipe would see it.
    struct Reader : std::streambuf {
        std::vector<std::string> lines{"dump pref a", "wait 0.1", "dump pref b"};
        std::size_t next = 0;
        // Owns the characters that the read area points into, so it has to outlive the call that
        // hands them out.
        std::string current;
        FlushedOnly* sink = nullptr;
        std::vector<std::string>* seen = nullptr;
        // The istream calls this when it has used up the current line, which is the moment the
        // driver asks for more input. The flushed text is noted before the next line is handed
        // over, so an answer still waiting in the buffer would be missing from the note.
        int_type underflow() override {
            if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
            seen->push_back(sink->flushed);
            // Checked after the note is taken, so the request that meets the end of the script is
            // recorded too.
            if (next == lines.size()) return traits_type::eof();
            current = lines[next++] + "\n";
            setg(current.data(), current.data(), current.data() + current.size());
            return traits_type::to_int_type(*gptr());
        }
    } reader;
    // Both pointers must be set before the first read, because underflow uses them without a
    // check.
    reader.sink = &sink;
    reader.seen = &seenFlushed;
    std::istream in(&reader);
    std::ostringstream err;
    ASSERT_EQ(RunScriptDriver(f.engine, in, out, err), 0) << err.str();
    // One note for each of the three lines and one for the end of input.
    ASSERT_EQ(seenFlushed.size(), 4u);
    EXPECT_EQ(seenFlushed[0], "");
    EXPECT_EQ(seenFlushed[1], "pref a 1\n");
    // The wait prints nothing, so the text is the same as before it.
    EXPECT_EQ(seenFlushed[2], "pref a 1\n");
    EXPECT_EQ(seenFlushed[3], "pref a 1\npref b 2\n");
}

// Blanks split the path into two arguments, but Rest gives the text after the command with its
// inner blank kept and the outer blanks and carriage return removed. A # makes a comment only as
// the first character that is not blank, so "wait 1 #" is still a command.
TEST(DriverLine, SplitsWordsAndKeepsTheRest) {
    DriverLine line(4, "  screenshot   /tmp/my shots/a.png  \r");
    EXPECT_EQ(line.Number(), 4);
    EXPECT_EQ(line.Command(), "screenshot");
    EXPECT_EQ(line.ArgCount(), 2);
    EXPECT_EQ(line.Rest(), "/tmp/my shots/a.png");
    EXPECT_TRUE(DriverLine(1, "   # drop 1 2 3").IsEmpty());
    EXPECT_TRUE(DriverLine(1, " \t ").IsEmpty());
    EXPECT_FALSE(DriverLine(1, "wait 1 # not a comment here").IsEmpty());
}

struct WordsCase {
    const char* name;
    // A std::string and not a plain pointer, so that a text can hold a zero byte in the middle.
    std::string text;
    std::vector<std::string> words;  // command first; empty when refused or blank
    const char* error;               // part of the refusal, or null
};

class DriverLineWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(DriverLineWords, QuotesHoldBlanksAndControlCharactersAreRefused) {
    const WordsCase& c = GetParam();
    DriverLine line(3, c.text);
    if (c.error) {
        EXPECT_NE(line.Error().find(c.error), std::string::npos) << line.Error();
        // A refused line also counts as empty, so IsEmpty alone cannot tell it from a blank line
        // or a comment; Error must be looked at as well.
        EXPECT_TRUE(line.IsEmpty());
        return;
    }
    EXPECT_EQ(line.Error(), "");
    std::vector<std::string> words;
    // Command and arguments are asked for only when the line has words; a comment leaves the list
    // empty.
    if (!line.IsEmpty()) {
        words.push_back(line.Command());
        for (int i = 0; i < line.ArgCount(); ++i) words.push_back(line.Arg(i));
    }
    EXPECT_EQ(words, c.words);
}

using namespace std::string_literals;

// Columns count from 1: "open-image /tmp/a" has 17 characters, so the zero byte after it is at
// column 18. The s suffix keeps the text beyond that byte, which a plain literal would lose when
// turned into a string. A tab separates words and a carriage return may end the line, but one
// inside the line is refused. Control characters are refused even in comments, whereas an unclosed
// quote there does no harm.
INSTANTIATE_TEST_SUITE_P(
    Lines, DriverLineWords,
    ::testing::Values(
        WordsCase{"quoted_path_with_spaces",
                  R"(open-image "/tmp/my shots/a b.jpg" 0)",
                  {"open-image", "/tmp/my shots/a b.jpg", "0"},
                  nullptr},
        WordsCase{
            "escaped_quote_and_backslash", R"(dump pref "a\"b\\c")", {"dump", "pref", "a\"b\\c"}, nullptr},
        WordsCase{"empty_quoted_word", R"(dump pref "")", {"dump", "pref", ""}, nullptr},
        WordsCase{"tabs_separate_words", "drop\t1\t2 3", {"drop", "1", "2", "3"}, nullptr},
        WordsCase{"crlf_line_end", "wait 1\r", {"wait", "1"}, nullptr},
        WordsCase{"comment", "# \"not closed", {}, nullptr},
        WordsCase{"nul_in_a_path", "open-image /tmp/a\0.jpg 0"s, {}, "control character 0x00 at column 18"},
        WordsCase{"nul_in_a_key", "dump pref status_\0x"s, {}, "control character 0x00"},
        WordsCase{"escape_sequence", "dump pref \x1b[31mred", {}, "control character 0x1b"},
        WordsCase{"carriage_return_inside", "wait 1\r2", {}, "control character 0x0d"},
        WordsCase{"delete_character", "wait \x7f", {}, "control character 0x7f"},
        WordsCase{"control_character_in_a_comment", "# note\x01", {}, "control character 0x01"},
        WordsCase{"unclosed_quote", R"(open-image "/tmp/a b.jpg 0)", {}, "never closed"},
        WordsCase{"quote_inside_a_word", R"(open-image /tmp/a"b.jpg 0)", {}, "a quote inside a word"},
        WordsCase{"text_after_a_closing_quote", R"(open-image "/tmp/a"b 0)", {}, "must end the word"}),
    [](const auto& c) { return std::string(c.param.name); });

// Both spellings of a path with blanks give the same result, so quotes are optional for a command
// that reads Rest.
TEST(DriverLine, AQuotedRestLosesItsQuotes) {
    EXPECT_EQ(DriverLine(1, R"(screenshot "/tmp/my shots/a.png")").Rest(), "/tmp/my shots/a.png");
    EXPECT_EQ(DriverLine(1, "screenshot /tmp/my shots/a.png").Rest(), "/tmp/my shots/a.png");
}

// The float 0.1f is really about 0.100000001; the shortest text that reads back as the same float
// is 0.1. Negative zero loses its sign, so equal positions print alike.
TEST(DriverLine, NumbersAreShortestAndNeverNegativeZero) {
    EXPECT_EQ(DriverLine::Number(0.1f), "0.1");
    EXPECT_EQ(DriverLine::Number(-0.0f), "0");
    EXPECT_EQ(DriverLine::Number(1.5f), "1.5");
    EXPECT_EQ(DriverLine::Number(-3.0f), "-3");
}

}  // namespace
}  // namespace pf::test
