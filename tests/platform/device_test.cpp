/*
 * Exercises Device through its identifier, its opening of addresses, its starting of programs and
 * its local clock. Identifier tests build several short-lived Device objects over one DataDir,
 * standing for separate runs that share a device_id file. Address tests replace the launcher with
 * a lambda, then judge by the captured arguments and the log. Clock tests change TZ for the whole
 * process and restore it afterwards.
 */
#include "platform/device.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <optional>

#include "platform/data_dir.h"
#include "platform/log.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        _base = _folder.Path();
        _log.SetEchoToStderr(false);
    }

    bool LoggedWarning() {
        for (auto& e : _log.TakeProblems())
            if (e.level == LogLevel::Warning) return true;
        return false;
    }

    test::TempFolder _folder{"pieceful_device"};
    fs::path _base;
    Log _log;
};

// Accepts exactly 32 lower-case hexadecimal digits. The length test is needed because an empty
// string contains no wrong character either.
bool LooksLikeId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(DeviceTest, IdentifierIsMadeOnceAndKept) {
    // The test does not create folder a or b beforehand, so keeping the identifier must not depend
    // on the folder being there.
    DataDir dir(_base / "a");
    std::string first = Device(&dir, _log).UniqueId();
    EXPECT_TRUE(LooksLikeId(first)) << first;
    EXPECT_EQ(Device(&dir, _log).UniqueId(), first);  // a later run reads it back

    DataDir other(_base / "b");
    EXPECT_NE(Device(&other, _log).UniqueId(), first);  // random, not derived from the machine
    // A missing file is the normal first run, so unlike a damaged one it must not cause a warning.
    EXPECT_FALSE(LoggedWarning());
}

TEST_F(DeviceTest, DamagedIdentifierFileIsReplacedWithAWarning) {
    DataDir dir(_base);
    ASSERT_TRUE(dir.WriteText("device_id", "not-an-id\n").ok());
    std::string id = Device(&dir, _log).UniqueId();
    EXPECT_TRUE(LooksLikeId(id)) << id;
    EXPECT_TRUE(LoggedWarning());
    // A new object must give the same identifier, which shows that the replacement was saved and
    // not just returned.
    EXPECT_EQ(Device(&dir, _log).UniqueId(), id);
}

TEST_F(DeviceTest, WithoutADataDirectoryTheIdentifierLastsTheRun) {
    // With nowhere to save, the promise covers one object only, so the same Device is asked twice.
    Device device(nullptr, _log);
    std::string id = device.UniqueId();
    EXPECT_TRUE(LooksLikeId(id));
    EXPECT_EQ(device.UniqueId(), id);
}

struct UrlCase {
    const char* name;
    const char* url;
    bool openable;
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class DeviceUrls : public DeviceTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(DeviceUrls, OnlyWebAndMailAddressesReachTheHandler) {
    const UrlCase& c = GetParam();
    // The optional tells a launcher that was never called from one called with an empty list.
    std::optional<std::vector<std::string>> launched;
    Device device(nullptr, _log, [&](const std::vector<std::string>& argv) {
        launched = argv;
        return true;
    });
    EXPECT_EQ(device.OpenUrl(c.url), c.openable);
    if (c.openable) {
        // One argument, exactly as given: there is no shell to split or expand it.
        ASSERT_TRUE(launched.has_value());
        EXPECT_EQ(*launched, (std::vector<std::string>{"xdg-open", c.url}));
        EXPECT_FALSE(LoggedWarning());
    } else {
        EXPECT_FALSE(launched.has_value());
        EXPECT_TRUE(LoggedWarning());
    }
}

// Schemes match in either case, but a scheme with nothing after it is refused. A space passes in
// the mailto row, while a line break is refused even after a good host.
INSTANTIATE_TEST_SUITE_P(
    Addresses, DeviceUrls,
    ::testing::Values(UrlCase{"Https", "https://example.com/privacy", true},
                      UrlCase{"HttpWithShellCharacters", "http://example.com/a?b=1&c=$(id);x", true},
                      UrlCase{"UpperCaseScheme", "HTTPS://example.com", true},
                      UrlCase{"Mailto", "mailto:support@example.com?subject=Hi there", true},
                      UrlCase{"File", "file:///etc/passwd", false},
                      UrlCase{"Javascript", "javascript:alert(1)", false},
                      UrlCase{"Ftp", "ftp://example.com", false}, UrlCase{"AnOption", "--help", false},
                      UrlCase{"DashBeforeScheme", "-https://x", false},
                      UrlCase{"SchemeOnly", "https:", false}, UrlCase{"NoHost", "https://", false},
                      UrlCase{"EmptyMailto", "mailto:", false}, UrlCase{"Empty", "", false},
                      UrlCase{"NewLine", "https://example.com/\nsecond line", false},
                      UrlCase{"NoScheme", "example.com", false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(DeviceTest, HandlerThatCannotStartIsReported) {
    Device device(nullptr, _log, [](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(device.OpenUrl("https://example.com"));
    EXPECT_TRUE(LoggedWarning());
}

TEST(DeviceSpawn, StartsProgramsFromThePathWithoutAShell) {
    EXPECT_TRUE(Device::SpawnDetached({"true"}));
    // The caller must learn that the program was not found, even though it is started detached.
    EXPECT_FALSE(Device::SpawnDetached({"pieceful-no-such-program"}));
}

struct ClockCase {
    const char* name;
    const char* zone;
    std::time_t utc;
    // The sign is the reverse of the one in a TZ string: "EST5" means five hours west, so the
    // offset is -18000.
    long offset;  // seconds east of UTC at that moment
};

class DeviceClock : public ::testing::TestWithParam<ClockCase> {
protected:
    void SetUp() override {
        // The value is copied because a later setenv may invalidate the pointer from getenv. An
        // empty optional records that TZ was not set, so TearDown removes it instead of leaving it
        // blank.
        if (const char* tz = getenv("TZ")) _saved = tz;
    }
    void TearDown() override {
        if (_saved)
            setenv("TZ", _saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> _saved;
};

TEST_P(DeviceClock, IsTheLocalWallClock) {
    const ClockCase& c = GetParam();
    setenv("TZ", c.zone, 1);
    // Makes the C library take up the new TZ, as not every local time function rereads it.
    tzset();
    // The expected value is UTC shifted by the offset: for India, 1719792000 + 19800 = 1719811800.
    EXPECT_EQ(Device::LocalClockSeconds(c.utc), static_cast<double>(c.utc + c.offset));
}

// The zones are written as full POSIX rules, so the rows do not depend on an installed time zone
// database.
INSTANTIATE_TEST_SUITE_P(
    Zones, DeviceClock,
    ::testing::Values(ClockCase{"Utc", "UTC0", 1719792000, 0},
                      ClockCase{"Est", "EST5", 1719792000, -5 * 3600},
                      ClockCase{"India", "<+0530>-5:30", 1719792000, 5 * 3600 + 1800},
                      // Central Europe: summer time in July, not in January.
                      ClockCase{"CentralEuropeSummer", "CET-1CEST,M3.5.0,M10.5.0/3", 1719792000, 7200},
                      ClockCase{"CentralEuropeWinter", "CET-1CEST,M3.5.0,M10.5.0/3", 1704067200, 3600}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
