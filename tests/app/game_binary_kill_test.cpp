// The game binary killed (SIGKILL) at the moments a player could lose something: right after a
// move was answered, and within half a second of the last tile. It runs headless on the script
// driver, fed line by line through a pipe, with a real data directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

extern char** environ;

namespace pf::test {
namespace {

namespace fs = std::filesystem;

// One run of the game with its script coming through a pipe and its answers read back.
class PipedGame {
public:
    PipedGame(const fs::path& data, const fs::path& errFile) {
        // A game that ended early must fail the test, not end it on a write to its pipe.
        ::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<std::string> args{std::string(PIECEFUL_TEST_BIN_DIR) + "/pieceful",
                                      "--headless",
                                      "--data-dir",
                                      data.string(),
                                      "--script",
                                      "-"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        _in = in[1];
        _out = out[0];
    }
    ~PipedGame() {
        if (_pid > 0) Kill();
        if (_in >= 0) ::close(_in);
        if (_out >= 0) ::close(_out);
    }

    bool Started() const { return _pid > 0; }

    // A game that has gone reads nothing more: the answers then stay empty.
    void Send(const std::string& line) {
        const std::string text = line + "\n";
        [[maybe_unused]] const ssize_t written = ::write(_in, text.data(), text.size());
    }

    // The next answer line; empty when none came within the limit or the game ended.
    std::string ReadLine(std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (auto nl = _buffer.find('\n'); nl != std::string::npos) {
                std::string line = _buffer.substr(0, nl);
                _buffer.erase(0, nl + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return {};
            pollfd p{_out, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
            char chunk[4096];
            const ssize_t n = ::read(_out, chunk, sizeof chunk);
            if (n <= 0) return {};
            _buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Sends the line and returns its one-line answer.
    std::string Ask(const std::string& line) {
        Send(line);
        return ReadLine();
    }

    // SIGKILL, and the status it died with (128 + signal), or the exit status.
    int Kill() {
        ::kill(_pid, SIGKILL);
        return Wait();
    }

    int Wait() {
        int raw = 0;
        const pid_t pid = std::exchange(_pid, -1);
        if (pid <= 0 || ::waitpid(pid, &raw, 0) != pid) return -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }

private:
    pid_t _pid = -1;
    int _in = -1;
    int _out = -1;
    std::string _buffer;
};

class KilledGame : public ::testing::Test {
protected:
    KilledGame() { dir = _folder.Path(); }

    fs::path Data() const { return dir / "data"; }
    fs::path Err() const { return dir / "err"; }

    static std::string Photo() {
        return std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue/Patterns_20/bokeh_lights.jpg";
    }

    // Opens the photo; the number of tiles on its board.
    static int OpenAndCountBoardTiles(PipedGame& game, int difficulty) {
        game.Send("open-image " + Photo() + " " + std::to_string(difficulty));
        game.Send("click tutorial-close");
        game.Send("dump board");
        game.Send("dump status");  // marks the end of the board's lines
        int tiles = 0;
        for (std::string line = game.ReadLine(); !line.empty() && !line.starts_with("status ");
             line = game.ReadLine())
            if (line.starts_with("tile ")) ++tiles;
        return tiles;
    }

    test::TempFolder _folder{"pieceful_kill"};
    fs::path dir;
};

// Each round opens the puzzle, counts the moves that are there, drops one more tile on its home
// cell, waits for the answer to the next line and kills the game at once. Every move answered
// before a kill must be there when the puzzle opens again.
TEST_F(KilledGame, AMoveAnsweredBeforeAKillIsThereOnReopening) {
    constexpr int Kills = 20;
    constexpr int Col = 7, Row = 5;  // 35 tiles
    int answered = 0, lost = 0;
    for (int round = 0; round <= Kills; ++round) {
        PipedGame game(Data(), Err());
        ASSERT_TRUE(game.Started());
        const int onBoard = OpenAndCountBoardTiles(game, 1);
        EXPECT_LE(onBoard, answered) << "round " << round;
        if (onBoard < answered) lost += answered - onBoard;
        if (round == Kills) break;
        const int tile = onBoard;  // tiles 0 … onBoard-1 lie home already
        game.Send("drop " + std::to_string(tile) + " " + std::to_string(tile % Col) + " " +
                  std::to_string((Row - 1) - tile / Col));
        ASSERT_EQ(game.Ask("dump status"), "status in.progress") << "round " << round;
        EXPECT_EQ(game.Kill(), 128 + SIGKILL);
        answered = onBoard + 1;
    }
    EXPECT_EQ(lost, 0) << lost << " of " << Kills << " moves answered before a kill were lost";
}

// The last tile is answered, and the game is killed before the end of the game could show: the
// puzzle is stored finished, counted, and not left "in.progress".
TEST_F(KilledGame, KilledRightAfterTheLastTileThePuzzleIsStoredCompleted) {
    {
        PipedGame game(Data(), Err());
        ASSERT_TRUE(game.Started());
        ASSERT_EQ(OpenAndCountBoardTiles(game, 0), 0);
        for (int tile = 0; tile < 12; ++tile)
            game.Send("drop " + std::to_string(tile) + " " + std::to_string(tile % 4) + " " +
                      std::to_string(2 - tile / 4));
        const std::string status = game.Ask("dump status");
        EXPECT_EQ(game.Kill(), 128 + SIGKILL);
        ASSERT_FALSE(status.empty());
    }
    PipedGame reopened(Data(), Err());
    ASSERT_TRUE(reopened.Started());
    // Home shows first: what is stored, before any puzzle is opened.
    EXPECT_EQ(reopened.Ask("dump status"), "status completed");
    EXPECT_EQ(reopened.Ask("dump pref total_completed_puzzles"), "pref total_completed_puzzles 1");
    reopened.Send("quit");
    EXPECT_EQ(reopened.Wait(), 0);
}

}  // namespace
}  // namespace pf::test
